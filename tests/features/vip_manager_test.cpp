#include "features/vip/vip_manager.h"

#include <gmock/gmock.h>

#include "core/time/date_helper.h"
#include "economy/shop/shop_config.h"
#include "economy/shop/shop_manager.h"
#include "engine/storage/preferences.h"
#include "features/celebrations/celebration_manager.h"
#include "features/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/die_and_restart.h"
#include "fixtures/economy/fake_store.h"
#include "fixtures/map/kept_popups.h"
#include "playerdata/settings/common_settings.h"
#include "progression/progression_fixture.h"

namespace tobrin::features {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using State = VipManager::PersistableState;
using enum puzzle::StartBoosterType;

class NoScreens final : public economy::IShopManagerInterface {
 public:
  Routine TrySpendingCoins(bool, economy::ShopItem, Ref<SceneObject>) override { co_return; }
  void LogCoinsSpentToAnalytics(const economy::ShopItem&, const Ref<SceneObject>&) override {}
};

const DateTime kStart(2026, 3, 10, 12, 0, 0, DateTimeKind::Utc);

// One start of the game as far as the club goes.
struct Game {
  explicit Game(FakeConfiguration& configuration) {
    shop = economy::ShopManager::CreateInstance(std::make_shared<NoScreens>(), *save.store, save.Facade(), store, store,
                                                ConfigGetter<economy::ShopConfig>(configuration));
    vip = std::make_unique<VipManager>(*save.store, popups, configuration, databases, *shop);
  }
  void Buy() const {
    shop->HandleShopItemBought(economy::ShopItem{.Type = std::string(economy::ShopItemIdentifier::Vip)}, std::nullopt);
  }
  int Claim() { return static_cast<int>(vip->ClaimPendingBonuses(save.Facade()).size()); }

  SaveGame save;
  FakeStore store;
  map::KeptPopups popups;
  progression::FakeLevelDatabases databases{std::string(130, 'L')};
  CelebrationManager celebrations;
  std::shared_ptr<economy::ShopManager> shop;
  std::unique_ptr<VipManager> vip;
};

struct VipTest : testing::Test {
  static void SetUpTestSuite() {
    progression::RegisterLevelTypes();
    RegisterFeaturesTypes(TypeRegistry::Global());
  }
  VipTest() {
    WallClock::SetUtcOffset(TimeSpan::FromHours(-5));
    WallClock::Set(kStart);
    configuration.SetConfig(VipProgramConfig{.LevelRequiredForVip = 20, .DayBonus = 100, .StartBonus = 500});
  }
  ~VipTest() override { WallClock::Reset(); }
  static void NextDays(int days) { WallClock::Advance(TimeSpan::FromDays(days)); }

