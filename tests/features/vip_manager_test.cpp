#include "features/vip/vip_manager.h"

#include <map>

#include <gmock/gmock.h>

#include "core/time/date_helper.h"
#include "economy/shop/shop_config.h"
#include "economy/shop/shop_manager.h"
#include "engine/input/box_collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/storage/preferences.h"
#include "features/celebrations/celebration_manager.h"
#include "features/types.h"
#include "features/vip/vip_views.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/die_and_restart.h"
#include "fixtures/economy/fake_store.h"
#include "fixtures/map/kept_popups.h"
#include "fixtures/shop/shop_views.h"
#include "fixtures/ui/feature_views.h"
#include "playerdata/settings/common_settings.h"
#include "progression/progression_fixture.h"
#include "shop/overlay/currency_overlay.h"
#include "views/manager/ui_view_manager.h"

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

// The member's calendar on its template, with the club of a game in the repository.
struct VipScreen : FeatureViewsFixture {
  // The clock and the club's configuration, before the game starts.
  static int Configure(FakeConfiguration& configuration) {
    progression::RegisterLevelTypes();
    shop::RegisterShopTestTypes();  // the flying coins
    WallClock::SetUtcOffset(TimeSpan::FromHours(-5));
    WallClock::Set(kStart);
    configuration.SetConfig(VipProgramConfig{.LevelRequiredForVip = 20, .DayBonus = 100, .StartBonus = 500});
    return 0;
  }
  VipScreen() {
    repository.Register(game.save.inventory.inventoryManager);
    // The coin bar counts what the inventory holds, as in the game.
    repository.Register<economy::IInventoryManager>(game.save.inventory.inventoryManager);
    repository.Register<economy::IInventoryService>(game.save.inventory.inventoryService);
    repository.Register(std::shared_ptr<VipManager>(std::shared_ptr<void>(), game.vip.get()));
  }
  ~VipScreen() override {
    if (views::UIViewManager::HasInstance()) views::UIViewManager::Instance().CloseAll();
    Step(30);
    WallClock::Reset();
  }

  // Bought today, with `days` days of bonuses waiting besides the start bonus: the calendar, once its first wobble is
  // over.
  Ref<VipProgramSubscriberView> OpenWithBonuses(int days) {
    game.Buy();
    WallClock::Advance(TimeSpan::FromDays(days));
    views::UIViewManager::Instance().ShowView<VipProgramSubscriberView>();
    Step(120);
    return views::UIViewManager::Instance().FindView<VipProgramSubscriberView>();
  }
  // A finger's tap in the middle of the control, as the player gives it: down, held a few frames, up.
  void TapOn(const Ref<SceneObject>& control) {
    const Ref<BoxCollider> collider = control->GetComponentInChildren<BoxCollider>();
    ASSERT_TRUE(collider);
    for (const Ref<Camera>& camera : Camera::All()) {
      if (!HasLayer(camera->cullingMask, collider->Owner().Layer())) continue;
      Input::Post(PointerMoved{camera->WorldToScreenPoint(collider->WorldBounds().center)});
      Input::Post(PointerButton{.down = true});
      Step(2);
      Input::Post(PointerButton{.down = false});
      Step();
      return;
    }
    FAIL() << "no camera shows " << control->name;
  }
  bool Claiming(const Ref<VipProgramSubscriberView>& view) const {
    return view && !view->pivot_claim->IsActiveSelf() && !view->pivot_wait->IsActiveSelf();
  }
  // Steps while the claim runs, at most `seconds`, calling `each` every frame; says how many frames it ran.
  int StepThroughTheClaim(
      const Ref<VipProgramSubscriberView>& view, float seconds, const std::function<void()>& each = [] {}) {
    int frames = 0;
    for (; Claiming(view) && frames * Time::kFrame < seconds; ++frames) {
      each();
      Step();
    }
    return frames;
  }

  FreshPreferences freshPreferences;
  FakeConfiguration configuration;
  Game game{(Configure(configuration), configuration)};
  ManagerRepository repository;
  std::shared_ptr<views::UIViewManager> viewManager =
      views::UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, true, 20, 0.3f);
};

