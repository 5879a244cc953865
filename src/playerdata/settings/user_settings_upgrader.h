#pragma once

#include <functional>
#include <optional>

#include "base/json.h"

namespace tobrin::playerdata {

// Upgrades stored tables in place before they are read. Either may be missing: a cached cloud record can lack one.
using VersionConverter =
    std::function<void(std::optional<Hashtable>& privateSettings, std::optional<Hashtable>& publicSettings)>;

struct UserSettingsUpgrader {
  // Brings the feature framework's member of the private table to its current form; the public table stays.
  static void Upgrade(std::optional<Hashtable>& privateSettings, std::optional<Hashtable>& publicSettings);
};

// Carries the converter from the boot to the store's builder.
struct UserSettingsManagerInitializationObject {
  static void Describe(TypeBuilder<UserSettingsManagerInitializationObject>& type);
  explicit UserSettingsManagerInitializationObject(VersionConverter versionConverter = {})
      : versionConverter(std::move(versionConverter)) {}

  VersionConverter versionConverter;
};

}  // namespace tobrin::playerdata
