/*
 * Checks how proxies, addresses made of a map and a path of positions, answer questions about the
 * main map that MainMapTest builds. A test calls Make first, since it creates the database,
 * collection and manager behind the answers, and then takes proxies from Level(). Some tests edit
 * the stubs after Make, and the proxies answer from the edited values. Session results land in the
 * state of the fake data provider, which also counts the saves.
 */
#include <gtest/gtest.h>

#include "progression_fixture.h"

namespace tobrin::progression {
namespace {

using LevelProxyTest = MainMapTest;

TEST_F(LevelProxyTest, AddressesAnswerWithoutThrowingWhenNoLevelIsThere) {
  Make("LLL");
  EXPECT_FALSE(LevelProxy::Invalid().IsValid());
  EXPECT_EQ(LevelProxy::Invalid().Index(), -1);
  EXPECT_TRUE(LevelProxy::Invalid() == LevelProxy::Invalid());
  EXPECT_FALSE(Level(0).PreviousLevel().IsValid());
  EXPECT_FALSE(Level(2).NextLevel().IsValid());
  EXPECT_TRUE(Level(2).IsValid());
  EXPECT_EQ(database->GetLevel(-1).Index(), -1);
  EXPECT_EQ(LevelProxy(MapIdentifier("Lagoon"), {0}).HumanNumber(), -1);  // no database for that map
  // Index 7 lies past the three entries. Questions about it fall back to -1 or "Invalid", while
  // asking for the asset itself throws.
  EXPECT_EQ(Level(7).HumanNumber(), -1);
  EXPECT_EQ(Level(7).LevelAssetName(), "Invalid");
  EXPECT_THROW(Level(7).LevelAsset(), InvalidOperationError);
  EXPECT_EQ(Level(1).HumanNumber(), 2);
  EXPECT_EQ(Level(1).DisplayName(), "2");
}

TEST_F(LevelProxyTest, EqualityLooksAtTheMapAndTheLastPositionOnly) {
  Make("LLL");
  // Both paths end in 0, so the leading 4 of the second makes no difference.
  EXPECT_TRUE(LevelProxy(MapIdentifier::Main, {0}) == LevelProxy(MapIdentifier::Main, {4, 0}));
  EXPECT_FALSE(LevelProxy(MapIdentifier::Main, {0}) == LevelProxy(MapIdentifier::Daily, {0}));
  EXPECT_FALSE(Level(0) == Level(1));
  // A path with one position has nothing above it, so its parent is the invalid proxy.
  EXPECT_TRUE(LevelProxy(MapIdentifier::Main, {4}).CreateParentProxy() == LevelProxy::Invalid());
  EXPECT_EQ(LevelProxy(MapIdentifier::Main, {4, 2}).CreateParentProxy().IndexPath(), std::vector<int>{4});
  EXPECT_EQ(Level(3).CreateChildProxy(1).IndexPath(), (std::vector<int>{3, 1}));
  EXPECT_EQ(Level(0).LevelCollectionPath(), "");
  EXPECT_EQ(Level(0).AnalyticsDescriptors(), std::vector<std::string>{"main"});
}

TEST_F(LevelProxyTest, StarsComeFromTheThresholdsOfTheStub) {
  Make("L-");
  // A threshold counts as reached at its exact value: 999 points give no star, 1000 give one.
  for (const auto& [points, stars] :
       std::vector<std::pair<int, int>>{{0, 0}, {999, 0}, {1000, 1}, {2999, 2}, {3000, 3}}) {
    EXPECT_EQ(Level(0).NumberOfStarsFromPoints(points), stars) << points;
  }
  // An entry without metadata has no thresholds, so anything gives three stars.
  EXPECT_EQ(Level(1).StarThresholds(), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(Level(1).NumberOfStarsFromPoints(0), 3);
}

TEST_F(LevelProxyTest, ASessionOnlyEverRaisesTheStoredResult) {
  Make("LLL");
  EXPECT_TRUE(Level(0).IsUnlocked());
  EXPECT_FALSE(Level(1).IsUnlocked());
  // Stored under thresholds that have since been lowered: fewer points, but more stars.
  database->levelStubs[0].starThresholds = {100, 400, 1000};
  // Both 800 and 500 points reach 400 but not 1000, so the session is worth two stars against the
  // stored one. Points and stars are raised separately.
  Complete(0, 800, 1);
  Level(0).SaveSessionAccomplishment(500, false);
  EXPECT_EQ(Level(0).Points(), 800);
  EXPECT_EQ(Level(0).Stars(), 2);

  Complete(1, 2800, 1);
  Level(1).SaveSessionAccomplishment(2000, false);
  EXPECT_EQ(Level(1).Points(), 2800);
  EXPECT_EQ(Level(1).Stars(), 2);
  // Passing true lets a worse result replace the stored one.
  Level(1).SaveSessionAccomplishment(1000, true);
  EXPECT_EQ(Level(1).Points(), 1000);
  EXPECT_EQ(Level(1).Stars(), 1);
  EXPECT_TRUE(Level(2).IsUnlocked());
  // One save for each of the three sessions; Complete writes to the state without saving.
  EXPECT_EQ(data->saves, 3);
  EXPECT_EQ(data->publicFarthest, 2);
}

TEST_F(LevelProxyTest, MetadataThatCannotBeDecodedIsNone) {
  Make("LL");
  // An unknown type name and a JSON array in place of an object both leave the entry without
  // metadata, so its thresholds read as zeros although the stub still holds 1000, 2000 and 3000.
  database->levelStubs[0].metaClassType = "No.Such.Type";
  database->levelStubs[1].metaDataAsJson = "[1, 2]";
  EXPECT_FALSE(IsLevel(Level(0)));
  EXPECT_FALSE(IsLevel(Level(1)));
  EXPECT_EQ(Level(0).StarThresholds(), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(LevelProxyTest, KindsOfEntries) {
  Make("LGL");
  EXPECT_TRUE(IsLevel(Level(0)));
  EXPECT_FALSE(IsGate(Level(0)));
  EXPECT_TRUE(IsGate(Level(1)));
  EXPECT_TRUE(IsNormalLevel(Level(2)));
  EXPECT_FALSE(IsNormalLevel(LevelProxy(MapIdentifier::Daily, {0})));
  // The argument is a position on the map, the answer counts gates from 0. Entries that are no
  // gate and positions past the end give -1.
  EXPECT_EQ(database->GetGateIndex(1), 0);
  EXPECT_EQ(database->GetGateIndex(0), -1);
  EXPECT_EQ(database->GetGateIndex(9), -1);
}

}  // namespace
}  // namespace tobrin::progression
