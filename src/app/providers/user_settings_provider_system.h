#pragma once

#include <memory>

#include "accounts/account/account.h"
#include "boot/composition/system_builder.h"
#include "platform/device/system_info.h"
#include "platform/store/store_launcher.h"
#include "playerdata/provider/user_settings_screens.h"
#include "progression/levels/level_database_collection.h"
#include "shop/placements/placements.h"
#include "views/manager/view_state.h"

// The save game's notices, put together where the game's placements, store page and level database are known.
namespace tobrin::app {

// Level, lives and coins of a private table, as the two saves are shown side by side.
class SettingsStateStringBuilder final : public playerdata::IUserSettingsProviderSettingsStateStringBuilder {
 public:
  struct SettingsState {
    int coins = 0;
    int progress = 0;
    int lives = 0;
  };

  explicit SettingsStateStringBuilder(progression::ILevelDatabaseCollection& levelDatabases)
      : levelDatabases(levelDatabases) {}

  std::string Build(const Hashtable& settings) override;
  // A stored table keeps coins and lives flat, the providers' form keeps them in the inventory: either counts.
  SettingsState Read(const Hashtable& settings) const;

 private:
  progression::ILevelDatabaseCollection& levelDatabases;
};

// Shows the update notice at the first placement after it has become due, once a run.
class IncompatibleVersionPlacement final : public shop::Placements::IPlacementRunnableNoBreak {
 public:
  static constexpr std::string_view kId = "IncompatibleVersionPlacement";

  IncompatibleVersionPlacement(playerdata::IIncompatibilityNotificationStatus& status,
                               playerdata::IUserSettingsProviderViewControllersFactory& controllers)
      : status(status), controllers(controllers) {}

  std::string ID() const override { return std::string(kId); }
  Routine Run(std::shared_ptr<shop::Placements::IPlacementViewMediator> placementViewMediator) override;

 private:
  playerdata::IIncompatibilityNotificationStatus& status;
  playerdata::IUserSettingsProviderViewControllersFactory& controllers;
};

struct UserSettingsProviderClientSystem {
  std::shared_ptr<playerdata::IUserSettingsProviderLoggedAccountNameGetter> loggedAccountNameGetter;
  std::shared_ptr<playerdata::IUserSettingsProviderSettingsStateStringBuilder> settingsStateStringBuilder;
};

struct UserSettingsProviderClientSystemBuilder : ISystemBuilder {
  static UserSettingsProviderClientSystem Build(progression::ILevelDatabaseCollection& levelDatabases,
                                                accounts::IAccount& account);
};

struct UserSettingsProviderSystem {
  std::shared_ptr<playerdata::IUserSettingsProvider> userSettingsProvider;
  Owned parts;
};

struct UserSettingsProviderSystemBuilder : ISystemBuilder {
  static UserSettingsProviderSystem Build(
      shop::Placements::IPlacementRunnableRegistry& placements,
      platform::AppStoreLauncher::IStoreLauncher& storeLauncher, ISystemInfo& systemInfo,
      views::IViewPresenter& viewPresentation,
      playerdata::IUserSettingsProviderLoggedAccountNameGetter& loggedAccountNameGetter,
      playerdata::IUserSettingsProviderSettingsStateStringBuilder& settingsStateStringBuilder);
};

}  // namespace tobrin::app
