#include "platform/device/version_name.h"

#include <tuple>

#include <fmt/format.h>

#include "base/text.h"

namespace tobrin::platform {

VersionName::VersionName(std::string_view text) : version(text) {
  std::vector<std::string> pieces = Split(text, '.');
  pieces.resize(3);
  MajorVersion = ParseComponent(pieces[0]);
  MinorVersion = ParseComponent(pieces[1]);
  PatchVersion = ParseComponent(pieces[2]);
}

int VersionName::ParseComponent(std::string_view text) { return TryParseInt(text).value_or(0); }

std::string VersionName::ToString() const { return fmt::format("{}.{}.{}", MajorVersion, MinorVersion, PatchVersion); }

std::strong_ordering VersionName::operator<=>(const VersionName& other) const {
  return std::tie(MajorVersion, MinorVersion, PatchVersion) <=>
         std::tie(other.MajorVersion, other.MinorVersion, other.PatchVersion);
}

}  // namespace tobrin::platform
