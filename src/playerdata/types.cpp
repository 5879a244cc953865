/*
 * Adds the player data classes to the type registry: settings states and their manager first, then
 * countdowns and focus events, command handlers and views.
 */
#include "playerdata/types.h"

#include "playerdata/commands/user_settings_commands.h"
#include "playerdata/focus/app_focus_change_events.h"
#include "playerdata/provider/user_settings_screens.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "playerdata/timing/time_stamp_manager.h"

namespace tobrin::playerdata {

void RegisterPlayerDataTypes(TypeRegistry& types) {
  // The save game's order of providers follows this registration, so moving an entry here moves it
  // there as well.
  types.Add<PrivateUserSettings, PublicUserSettings, BoostManagerPersistableState, TournamentManagerPersistableState,
            CloudUserSettings, UserSettingsManagerInitializationObject, UserSettingsClientManager>();
  types.Add<TimeStampManager, AppFocusChangeEvents>();
  types.Add<ExportUserSettingsCommandHandler, UserSettingsToStringCommandHandler, RestoreFromStringCommandHandler>();
  types.Add<UserSettingsProviderSecondaryLoginView, UserSettingsProviderSettingsSettingsDiffView,
            UserSettingsProviderApplicationQuitView, UserSettingsProviderIncompatibilityView>();
}

}  // namespace tobrin::playerdata
