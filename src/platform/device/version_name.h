#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "base/namespaces.h"

namespace tobrin::platform {

// A dotted version. A number that is missing or unreadable is 0, and any after the third are ignored.
class VersionName {
 public:
  explicit VersionName(std::string_view text);
  static int ParseComponent(std::string_view text);

  const std::string& GetRaw() const { return version; }
  // Always three numbers.
  std::string ToString() const;

  std::strong_ordering operator<=>(const VersionName& other) const;
  bool operator==(const VersionName& other) const { return (*this <=> other) == 0; }
  bool IsGreaterThan(const VersionName& other) const { return *this > other; }
  bool IsGreaterThanOrEquals(const VersionName& other) const { return *this >= other; }

  int MajorVersion = 0;
  int MinorVersion = 0;
  int PatchVersion = 0;

 private:
  std::string version;
};

}  // namespace tobrin::platform