  // First made and last gone: each test starts from a new device's store, and its games restart from it.
  FreshPreferences freshPreferences;
  FakeConfiguration configuration;
};

TEST_F(VipTest, APurchaseStartsThirtyDaysWithItsStartBonus) {
  Game game(configuration);
  EXPECT_FALSE(game.vip->UserIsVip());
  EXPECT_FALSE(game.vip->IsBonusPending());
  EXPECT_EQ(game.vip->GetNumberOfPendingBonuses(), 0);
  EXPECT_TRUE(game.vip->IsInUse());
  std::vector<bool> changes;
  const auto subscription = game.vip->VipStateChanged.Subscribe([&](bool vip) { changes.push_back(vip); });

  game.Buy();
  EXPECT_TRUE(game.vip->UserIsVip());
  EXPECT_TRUE(game.save.store->GetSettings<playerdata::PublicUserSettings>()->UserIsVip);
  EXPECT_EQ(game.vip->GetDaysLeft(), 30);
  EXPECT_EQ(game.vip->GetNumberOfPendingBonuses(), 1);
  EXPECT_THAT(game.vip->PendingBonus(), ElementsAre(VipDayBonus{ColorDestroyer, 500, TournamentRank::Bronze}));
  EXPECT_EQ(game.Claim(), 1);
  EXPECT_EQ(game.save.Facade().Coins(), 500);
  EXPECT_EQ(game.save.Facade().GetAmount("TicketBronze"), 1);
  EXPECT_FALSE(game.vip->IsBonusPending());
  EXPECT_EQ(game.Claim(), 0);

  // A bonus a day, the days counting down; the thirtieth ends the club.
  for (int day = 1; day <= 30; ++day) {
    NextDays(1);
    const auto due = game.vip->PendingBonus();
    ASSERT_EQ(due.size(), 1u) << "day " << day;
    if (day == 30) EXPECT_EQ(due[0], (VipDayBonus{ExtraMoves, 100, TournamentRank::None}));
    game.Claim();
    if (day < 30) EXPECT_EQ(game.vip->GetDaysLeft(), 30 - day);
  }
  EXPECT_FALSE(game.vip->UserIsVip());
  EXPECT_FALSE(game.save.store->GetSettings<playerdata::PublicUserSettings>()->UserIsVip);
  EXPECT_EQ(game.save.Facade().Coins(), 500 + 30 * 100);
  EXPECT_EQ(game.save.Facade().GetAmount("TicketBronze"), 1 + 10);
  EXPECT_THAT(changes, ElementsAre(true, false));
}

TEST_F(VipTest, BonusesWaitUntilCollectedAndANewPurchaseStartsAfresh) {
  Game game(configuration);
  game.Buy();
  NextDays(45);
  // Thirty day bonuses at most, and the start bonus still there.
  EXPECT_EQ(game.vip->GetNumberOfPendingBonuses(), 31);
  EXPECT_TRUE(game.vip->UserIsVip());
  EXPECT_EQ(game.Claim(), 31);
  EXPECT_FALSE(game.vip->UserIsVip());

  game.Buy();
  NextDays(5);
  EXPECT_EQ(game.vip->GetNumberOfPendingBonuses(), 6);
  game.Buy();
  EXPECT_EQ(game.vip->GetNumberOfPendingBonuses(), 1);
  EXPECT_EQ(game.vip->GetDaysLeft(), 30);
}

TEST_F(VipTest, TheStartBonusOutlivesARestartAndAKillPaysEachBonusOnce) {
  TemporaryFolder folder;
  const auto startOn = [&](const std::function<void(Game&)>& play) {
    PlayInAChildThatDies([&] {
      Preferences::Instance().Open(folder.path);
      {
        Game game(configuration);
        play(game);
      }
      _exit(0);
    });
  };
  startOn([](Game& game) {
    game.Buy();
    CommittedFrame();
  });
  // Collected, and killed before that frame reached the disk: nothing was paid, the bonus still waits.
  startOn([](Game& game) { game.Claim(); });
  // Collected and stored, then killed: paid once.
  startOn([](Game& game) {
    game.Claim();
    CommittedFrame();
  });
  Preferences::Instance().Open(folder.path);
  {
    Game game(configuration);
    EXPECT_TRUE(game.vip->UserIsVip());
    EXPECT_FALSE(game.vip->IsBonusPending());
    EXPECT_EQ(game.save.Facade().Coins(), 500);
  }
  Preferences::Instance().Close();
}

TEST_F(VipTest, TheMergeKeepsCollectionsAndEndsAcrossDevices) {
  const auto club = [](int start, int consumed, bool startBonus = false) {
    State state;
    state.StartDayId = start;
    state.LatestConsumedBonusDayId = consumed;
    state.StartBonusPending = startBonus;
    return state;
  };
  const struct {
    const char* why;
    State local;
    State other;
    std::optional<State> otherOld;
    State expected;
  } cases[] = {
      {"a later purchase wins", club(3000, 3004), club(3010, 3011), std::nullopt, club(3010, 3011)},
      {"an earlier one loses", club(3010, 3011), club(3000, 3004), std::nullopt, club(3010, 3011)},
      {"the later collection of one purchase", club(3000, 3002, true), club(3000, 3006), club(3000, 3000, true),
       club(3000, 3006)},
      {"and not the earlier", club(3000, 3006), club(3000, 3002, true), std::nullopt, club(3000, 3006)},
      {"ended here stays ended", club(-1, -1), club(3000, 3002), club(3000, 3000), club(-1, -1)},
      {"a new purchase elsewhere", club(-1, -1), club(3020, 3020, true), club(3000, 3000), club(3020, 3020, true)},
      {"a first synchronisation", club(-1, -1), club(3000, 3002), std::nullopt, club(3000, 3002)},
  };
  for (const auto& merge : cases) {
    State merged = merge.local;
    merged.MergeFromOther(merge.other, merge.otherOld ? &*merge.otherOld : nullptr);
    EXPECT_TRUE(merged.DataEqual(merge.expected)) << merge.why << ": " << merged.GetDebugInfo();
  }
}

// The store's periods: a purchase records its order; a renewal waits while the club runs and starts the next club at
// the collection that ends this one; a restore after the save was lost runs from the day that its period began; an
// ended club is never restored by the period that it applied.
TEST_F(VipTest, TheStoresPeriodsRenewAndRestoreTheClubOnce) {
  configuration.SetConfig(economy::ShopConfig{
      .ShopItems = {{.Type = std::string(economy::ShopItemIdentifier::Vip), .IAPIdentifier = "vip"}}});
  Game game(configuration);
  const std::string product = game.shop->GetShopItem(economy::ShopItemIdentifier::Vip)->FullIAPIdentifier();
  const auto owned = [&](std::string order, int daysAgo = 0) {
    const DateTime start = DateTime::UtcNow().AddDays(-daysAgo);
    game.vip->OnOwnedSubscription(
        {.ProductIdentifier = product, .OrderId = std::move(order), .Start = start, .End = start.AddDays(30)});
  };
  game.Buy();
  game.vip->RecordPurchase({.Id = "t", .Info = R"({"orderId":"o.0","productId":"vip"})"});
  EXPECT_EQ(game.vip->State()->OrderId, "o.0");
  owned("o.0");
  game.vip->OnOwnedSubscription({.ProductIdentifier = "other", .OrderId = "x.0"});
  EXPECT_EQ(game.vip->State()->PendingOrderId, "");
  EXPECT_EQ(game.Claim(), 1);

  for (int day = 1; day < 30; ++day) {
    NextDays(1);
    game.Claim();
  }
  NextDays(1);
  owned("o.1");
  EXPECT_EQ(game.vip->State()->PendingOrderId, "o.1");
  owned("o.1");
  EXPECT_EQ(game.Claim(), 1);  // the thirtieth day's bonus ends the first club, and the next begins
  EXPECT_TRUE(game.vip->UserIsVip());
  EXPECT_EQ(game.vip->State()->OrderId, "o.1");
  EXPECT_EQ(game.vip->State()->PendingOrderId, "");
  EXPECT_EQ(game.vip->GetDaysLeft(), 30);
  EXPECT_EQ(game.Claim(), 1);  // its start bonus
  EXPECT_EQ(game.save.Facade().Coins(), 500 + 30 * 100 + 500);

  // The save is lost three days into the period: the club comes back as it was paid, its days due.
  NextDays(3);
  game.vip->DeveloperReset();
  EXPECT_FALSE(game.vip->UserIsVip());
  owned("o.1", 3);
  EXPECT_TRUE(game.vip->UserIsVip());
  EXPECT_EQ(game.vip->GetNumberOfPendingBonuses(), 1 + 3);
  owned("o.1", 3);
  EXPECT_EQ(game.vip->GetNumberOfPendingBonuses(), 1 + 3);

  // Not renewed, it runs out at its last collection, and the period it applied brings nothing back.
  NextDays(30);
  EXPECT_EQ(game.Claim(), 1 + 30);
  EXPECT_FALSE(game.vip->UserIsVip());
  owned("o.1", 33);
  EXPECT_FALSE(game.vip->UserIsVip());
}

TEST_F(VipTest, TheCountdownAndThePopupLevels) {
  Game game(configuration);
  game.Buy();
  game.Claim();
  // Local midnight is 05:00 in UTC here.
  WallClock::Set(DateTime(2026, 3, 11, 3, 57, 55, DateTimeKind::Utc));
  EXPECT_EQ(game.vip->GetSecondsLeftUntilNextBonus(), 3725);
  EXPECT_EQ(game.vip->GetSecondsLeftUntilNextBonusStr(), "01:02:05");
  WallClock::Set(DateTime(2026, 3, 10, 3, 58, 59, DateTimeKind::Utc));
  EXPECT_EQ(game.vip->GetSecondsLeftUntilNextBonusStr(), "01:01:01:01");

  for (const auto& [human, reminds] : std::vector<std::pair<int, bool>>{
           {69, false}, {70, true}, {71, false}, {119, false}, {120, true}, {170, true}, {20, false}}) {
    EXPECT_EQ(VipReminderPopup::IsReminderLevel(human), reminds) << human;
  }
  ASSERT_EQ(game.popups.registered.size(), 2u);
  const auto& unlocked = dynamic_cast<const VipUnlockedPopup&>(*game.popups.registered[1]);
  EXPECT_TRUE(unlocked.IsUnlockLevel(19));
  EXPECT_FALSE(unlocked.IsUnlockLevel(20));
  configuration.SetConfig(VipProgramConfig{});
  EXPECT_FALSE(unlocked.IsUnlockLevel(19));
  EXPECT_TRUE(game.vip->IsInUse());  // a club that runs keeps it in use
  game.vip->DeveloperReset();
  EXPECT_FALSE(game.vip->IsInUse());
  EXPECT_THAT(game.vip->PendingBonus(), IsEmpty());
}

}  // namespace
}  // namespace tobrin::features
