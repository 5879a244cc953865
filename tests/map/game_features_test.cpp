/*
 * Checks two separate parts of the map: the levels at which features open, and the popup that asks
 * an out-of-date install to update. The feature tests call static functions, so a level set in one
 * test lasts until it is cleared. The update tests put a newest version into a fake configuration,
 * let the manager fill a popup flow, then run each popup in a fiber and press a button, collecting
 * the URLs the application was asked to open.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "boot/fibers/fiber.h"
#include "engine/system/application.h"
#include "fixtures/platform/fakes.h"
#include "map/doodads/game_features_manager.h"
#include "map/popups/live_version_update_manager.h"
#include "map/types.h"
#include "platform/configuration/records.h"
#include "platform/device/system_info_helper.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/localization_system.h"
#include "views/view_fixture.h"

namespace tobrin::map {
namespace {

TEST(GameFeaturesManager, FeaturesThisBuildLacksOpenAtNoReachableLevel) {
  EXPECT_EQ(GameFeaturesManager::GetUnlockLevelForGameFeature(FeatureType::None), 0);
  EXPECT_EQ(GameFeaturesManager::GetUnlockLevelForGameFeature(FeatureType::SocialChallenge), 0);
  // No level has been set for these three, so the answer is a number beyond play. A 0, as for the
  // two features above, would pass any check that the player's level is at least the unlock level.
  for (const FeatureType feature : {FeatureType::DailyQuests, FeatureType::VIB, FeatureType::Tournament}) {
    EXPECT_GT(GameFeaturesManager::GetUnlockLevelForGameFeature(feature), 100000);
  }
  EXPECT_EQ(GameFeaturesManager::GetUnlockLevelsForFeatures().size(), 3u);
}

TEST(GameFeaturesManager, AFeatureTellsTheLevelAtWhichItOpensAnewAtEachQuestion) {
  int level = 12;
  // The lambda captures the local by reference, so changing 12 to 20 below shows whether the
  // function is called again or its first answer was kept.
  GameFeaturesManager::SetUnlockLevel(FeatureType::Tournament, [&level] { return level; });
  EXPECT_EQ(GameFeaturesManager::GetUnlockLevelForGameFeature(FeatureType::Tournament), 12);
  level = 20;
  // Tournament comes second here, and the two features with no level keep their places in the
  // list.
  EXPECT_THAT(GameFeaturesManager::GetUnlockLevelsForFeatures(),
              testing::ElementsAre(GameFeaturesManager::kNeverUnlocks, 20, GameFeaturesManager::kNeverUnlocks));
  // Cleared before the test ends, because the stored function refers to a local variable and the
  // static table outlives it.
  GameFeaturesManager::SetUnlockLevel(FeatureType::Tournament, nullptr);
  EXPECT_EQ(GameFeaturesManager::GetUnlockLevelForGameFeature(FeatureType::Tournament),
            GameFeaturesManager::kNeverUnlocks);
}

class LiveVersion : public ViewFixture {
 protected:
  LiveVersion() {
    RegisterMapTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
  }

  // Sets the newest version relative to the running one: with a bundle version of 120, an offset
  // of 1 configures 121 and -3 configures 117. std::stoi reads the leading digits and throws if
  // there are none.
  void Newest(int offset) {
    configuration.SetConfig(LiveVersionConfig{.VersionNumber = std::stoi(SystemInfoHelper::BundleVersion()) + offset});
  }
  // Plays whatever the manager puts into the flow, closing each message box with the given button,
  // and returns the URLs opened meanwhile. Button 0 leads to the store page and button 1 declines.
  std::vector<std::string> Run(int button) {
    views::PopupFlow flow(manager);
    manager.TryShowPopup(-1, flow);
    std::vector<std::string> opened;
    const Subscription listening = Application::OnOpenURL.Subscribe([&](std::string url) { opened.push_back(url); });
    for (const Routine& popup : flow.GetPopups()) {
      boot::Fiber fiber(popup);
      // The box has to exist before it is closed, since the result of FindView is dereferenced.
      // The fiber ends some time after the close, so that is waited for as well.
      StepUntil([] { return bool(views::UIViewManager::Instance().FindView<views::MessageBoxView>()); });
      StepUntilIdle();
      views::UIViewManager::Instance().FindView<views::MessageBoxView>()->Close(button);
      StepUntil([&] { return fiber.IsTerminated(); });
    }
    return opened;
  }

  FakeConfiguration configuration;
  LiveVersionUpdateManager manager{configuration};
};

TEST_F(LiveVersion, AnOlderInstallIsAskedToUpdateInEveryRunUntilItIsCurrent) {
  Newest(1);
  EXPECT_TRUE(manager.ShouldShowPopup());
  EXPECT_THAT(Run(0), testing::ElementsAre("market://details?id=" + SystemInfoHelper::BundleIdentifier()));
  EXPECT_THAT(Run(1), testing::IsEmpty());  // "Not Now", and the prompt comes again
  EXPECT_TRUE(manager.ShouldShowPopup());

  Newest(0);
  EXPECT_FALSE(manager.ShouldShowPopup());
  // An install newer than the configured version is left alone too, so the comparison is by order
  // and not by inequality.
  Newest(-3);
  EXPECT_FALSE(manager.ShouldShowPopup());
}

}  // namespace
}  // namespace tobrin::map
