#include <gtest/gtest.h>

#include "liveops/service_world.h"
#include "progression/release/level_release.h"
#include "progression_fixture.h"

namespace tobrin::progression {
namespace {

struct LevelTypes {
  LevelTypes() { RegisterLevelTypes(); }
};

// The level release as the boot composes it, with the feature framework, against the real local service.
struct LevelReleaseAgainstTheService : LevelTypes, liveops::FeaturesAgainstTheServiceWorld {
  LevelReleaseAgainstTheService() : FeaturesAgainstTheServiceWorld({}) {
    collection->AddShippedDatabase(MakeDatabase(std::string(300, 'L'), 10));
    client_ = LevelReleaseClientSystemBuilder::Build(views);
    registration = LevelReleaseSyncEventsRegistrationSystemBuilder::Build(views, *client_.syncEventTriggerRegistry);
    release =
        LevelReleaseSystemBuilder::Build(*manager, *game.store, *client_.levelReleaseSyncEventProvider, collection);
    progression = MainProgressionManager::CreateInstance(gates, data, collection, release.levelAmountProvider);
  }

  // A return to the game, the map that hands over what was fetched, and a popup that closes on it.
  void ReturnAndCloseAView() {
    ReturnToTheGame();
    views->OnViewWillRelease.Raise(Ref<views::UIView>());
  }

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
