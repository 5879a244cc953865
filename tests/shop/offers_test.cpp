/*
 * Checks when the start of the game may offer to send lives, and how the reward view counts, lays
 * out, labels and claims what it is given. The offer's state lives in the preferences, so the test
 * writes it with one manager and reads it with another. The layout rules are called directly,
 * while the claim runs in a shown view that holds input and has to give it back however it ends.
 */
#include <cstdlib>

#include <gmock/gmock.h>

#include "base/files.h"
#include "fixtures/shop/shop_views.h"
#include "platform/storage/player_prefs.h"
#include "shop/lives/life_offers.h"
#include "shop/lives/lives_manager.h"
#include "shop/rewards/reward_view.h"
#include "ui/input/ui_camera.h"

namespace tobrin::shop {
namespace {

TEST(LifeOffers, SendingLivesIsOfferedOnlyStrictlyAfterTheConfiguredPause) {
  const DateTime start = DateTime::FromUnixSeconds(1'800'000'000);
  WallClock::Set(start);
  FakeConfiguration configuration;
  // A pause of 3600 seconds is not yet over after exactly 3600, only after 3601. A pause of 0 or
  // less turns the offer off, however long ago lives were sent.
  for (const auto& [pause, sentAgo, expected] :
       {std::tuple{3600, 3600, false}, {3600, 3601, true}, {0, 100000, false}, {-1, 100000, false}}) {
    SCOPED_TRACE(pause);
    configuration.SetConfig(LivesConfig{.MinSecondsBetweenShowSendLivesAtStart = pause});
    WallClock::Set(start);
    // This manager is gone after the line; the time it stored is what the next one reads.
    SendLivesAtStartManager(configuration).ResetTimer();
    WallClock::Set(start.AddSeconds(sentAgo));
    EXPECT_EQ(SendLivesAtStartManager(configuration).CanShowSendLivesAtStart(), expected);
  }
  QuorvelPlayerPrefs::DeleteKey(SendLivesAtStartManager::kLastTimeSent);
  configuration.SetConfig(LivesConfig{.MinSecondsBetweenShowSendLivesAtStart = 3600});
  EXPECT_TRUE(SendLivesAtStartManager(configuration).CanShowSendLivesAtStart()) << "never sent is long ago";
  // A stored text that is no time counts like a missing one, so the offer is made.
  QuorvelPlayerPrefs::SetSignedString(SendLivesAtStartManager::kLastTimeSent, "not a time");
  EXPECT_TRUE(SendLivesAtStartManager(configuration).CanShowSendLivesAtStart());
  WallClock::Reset();
}

struct RewardViewTest : ShopViewsFixture {
  RewardViewTest() {
    repository.Register(save.inventory.inventoryManager);
    Step();
  }

  views::UIViewState Open(std::vector<economy::ItemAmount> rewards) {
    return viewManager->ShowView<Rewards::RewardView>(
        Rewards::RewardView::Input{.title = "Rewards", .rewards = std::move(rewards)});
  }
};

TEST(Rewards, TheFanCountsOneObjectForCoinsAndLivesAndOneForEachUnitOfAnythingElse) {
  using Rewards::RewardView;
  // One for the 500 coins, two for the pieces and one for the lives make 4. The count doesn't fall
  // below 1, even with nothing to show.
  EXPECT_EQ(RewardView::TotalItems({{"Coin", 500}, {"PowerPieces", 2}, {"UnlimitedLives", 3600}}), 4);
  EXPECT_EQ(RewardView::TotalItems({}), 1);
  EXPECT_EQ(RewardView::TotalItems({{"PowerPieces", 0}, {"Coin", 0}}), 1);
  // 45 degrees over 4 objects give steps of 11.25 from -22.5, so the last stands at 11.25 and not
  // at 22.5.
  const float angles[] = {-22.5f, -11.25f, 0, 11.25f};
  for (int index = 0; index < 4; ++index) EXPECT_FLOAT_EQ(RewardView::FanAngleOf(index, 4, 45), angles[index]);
  // With a limit of 6, five items stay in one row, while six already split into two rows of three.
  EXPECT_EQ(Rewards::RewardGrid::ColumnsFor(5, 6), 5);
  EXPECT_EQ(Rewards::RewardGrid::ColumnsFor(6, 6), 3);
  EXPECT_EQ(Rewards::RewardGrid::ColumnsFor(12, 6), 6);
  EXPECT_EQ(Rewards::RewardGrid::ColumnsFor(7, 6), 3);
}

TEST_F(RewardViewTest, UnlimitedLivesReadAsHoursAndMinutesWithoutSpaces) {
  // Seconds left over are dropped and an empty part is left out, but below a minute 0m remains so
  // that the text isn't empty.
  const std::pair<int, std::string> cases[] = {{7200, "2h"}, {5400, "1h30m"}, {90, "1m"}, {30, "0m"}, {3600, "1h"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(Rewards::RewardAmountText("UnlimitedLives", seconds), text);
}

TEST_F(RewardViewTest, TheClaimRunsToItsEndAndClosesWithOneLeavingInputFree) {
  const views::UIViewState shown = Open({{"Coin", 500}, {"PowerPieces", 2}, {"UnlimitedLives", 3600}});
  Step(130);  // the fan is out
  // A picture is written only when the SHOTS variable names a folder; the test's checks don't
  // depend on it.
  if (const char* folder = std::getenv("SHOTS")) {
    WriteFile(std::string(folder) + "/reward-view.png", loop.Screenshot().EncodePng(), Durability::SurvivesCrash);
  }
  for (int frame = 0; frame < 60 * 15 && !shown.IsClosed(); ++frame) Step();
  ASSERT_TRUE(shown.IsClosed());
  EXPECT_EQ(shown.ClosingResult().As<int>(), 1);
  EXPECT_FALSE(UICamera::InputDisabled());
}

TEST_F(RewardViewTest, AViewThatGoesEarlyGivesInputBackOnce) {
  const views::UIViewState shown = Open({{"PowerPieces", 3}});
  Step(60);
  // Shows that the view is closed while it holds input; otherwise the check after closing would
  // prove nothing.
  EXPECT_TRUE(UICamera::InputDisabled());
  viewManager->CloseAll();
  Step(60);
  EXPECT_FALSE(UICamera::InputDisabled());
  // Input that another holder blocks stays blocked: the view gave back only its own hold.
  UICamera::DisableInput();
  Step(10);
  EXPECT_TRUE(UICamera::InputDisabled());
  // Ends the test's own hold, which would otherwise stay for the tests after it.
  UICamera::EnableInput();
}

}  // namespace
}  // namespace tobrin::shop
