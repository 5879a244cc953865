#include "playerdata/settings/user_settings_upgrader.h"

#include "base/type_builder.h"

namespace tobrin::playerdata {

void UserSettingsUpgrader::Upgrade(std::optional<Hashtable>&, std::optional<Hashtable>&) {
  // TODO(liveops): FeatureManagerDataUpgrader::UpgradeFeatureManager(privateSettings, none) on the "fmps" member.
}

void UserSettingsManagerInitializationObject::Describe(TypeBuilder<UserSettingsManagerInitializationObject>&) {}

}  // namespace tobrin::playerdata
