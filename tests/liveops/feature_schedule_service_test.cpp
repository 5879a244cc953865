#include <gmock/gmock.h>

#include "cloud/client.h"
#include "cloud/sync/cloud_synchronization_handler.h"
#include "feature_world.h"
#include "fixtures/platform/running_service.h"
#include "liveops/composition/feature_manager_system.h"

namespace tobrin::liveops {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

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

// The game's feature framework, as the boot composes it, against the real local service.
struct FeaturesAgainstTheService : testing::Test {
  FeaturesAgainstTheService() {
    server.service.ReplaceDocument("Service/Schedule", ParseJson(R"({
      "sprint": {"type": "rush", "start": "10m", "lasts": "1h", "maxDuration": "2h"},
      "elsewhere": {"type": "race"}})")
                                                           .AsMap());
    system = FeatureManagerSystemBuilder::Build(game.timeTracker, getters, *client.core.targetingParametersHandler,
                                                game.analytics, bundles, bundles, game.store, syncPoints,
                                                game.lifeCycle, client.requests, *client.core.cloudResponseEvents,
                                                client.synchronizer, std::make_shared<NoLocalNotifications>());
    manager = std::dynamic_pointer_cast<FeatureManager>(system.featureManager);
    manager->RegisterFeatureHandlers({rush});
  }
  ~FeaturesAgainstTheService() override {
    FeatureManager::ResetInstance();
    WallClock::Reset();
  }

  // A return to the game, and then the map, which hands over what was fetched.
  void ReturnAndOpenTheMap() {
    bool isOver = false;
    const Subscription waiting = client.synchronizer.SynchronizationCompleted.Subscribe([&] { isOver = true; });
    handler.ApplicationEnterForeground();
    server.StepUntil([&] { return isOver; });
    client.synchronizer.Deliver();
    syncPoints.InvokeFadeEvent();
  }

  std::vector<std::string> Ids(const FeatureList& list) {
    std::vector<std::string> ids;
    for (const FeaturePtr& data : list) ids.push_back(data->Id);
    return ids;
  }

  FeatureWorld::Registration registration;
  RunningService server;
  cloud::Client client;
  SaveGame game;
  playerdata::UserSettingsGetterFactory getters{game.store};
  NoBundles bundles;
  FeatureSyncPoints syncPoints;
  cloud::CloudSynchronizationHandler handler{client.synchronizer, game.lifeCycle, *client.device.deviceRegistrator};
  std::shared_ptr<TestHandler> rush = std::make_shared<TestHandler>("rush", false);
  FeatureManagerSystem system;
  std::shared_ptr<FeatureManager> manager;
};

TEST_F(FeaturesAgainstTheService, AScheduledFeatureStartsAndEndsOnServerTimeWhateverTheDeviceClockSays) {
  WallClock::Set(DateTime(2031, 7, 1, 0, 0, 0, DateTimeKind::Utc));  // years ahead of the service
  ReturnAndOpenTheMap();
  EXPECT_NEAR(manager->ServerTime(), server.service.Now(), 2);
  EXPECT_THAT(Ids(manager->GetAllCloudUpcomingFeatures()), ElementsAre("sprint"));
  EXPECT_FALSE(manager->CanActivateFeature(*rush));

  // The device's clock is set back a day, while the service's moves on past the start.
  WallClock::Advance(TimeSpan::FromDays(-1));
  server.service.AdvanceClock(15 * 60);
  ReturnAndOpenTheMap();
  ASSERT_TRUE(manager->CanActivateFeature(*rush));
  const InstancePtr running = manager->ActivateFeature(manager->FindHandler("rush"));
  ASSERT_TRUE(running);
  EXPECT_NEAR(running->FeatureInstanceActivationData->ActivationServerTimeStamp, server.service.Now(), 2);
  EXPECT_NEAR(manager->GetStabilizedTimeLeftToFeatureDurationEnd(*rush), 55 * 60, 2);

  // Forward on the device by a week changes nothing; the service's end of the round ends it.
  WallClock::Advance(TimeSpan::FromDays(7));
  ReturnAndOpenTheMap();
  EXPECT_FALSE(manager->ShouldDeactivateFeature(*rush));
  server.service.AdvanceClock(60 * 60);
  ReturnAndOpenTheMap();
  EXPECT_THAT(Ids(manager->GetAllCloudUnavailableFeatures()), ElementsAre("sprint"));  // still listed, as it ran
  ASSERT_TRUE(manager->ShouldDeactivateFeature(*rush));
  manager->DeactivateFeature(*rush);
  EXPECT_TRUE(manager->IsFeatureDeactivated("sprint"));
  EXPECT_THAT(rush->removed, IsEmpty());
  EXPECT_EQ(game.analytics.Logged<FeatureEndedEvent>().size(), 1u);
}

}  // namespace
}  // namespace tobrin::liveops
