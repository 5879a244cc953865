/*
 * Checks the rules of the hunt manager without any level being played: how the tier and level
 * group move between hunts, which map they select, the time text, merging of saved states, data
 * upgrades, the claim and the popups. The fixture supplies a running instance, and its custom
 * data, type data, provider and mocked features are set directly by the tests. Calls on the hunt
 * then change that same data, so results are read back from it, from the save counter or from the
 * calls the fakes recorded.
 */
#include "events/treasurehunt/treasure_hunt_manager.h"

#include <climits>

#include <gmock/gmock.h>

#include "treasure_hunt_world.h"
#include "views/localization/l.h"

namespace tobrin::events {
namespace {

using testing::ElementsAre;

// A win adds one tier with 2 as the ceiling, and a loss takes one off with 0 as the floor. INT_MAX
// with a win and INT_MIN with a loss would overflow if the step were taken before the limit.
TEST_F(TreasureHunt, TheNextTierRisesAfterTheChestAndFallsWithoutIt) {
  struct Case {
    int tier;
    bool won;
    int next;
  };
  // The shipped hunt has three tiers. A saved tier at either end of the numbers, as a damaged copy may hold, comes back
  // into them.
  for (const Case& c : {Case{2, true, 2}, Case{0, true, 1}, Case{0, false, 0}, Case{2, false, 1}, Case{4, false, 3},
                        Case{INT_MAX, true, 2}, Case{INT_MIN, false, 0}}) {
    typeData->DifficultyTier = c.tier;
    typeData->LevelGroup = 6;
    const int saves = game->saves;
    hunt->CalculateNextTierAndLevelGroup(c.won);
    EXPECT_EQ(typeData->DifficultyTier, c.next) << c.tier << " " << c.won;
    // The level group goes up by one whether the chest was won or not, and each call saves once.
    EXPECT_EQ(typeData->LevelGroup, 7);
    EXPECT_EQ(game->saves, saves + 1);
  }
  // The framework's deactivation of a hunt moves the tier, as its chest says; another feature's does nothing.
  typeData->DifficultyTier = 1;
  // On deactivation, RewardClaimed takes the place of the won argument, so tier 1 becomes 2.
  data->RewardClaimed = true;
  features->OnFeatureDeactivated.Raise(instance);
  EXPECT_EQ(typeData->DifficultyTier, 2);
  features->OnFeatureDeactivated.Raise(
      liveops::MakeActivatedInstance("other", "dummy", std::make_shared<liveops::FeatureInstanceCustomData>()));
  EXPECT_EQ(typeData->DifficultyTier, 2);
  // The loop left the group at 7, the hunt's own deactivation made it 8, and the other feature's
  // added nothing.
  EXPECT_EQ(typeData->LevelGroup, 8);
}

TEST_F(TreasureHunt, PlaysTheTreasureMapOfItsTierAndGroup) {
  typeData->DifficultyTier = 1;
  typeData->LevelGroup = 7;
  // Six levels and the chest make seven entries. Group 7 leads to the map at index 1 of its tier.
  EXPECT_EQ(hunt->LevelCount(), 7);
  EXPECT_EQ(hunt->GetNextLevel().IndexPath(), (std::vector<int>{1, 1, 0}));
  hunt->LevelCompleted(hunt->GetLevel(4));
  EXPECT_EQ(data->farthestCompletedLevel, 4);
  EXPECT_EQ(hunt->GetNextLevel().IndexPath(), (std::vector<int>{1, 1, 5}));
  EXPECT_TRUE(hunt->GetLevel(4).IsCompleted());
  // The chest is not counted: with levels 0 to 4 completed, one of the six remains.
  EXPECT_EQ(hunt->LevelsLeft(), 1);
  // From here on no hunt is running, and the getters answer -1 instead of failing.
  ON_CALL(*features, GetActivatedFeature(An<const IFeatureTypeHandler&>())).WillByDefault(Return(nullptr));
  EXPECT_EQ(hunt->FarthestCompletedLevel(), -1);
  EXPECT_EQ(hunt->SecondsLeft(), -1);
}

TEST_F(TreasureHunt, TheTimeTextCountsDownAndThenOffersTheLastChance) {
  EXPECT_EQ(hunt->GetTimeLeftAsText(), views::L::FormatSecondsAsColumnSeparated(3600, "Ended"));
  ON_CALL(*features, GetStabilizedTimeLeftToFeatureDurationEnd(An<const IFeatureTypeHandler&>()))
      .WillByDefault(Return(0));
  data->farthestCompletedLevel = 4;  // six levels and the chest: one level left
  EXPECT_EQ(hunt->GetTimeLeftAsText(), "Last chance!");
  // Three levels remain after index 2, too many for a last chance, so the same zero time reads as
  // ended.
  data->farthestCompletedLevel = 2;
  EXPECT_EQ(hunt->GetTimeLeftAsText(), "Ended");
}

TEST_F(TreasureHunt, MergesKeepTheFarthestProgressAndAClaimOnEitherSide) {
  TreasureHuntInstanceCustomData merged, device, cloud;
  device.farthestCompletedLevel = 5;
  cloud.farthestCompletedLevel = 3;
  cloud.RewardClaimed = true;
  // Progress and claim are merged separately, so the result can combine the device's 5 with the
  // cloud's claim. Either side may be null, as the next merge shows, and the other is then taken
  // as it is.
  hunt->MergeFeatureInstanceStates(merged, &device, &cloud);
  EXPECT_EQ(merged.farthestCompletedLevel, 5);
  EXPECT_TRUE(merged.RewardClaimed);
  TreasureHuntInstanceCustomData alone;
  hunt->MergeFeatureInstanceStates(alone, nullptr, &cloud);
  EXPECT_EQ(alone.farthestCompletedLevel, 3);

  // The type's state is merged field by field as well: the tier comes from the device and the
  // group from the cloud.
  TreasureHuntTypeCustomData type, deviceType, cloudType;
  deviceType.DifficultyTier = 2;
  cloudType.LevelGroup = 9;
  hunt->MergeFeatureTypeState(type, &deviceType, &cloudType);
  EXPECT_EQ(type.DifficultyTier, 2);
  EXPECT_EQ(type.LevelGroup, 9);
}

TEST_F(TreasureHunt, UpgradesItsMetaDataStepByStep) {
  Hashtable old;
  old.Set("anything", 3);
  EXPECT_EQ(hunt->UpgradeMetaData(old, 0, 1)->Find("anything")->AsInt(), 3);
  // This step starts from fresh data: the old key is dropped and the override index set to 0.
  // Version 3 is the last one known, so a step to 4 throws.
  const Hashtable two = *hunt->UpgradeMetaData(old, 1, 2);
  EXPECT_FALSE(two.Find("anything"));
  EXPECT_EQ(two.Find("levelSetOverrideIndex")->AsInt(), 0);
  EXPECT_TRUE(hunt->UpgradeMetaData(two, 2, 3));
  EXPECT_THROW(hunt->UpgradeMetaData(two, 3, 4), InvalidOperationError);
}

TEST_F(TreasureHunt, TheClaimEndsTheInstanceOnceHoweverItEnds) {
  // Keeps the provider's claim routine waiting, so that the fiber can be stopped in the middle of
  // it.
  provider->hold = true;
  EXPECT_CALL(*features, DeactivateFeature(An<const IFeatureTypeHandler&>())).Times(1);
  {
    Fiber claim(FiberBucket::Manual);
    claim.Start(hunt->ClaimReward());
    // Read after Start and before Step, so the one save counted below belongs to the step.
    const int saves = game->saves;
    claim.Step();
    EXPECT_TRUE(data->RewardClaimed);
    EXPECT_EQ(game->saves, saves + 1) << "the claim is kept before the items go in";
    ASSERT_EQ(provider->claimed.size(), 1u);
    EXPECT_EQ(provider->claimed[0], provider->config->Rewards);
    // The deactivation expected above must come even though the routine never reaches its end, and
    // only once.
    claim.Terminate();  // the view went away half way
  }
  EXPECT_EQ(typeData->DifficultyTier, 1) << "the chest was reached";
}

// The three popups register with the map's popups; a claimed instance invites nobody back.
TEST_F(TreasureHunt, NoPopupInvitesThePlayerIntoAClaimedHunt) {
  ASSERT_EQ(popups.registered.size(), 3u);
  // The order of registration is end, session start, start. Casting a reference throws if that
  // order changes, so a mix-up fails here and not in a later check.
  auto& session = dynamic_cast<TreasureHuntSessionStartPopup&>(*popups.registered[1]);
  auto& start = dynamic_cast<TreasureHuntStartPopup&>(*popups.registered[2]);
  auto& end = dynamic_cast<TreasureHuntEndPopup&>(*popups.registered[0]);
  EXPECT_TRUE(session.ShouldShowPopup());
  EXPECT_TRUE(end.ShouldShowPopup());
  data->RewardClaimed = true;
  EXPECT_FALSE(session.ShouldShowPopup());
  EXPECT_FALSE(end.ShouldShowPopup());

  // The claim does not hold back the start popup. The player's level and the feature's switch do.
  EXPECT_TRUE(start.ShouldShowPopup());
  game->humanLevel = 13;
  EXPECT_FALSE(start.ShouldShowPopup());
  game->humanLevel = 14;
  provider->config->FeatureEnabled = false;
  EXPECT_FALSE(start.ShouldShowPopup());
}

TEST_F(TreasureHunt, AThemedHuntLaysItsBundleOverTheIslandWhileThePlayerIsOnIt) {
  EXPECT_TRUE(hunt->GetAssetBundles(*instance->FeatureData()).empty());
  // Unthemed: the switches load nothing, but the hunt knows the player is on its map.
  hunt->SwitchToFeatureMapView();
  // A switch takes effect in two parts: it is asked for first, and the hunt counts as being played
  // once the screen has faded to black.
  hunt->FadeToBlack();
  EXPECT_TRUE(hunt->IsPlayingTreasureHunt());
  EXPECT_TRUE(streamers->themes.empty());
  // Hiding the instance while the player is on the island sends them back to the main map, and the
  // next fade completes the return.
  hunt->FeatureInstanceWasHidden(instance);
  hunt->FadeToBlack();
  EXPECT_FALSE(hunt->IsPlayingTreasureHunt());
  EXPECT_THAT(provider->calls, ElementsAre("save", "to island", "to main"));
  EXPECT_THAT(streamers->themes, ElementsAre("-TreasureHunt"));
}

}  // namespace
}  // namespace tobrin::events
