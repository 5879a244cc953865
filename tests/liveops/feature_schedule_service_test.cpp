#include <gmock/gmock.h>

#include "liveops/service_world.h"

namespace tobrin::liveops {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The game's feature framework, as the boot composes it, against the real local service.
struct FeaturesAgainstTheService : FeaturesAgainstTheServiceWorld {
  FeaturesAgainstTheService() : FeaturesAgainstTheServiceWorld({std::make_shared<TestHandler>("rush", false)}) {
    Schedule(R"({
      "sprint": {"type": "rush", "start": "10m", "lasts": "1h", "maxDuration": "2h"},
      "elsewhere": {"type": "race"}})");
    rush = std::dynamic_pointer_cast<TestHandler>(manager->FindHandler("rush"));
  }
  ~FeaturesAgainstTheService() override { WallClock::Reset(); }

  std::vector<std::string> Ids(const FeatureList& list) {
    std::vector<std::string> ids;
    for (const FeaturePtr& data : list) ids.push_back(data->Id);
    return ids;
  }

  std::shared_ptr<TestHandler> rush;
};

TEST_F(FeaturesAgainstTheService, AScheduledFeatureStartsAndEndsOnServerTimeWhateverTheDeviceClockSays) {
  WallClock::Set(DateTime(2031, 7, 1, 0, 0, 0, DateTimeKind::Utc));  // years ahead of the service
  ReturnToTheGame();
  EXPECT_NEAR(manager->ServerTime(), server.service.Now(), 2);
  EXPECT_THAT(Ids(manager->GetAllCloudUpcomingFeatures()), ElementsAre("sprint"));
  EXPECT_FALSE(manager->CanActivateFeature(*rush));

  // The device's clock is set back a day, while the service's moves on past the start.
  WallClock::Advance(TimeSpan::FromDays(-1));
  server.service.AdvanceClock(15 * 60);
  ReturnToTheGame();
  ASSERT_TRUE(manager->CanActivateFeature(*rush));
  const InstancePtr running = manager->ActivateFeature(manager->FindHandler("rush"));
  ASSERT_TRUE(running);
  EXPECT_NEAR(running->FeatureInstanceActivationData->ActivationServerTimeStamp, server.service.Now(), 2);
  EXPECT_NEAR(manager->GetStabilizedTimeLeftToFeatureDurationEnd(*rush), 55 * 60, 2);

  // Forward on the device by a week changes nothing; the service's end of the round ends it.
  WallClock::Advance(TimeSpan::FromDays(7));
  ReturnToTheGame();
  EXPECT_FALSE(manager->ShouldDeactivateFeature(*rush));
  server.service.AdvanceClock(60 * 60);
  ReturnToTheGame();
  EXPECT_THAT(Ids(manager->GetAllCloudUnavailableFeatures()), ElementsAre("sprint"));  // still listed, as it ran
  ASSERT_TRUE(manager->ShouldDeactivateFeature(*rush));
  manager->DeactivateFeature(*rush);
  EXPECT_TRUE(manager->IsFeatureDeactivated("sprint"));
  EXPECT_THAT(rush->removed, IsEmpty());
  EXPECT_EQ(game.analytics.Logged<FeatureEndedEvent>().size(), 1u);
}

TEST(FeaturesCloudTest, AScheduleRecordLosesItsNameAndAMissingListIsEmpty) {
  EXPECT_THAT(FeaturesCloud::ConvertFromDtosToFeatureData(std::nullopt), IsEmpty());
  const FeatureList converted = FeaturesCloud::ConvertFromDtosToFeatureData(std::vector<cloud::ScheduledFeatureDTO>{
      {.Id = "a", .Type = "rush", .Name = "Sprint", .StartAt = 5, .EndAt = 0, .MaxDuration = 9, .MetaVersion = 2}});
  ASSERT_EQ(converted.size(), 1u);
  EXPECT_EQ(converted[0]->Id, "a");
  EXPECT_EQ(converted[0]->CorrectedEndUnixTime(), FeatureData::kNoEnd);
  EXPECT_FALSE(converted[0]->MetaData);  // no "meta": none at all, not an empty one
  EXPECT_EQ(converted[0]->MetaVersion, 2);
}

// The shipped schedule, as a fresh install sees it, and a month later.
TEST(ShippedSchedule, ThereIsAlwaysSomethingOn) {
  RunningService server;
  for (const int64_t later : {int64_t{0}, int64_t{30} * 86400}) {
    server.service.AdvanceClock(later);
    cloud::Client client;
    FeatureWorld::Registration registration;
    bool isOver = false;
    ApplicationLifeCycleEvents lifeCycle;
    cloud::CloudSynchronizationHandler handler{client.synchronizer, lifeCycle, *client.device.deviceRegistrator};
    const Subscription waiting = client.synchronizer.SynchronizationCompleted.Subscribe([&] { isOver = true; });
    handler.ApplicationEnterForeground();
    server.StepUntil([&] { return isOver; });
    auto request = client.requests.Create<cloud::ScheduledFeaturesGetRequest>(
        {.AcceptedVersions = OrderedMap<std::string, int>{{"dummy", 0}}, .Running = std::vector<std::string>()},
        cloud::RequestPriority::Default);
    server.RunToEnd(request.Execute());
    ASSERT_TRUE(request.GetResponse().WasSuccessful());
    EXPECT_FALSE(
        request.GetResponse().GetResult()->Available.value_or(std::vector<cloud::ScheduledFeatureDTO>()).empty())
        << later;
  }
}

}  // namespace
}  // namespace tobrin::liveops
