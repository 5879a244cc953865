/*
 * Calls the settings commands through their static handlers while a SaveGame is alive, and raises
 * focus changes through the activity manager's static event. No store is passed to a handler, so
 * both command tests build the SaveGame first and then look at the live inventory or at the file
 * that was written.
 */
#include <gmock/gmock.h>

#include "base/files.h"
#include "engine/system/application.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/base/throws_with.h"
#include "fixtures/economy/save_game.h"
#include "platform/console/runtime_console.h"
#include "platform/lifecycle/activity_manager.h"
#include "playerdata/commands/user_settings_commands.h"
#include "playerdata/focus/app_focus_change_events.h"

namespace tobrin::playerdata {
namespace {

using testing::ElementsAre;

TEST(UserSettingsCommandsTest, TheSaveGameCanBePrintedAndRestoredOnTheLiveStore) {
  const FreshPreferences preferences;
  SaveGame game;
  game.Inventory().Add("Coin", 321, "test");
  const std::string printed = UserSettingsToStringCommandHandler::SettingsToString();
  // Brings the amount to 1321, so a restore that added to it or kept the larger amount would miss
  // the 321 expected below.
  game.Inventory().Add("Coin", 1000, "test");
  EXPECT_TRUE(RestoreFromStringCommandHandler::RestoreFromString(printed));
  EXPECT_EQ(game.Inventory().GetAmount("Coin"), 321);
  EXPECT_THAT([] { RestoreFromStringCommandHandler::RestoreFromString("not json"); },
              ThrowsWith<ArgumentError>("no JSON object"));

  std::vector<std::string> commands;
  for (const ConsoleCommand& command : CommandCollector::Collect()) {
    if (command.commandContext == "UserSettings") commands.emplace_back(command.commandName);
  }
  // Compares the exact set but not the order, so a new command in the "UserSettings" context has
  // to be listed here too.
  EXPECT_THAT(commands, testing::UnorderedElementsAre("ExportUserSettings", "SettingsToString", "RestoreFromString"));
}

TEST(UserSettingsCommandsTest, TheExportHasTheShapeOfACloudRecord) {
  TemporaryFolder folder;
  Application::OpenDataFolder(folder.path);
  SaveGame game;
  ExportUserSettingsCommandHandler::ExportUserSettings();
  const Hashtable exported = ParseJson(ReadFile(folder / "Output" / "UserSettingsExport.json")).AsMap();
  // ElementsAre also checks the order of the keys.
  EXPECT_THAT(exported.Keys(), ElementsAre("_id", "privateSettings", "publicSettings", "user", "version", "__v"));
  EXPECT_EQ(exported["privateSettings"]["li"].AsInt(), 4);
}

TEST(AppFocusChangeEventsTest, TheActivitysFocusBecomesTwoEvents) {
  AppFocusChangeEvents events;
  std::vector<std::string> seen;
  const Subscription lost = events.ApplicationLostFocus.Subscribe([&] { seen.push_back("lost"); });
  const Subscription gained = events.ApplicationGainedFocus.Subscribe([&] { seen.push_back("gained"); });
  ActivityManager::OnWindowFocusChangedEvent().Raise(false);
  ActivityManager::OnWindowFocusChangedEvent().Raise(true);
  // A direct call, without a window event, reports "lost" once more.
  events.OnApplicationLostFocus();
  EXPECT_THAT(seen, ElementsAre("lost", "gained", "lost"));
}

}  // namespace
}  // namespace tobrin::playerdata
