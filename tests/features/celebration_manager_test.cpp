/*
 * Checks the manager that collects rewards for a celebration, shows them and supplies the texts.
 * Rewards are added one by one or as a list, summed by item, and kept after showing until the next
 * add begins a new collection. Showing also resumes the coin counter, whose paused flag is static
 * and so shared between tests. The name and text lookups are static and answer unknown input with
 * an empty string.
 */
#include "features/celebrations/celebration_manager.h"

#include <gmock/gmock.h>

#include "features/types.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "shop/coins/coins_animation_helper.h"
#include "views/localization/localization_system.h"

namespace tobrin::features {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

struct CelebrationManagerTest : testing::Test {
  static void SetUpTestSuite() {
    RegisterSaveGameTypes();
    RegisterFeaturesTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
  }

  CelebrationManager manager;
};

// "ExtraMoves" gets 2 + 3 = 5. "Coins" is ignored at 0, enters with 70 and then falls to 69: a
// negative amount is taken for an item already listed, but does not create one, as "PiecePainter"
// shows.
TEST_F(CelebrationManagerTest, AmountsOfOneItemAreSummedInTheOrderOfTheirFirstAdd) {
  manager.AddRewardForCelebration("ExtraMoves", 2);
  manager.AddRewardForCelebration("Coins", 0);  // a new item needs an amount
  manager.AddRewardForCelebration("PiecePainter", -4);
  manager.AddMultipleRewardsForCelebration(std::vector<economy::ItemAmount>{{"Coins", 70}, {"ExtraMoves", 3}});
  manager.AddRewardForCelebration(economy::ItemAmount{"Coins", -1});
  EXPECT_THAT(manager.Rewards(), ElementsAre(Pair("ExtraMoves", 5), Pair("Coins", 69)));
  manager.ClearRewardList();
  EXPECT_THAT(manager.Rewards(), IsEmpty());
}

TEST_F(CelebrationManagerTest, AShownCelebrationStartsTheNextCollectionAfreshAndResumesTheCoinCounter) {
  manager.AddRewardForCelebration("ExtraMoves", 3);
  shop::CoinsAnimationHelper::PauseCoinsUpdate(true);
  // The routine is run to its end here, so the checks below see the state after the celebration.
  RunToEnd(manager.ShowCelebrationViewCr(RewardType::Pack, false, {}));
  EXPECT_FALSE(shop::CoinsAnimationHelper::IsCoinsUpdatePaused());
  // Shown again without an add in between, the collection is the one of before.
  EXPECT_THAT(manager.Rewards(), ElementsAre(Pair("ExtraMoves", 3)));
  manager.AddRewardForCelebration("Coins", 70);
  // The first add after a showing drops the old list, so the 3 extra moves are not celebrated
  // twice.
  EXPECT_THAT(manager.Rewards(), ElementsAre(Pair("Coins", 70)));

  shop::CoinsAnimationHelper::PauseCoinsUpdate(true);
  // Only starts the celebration and returns; the frames have to be stepped until the counter
  // resumes.
  manager.ShowCelebrationView(RewardType::FirstTimeFacebookLogin, false, {Any(1)});
  StepUntil([&] { return !shop::CoinsAnimationHelper::IsCoinsUpdatePaused(); });
  // The celebration is over by now, so waiting for it takes nothing and returns 0.
  EXPECT_EQ(RunToEnd(manager.WaitForCelebrationToComplete()), 0);
}

TEST_F(CelebrationManagerTest, OnlyTheTenCelebrationItemsHaveAName) {
  EXPECT_EQ(CelebrationManager::GetNameFromReward("ExtraMoves"), "ExtraMoves");
  EXPECT_EQ(CelebrationManager::GetNameFromReward("TicketBronze"), "TicketBronze");
  EXPECT_EQ(CelebrationManager::GetNameFromReward("CoinStack"), "CoinStack");
  // The match is exact and minds the case. "Coins" can be collected as a reward and still has no
  // name here.
  for (const char* other : {"Coins", "Coin", "UnlimitedLives", "extramoves", ""}) {
    EXPECT_EQ(CelebrationManager::GetNameFromReward(other), "") << other;
  }
  EXPECT_EQ(CelebrationManager::GetNameFromReward(std::nullopt), "");
}

TEST_F(CelebrationManagerTest, EachKindHasItsTexts) {
  EXPECT_EQ(CelebrationManager::GetTitleFromRewardType(RewardType::GateUnlock), "Gate Unlocked!");
  EXPECT_EQ(CelebrationManager::GetDescriptionFromRewardType(RewardType::GateUnlock, ""),
            "Congratulations! You have unlocked the gate!");
  EXPECT_EQ(CelebrationManager::GetTitleFromRewardType(RewardType::QuestReward), "Reward Unlocked!");
  EXPECT_EQ(CelebrationManager::GetDescriptionFromRewardType(RewardType::QuestReward, ""), "");
  EXPECT_EQ(CelebrationManager::GetTitleFromRewardType(RewardType::PiggyBankOfferItems), "Zorb-tastic!");
  // Numbers cast to the enum, 16 and -1, give empty texts instead of failing.
  EXPECT_EQ(CelebrationManager::GetTitleFromRewardType(static_cast<RewardType>(16)), "");
  EXPECT_EQ(CelebrationManager::GetDescriptionFromRewardType(static_cast<RewardType>(-1), ""), "");
  // For a booster unlock the second argument picks the line; a key without a line, or an empty
  // one, gives no description.
  EXPECT_EQ(CelebrationManager::GetDescriptionFromRewardType(RewardType::BoosterUnlock, "PowerPieces"),
            "Start with 2 Rockets on the board.");
  EXPECT_EQ(CelebrationManager::GetDescriptionFromRewardType(RewardType::BoosterUnlock, "GateUnlocker"), "");
  EXPECT_EQ(CelebrationManager::GetDescriptionFromRewardType(RewardType::BoosterUnlock, ""), "");
}

}  // namespace
}  // namespace tobrin::features
