#include <gtest/gtest.h>

#include "cloud/client.h"
#include "cloud/sync/cloud_synchronization_handler.h"
#include "fixtures/platform/running_service.h"
#include "liveops/composition/feature_manager_system.h"
#include "liveops/feature_world.h"
#include "progression/release/level_release.h"
#include "progression_fixture.h"
#include "views/animation/transition_animation.h"

namespace tobrin::progression {
namespace {

struct NoBundles : cloud::IAssetBundleDownloader, cloud::IAvailableAssetBundleHandler {
  bool IsAssetBundleCached(const std::string&) const override { return false; }
  Routine DownloadAssetBundle(std::string, std::string, EnumeratorResult<cloud::DownloadResult>,
                              cloud::ProgressCallback) override {
    co_return;
  }
  cloud::DownloadResult LoadAssetBundle(const std::string&, const std::string&) override { return {}; }
  const cloud::AssetBundleList& AvailableAssetBundles() const override { return list; }
  cloud::AssetBundleList list;
};

// The level release as the boot composes it, with the feature framework, against the real local service.
struct LevelReleaseAgainstTheService : ::testing::Test {
  LevelReleaseAgainstTheService() {
    features = liveops::FeatureManagerSystemBuilder::Build(
        game.timeTracker, getters, *client.core.targetingParametersHandler, game.analytics, bundles, bundles,
        game.store, syncPoints, game.lifeCycle, client.requests, *client.core.cloudResponseEvents, client.synchronizer,
        std::make_shared<liveops::FakeScheduler>());
    manager = std::dynamic_pointer_cast<liveops::FeatureManager>(features.featureManager);
    manager->RegisterFeatureHandlers({});
    collection->AddShippedDatabase(MakeDatabase(std::string(300, 'L'), 10));
    client_ = LevelReleaseClientSystemBuilder::Build(views);
    registration = LevelReleaseSyncEventsRegistrationSystemBuilder::Build(views, *client_.syncEventTriggerRegistry);
    release =
        LevelReleaseSystemBuilder::Build(*manager, *game.store, *client_.levelReleaseSyncEventProvider, collection);
    progression = MainProgressionManager::CreateInstance(gates, data, collection, release.levelAmountProvider);
  }
  ~LevelReleaseAgainstTheService() override { liveops::FeatureManager::ResetInstance(); }

  // A return to the game, the map that hands over what was fetched, and a popup that closes on it.
  void ReturnAndCloseAView() {
    bool isOver = false;
    const Subscription waiting = client.synchronizer.SynchronizationCompleted.Subscribe([&] { isOver = true; });
    handler.ApplicationEnterForeground();
    server.StepUntil([&] { return isOver; });
    client.synchronizer.Deliver();
    views::TransitionAnimation::OnAnyTransitionIn.Raise();
    views->OnViewWillRelease.Raise(Ref<views::UIView>());
  }

  void Schedule(std::string_view document) {
    server.service.ReplaceDocument("Service/Schedule", ParseJson(document).AsMap());
  }

  struct Registration {
    Registration() {
      liveops::RegisterFeatureTestTypes();
      RegisterLevelTypes();
    }
  } registration_;
  RunningService server;
  cloud::Client client;
  SaveGame game;
  playerdata::UserSettingsGetterFactory getters{game.store};
  NoBundles bundles;
  std::shared_ptr<views::UIViewManager> views =
      views::UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, false, 20, 0.3f);
  liveops::FeatureSyncPoints syncPoints{*views};
  cloud::CloudSynchronizationHandler handler{client.synchronizer, game.lifeCycle, *client.device.deviceRegistrator};
  liveops::FeatureManagerSystem features;
  std::shared_ptr<liveops::FeatureManager> manager;
  FakeAnalytics analytics;
  std::shared_ptr<LevelDatabaseCollection> collection = std::make_shared<LevelDatabaseCollection>(
      nullptr, analytics, std::make_shared<LevelDifficultyModifiersRegistry>());
  LevelReleaseClientSystem client_;
  LevelReleaseSyncEventsRegistrationSystem registration;
  LevelReleaseSystem release;
  std::shared_ptr<FakeProgressionData> data = std::make_shared<FakeProgressionData>();
  std::shared_ptr<CountingGateManager> gates = std::make_shared<CountingGateManager>();
  std::shared_ptr<MainProgressionManager> progression;
};

TEST_F(LevelReleaseAgainstTheService, TheShippedScheduleReleasesEveryShippedLevel) {
  EXPECT_EQ(progression->MaxAvailableLevelHumanNumber(), 10);  // the first week's, before anything is fetched
  ReturnAndCloseAView();
  EXPECT_EQ(release.levelAmountProvider->GetMaxAvailableHumanNumber(), 100);
  EXPECT_EQ(progression->MaxAvailableLevelHumanNumber(), 100);
}

TEST_F(LevelReleaseAgainstTheService, ANewReleaseRaisesTheCapAndAnOlderOneNeverLowersIt) {
  Schedule(R"({"week-1": {"type": "level-release", "start": "-1h", "lasts": "1d", "metaVersion": 3,
                           "meta": {"maxAvailableHumanNumber": 150}}})");
  ReturnAndCloseAView();
  EXPECT_EQ(progression->MaxAvailableLevelHumanNumber(), 150);

  // The first week's ends and the next one names fewer levels.
  Schedule(R"({"week-2": {"type": "level-release", "start": "-1h", "metaVersion": 3,
                           "meta": {"maxAvailableHumanNumber": 120}}})");
  server.service.AdvanceClock(2 * 86400);
  ReturnAndCloseAView();
  ReturnAndCloseAView();
  EXPECT_EQ(progression->MaxAvailableLevelHumanNumber(), 150);

  Schedule(R"({"week-3": {"type": "level-release", "start": "-1h", "metaVersion": 3,
                           "meta": {"maxAvailableHumanNumber": 220}}})");
  ReturnAndCloseAView();
  ReturnAndCloseAView();
  EXPECT_EQ(progression->MaxAvailableLevelHumanNumber(), 220);
}

}  // namespace
}  // namespace tobrin::progression
