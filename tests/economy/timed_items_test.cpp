/*
 * Drives the timed-item services of a save game through a wall clock that the tests move by hand,
 * so hours pass without waiting. Each step jumps the clock and then runs frames, after which the
 * tests read amounts, remaining time and expiry events. One test covers time-limited unlimited
 * use, the other covers units that grow back up to a maximum; both end with the calls that must
 * throw.
 */
#include <gmock/gmock.h>

#include "fixtures/base/throws_with.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"

namespace tobrin::economy {
namespace {

using testing::ElementsAre;

struct TimedItemsTest : testing::Test {
  TimedItemsTest() {
    WallClock::Set(DateTime(2040, 1, 1));
    save.lifeCycle.BootWasCompleted();
  }
  ~TimedItemsTest() override { WallClock::Reset(); }
  // The clock moves in one jump before the frames run, so the services see the whole gap at once.
  // Pass(0) only runs the frames.
  static void Pass(int seconds) {
    WallClock::Advance(TimeSpan::FromSeconds(seconds));
    StepFrames(2);
  }

  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  SaveGame save;
  IUnlimitedItemsService& unlimited = *save.inventory.unlimitedItemsService;
  IRegenerationItemService& regeneration = *save.inventory.regenerationItemService;
};

TEST_F(TimedItemsTest, UnlimitedTimeIsExtendedByWhatIsAdded) {
  std::vector<std::string> expired;
  const Subscription listening =
      unlimited.UnlimitedItemExpired.Subscribe([&](const auto& item) { expired.push_back(item); });
  unlimited.Add("Life", TimeSpan::FromSeconds(300), "ShopItemCoinPack3", "", "");
  Pass(0);
  unlimited.Add("Life", TimeSpan::FromSeconds(600), "ShopItemCoinPack3", "", "");
  // No time passed between the two calls, so 300 + 600 leaves the full 900 s.
  EXPECT_EQ(unlimited.GetTimeLeft("Life").TotalSeconds(), 900);
  EXPECT_EQ(save.analytics.events.size(), 2u);
  EXPECT_EQ(save.Inventory().GetAmount("Life"), 4);  // the amount is not touched
  // One second before the end the item still exists; at exactly 900 s it is gone.
  Pass(899);
  EXPECT_TRUE(unlimited.Exists("Life"));
  Pass(1);
  EXPECT_FALSE(unlimited.Exists("Life"));
  EXPECT_THAT(expired, ElementsAre("Life"));
  EXPECT_THAT([&] { unlimited.Add("Sword", TimeSpan::FromSeconds(1)); }, ThrowsWith<ArgumentError>("Sword"));
  EXPECT_THAT([&] { unlimited.Add("Life", TimeSpan::FromSeconds(-1)); },
              ThrowsWith<ArgumentError>("Should not Add Negative time"));
}

TEST_F(TimedItemsTest, ARegeneratingItemCatchesUpAndKeepsItsRhythm) {
  save.Inventory().Set("Life", 1, std::nullopt);
  regeneration.Register("Life", 5, TimeSpan::FromSeconds(1800));
  dynamic_cast<IRegenerationEvaluator&>(regeneration).EvaluateAll();
  EXPECT_EQ(regeneration.GetTimeLeft("Life").TotalSeconds(), 1800);
  // Closed for 4,000 s: two units are due, and the third comes 1,400 s later.
  Pass(4000);
  EXPECT_EQ(save.Inventory().GetAmount("Life"), 3);
  EXPECT_EQ(regeneration.GetTimeLeft("Life").TotalSeconds(), 1400);
  // 1400 s completes the fourth unit and 1800 s more the fifth, which reaches the maximum.
  Pass(1400 + 1800);
  EXPECT_EQ(save.Inventory().GetAmount("Life"), 5);
  EXPECT_EQ(regeneration.GetTimeLeft("Life").TotalSeconds(), 0);  // full: no timer
  save.Inventory().Consume("Life", 1, "level");
  // Leaving the full state starts a whole new period.
  EXPECT_EQ(regeneration.GetTimeLeft("Life").TotalSeconds(), 1800);

  // A second registration throws even though its period differs.
  EXPECT_THROW(regeneration.Register("Life", 5, TimeSpan::FromSeconds(60)), RegenerationDuplicatedException);
  // Half a second is above zero and still refused.
  EXPECT_THAT([&] { regeneration.Register("Coin", 5, TimeSpan::FromSeconds(0.5)); },
              ThrowsWith<ArgumentError>("The generation time should always be positive!"));
  EXPECT_THAT([&] { regeneration.Register("Coin", 0, TimeSpan::FromSeconds(60)); },
              ThrowsWith<ArgumentError>("The max items should always be positive!"));
  // The two refused registrations left nothing behind for this item.
  EXPECT_THAT([&] { regeneration.GetMaxItems("Coin"); }, ThrowsWith("no generation for the item Coin found !"));
}

}  // namespace
}  // namespace tobrin::economy
