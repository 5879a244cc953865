#include "features/whatsnew/whats_new_manager.h"

#include <gmock/gmock.h>

#include "base/files.h"
#include "engine/storage/preferences.h"
#include "features/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/die_and_restart.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/progression/fake_progression.h"
#include "sdk/activity/desktop_activity.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {
namespace {

struct WhatsNewTest : testing::Test {
  static void SetUpTestSuite() {
    RegisterSaveGameTypes();
    RegisterFeaturesTypes(TypeRegistry::Global());
  }

  // One start of the app in that version at that level, on the same device: whether its popup run shows the news.
  bool StartShows(const std::string& version, int humanLevel, bool available = true) {
    const std::filesystem::path shown = folder.path / "shown";
    std::filesystem::remove(shown);
    PlayInAChildThatDies([&] {
      Preferences::Instance().Open(folder.path / "device");
      sdk::DesktopActivity::Install(folder.path / "device", "seed", version);
      FakeConfiguration configuration;
      configuration.SetConfig(WhatsNewConfig{.LevelNrRequired = 15, .IsAvailable = available});
      progression::FakeMainProgression progress;
      progress.unlocked = humanLevel - 1;
      WhatsNewManager manager(configuration, progress);
      views::PopupFlow flow(manager);
      manager.TryShowPopup(-1, flow);
      if (flow.AnythingToShow()) {
        WriteFile(shown, "1");
        const auto viewManager = views::UIViewManager::CreateInstance(nullptr, false, 0, 0.5f);
        Fiber fiber;
        fiber.Start(flow.GetPopups().front());
      }
      CommittedFrame();
    });
    return std::filesystem::exists(shown);
  }

  TemporaryFolder folder;
};

TEST_F(WhatsNewTest, TheNewsOfAVersionShowsOnceToPlayersWhoHaveReachedTheLevel) {
  // Below the level when 2.3 starts: 2.3 never shows its news.
  EXPECT_FALSE(StartShows("2.3.0", 10));
  EXPECT_FALSE(StartShows("2.3.0", 15));
  EXPECT_FALSE(StartShows("2.3.2", 15));
  // A new minor version at the level does, once; its patches do not.
  EXPECT_FALSE(StartShows("2.4.0", 15, false));
  EXPECT_TRUE(StartShows("2.4.0", 16));
  EXPECT_FALSE(StartShows("2.4.0", 16));
  EXPECT_FALSE(StartShows("2.4.1", 40));
  EXPECT_TRUE(StartShows("3.0.0", 40));
}

// The device's answers are kept for the process, and the starts above fork from this one, so it asks in a new one.
TEST_F(WhatsNewTest, TheVersionIsItsMajorAndMinorNumbers) {
  InItsOwnProcess([] {
    const TemporaryFolder device;
    sdk::DesktopActivity::Install(device.path, "seed", "1.12.3");
    EXPECT_EQ(WhatsNewManager::CurrentVersionIdentifier(), "1.12");
  });
}

}  // namespace
}  // namespace tobrin::features
