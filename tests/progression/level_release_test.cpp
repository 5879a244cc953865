/*
 * Drives the level release feature through a feature manager whose server time the test sets, and
 * checks the cap that the level amount provider reports. Apply hands the manager a schedule, and
 * raising SafeToSync makes the release act on it, so tests raise it before they read Released().
 * The last known number sits in the custom data of the feature type, apart from the single
 * instances. Merging, metadata upgrades and the trigger registry are tested by direct calls.
 */
#include "progression/release/level_release.h"

#include <gtest/gtest.h>

#include "liveops/feature_world.h"
#include "progression_fixture.h"

namespace tobrin::progression {
namespace {

using liveops::FeatureWorld;
using liveops::Record;

// An end of 0 makes an instance that does not run out; the start lies an hour back, so it can run
// at once.
liveops::FeaturePtr Release(std::string id, int humanNumber, int64_t end = 0) {
  auto record = Record(std::move(id), "level-release", FeatureWorld::kNow - 3600, end, 0, 0, 3);
  Hashtable meta;
  meta.Set("maxAvailableHumanNumber", humanNumber);
  record->MetaData = meta;
  return record;
}

class CountingSyncEvents final : public ILevelReleaseSyncEventProvider {};

// The release's parts over a feature manager of its own on a new device, as the builder makes them.
struct LevelReleaseTest : ::testing::Test {
  LevelReleaseTest() {
    system = LevelReleaseSystemBuilder::Build(*world.manager, *world.game.store, syncEvents, collection);
  }

  // The builder's handler is the last one registered, so back() finds it. The cast gives null for
  // custom data of another type, which the first test asserts against before using it.
  std::shared_ptr<LevelReleaseTypeCustomData> TypeData() const {
    return std::dynamic_pointer_cast<LevelReleaseTypeCustomData>(
        world.manager->GetFeatureTypeCustomData(*world.manager->GetAllFeatureHandlers().back()));
  }
  int Released() const { return system.levelAmountProvider->GetMaxAvailableHumanNumber(); }