// The press on Claim starts the show and is no tap that skips it: each bonus slides out of the chest.
TEST_F(VipScreen, TheClaimShowsEachBonusUnlessTheShowIsTappedAway) {
  const Ref<VipProgramSubscriberView> view = OpenWithBonuses(1);
  ASSERT_TRUE(view);
  const Ref<VipChest> chest = view->chest->GetComponentInChildren<VipChest>(Inactive::Include);
  ASSERT_EQ(game.vip->GetNumberOfPendingBonuses(), 2);
  TapOn(view->pivot_claim);
  ASSERT_TRUE(Claiming(view));
  int shown = 0;
  bool wasShown = false;
  StepThroughTheClaim(view, 60, [&] {
    const bool showing = chest->chestRewardPivot->IsActiveSelf();
    if (showing && !wasShown) ++shown;
    wasShown = showing;
  });
  EXPECT_FALSE(Claiming(view));
  EXPECT_GE(shown, 1) << "the bonuses slide out of the chest";
  EXPECT_FALSE(game.vip->IsBonusPending());

  // A tap once the show runs skips the rest of it.
  WallClock::Advance(TimeSpan::FromDays(3));
  Step(60);
  ASSERT_TRUE(view->pivot_claim->IsActiveSelf());
  TapOn(view->pivot_claim);
  Step(30);
  Input::Post(PointerButton{.down = true});
  Step();
  Input::Post(PointerButton{.down = false});
  EXPECT_LT(StepThroughTheClaim(view, 10), 3 / Time::kFrame) << "three bonuses take longer unskipped";
  EXPECT_FALSE(Claiming(view));
}

// Every bonus is given as the claim starts; the coin bar still counts each one in as its coins land, and a booster
// as it lands, never the whole claim at the first flight.
TEST_F(VipScreen, TheCoinBarCountsEachBonusAsItLands) {
  const Ref<VipProgramSubscriberView> view = OpenWithBonuses(1);
  ASSERT_TRUE(view);
  ASSERT_EQ(game.vip->GetNumberOfPendingBonuses(), 2);
  const int before = game.save.inventory.inventoryManager->Coins();
  const Ref<shop::CurrencyOverlay> overlay = views::UIViewManager::Instance().FindOverlay<shop::CurrencyOverlay>();
  ASSERT_TRUE(overlay);
  const Ref<UISprite> icon = overlay->icon->GetComponentInChildren<UISprite>(Inactive::Include);
  std::vector<std::string> coins;
  std::map<std::string, std::vector<std::string>> others;
  view->ButtonClaimClicked();
  StepThroughTheClaim(view, 60, [&] {
    std::vector<std::string>& shown = icon->SpriteName() == "IconCoin" ? coins : others[icon->SpriteName()];
    if (shown.empty() || shown.back() != overlay->coins->Text()) shown.push_back(overlay->coins->Text());
  });
  ASSERT_FALSE(Claiming(view));
  EXPECT_EQ(game.save.inventory.inventoryManager->Coins(), before + 600);
  EXPECT_THAT(coins, ElementsAre(std::to_string(before), std::to_string(before + 500), std::to_string(before + 600)));
  ASSERT_FALSE(others.empty()) << "the boosters fly too";
  for (const auto& [sprite, shown] : others) {
    // One more as each one lands, from the amount before the claim.
    ASSERT_GE(shown.size(), 2u) << sprite;
    for (size_t landed = 1; landed < shown.size(); ++landed) {
      EXPECT_EQ(std::stoi(shown[landed]), std::stoi(shown[0]) + static_cast<int>(landed))
          << sprite << " " << testing::PrintToString(shown);
    }
  }
}

// A month of bonuses counts the calendar down with a wobble each, and leaves it at its own size.
TEST_F(VipScreen, ThirtyBonusesLeaveTheCalendarAtItsOwnSize) {
  const Ref<VipProgramSubscriberView> view = OpenWithBonuses(29);
  ASSERT_TRUE(view);
  ASSERT_EQ(game.vip->GetNumberOfPendingBonuses(), 30);
  const Vec3 size = view->calender->LocalScale();
  view->ButtonClaimClicked();
  float largest = 0;
  StepThroughTheClaim(view, 120, [&] { largest = std::max(largest, view->calender->LocalScale().x); });
  ASSERT_FALSE(Claiming(view));
  Step(120);
  EXPECT_EQ(view->calender->LocalScale(), size);
  EXPECT_LT(largest, size.x * 1.5f) << "no wobble grows from the last one's size";
  EXPECT_EQ(view->daysDescriptionPart1->Text(), "1");
}

}  // namespace
}  // namespace tobrin::features
