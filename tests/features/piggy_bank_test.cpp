/*
 * Runs the piggy bank manager, its save state, its purchaser and its view against a real save
 * store and a desktop store. A Game wires up one start of the program on a folder; tests raise
 * puzzle events or move the unlocked level on it, then read the manager, the inventory and the
 * logged events. Purchases run in a Fiber while frames are stepped, and the store's answer is set
 * before each one. The kill test buys in a child process that dies after a chosen number of
 * frames, then starts a new Game on the same folder and compares what was charged with what was
 * delivered.
 */
#include "features/streaks/piggy_bank.h"

#include <gmock/gmock.h>

#include "economy/purchasing/in_app_purchase_system.h"
#include "engine/storage/preferences.h"
#include "features/streaks/piggy_bank_views.h"
#include "features/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/die_and_restart.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "fixtures/progression/fake_progression.h"
#include "fixtures/ui/feature_views.h"
#include "puzzle/game_events.h"
#include "puzzle/level/start_booster_type.h"
#include "sdk/billing/desktop_billing.h"
#include "views/localization/localization_system.h"

namespace tobrin::features {
namespace {

using economy::PurchaseStatus;
using State = PiggyBankManager::PiggyBankState;

// Each call returns a new value, so a test can change fields before handing it to a Game. With
// these numbers a jar started at level 14 is first free at 14 + 10 = 24, and later free openings
// lie 25 levels apart.
PiggyBankConfig ShippedLikeConfig() {
  return {.Enabled = true,
          .LevelRequired = 14,
          .CoinsPerLevel = 30,
          .CoinsPerBooster = 10,
          .CoinsRequiredForPaidOpening = 500,
          .InitialCapacity = 1000,
          .CapacityIncrease = 250,
          .MaximumCapacity = 2000,
          .InitialInterval = 10,
          .Interval = 25,
          .OfferItems = {{"PowerPieces", 2}, {"ExtraMoves", 2}, {"ColorDestroyer", 1}}};
}

// One start of the game as far as the jar goes: the save game, the desktop's stand-in store, the shop with the jar's
// two items, and the jar over them. Another one on the same folder reads what the last one stored.
struct Game {
  // unlockedIndex counts from zero while the jar's levels are human numbers, so 13 means that
  // level 14 is open.
  Game(const std::filesystem::path& folder, int unlockedIndex, PiggyBankConfig config = ShippedLikeConfig())
      : billing(sdk::DesktopBilling::Install(folder)) {
    // Purchases succeed unless a test sets another answer before it starts one.
    billing->SetAnswer(sdk::BillingAnswer::Buy);
    progression.unlocked = unlockedIndex;
    // The identifiers here must match the IAPIdentifier of the shop items below, as that is what
    // ties a shop item to its price and product.
    configuration.SetConfig(economy::IAPConfig{.InAppProducts = {{.Identifier = "piggybank",
                                                                  .Title = "Piggy Bank",
                                                                  .Price = 2.99,
                                                                  .CurrencyCode = "EUR",
                                                                  .FormattedPrice = "€2.99",
                                                                  .ProductType = "Consumable"},
                                                                 {.Identifier = "piggybankoffer",
                                                                  .Title = "Piggy Bank Offer",
                                                                  .Price = 1.99,
                                                                  .CurrencyCode = "EUR",
                                                                  .FormattedPrice = "€1.99",
                                                                  .ProductType = "Consumable"}}});
    configuration.SetConfig(
        economy::ShopConfig{.ShopItems = {{.Type = "PiggyBankOpen", .IAPIdentifier = "piggybank"},
                                          {.Type = "PiggyBankOffer", .IAPIdentifier = "piggybankoffer"}}});
    configuration.SetConfig(std::move(config));
    // The configurations are set before this point, and the shop and the provider come after it
    // because both are built from iap.products.
    iap = economy::InAppPurchaseSystemBuilder::Build(configuration, *save.store, save.analytics, save.lifeCycle,
                                                     external);
    shopManager = economy::ShopManager::CreateInstance(std::make_shared<economy::ShopManagerInterface>(), *save.store,
                                                       save.Facade(), *iap.products, *iap.deferredPurchaseNotifier,
                                                       ConfigGetter<economy::ShopConfig>(configuration));
    provider = std::make_shared<PiggyBankProvider>(*save.store, configuration, *shopManager, *iap.products,
                                                   save.Facade(), nullptr);
    manager = PiggyBankSystemBuilder::Build(progression, provider, nullptr, nullptr, *iap.purchaseFlowFactory,
                                            shopManager.get(), save.analytics)
                  ->Manager();
    // Boot is reported last, when the shop and the jar are both in place.
    save.lifeCycle.BootWasCompleted();
  }
  // Clears the billing plugin from the process-wide bridge before the members go, so that the next
  // Game installs its own on an empty slot.
  ~Game() { sdk::NativeBridge::Install<sdk::BillingPlugin>(nullptr); }

