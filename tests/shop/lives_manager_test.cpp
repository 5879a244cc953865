/*
 * Runs the lives manager on a stopped clock and checks the count, the regeneration time, unlimited
 * lives and the reminder, then the button and popups that show them. Game puts the save game, shop
 * and lives manager together; tests set the count in the inventory, move WallClock and step
 * frames, since waited time turns into lives only when frames are stepped. What a Game stores
 * outlives it within a test, which is how a restart is played. The button tests build their scenes
 * over one Game, tap them, and read the result back from its save game.
 */
#include "shop/lives/lives_manager.h"

#include <gmock/gmock.h>

#include "boot/managers/manager_repository.h"
#include "economy/shop/shop_manager.h"
#include "fixtures/allocation_counter.h"
#include "fixtures/economy/fake_store.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "fixtures/shop/shop_views.h"
#include "fixtures/ui/ui_fixture.h"
#include "platform/storage/player_prefs.h"
#include "shop/lives/ask_friends_views.h"
#include "shop/lives/life_button.h"
#include "shop/lives/no_more_lives_view.h"
#include "shop/lives/tournament_lives.h"
#include "shop/lives/unlimited_lives_view.h"
#include "shop/types.h"
#include "views/localization/localization_system.h"

namespace tobrin::shop {
namespace {

// A shop front with nothing to show. An attempt that was not paid ends at once whatever `coinsFly`
// says, because the loop needs both.
class NoScreens final : public economy::IShopManagerInterface {
 public:
  // With `coinsFly`, the spent coins' flight never lands, as when the game is ended while it runs.
  Routine TrySpendingCoins(bool paid, economy::ShopItem, Ref<SceneObject>) override {
    while (paid && coinsFly) co_yield kNextFrame;
  }
  void LogCoinsSpentToAnalytics(const economy::ShopItem&, const Ref<SceneObject>&) override {}

  bool coinsFly = false;
};

// Keeps its own count, apart from the save game's, so a test can tell which of the two a refill
// went to.
class FakeTournamentLives final : public ITournamentLives {
 public:
  int GetSecondsUntilLifeHasRegenerated() const override { return 0; }
  void ReceiveLives(int amount) override { lives += amount; }
  // Raises the count to 5 but doesn't lower it: 0 becomes 5, while 8 would stay 8.
  void FillLives() override { lives = std::max(lives, 5); }

  int lives = 0;
};

// Remembers one notification at a time: scheduling another replaces it, and cancelling clears it
// only when the id matches.
class FakeScheduler final : public platform::LocalNotifications::IScheduler {
 public:
  void EnableNotifications() override {}
  void DisableNotifications() override {}
  void ScheduleNotification(const platform::LocalNotifications::Notification& notification) override {
    scheduled = notification;
  }
  void CancelNotification(const std::string& id) override {
    if (scheduled && scheduled->Id == id) scheduled.reset();
  }
  bool AreNotificationsEnabled() const override { return true; }
  bool Contains(const std::string& id) override { return scheduled && scheduled->Id == id; }

