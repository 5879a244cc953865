#include <gmock/gmock.h>

#include "app/providers/puzzle_game_implementation.h"
#include "engine/system/application.h"
#include "fixtures/base/fixtures.h"
#include "sdk/activity/desktop_activity.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::app {
namespace {

// Shared modules hear of a return to the game, even before the boot has completed, and of every fade to black.
TEST(PuzzleGame, TheSyncPointsFollowReturnsAndFades) {
  const TemporaryFolder folder;
  sdk::DesktopActivity::Install(folder.path);
  const auto views =
      UIViewManager::CreateInstance([](std::string_view key) { return std::string(key); }, false, 20, 0.3f);
  PuzzleGame::Initialize<PuzzleGameImplementation>();
  std::vector<std::string> heard;
  const Subscription returns =
      PuzzleGame::SyncPoints().OnApplicationWillEnterForeground.Subscribe([&] { heard.emplace_back("return"); });
  const Subscription fades = PuzzleGame::SyncPoints().OnFadedToBlack.Subscribe([&] { heard.emplace_back("fade"); });

  Application::SetPaused(true);
  Application::SetPaused(false);
  UIViewManager::Instance().OnFadedToBlack.Raise();
  EXPECT_THAT(heard, testing::ElementsAre("return", "fade"));
}

}  // namespace
}  // namespace tobrin::app