  // Declared first because members are initialised in order: the types are registered before the
  // world and the collection are made.
  struct Registration {
    Registration() { RegisterLevelTypes(); }
  } registration;
  FreshPreferences freshPreferences;
  FeatureWorld world;
  CountingSyncEvents syncEvents;
  FakeAnalytics analytics;
  std::shared_ptr<LevelDatabaseCollection> collection = std::make_shared<LevelDatabaseCollection>(
      nullptr, analytics, std::make_shared<LevelDifficultyModifiersRegistry>());
  // Declared last, so it is destroyed before the world, the events and the collection it was built
  // from.
  LevelReleaseSystem system;
};

TEST_F(LevelReleaseTest, TheNumberFollowsTheScheduleUpwardOnly) {
  ASSERT_TRUE(TypeData());
  EXPECT_EQ(Released(), 0);
  // A remembered 250 lies below the 300 of week-1, so the instance still raises the cap.
  TypeData()->LastKnownMaxAvailableHumanLevelNumber = 250;
  world.Apply({Release("week-1", 300)});
  syncEvents.SafeToSync.Raise();
  EXPECT_EQ(Released(), 300);

  // The next instance names fewer: the cap stays. Its end leaves it too.
  world.Apply({Release("week-2", 280)});
  // Two rounds leave room for week-1 to end and week-2 to take its place before the cap is read.
  syncEvents.SafeToSync.Raise();
  syncEvents.SafeToSync.Raise();
  EXPECT_EQ(Released(), 300);
  world.Apply({});
  syncEvents.SafeToSync.Raise();
  EXPECT_EQ(Released(), 300);
}

TEST_F(LevelReleaseTest, ARunOutInstanceEndsAndNothingElseStarts) {
  world.Apply({Release("short", 40, FeatureWorld::kNow + 10)});
  syncEvents.SafeToSync.Raise();
  ASSERT_TRUE(world.manager->HasActiveFeature(*world.manager->GetAllFeatureHandlers().back()));
  EXPECT_EQ(Released(), 40);
  // The instance ends at kNow + 10, so this time is past it. The next sync round ends it, and the
  // 40 it released stays.
  world.manager->SetServerTime(FeatureWorld::kNow + 20);
  syncEvents.SafeToSync.Raise();
  EXPECT_FALSE(world.manager->HasActiveFeature(*world.manager->GetAllFeatureHandlers().back()));
  EXPECT_EQ(Released(), 40);
}

TEST_F(LevelReleaseTest, TheMergeKeepsTheLargerNumber) {
  LevelReleaseFeatureHandler handler(collection, *world.manager);
  LevelReleaseTypeCustomData current, cloud, merged;
  current.LastKnownMaxAvailableHumanLevelNumber = 120;
  cloud.LastKnownMaxAvailableHumanLevelNumber = 150;
  handler.MergeFeatureTypeState(merged, &current, &cloud);
  EXPECT_EQ(merged.LastKnownMaxAvailableHumanLevelNumber, 150);
  // Without a current state the cloud's 120 is taken. It replaces the 150 left in merged by the
  // first call, so the target's old value plays no part.
  handler.MergeFeatureTypeState(merged, nullptr, &current);
  EXPECT_EQ(merged.LastKnownMaxAvailableHumanLevelNumber, 120);
}

TEST_F(LevelReleaseTest, OldMetaDataNamedADotIndex) {
  collection->AddShippedDatabase(MakeDatabase("LLGLL"));
  LevelReleaseFeatureHandler handler(collection, *world.manager);
  const auto upgrade = [&](std::string_view key, int value) {
    Hashtable meta;
    meta.Set(std::string(key), value);
    return handler.UpgradeMetaData(meta, 2, 3).value();
  };
  // LLGLL carries the human numbers 1, 2, 2, 3, 4. The old key holds a position counted from 0, so
  // 4 means the last level, whose human number is also 4 because the gate takes none of its own.
  EXPECT_EQ(upgrade("maxAvailableLevel", 4).Find("maxAvailableHumanNumber")->AsInt(), 4);
  EXPECT_EQ(upgrade("maxAvailableLevel", 2).Find("maxAvailableHumanNumber")->AsInt(), 2);  // the gate's own number
  EXPECT_FALSE(upgrade("maxAvailableLevel", 4).Contains("maxAvailableLevel"));
  EXPECT_EQ(upgrade("maxAvailableHumanNumber", 7).Find("maxAvailableHumanNumber")->AsInt(), 7);
  EXPECT_THROW((void)upgrade("somethingElse", 7), InvalidOperationError);
  // The step from 1 to 2 accepts even an empty table, while a step from 3 to 4 is unknown and
  // throws.
  EXPECT_TRUE(handler.UpgradeMetaData(Hashtable(), 1, 2).has_value());
  EXPECT_THROW((void)handler.UpgradeMetaData(Hashtable(), 3, 4), InvalidOperationError);
}

TEST(SyncEventTriggerRegistryTest, ATriggerRegisteredTwiceCountsOnce) {
  SyncEventTriggerRegistry registry;
  auto trigger = std::make_shared<ILevelReleaseSyncEventTrigger>();
  int raised = 0;
  Object owner;
  registry.TriggerSync.Add(&owner, [&raised] { ++raised; });
  registry.Register(trigger);
  // The registry passes a trigger's event on to its own TriggerSync. A second subscription would
  // make raised 2.
  registry.Register(trigger);
  trigger->TriggerSync.Raise();
  EXPECT_EQ(raised, 1);
}

TEST_F(LevelReleaseTest, RemovingTheFeatureWithoutAnInstanceDoesNothing) {
  const auto handler = world.manager->GetAllFeatureHandlers().back();
  handler->FeatureRemovedFromDashboard(nullptr);
  EXPECT_FALSE(world.manager->HasActiveFeature(*handler));
}

}  // namespace
}  // namespace tobrin::progression
