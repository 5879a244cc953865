/*
 * Registers three console commands that export, print and restore the live saved game. Export and
 * print both get their data from BothTables, which asks the UserSettingsClientManager singleton
 * for the private and the public table. RestoreFromString looks up the same two keys in the parsed
 * text and hands the tables back to that singleton, so printed text can be fed in again.
 */
#include "playerdata/commands/user_settings_commands.h"

#include "base/files.h"
#include "base/type_builder.h"
#include "engine/system/application.h"
#include "playerdata/settings/user_settings_client_manager.h"

namespace tobrin::playerdata {
namespace {

constexpr std::string_view kGroup = "UserSettings";
// Placeholders in the shape of the web service's ids.
constexpr std::string_view kExportRecordId = "5c1a7e9b3f2d4a6b8c0e1f20";
constexpr std::string_view kExportUserId = "5c1a7e9b3f2d4a6b8c0e1f21";

// RestoreFromString finds the tables by these two key names. If a key is renamed here alone,
// printed text no longer restores.
Hashtable BothTables() {
  Hashtable privateSettings, publicSettings;
  UserSettingsClientManager::Instance().UserSettingsToHashTable(privateSettings, publicSettings);
  return {{"privateSettings", privateSettings}, {"publicSettings", publicSettings}};
}

}  // namespace

void ExportUserSettingsCommandHandler::Describe(TypeBuilder<ExportUserSettingsCommandHandler>& type) {
  type.Base<BaseCommandHandler>().Handler(
      "ExportUserSettings", &ExportUserSettings,
      ConsoleCommand{kGroup, "ExportUserSettings", "Export user settings to a file"});
}

void ExportUserSettingsCommandHandler::ExportUserSettings() {
  const Hashtable tables = BothTables();
  // Only the two tables come from the live game; the ids and both version numbers are the same in
  // every export.
  const Hashtable record{{"_id", kExportRecordId},
                         {"privateSettings", tables["privateSettings"]},
                         {"publicSettings", tables["publicSettings"]},
                         {"user", kExportUserId},
                         {"version", 0},
                         {"__v", 0}};
  const auto path = Application::DataFolder() / "Output" / "UserSettingsExport.json";
  WriteFile(path, WriteJson(record, true));
  Log("Exported the user settings to " + path.string());
}

void UserSettingsToStringCommandHandler::Describe(TypeBuilder<UserSettingsToStringCommandHandler>& type) {
  type.Base<BaseCommandHandler>().Handler(
      "SettingsToString", &SettingsToString,
      ConsoleCommand{kGroup, "SettingsToString", "Prints user settings as a string"});
}

std::string UserSettingsToStringCommandHandler::SettingsToString() {
  std::string text = WriteJson(BothTables());
  Log(text);
  return text;
}

void RestoreFromStringCommandHandler::Describe(TypeBuilder<RestoreFromStringCommandHandler>& type) {
  type.Base<BaseCommandHandler>().Handler(
      "RestoreFromString", &RestoreFromString,
      ConsoleCommand{kGroup, "RestoreFromString", "Restores user settings from a string"});
}

bool RestoreFromStringCommandHandler::RestoreFromString(std::string settings) {
  const std::optional<Hashtable> parsed = hashtableFromJson(settings);
  if (!parsed) throw ArgumentError("The user settings are no JSON object.");
  // Restore takes the public table first, while UserSettingsToHashTable takes the private one
  // first. Both arguments have the same type, so swapping them would still compile.
  const bool restored = UserSettingsClientManager::Instance().Restore((*parsed)["publicSettings"].TryMap(),
                                                                      (*parsed)["privateSettings"].TryMap());
  // A refused restore is logged and returned as false; text that does not parse has already
  // thrown, before Restore was called.
  Log(restored ? "Restored the user settings" : "The user settings could not be restored");
  return restored;
}

}  // namespace tobrin::playerdata
