/*
 * Hands the private table, when there is one, to the feature framework's upgrade; the public table
 * is not read.
 */
#include "playerdata/settings/user_settings_upgrader.h"

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "playerdata/settings/feature_upgrader.h"

namespace tobrin::playerdata {

void UserSettingsUpgrader::Upgrade(std::optional<Hashtable>& privateSettings, std::optional<Hashtable>&) {
  // A missing table stays missing; no empty one is made.
  if (!privateSettings) return;
  FeatureManagerDataUpgrader::UpgradeFeatureManager(*privateSettings, {}, ManagerRepository::Find<IAnalytics>());
}

void UserSettingsManagerInitializationObject::Describe(TypeBuilder<UserSettingsManagerInitializationObject>&) {}

}  // namespace tobrin::playerdata