  // Reads the stored state itself: its FreeOpenLevel is the last free opening that was used,
  // whereas the manager reports the next one.
  PiggyBankPersistableState& Jar() const { return *save.store->GetSettings<PiggyBankPersistableState>(); }
  int Coins() const { return save.Inventory().GetAmount("Coin"); }
  // Prices and purchases need the store's product list, which arrives only after some frames.
  void WaitForTheStore() const {
    StepUntil([&] { return iap.products->HasStoreReadyProducts(); });
  }

  // Declared first, so it exists before the jar is built and is released after it. The jar is not
  // handed this pointer but reacts to what is emitted on it.
  std::shared_ptr<puzzle::GameEventManager> events = puzzle::GameEventManager::CreateInstance();
  SaveGame save;
  FakeConfiguration configuration;
  analytics::ExternalAnalytics external;
  std::shared_ptr<sdk::DesktopBilling> billing;
  progression::FakeMainProgression progression;
  // Stays above the shop and the provider, which are built from objects it owns: members are
  // released from the bottom up, so those two pointers go first.
  economy::InAppPurchaseSystem iap;
  std::shared_ptr<economy::ShopManager> shopManager;
  std::shared_ptr<PiggyBankProvider> provider;
  std::shared_ptr<PiggyBankManager> manager;
};

struct PiggyBankTest : testing::Test {
  static void SetUpTestSuite() {
    RegisterSaveGameTypes();
    RegisterFeaturesTypes(TypeRegistry::Global());
  }
  // First made and last gone: each test starts from a new device's store, and its games restart from it.
  FreshPreferences freshPreferences;
  // Games are locals of the test bodies, so they are gone before this folder's destructor runs.
  TemporaryFolder folder;
};

TEST_F(PiggyBankTest, StartsAtItsLevelAndWaitsForTheTutorialBeforeItCollects) {
  {
    // The inner scope ends this Game before the next one opens the same folder and installs its
    // own store.
    Game early(folder.path, 11);  // level 12 is open
    EXPECT_EQ(early.manager->GetCurrentState(), State::Inactive);
    EXPECT_EQ(early.manager->Capacity(), 1000);  // raised at start-up whatever the level
  }
  Game game(folder.path, 13);
  EXPECT_EQ(game.manager->StartingLevel(), 14);
  EXPECT_EQ(game.manager->GetCurrentState(), State::Tutorial);
  // During the tutorial a finished level adds nothing; the same event is worth 30 coins once the
  // tutorial has been shown.
  game.events->Emit(puzzle::GameEventType::LevelResultViewEntered);
  EXPECT_EQ(game.manager->CollectedCoins(), 0);
  game.manager->TutorialShown();
  EXPECT_EQ(game.manager->GetCurrentState(), State::Locked);
  EXPECT_EQ(game.manager->GetNextFreeOpenLevelHumanNumber(), 24);
  // Index 23 is level 24, the level that is due: reaching it is enough, it need not be completed.
  game.progression.unlocked = 23;
  EXPECT_EQ(game.manager->GetCurrentState(), State::FreeOpening);
}

// One level gives 30 and two counting boosters give 10 each, so 30 + 2 * 10 = 50.
TEST_F(PiggyBankTest, LevelsAndTheTwoInLevelBoostersFillTheJarUpToItsCapacity) {
  Game game(folder.path, 20);
  game.manager->TutorialShown();
  game.events->Emit(puzzle::GameEventType::LevelResultViewEntered);
  EXPECT_EQ(game.manager->CollectedCoins(), 30);
  for (const auto booster : {puzzle::StartBoosterType::ColorDestroyer, puzzle::StartBoosterType::PiecePainter,
                             puzzle::StartBoosterType::PowerPieces, puzzle::StartBoosterType::Continue,
                             puzzle::StartBoosterType::RadiusDestroyer, puzzle::StartBoosterType::ExtraMoves}) {
    game.events->Emit(puzzle::GameEventType::UsedBooster, Any(booster));
  }
  EXPECT_EQ(game.manager->CollectedCoins(), 50);  // only the radius destroyer and the extra moves count

  // 995 + 30 would be 1025, so the last level only fills the 5 coins that still fit.
  game.manager->SetCollectedCoins(995);
  game.events->Emit(puzzle::GameEventType::LevelResultViewEntered);
  EXPECT_EQ(game.manager->CollectedCoins(), 1000);
  EXPECT_FLOAT_EQ(game.manager->Progress(), 1.0F);
  // Level 21 is open and the first free opening is due at 31, so holding at least 500 coins makes
  // this a paid opening.
  EXPECT_EQ(game.manager->GetCurrentState(), State::PaidOpening);

  // Switched off, it keeps its coins and collects no more.
  auto off = ShippedLikeConfig();
  off.Enabled = false;
  // The manager is not rebuilt, so this also checks that it reads the configuration again while
  // the game runs.
  game.configuration.SetConfig(off);
  game.manager->SetCollectedCoins(100);
  game.events->Emit(puzzle::GameEventType::LevelResultViewEntered);
  EXPECT_EQ(game.manager->CollectedCoins(), 100);
  EXPECT_EQ(game.manager->GetCurrentState(), State::Inactive);
}

TEST_F(PiggyBankTest, OpeningsPayOutAndMoveTheScheduleOrTheCapacity) {
  auto config = ShippedLikeConfig();
  // Both intervals are now 10 and the maximum lies only 100 above the initial capacity, so the
  // schedule stays easy to follow and the limit is reached at the first increase.
  config.Interval = 10;
  config.MaximumCapacity = 1100;
  Game game(folder.path, 24, config);  // starts at level 25
  game.manager->TutorialShown();
  EXPECT_EQ(game.manager->GetNextFreeOpenLevelHumanNumber(), 35);

  game.manager->SetCollectedCoins(600);
  EXPECT_EQ(game.manager->GetCurrentState(), State::PaidOpening);
  // The offered increase is the smaller of the step and the room left: min(250, 1100 - 1000) =
  // 100.
  EXPECT_EQ(game.manager->AvailableCapacityIncrease(), 100);
  // True is a paid opening: it pays out, empties the jar and raises the capacity, but leaves the
  // free schedule alone. False is a free one, which moves the schedule and leaves the capacity.
  game.manager->ClaimContent(true);
  EXPECT_EQ(game.Coins(), 600);
  EXPECT_EQ(game.manager->CollectedCoins(), 0);
  EXPECT_EQ(game.manager->Capacity(), 1100);  // 1,000 + 250, held at the maximum
  EXPECT_EQ(game.manager->GetNextFreeOpenLevelHumanNumber(), 35);

  // Claimed at level 50, the next free opening is due at 45: at once again.
  game.progression.unlocked = 49;
  // 70 coins are far below the 500 of a paid opening; a free one has no such minimum.
  game.manager->SetCollectedCoins(70);
  EXPECT_EQ(game.manager->GetCurrentState(), State::FreeOpening);
  game.manager->ClaimContent(false);
  // The level that was due is stored, not level 50 where the claim happened, so a late claim does
  // not push the schedule back: 35 + 10 = 45.
  EXPECT_EQ(game.Jar().FreeOpenLevel, 35);
  EXPECT_EQ(game.manager->GetNextFreeOpenLevelHumanNumber(), 45);
  EXPECT_EQ(game.manager->GetCurrentState(), State::FreeOpening);
  // 600 from the paid opening plus 70 from the free one.
  EXPECT_EQ(game.Coins(), 670);

  game.manager->ClaimOffer();
  EXPECT_EQ(game.save.Inventory().GetAmount("PowerPieces"), 2);
  EXPECT_EQ(game.save.Inventory().GetAmount("ColorDestroyer"), 1);

  // A paid opening logs the purchased event and a free one the claimed event, so one of each is
  // expected here.
  const auto claimed = game.save.analytics.Logged<PiggyBankContentClaimedEvent>();
  const auto purchased = game.save.analytics.Logged<PiggyBankContentPurchasedEvent>();
  ASSERT_EQ(claimed.size(), 1U);
  ASSERT_EQ(purchased.size(), 1U);
  EXPECT_EQ(*purchased[0].Content, 600);
  // The event carries the capacity at the time of the opening, before it was raised to 1100.
  EXPECT_EQ(*purchased[0].Capacity, 1000);
  EXPECT_EQ(*claimed[0].Content, 70);
}

// With different free openings the later side's coins are taken whole. With the same one and a
// common copy, the result is device + cloud - last, held between 0 and the capacity, for example
// 160 + 130 - 100 = 190. The larger capacity is kept.
TEST_F(PiggyBankTest, AMergeKeepsTheLaterFreeOpeningAndCountsBothSidesSinceTheLastSync) {
  const auto jar = [](int nf, int cc, int capacity = 1000) {
    PiggyBankPersistableState state;
    state.StartingLevel = 14;
    state.FreeOpenLevel = nf;
    state.CollectedCoins = cc;
    state.Capacity = capacity;
    return state;
  };
  const struct {
    const char* what;
    PiggyBankPersistableState device, cloud;
    // Empty when the two sides never shared a copy. Adding 40 and 90 could then count coins twice,
    // so the larger amount is expected.
    std::optional<PiggyBankPersistableState> last;
    int freeOpenLevel, coins, capacity;
  } cases[] = {
      {"the cloud saw a later opening", jar(35, 40), jar(45, 10), std::nullopt, 45, 10, 1000},
      {"the device saw a later opening", jar(45, 10), jar(35, 40), std::nullopt, 45, 10, 1000},
      {"same opening, no common copy", jar(35, 40), jar(35, 90, 1250), std::nullopt, 35, 90, 1250},
      // The device paid the jar out; the cloud still holds the coins from before: they are not paid again.
      {"paid out on the device", jar(35, 0, 1250), jar(35, 600), jar(35, 600), 35, 0, 1250},
      {"paid out in the cloud", jar(35, 630), jar(35, 0, 1250), jar(35, 600), 35, 30, 1250},
      {"both collected", jar(35, 160), jar(35, 130), jar(35, 100), 35, 190, 1000},
      {"held at the capacity", jar(35, 900), jar(35, 900), jar(35, 100), 35, 1000, 1000},
  };
  for (const auto& test : cases) {
    // The merge changes the object it is called on, so it works on a copy of the device's state.
    PiggyBankPersistableState merged = test.device;
    merged.MergeFromOther(test.cloud, test.last ? &*test.last : nullptr);
    EXPECT_EQ(merged.FreeOpenLevel, test.freeOpenLevel) << test.what;
    EXPECT_EQ(merged.CollectedCoins, test.coins) << test.what;
    EXPECT_EQ(merged.Capacity, test.capacity) << test.what;
  }
  PiggyBankPersistableState shown = jar(35, 0);
  shown.TutorialShown = true;
  PiggyBankPersistableState merged = jar(35, 0);
  // A tutorial seen on either side counts as seen, so a merge does not bring it back.
  merged.MergeFromOther(shown, nullptr);
  EXPECT_TRUE(merged.TutorialShown);
  EXPECT_TRUE(merged.DataEqual(shown));
}

TEST_F(PiggyBankTest, ThePurchaserOpensTheJarOnceAndReportsACancel) {
  Game game(folder.path, 20);
  game.manager->TutorialShown();
  game.manager->SetCollectedCoins(700);
  game.WaitForTheStore();
  // Declared before the fiber because the callbacks hold a reference to it.
  std::vector<std::string> calls;
  Fiber fiber;
  game.billing->SetAnswer(sdk::BillingAnswer::Cancel);
  fiber.Start(game.manager->CreatePurchaser()->Buy(
      game.manager->GetBuyOpenInAppProduct(), [&] { calls.push_back("bought"); },
      [&] { calls.push_back("cancelled"); }));
  StepUntil([&] { return fiber.IsTerminated(); });
  // A cancel leaves the coins in the jar, ready for the second attempt.
  EXPECT_EQ(game.manager->CollectedCoins(), 700);

  game.billing->SetAnswer(sdk::BillingAnswer::Buy);
  fiber.Start(game.manager->CreatePurchaser()->Buy(
      game.manager->GetBuyOpenInAppProduct(), [&] { calls.push_back("bought"); },
      [&] { calls.push_back("cancelled"); }));
  StepUntil([&] { return fiber.IsTerminated(); });
  // The extra frames give a second delivery the chance to show up in the counts below.
  StepFrames(30);
  EXPECT_THAT(calls, testing::ElementsAre("cancelled", "bought"));
  EXPECT_EQ(game.Coins(), 700);
  EXPECT_EQ(game.manager->CollectedCoins(), 0);
  EXPECT_EQ(game.manager->Capacity(), 1250);
  // Only the purchase was charged; the cancelled attempt cost nothing.
  EXPECT_EQ(game.billing->Charges(), 1);
  EXPECT_EQ(game.manager->GetFormattedOpenPrice(), "€2.99");
}

// The store answers after its wait has given up, so the purchase arrives as a deferred one, through the shop.
TEST_F(PiggyBankTest, AnOpeningOrAnOfferThatTheStoreCompletesLateIsDeliveredOnce) {
  Game game(folder.path, 20);
  game.manager->TutorialShown();
  game.manager->SetCollectedCoins(800);
  game.WaitForTheStore();
  game.billing->SetAnswer(sdk::BillingAnswer::Late);
  Fiber fiber;
  // Empty callbacks are accepted: delivery of the goods does not depend on them.
  fiber.Start(game.manager->CreatePurchaser()->Buy(game.manager->GetBuyOpenInAppProduct(), {}, {}));
  // The fiber ends here although the store has not completed the purchase, so the same fiber can
  // start the offer.
  StepUntil([&] { return fiber.IsTerminated(); });
  fiber.Start(game.manager->CreatePurchaser()->Buy(game.manager->GetOfferInAppProduct(), {}, {}));
  StepUntil([&] { return fiber.IsTerminated(); });
  // Both late charges and the opening's payout must arrive before the final counts are read.
  StepUntil([&] { return game.billing->Charges() == 2 && game.Coins() == 800; });
  StepFrames(120);
  EXPECT_EQ(game.Coins(), 800);
  EXPECT_EQ(game.manager->CollectedCoins(), 0);
  // Both products raise the capacity by one step: 1000 + 250 + 250 = 1500. A repeated delivery
  // would go beyond that.
  EXPECT_EQ(game.manager->Capacity(), 1500);
  EXPECT_EQ(game.save.Inventory().GetAmount("ExtraMoves"), 2);
}

// The longest run before the kill. It must leave enough frames for a purchase to finish, as the
// last outcome has to be the paid one.
constexpr int kLastFrame = 70;

enum class Bought { Opening, Offer };

// Meant for a child process, since it ends the process it runs in. frames counts the committed
// frames after the purchase has started; with 0 the purchase is started and gets no further frame.
[[noreturn]] void BuyAndDie(const std::filesystem::path& folder, Bought bought, int frames) {
  Preferences::Instance().Open(folder);
  {
    Game game(folder, 20);
    game.manager->TutorialShown();
    // The committed frames of the wait below store these 700 coins before the purchase starts, so
    // even the earliest kill finds them in the jar.
    game.manager->SetCollectedCoins(700);
    while (!game.iap.products->HasStoreReadyProducts()) CommittedFrame();
    const auto product =
        bought == Bought::Opening ? game.manager->GetBuyOpenInAppProduct() : game.manager->GetOfferInAppProduct();
    Fiber fiber;
    fiber.Start(game.manager->CreatePurchaser()->Buy(product, {}, {}));
    for (int frame = 0; frame < frames; ++frame) CommittedFrame();
  }
  // Ends the process at once, without exit handlers or static destructors and without closing the
  // preferences.
  _exit(0);
}

// Compared as a whole, so goods without a charge or a charge without goods match neither expected
// outcome.
struct Outcome {
  int charges = 0;
  int coins = 0;
  int jar = 0;
  int capacity = 0;
  int extraMoves = 0;
  bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the namespace of Outcome.
void PrintTo(const Outcome& outcome, std::ostream* stream) {
  *stream << outcome.charges << " charges, " << outcome.coins << " coins, " << outcome.jar << " in the jar of "
          << outcome.capacity << ", " << outcome.extraMoves << " extra moves";
}

// Starts the game again on the folder of a killed run and reports what the player ends up with.
// Nothing is bought here, so a charge it counts was made before the kill.
Outcome Restart(const std::filesystem::path& folder) {
  Preferences::Instance().Open(folder);
  Outcome outcome;
  {
    Game game(folder, 20);
    game.WaitForTheStore();
    // Gives a purchase left over from the killed run time to be delivered, and commits that
    // delivery so that the next restart reads it.
    for (int frame = 0; frame < 20; ++frame) CommittedFrame();
    outcome = {game.billing->Charges(), game.Coins(), game.manager->CollectedCoins(), game.manager->Capacity(),
               game.save.Inventory().GetAmount("ExtraMoves")};
  }
  // Comes after the Game's scope, so that its objects are gone before the store beneath them
  // closes.
  Preferences::Instance().Close();
  return outcome;
}

// Killed after every frame in turn: the store charges in one frame and the session hands the purchase over in the next,
// and a kill between the two leaves it to the next start, which hears of it before the store has listed its products.
TEST_F(PiggyBankTest, AKilledPaidOpeningOrOfferLeavesItsPriceOrItsGoodsOnce) {
  // Nothing charged and nothing paid out: the 700 coins are still in the jar at its initial
  // capacity.
  const Outcome unpaid{0, 0, 700, 1000, 0};
  const struct {
    Bought bought;
    // The opening moves 700 coins from the jar to the player. The offer leaves them in the jar and
    // adds two extra moves. Both raise the capacity to 1250.
    Outcome paid;
  } cases[] = {{Bought::Opening, {1, 700, 0, 1250, 0}}, {Bought::Offer, {1, 0, 700, 1250, 2}}};
  for (const auto& [bought, paid] : cases) {
    std::vector<Outcome> outcomes;
    for (int frames = 0; frames <= kLastFrame; ++frames) {
      // Each kill gets its own folder, so no run sees the store or the save of another.
      TemporaryFolder run;
      PlayInAChildThatDies([&] { BuyAndDie(run.path, bought, frames); });
      // Stops at the first failure instead of repeating it for the remaining frames.
      if (HasFailure()) return;
      outcomes.push_back(Restart(run.path));
      EXPECT_THAT(outcomes.back(), testing::AnyOf(unpaid, paid)) << "killed after frame " << frames;
      // A second restart must change nothing: a purchase delivered once stays delivered once.
      EXPECT_EQ(Restart(run.path), outcomes.back()) << "killed after frame " << frames;
    }
    // The two ends prove that the sweep spans the purchase. Without them, runs that never reached
    // the charge would pass as unpaid.
    EXPECT_EQ(outcomes.front(), unpaid);
    EXPECT_EQ(outcomes.back(), paid);
  }
}

// The jar's screen from its template, over a jar of the shipped configuration.
struct PiggyBankScreen : FeatureViewsFixture {
  // Builds the screen anew from its template on each call. The tests call it again after a change
  // of state, to see the parts that the new state allows.
  PiggyBankView& Open(PiggyBankManager& manager) {
    Build("template: Views/PiggyBankView");
    PiggyBankView& view = Get<PiggyBankView>();
    view.Initialize(manager);
    return view;
  }