  std::optional<platform::LocalNotifications::Notification> scheduled;
};

const DateTime kStart = DateTime::FromUnixSeconds(1'800'000'000);

// One start of the game: the save game, the shop and the lives manager, on a stopped clock. Making another reads what
// the last one stored, as a restart does.
struct Game {
  explicit Game(LivesConfig config) {
    RegisterShopTestTypes();
    // Both configurations are set before the managers are made, since the managers read them
    // through the getters they are given.
    configuration.SetConfig(config);
    configuration.SetConfig(economy::ShopConfig{});
    // The one fake store fills two of the shop's parameters, as no test here makes a real
    // purchase.
    shopManager = economy::ShopManager::CreateInstance(screens, *save.store, save.Facade(), noPurchases, noPurchases,
                                                       ConfigGetter<economy::ShopConfig>(configuration));
    // The lives manager takes the shop manager, so it has to be made second. That link is how a
    // bought item reaches the lives.
    lives = std::make_shared<LivesManager>(*save.timeTracker, *shopManager, save.Facade(),
                                           ConfigGetter<LivesConfig>(configuration), scheduler);
  }

  int Lives() const { return save.Facade().Lives(); }
  // Writes the inventory directly, past UseLife, so setting a count doesn't start a period as
  // using a life from a full count does.
  void SetLives(int count) { save.Facade().SetAmount("Life", count, std::nullopt); }

  // Members go in reverse order: the two managers at the end are released before the save game and
  // configuration they were given.
  SaveGame save;
  FakeConfiguration configuration;
  FakeStore noPurchases;
  std::shared_ptr<NoScreens> screens = std::make_shared<NoScreens>();
  std::shared_ptr<FakeScheduler> scheduler = std::make_shared<FakeScheduler>();
  std::shared_ptr<economy::ShopManager> shopManager;
  std::shared_ptr<LivesManager> lives;
};

struct LivesManagerTest : testing::Test {
  LivesManagerTest() { WallClock::Set(kStart); }
  // The clock is shared by the whole process, so a stopped one must not be left to the next test.
  ~LivesManagerTest() override { WallClock::Reset(); }

  FreshPreferences freshPreferences;  // each test starts on a new device

  // A period is 1800 seconds, or 30 minutes. The tests run signed out, so 5 is the maximum that
  // counts, not 7. Static, so that LifeButtonTest can use it without this fixture.
  static LivesConfig Config() {
    return {.LifeRegenerationTime = 1800,
            .NotLoggedInMaxlives = 5,
            .LoggedInMaxlives = 7,
            .InfiniteLivesDurationInSeconds = 3600};
  }
};

TEST_F(LivesManagerTest, LivesComeBackOnePerPeriodUpToTheMaximumAndExtraLivesAreKept) {
  // 95 minutes hold three whole periods, so 2 lives become 5. 29 minutes hold none and 30 exactly
  // one. From 4 lives, 600 minutes would bring 20 more but stop at 5, and a count of 8, already
  // above the maximum, is neither raised nor cut.
  const struct {
    int count;
    double minutesAway;
    int expected;
  } cases[] = {{2, 95, 5}, {2, 29, 2}, {2, 30, 3}, {0, 60, 2}, {4, 600, 5}, {5, 600, 5}, {8, 90, 8}, {6, 10, 6}};
  for (const auto& test : cases) {
    WallClock::Set(kStart);
    Game game(Config());
    game.SetLives(5);
    game.lives->UseLife();  // a life used from a full count starts the period now
    game.SetLives(test.count);
    // Kept to show that a wait shorter than a period leaves its start alone; otherwise frequent
    // frames would keep pushing the next life away.
    const DateTime timestamp = game.lives->RegenerationTimestamp();
    WallClock::Advance(TimeSpan::FromMinutes(test.minutesAway));
    StepFrames(3);
    EXPECT_EQ(game.Lives(), test.expected) << test.count << " lives, " << test.minutesAway << " minutes";
    if (test.minutesAway >= 30) {
      // The part of a period beyond the whole ones is dropped: the next life counts from now.
      EXPECT_EQ(game.lives->RegenerationTimestamp(), DateTime::UtcNow()) << test.count;
    } else {
      EXPECT_EQ(game.lives->RegenerationTimestamp(), timestamp) << test.count;
    }
  }
}

TEST_F(LivesManagerTest, TheRegenerationIsFirstSteppedAfterTheConstructorHasReturned) {
  {
    // Leaves a stored start of the period behind, so the second game finds a whole period already
    // waited.
    Game first(Config());
  }
  WallClock::Advance(TimeSpan::FromMinutes(30));
  Game game(Config());
  // Works only because nothing has been regenerated yet. Had the constructor used up the waited
  // period, this line would overwrite its life and the step below would leave the count at 1.
  game.SetLives(1);
  EXPECT_EQ(game.Lives(), 1);
  StepFrames(1);
  EXPECT_EQ(game.Lives(), 2);
}

TEST_F(LivesManagerTest, WaitingCountsAcrossARestartAndAClockSetBackAddsNothing) {
  {
    Game game(Config());
    game.SetLives(1);
    for (int i = 0; i < 3; ++i) game.lives->UseLife();
    game.lives->UseLife();
    EXPECT_EQ(game.Lives(), 0);
    game.lives->UseLife();  // nothing is left to take
    EXPECT_EQ(game.Lives(), 0);
    StepFrames(2);
  }
  // 31 minutes bring one life, and the odd minute is dropped, so the time left reads 30:00 and not
  // 29:00.
  WallClock::Advance(TimeSpan::FromMinutes(31));
  {
    Game restarted(Config());
    StepFrames(2);
    EXPECT_EQ(restarted.Lives(), 1);
    EXPECT_EQ(restarted.lives->GetTimeLeftAsString(), "30:00");
    // The stored start now lies two hours in the future. The manager moves it back to the present;
    // if it stayed, the next life would be two and a half hours away instead of the 30 minutes
    // waited below.
    WallClock::Advance(TimeSpan::FromHours(-2));
    StepFrames(2);
    EXPECT_EQ(restarted.Lives(), 1);
    EXPECT_EQ(restarted.lives->RegenerationTimestamp(), DateTime::UtcNow());
    WallClock::Advance(TimeSpan::FromMinutes(30));
    StepFrames(2);
    EXPECT_EQ(restarted.Lives(), 2);
  }
}

TEST_F(LivesManagerTest, UsingALifeRestartsThePeriodOnlyFromAFullCount) {
  // Only the step from exactly 5 to 4 starts a period. At 4 one is already running, at 6 the count
  // is still full afterwards, and at 0 there is no life to use.
  const struct {
    int count;
    bool restarts;
    int left;
  } cases[] = {{5, true, 4}, {4, false, 3}, {6, false, 5}, {0, false, 0}};
  for (const auto& test : cases) {
    WallClock::Set(kStart);
    // Removes the mark left by the case before, so that each game starts its own at kStart.
    QuorvelPlayerPrefs::DeleteKey(LivesManager::PREFS_LIVES_MANAGER_MARKED_TIME);
    Game game(Config());
    // Ten minutes separate the start of the game from the use of the life. Without them a
    // restarted period and an untouched one would carry the same time.
    WallClock::Advance(TimeSpan::FromMinutes(10));
    game.SetLives(test.count);
    game.lives->UseLife();
    EXPECT_EQ(game.Lives(), test.left) << test.count;
    EXPECT_EQ(game.lives->RegenerationTimestamp() == DateTime::UtcNow(), test.restarts) << test.count;
  }
}

TEST_F(LivesManagerTest, UnlimitedLivesStackFillTheLivesAndSpareThem) {
  Game game(Config());
  game.SetLives(0);
  game.lives->SetInfiniteLives(600);
  EXPECT_EQ(game.Lives(), 5);
  EXPECT_TRUE(game.lives->HasInfiniteLives());
  game.SetLives(0);
  game.lives->UseLife();
  EXPECT_EQ(game.Lives(), 0);
  // Time is added to what is left: 600 + 3600 = 4200 seconds.
  game.lives->SetInfiniteLives(3600);
  EXPECT_EQ(game.lives->GetTimeLeftForInfiniteLives(), 4200);
  // A duration of -1 stands for the configured one, here 3600 seconds, which makes 7800.
  game.lives->SetInfiniteLives(-1);
  EXPECT_EQ(game.lives->GetTimeLeftForInfiniteLives(), 7800);

  // A grant of the item becomes time at once and leaves nothing in the inventory.
  game.save.Facade().Add("UnlimitedLives", 7200, "ShopItemCoinPack3", std::nullopt, std::nullopt);
  EXPECT_EQ(game.save.Facade().GetAmount("UnlimitedLives"), 0);
  // The amount of the item is in seconds: 7800 + 7200 = 15000.
  EXPECT_EQ(game.lives->GetTimeLeftForInfiniteLives(), 15000);
  // Lands exactly on the end, which already counts as over.
  WallClock::Advance(TimeSpan::FromSeconds(15000));
  EXPECT_FALSE(game.lives->HasInfiniteLives());
}

TEST_F(LivesManagerTest, TimesShowWholeTotalMinutesAndHours) {
  // Minutes don't roll over into hours here, so 75 minutes stay 75:00, and a negative time reads
  // as zero. The longer form likewise shows a day as 24 hours.
  EXPECT_EQ(FormatMinutesSeconds(75 * 60), "75:00");
  EXPECT_EQ(FormatMinutesSeconds(65), "01:05");
  EXPECT_EQ(FormatMinutesSeconds(-3), "00:00");
  EXPECT_EQ(FormatHoursMinutesSeconds(5405), "01:30:05");
  EXPECT_EQ(FormatHoursMinutesSeconds(86400), "24:00:00");

  LivesConfig config = Config();
  config.LifeRegenerationTime = 4500;
  Game game(config);
  game.SetLives(5);
  // With a full count no life is on its way, so the time left is 0 rather than a whole period.
  EXPECT_EQ(game.lives->GetRegenerationTimeLeft(), 0);
  game.lives->UseLife();
  EXPECT_EQ(game.lives->GetTimeLeftAsString(), "75:00");
}

TEST_F(LivesManagerTest, TheReminderFollowsTheCount) {
  Game game(Config());
  game.SetLives(5);
  EXPECT_FALSE(game.scheduler->scheduled);
  game.lives->UseLife();
  game.lives->UseLife();
  ASSERT_TRUE(game.scheduler->scheduled);
  // The reminder is set for the moment the count is full again: two lives are missing, so two
  // periods of 1800 seconds from now.
  EXPECT_EQ(game.scheduler->scheduled->UtcWhen, DateTime::UtcNow().AddSeconds(2 * 1800));
  // The item is handed to the shop manager without any rewards, and the lives are still filled to
  // 5. The full count then takes the reminder away.
  game.shopManager->HandleShopItemBought(economy::ShopItem{.Type = "ShopItemExtraLives"}, std::nullopt);
  EXPECT_EQ(game.Lives(), 5);
  EXPECT_FALSE(game.scheduler->scheduled);
}

// Stops the clock before anything reads it.
struct StoppedClock {
  StoppedClock() { WallClock::Set(kStart); }
  ~StoppedClock() { WallClock::Reset(); }
};

struct LifeButtonTest : UiFixture {
  LifeButtonTest() {
    // The manager is in the repository before the button is built, so it is there when the button
    // looks for it.
    repository.Register(game.lives);
    Build(R"(
LifeButton: {numberOfHeartsLabel: Count, timerLabel: Timer, infinitySprite: Infinity}
children:
  Count: {size: [80, 40], UILabel: {text: ""}}
  Timer: {size: [120, 40], UILabel: {text: ""}}
  Infinity: {size: 40}
)");
  }
  std::string Count() { return Get<UILabel>("Count").Text(); }
  std::string Timer() { return Get<UILabel>("Timer").Text(); }

  // The out-of-lives screen over the counter, with no life, `coins` coins and a refill of five for 900.
  NoMoreLivesView& OpenOutOfLives(int coins, bool tournament = false) {
    economy::ShopConfig shop;
    // The two prices differ, so the label and the coins taken show which item the screen chose.
    shop.ShopItems = {{.Type = "ShopItemExtraLives", .CurrencyPrice = 900, .Rewards = {{"Life", 5}}},
                      {.Type = "ShopItemTournamentExtraLives", .CurrencyPrice = 600}};
    // Replaces the empty shop configuration that Game set. The shop manager already exists and has
    // to see the new items through its getter.
    game.configuration.SetConfig(shop);
    repository.Register(game.shopManager);
    repository.Register(std::make_shared<economy::ShopManagerHelper>(
        *game.shopManager, ConfigGetter<economy::ShopConfig>(game.configuration), game.save.Facade()));
    game.SetLives(0);
    game.save.Facade().SetAmount("Coin", coins, std::nullopt);
    Build("template: Views/NoMoreLivesView");
    NoMoreLivesView& view = Get<NoMoreLivesView>();
    // The view comes straight from its template, so the calls it gets on being shown are made by
    // hand, parameters first. A parameter of true selects the tournament's refill.
    view.LoadedFromPool(tournament ? views::ViewParameters(true) : views::ViewParameters());
    root->SendMessage("ViewWillAppear");
    Step(30);
    return view;
  }

  // Declared above `game` because members are made in this order: the clock must stand still and
  // the preferences be fresh before Game reads either.
  StoppedClock clock;
  ManagerRepository repository;
  FreshPreferences freshPreferences;
  Game game{LivesManagerTest::Config()};
};

TEST_F(LifeButtonTest, TheCounterShowsTheInventoryAsLivesGoAndComeBack) {
  game.SetLives(5);
  Step();
  EXPECT_EQ(Count(), "5");
  EXPECT_EQ(Timer(), "Full");
  // The first of the five starts the period, and as the clock stands still the timer shows all of
  // it.
  for (int i = 0; i < 5; ++i) game.lives->UseLife();
  Step();
  EXPECT_EQ(Count(), "0");
  EXPECT_EQ(Timer(), "30:00");
  WallClock::Advance(TimeSpan::FromMinutes(30));
  Step(2);
  EXPECT_EQ(Count(), std::to_string(game.Lives()));
  EXPECT_EQ(Count(), "1");
  EXPECT_EQ(Timer(), "30:00");

  // 5405 seconds are 1 hour, 30 minutes and 5 seconds.
  game.lives->SetInfiniteLives(5405);
  Step();
  EXPECT_FALSE(root->Find("Count")->IsActiveSelf());
  EXPECT_TRUE(root->Find("Infinity")->IsActiveSelf());
  EXPECT_EQ(Timer(), "01:30:05");
  WallClock::Advance(TimeSpan::FromSeconds(5405));
  Step();
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_TRUE(root->Find("Count")->IsActiveSelf());
  // The unlimited lives filled the count from 1 to 5 when they were given, so it is full once they
  // have ended.
  EXPECT_EQ(Count(), "5");
}

// The timer is asked every frame, and makes its text again only when what it shows has changed.
TEST_F(LifeButtonTest, AnUnchangedTimerAllocatesNothing) {
  // Takes the timer out of the tracker instead of moving the clock past its end, which would also
  // bring regenerated lives.
  const auto endUnlimitedLives = [&] {
    game.save.timeTracker->RemoveTimer(game.save.timeTracker->GetTimer(LivesManager::INFINITE_LIVES_TIME_STAMP));
  };
  endUnlimitedLives();
  // Counts whatever the stepped frames allocate, not just the timer's share.
  const auto allocated = [&](int frames) {
    const int64_t before = AllocationCount();
    Step(frames);
    return AllocationCount() - before;
  };
  struct Case {
    int lives;
    int unlimitedSeconds;
    std::string shown;
  };
  // 7 lives are above the maximum and read as full, like 5. The unlimited case comes last, since
  // its timer goes on running and the check after the loop needs it.
  for (const Case& c : std::vector<Case>{{5, 0, "Full"}, {7, 0, "Full"}, {2, 0, "30:00"}, {2, 5405, "01:30:05"}}) {
    game.SetLives(c.lives);
    if (c.unlimitedSeconds > 0) game.lives->SetInfiniteLives(c.unlimitedSeconds);
    // The text may be made again in these two steps; the count of allocations starts only after
    // them.
    Step(2);
    EXPECT_EQ(Timer(), c.shown);
    EXPECT_EQ(allocated(30), 0) << c.shown;
  }
  // One second less must still reach the label, so a text that was simply kept forever would fail
  // here.
  WallClock::Advance(TimeSpan::FromSeconds(1));
  Step();
  EXPECT_EQ(Timer(), "01:30:04");
  endUnlimitedLives();
}

TEST_F(LifeButtonTest, OutOfLivesTheRefillIsBoughtByTouchOnceAndTheCounterFollows) {
  // Building the screen moves `root` to it, so the counter's object is kept to read its label at
  // the end.
  const Ref<SceneObject> counter = root;
  NoMoreLivesView& view = OpenOutOfLives(1000);
  EXPECT_EQ(Get<UILabel>("Buy/Price").Text(), "900");
  EXPECT_EQ(Get<UILabel>("Timer").Text(), "30:00");
  const Vec3 buy = root->Find("Buy")->Position();
  Tap({buy.x, buy.y});
  Tap({buy.x, buy.y});  // heard once
  for (int frame = 0; frame < 120 && !view.IsClosing(); ++frame) Step();
  ASSERT_TRUE(view.IsClosing());
  // The view closes with 1 after a purchase and with 0 when it is dismissed.
  EXPECT_EQ(view.ClosingResult().As<int>(), 1);
  EXPECT_EQ(game.save.Facade().Coins(), 100);
  EXPECT_EQ(game.Lives(), 5);
  EXPECT_EQ(counter->Find("Count")->GetComponent<UILabel>()->Text(), "5");
}

// The tournament's refill has no item to deliver: its lives come in the step that takes the coins, and stay with them
// when the game ends while the coins fly.
TEST_F(LifeButtonTest, TheTournamentsRefillFillsItsLivesWithThePaymentBeforeTheCoinsHaveFlown) {
  const auto tournament = std::make_shared<FakeTournamentLives>();
  repository.Register<ITournamentLives>(tournament);
  // Set before the tap: the routine then waits in TrySpendingCoins, and whatever has changed by
  // the checks below changed without its end.
  game.screens->coinsFly = true;
  NoMoreLivesView& view = OpenOutOfLives(1000, true);
  EXPECT_EQ(Get<UILabel>("Buy/Price").Text(), "600");
  const Vec3 buy = root->Find("Buy")->Position();
  Tap({buy.x, buy.y});
  Step(30);
  EXPECT_FALSE(view.IsClosing()) << "the coins are still flying";
  EXPECT_EQ(game.save.Facade().Coins(), 400);
  // FillLives raised the fake's count from 0 to 5.
  EXPECT_EQ(tournament->lives, 5);
  EXPECT_EQ(game.Lives(), 0) << "the game's own lives are another refill's";
  // Lets the waiting routine end when it is next stepped.
  game.screens->coinsFly = false;
}

TEST_F(LifeButtonTest, WithTooFewCoinsTheRefillLeavesEverythingAsItWas) {
  // One coin short of the price of 900.
  NoMoreLivesView& view = OpenOutOfLives(899);
  const Vec3 buy = root->Find("Buy")->Position();
  Tap({buy.x, buy.y});
  Step(30);
  EXPECT_FALSE(view.IsClosing());
  EXPECT_EQ(game.save.Facade().Coins(), 899);
  EXPECT_EQ(game.Lives(), 0);
  const Vec3 close = root->Find("Close")->Position();
  Tap({close.x, close.y});
  Step(30);
  EXPECT_EQ(view.ClosingResult().As<int>(), 0);
}

// Signed out, and with nobody to ask in this build, the popup of a player with lives shows the count and the time to
// the next life, and no button that would do nothing.
TEST_F(LifeButtonTest, WithLivesLeftTheMapsPopupShowsThemAndNoDeadButtons) {
  game.SetLives(5);
  game.lives->UseLife();
  game.lives->UseLife();
  Build("template: Views/GetMoreLivesView");
  GetMoreLivesView& view = Get<GetMoreLivesView>();
  view.LoadedFromPool({});
  root->SendMessage("ViewWillAppear");
  Step(2);
  EXPECT_EQ(Get<UILabel>("Lives/Amount").Text(), "3");
  EXPECT_EQ(Get<UILabel>("Lives/Timer/Time").Text(), "30:00");
  EXPECT_FALSE(root->Find("Facebook")->IsActiveSelf());
  EXPECT_FALSE(root->Find("Apple")->IsActiveSelf());
  const Vec3 close = root->Find("Close")->Position();
  Tap({close.x, close.y});
  Step(30);
  EXPECT_EQ(view.ClosingResult().As<int>(), 0);

  Build("template: Views/NoMoreLivesView");
  // Only the parameters are given and the view is not told to appear, so the buttons must already
  // be hidden at this point.
  Get<NoMoreLivesView>().LoadedFromPool({});
  EXPECT_FALSE(root->Find("AskFriends")->IsActiveSelf());
  EXPECT_FALSE(root->Find("Connect")->IsActiveSelf());
}

TEST_F(LivesManagerTest, TheUnlimitedLivesOfferCountsWholeHours) {
  // The description is a localized text, so the localization system has to exist before it is
  // asked for.
  views::LocalizationSystemBuilder::Build({});
  // Whole hours are cut, not rounded: 5400 seconds are an hour and a half and read as 1 hour. One
  // hour takes the singular.
  const struct {
    int seconds;
    const char* text;
  } cases[] = {{86400, "Buy 2800 or more coins and receive 24 hours of Unlimited Lives!"},
               {3600, "Buy 2800 or more coins and receive 1 hour of Unlimited Lives!"},
               {5400, "Buy 2800 or more coins and receive 1 hour of Unlimited Lives!"}};
  for (const auto& test : cases) {
    LivesConfig config = Config();
    config.MinCoinsPurchForInfLives = 2800;
    config.InfiniteLivesDurationInSeconds = test.seconds;
    EXPECT_EQ(UnlimitedLivesView::Description(config), test.text);
  }
}

}  // namespace
}  // namespace tobrin::shop
