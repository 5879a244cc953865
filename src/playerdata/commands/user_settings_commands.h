#pragma once

#include <string>

#include "platform/console/runtime_console.h"

// Developer commands of the group "UserSettings". They act on the live save game.
namespace tobrin::playerdata {

struct ExportUserSettingsCommandHandler : BaseCommandHandler {
  static void Describe(TypeBuilder<ExportUserSettingsCommandHandler>& type);
  // Writes both tables, in the shape of a record of the web service, to Output/UserSettingsExport.json in the data
  // folder.
  static void ExportUserSettings();
};

struct UserSettingsToStringCommandHandler : BaseCommandHandler {
  static void Describe(TypeBuilder<UserSettingsToStringCommandHandler>& type);
  // Logs both tables as one JSON text.
  static std::string SettingsToString();
};

struct RestoreFromStringCommandHandler : BaseCommandHandler {
  static void Describe(TypeBuilder<RestoreFromStringCommandHandler>& type);
  // Takes text as SettingsToString prints it. Text that is no JSON object is an ArgumentError.
  static bool RestoreFromString(std::string settings);
};

}  // namespace tobrin::playerdata