  // Looks at the object's own active flag and not at its parents'; a reference that is not set
  // counts as not shown.
  static bool Shows(const Ref<SceneObject>& part) { return part && part->IsActiveSelf(); }
  static bool Shows(const Ref<ui::UILabel>& label) { return label && label->Owner().IsActiveSelf(); }
  // Hidden children are searched too, so the title is found even when its label is inactive.
  static std::string ButtonTitle(const Ref<SceneObject>& button) {
    return button->GetComponentInChildren<ui::UILabel>(Inactive::Include)->Text();
  }

  TemporaryFolder folder;
};

TEST_F(PiggyBankScreen, ShowsWhatItsStateAllowsAndFollowsItsContent) {
  Game game(folder.path, 20);  // started at level 21: the first free opening is due at 31
  game.manager->TutorialShown();
  game.WaitForTheStore();
  PiggyBankView& locked = Open(*game.manager);
  const auto& extension = Get<PiggyBankViewExtension>();
  EXPECT_FALSE(Shows(locked.openButton));
  EXPECT_TRUE(Shows(locked.openButtonOpenNotAvailableSprite));
  EXPECT_TRUE(Shows(locked.closeButton));
  EXPECT_TRUE(Shows(locked.tutorialButton));
  // There is room for more capacity, but while the jar is locked no increase is advertised.
  EXPECT_FALSE(Shows(locked.capacityIncreaseBadge));
  EXPECT_EQ(extension.freeOpenLabel->Text(), "Free open at level 31");
  EXPECT_EQ(extension.collectToBuyLabel->Text(), "Or collect 500 coins to buy open.");
  EXPECT_FALSE(Shows(extension.nextFreeOpenLabel));
  EXPECT_EQ(locked.amountLabel->Text(), "0 / 1000");
  // Coins that arrive while it is open show at once.
  game.manager->SetCollectedCoins(600);
  EXPECT_EQ(locked.amountLabel->Text(), "600 / 1000");

  // 600 coins pass the 500 needed, so this screen opens in the paid state.
  PiggyBankView& paid = Open(*game.manager);
  EXPECT_TRUE(Shows(paid.openButton));
  EXPECT_EQ(ButtonTitle(paid.openButton), "Open now €2.99");
  EXPECT_TRUE(Shows(paid.capacityIncreaseBadge));
  EXPECT_EQ(paid.capacityIncreaseLabel->Text(), "+250");
  EXPECT_EQ(Get<PiggyBankViewExtension>().nextFreeOpenLabel->Text(), "Next free open at level 31");
  EXPECT_FALSE(Shows(Get<PiggyBankViewExtension>().freeOpenLabel));
  // Pressed, the jar goes on showing what it held while it opens and pays out, until a cancel brings it back.
  const Method& press = *TypeOf<PiggyBankView>().FindMethod("OpenClicked");
  press.Invoke(TypeOf<PiggyBankView>().Upcast(&paid, *press.declaringType), std::array{Any(UIEvent{})});
  // Stands in for the finished purchase: the manager now holds 0 of 1250 while the view keeps its
  // old numbers.
  game.manager->ClaimContent(true);
  EXPECT_EQ(paid.amountLabel->Text(), "600 / 1000");
  EXPECT_EQ(paid.capacityIncreaseLabel->Text(), "+250");
  // The cancel makes the view read the manager again, and from then on it follows changes as
  // before.
  paid.PurchaseCancelled();
  EXPECT_EQ(paid.amountLabel->Text(), "0 / 1250");
  game.manager->SetCollectedCoins(30);
  EXPECT_EQ(paid.amountLabel->Text(), "30 / 1250");
  game.manager->SetCapacity(2000);  // at the most it can hold, no more room is offered
  EXPECT_FALSE(Shows(Open(*game.manager).capacityIncreaseBadge));

  // Due for free: only the opening, and neither a way out nor the tutorial.
  game.progression.unlocked = 30;
  // Index 30 is level 31, where the free opening is due, so the 30 coins in the jar are enough.
  PiggyBankView& free = Open(*game.manager);
  EXPECT_TRUE(Shows(free.openButton));
  EXPECT_EQ(ButtonTitle(free.openButton), "Open for Free");
  EXPECT_FALSE(Shows(free.closeButton));
  EXPECT_FALSE(Shows(free.tutorialButton));
  EXPECT_FALSE(Shows(free.capacityIncreaseBadge));
  EXPECT_FALSE(Shows(Get<PiggyBankViewExtension>().freeOpenLabel));
  EXPECT_FALSE(Shows(Get<PiggyBankViewExtension>().nextFreeOpenLabel));
}

}  // namespace
}  // namespace tobrin::features
