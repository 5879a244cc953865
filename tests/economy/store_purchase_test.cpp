/*
 * Follows a store purchase from the products query to the consumption, first through the whole
 * engine and then through single parts of it. A product can be bought once the store has confirmed
 * it; the purchase writes an entry to storage, and a consumable is consumed after its session has
 * ended. The entry tells a delivery that is still owed from a store success that nobody waits for,
 * so several tests write or read it directly. Time limits are reached by moving a test clock, and
 * the billing plugin is installed process-wide, so it has to be taken out again.
 */
#include <gmock/gmock.h>

#include "economy/purchasing/consumption.h"
#include "economy/purchasing/development_store.h"
#include "economy/purchasing/in_app_purchase_system.h"
#include "economy/purchasing/play_store.h"
#include "engine/overlay/system_overlay.h"
#include "engine/scene/time.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "fixtures/engine/locale_variables.h"
#include "fixtures/views/language_device.h"
#include "sdk/activity/activity_plugin.h"
#include "sdk/billing/desktop_billing.h"

// The purchase engine over the play store adapter, with the desktop's stand-in store behind it.
namespace tobrin::economy {
namespace {

using sdk::BillingAnswer;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// Moved only by the tests, so that the store's time limits pass without waiting for them.
class TestClock final : public core::IQuorvelDateTime {
 public:
  DateTime UtcNow() const override { return now; }
  DateTime now = DateTime(2027, 1, 4, 10, 0, 0, DateTimeKind::Utc);
};

// Stands for the game's receiver of purchases that end outside their session. Switching canHandle
// off plays the case in which nobody takes the goods.
class Receiver final : public IDeferredPurchaseObserver {
 public:
  bool CanHandlePurchase(const PurchaseEventData&) const override { return canHandle; }
  void GivePurchaseRewards(const PurchaseEventData& purchase) override { given.push_back(purchase); }
  bool canHandle = true;
  std::vector<PurchaseEventData> given;
};

std::string Full(std::string_view identifier) {
  return InAppProductQuorvelInfo{.Identifier = std::string(identifier)}.FullIdentifier();
}

// One consumable and one subscription, because the two part ways after payment: the first is
// consumed, the second stays owned. The product tests below also rely on the subscription being at
// index 1.
IAPConfig Catalogue() {
  return {.InAppProducts = {{.Identifier = "coins",
                             .Title = "Coins",
                             .Price = 0.99,
                             .CurrencyCode = "EUR",
                             .FormattedPrice = "€0.99",
                             .Amount = 500,
                             .ProductType = "Consumable"},
                            {.Identifier = "vip",
                             .Title = "VIP",
                             .Price = 4.99,
                             .CurrencyCode = "EUR",
                             .FormattedPrice = "€4.99",
                             .ProductType = "Auto-Renewable Subscription"}}};
}

// Holds one device: its preferences, the store's folder and the save game. The engine is not built
// in the constructor but by Start, so a test can first choose the store's answer, leave an earlier
// purchase behind or install another store.
struct StorePurchaseTest : testing::Test {
  StorePurchaseTest() {
    configuration.SetConfig(Catalogue());
    billing = sdk::DesktopBilling::Install(folder.path);
  }
  // The plugin is held process-wide and would otherwise reach into the next test.
  ~StorePurchaseTest() override { sdk::NativeBridge::Install<sdk::BillingPlugin>(nullptr); }

  // The engine as the boot builds it, with the receiver registered before the boot completes.
  void Start(bool completeBoot = true) {
    system = InAppPurchaseSystemBuilder::BuildWith(configuration, *save.store, save.analytics, save.lifeCycle, external,
                                                   clock);
    system.deferredPurchaseNotifier->Register(receiver);
    // Without this step purchases from an earlier run stay held back, which one test below makes
    // use of.
    if (completeBoot) save.lifeCycle.BootWasCompleted();
  }
  void WaitForProducts() {
    StepUntil([&] { return system.products->HasStoreReadyProducts(); });
  }
  // Steps frames and moves the clock along with them.
  void Pass(float seconds) {
    for (int frame = 0; frame < RoundToInt(seconds / Time::kFrame); ++frame) {
      // The clock moves before the frame is stepped, so a routine that wakes in this frame already
      // sees the new time.
      clock->now = clock->now + TimeSpan::FromMilliseconds(1000.0 / 60);
      StepFrames(1);
    }
  }
  // The products must be ready first, since the lookup gives null until the store has confirmed
  // them. This runs the flow to its end, so it suits only answers that need no tap on the sheet.
  PurchaseResult Buy(std::string_view identifier) {
    EnumeratorResult<PurchaseResult> result;
    RunToEnd(system.purchaseFlowFactory->CreatePurchaseFlow()->DoPurchase(
        system.products->GetProductFromIdentifier(Full(identifier)), result));
    return result.Value();
  }
  // What the store would have kept of an earlier run: an owned purchase and, maybe, the game's entry for it.
  void OwnAlready(std::string_view identifier, bool withEntry) {
    // Talks to the store directly and before the engine is built, so no part of the engine hears
    // of the success. The store must know the product before it can sell it.
    billing->ListProducts({{.productId = Full(identifier), .title = "Coins", .price = "0.99"}});
    billing->SetAnswer(BillingAnswer::Buy);
    billing->PurchaseProduct(Full(identifier), "earlier-session");
    // The store's answer needs frames to arrive; only then is the product owned.
    StepFrames(2);
    if (withEntry) {
      // Written under the same domain and key that the engine's own entries use, so the next Start
      // finds it.
      ActivePurchases(std::make_shared<LocalStorageJSONObject<CurrentActivePurchases>>(
                          PlayerPrefsSignedString(ActivePurchases::kDomain, ActivePurchases::kKey)))
          .Add(Full(identifier));
    }
  }
  // Reads through a new object each time, so the answer comes from storage and not from the
  // engine's memory.
  bool HasEntry(std::string_view identifier) const {
    return ActivePurchases(std::make_shared<LocalStorageJSONObject<CurrentActivePurchases>>(
                               PlayerPrefsSignedString(ActivePurchases::kDomain, ActivePurchases::kKey)))
        .HasActivePurchase(Full(identifier));
  }

  // First made and last gone: each test starts from a new device's store, and its restarts from it.
  FreshPreferences freshPreferences;
  TemporaryFolder folder;
  SaveGame save;
  FakeConfiguration configuration;
  analytics::ExternalAnalytics external;
  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
  std::shared_ptr<sdk::DesktopBilling> billing;
  std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
  InAppPurchaseSystem system;
};

TEST_F(StorePurchaseTest, TheStoreConfirmsTheConfiguredProductsAtItsOwnValues) {
  Start();
  EXPECT_EQ(system.products->GetProductFromIdentifier(Full("coins")), nullptr);  // not before the store has spoken
  WaitForProducts();
  const auto coins = system.products->GetProductFromIdentifier(Full("coins"));
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->FormattedPrice(), "€0.99");
  EXPECT_EQ(coins->GetParsedLocalPrice(), 0.99);
  // The price in cents: 0.99 becomes 99.
  EXPECT_EQ(coins->GetIntConvertedQuorvelInfoPrice(), 99);
  EXPECT_FALSE(system.products->GetProductFromIdentifier(Full("vip"))->Consumable());
}

TEST_F(StorePurchaseTest, APurchaseIsPaidConsumedAndMakesAPayingPlayer) {
  billing->SetAnswer(BillingAnswer::Buy);
  Start();
  WaitForProducts();
  const PurchaseResult result = Buy("coins");
  EXPECT_EQ(result.Status, PurchaseStatus::Succeeded);
  ASSERT_TRUE(result.Transaction);
  EXPECT_TRUE(result.Transaction->Id.starts_with("stand-in."));
  EXPECT_TRUE(system.user->IsPayingUser());
  // The entry is gone as soon as the flow has returned, while the consumption below may still need
  // some frames.
  EXPECT_FALSE(HasEntry("coins"));
  StepUntil([&] { return billing->Owned().empty(); });  // consumed, so that it can be bought again
  EXPECT_EQ(billing->Charges(), 1);
  EXPECT_THAT(receiver->given, IsEmpty());  // the flow's caller gives the goods
}

TEST_F(StorePurchaseTest, TheStandInAsksOnItsSheetThatSaysNoMoneyMoves) {
  Start();
  WaitForProducts();
  EnumeratorResult<PurchaseResult> result;
  // Run as a fiber because the purchase stops halfway to wait for the sheet, which the test has to
  // answer.
  Fiber purchase(system.purchaseFlowFactory->CreatePurchaseFlow()->DoPurchase(
      system.products->GetProductFromIdentifier(Full("coins")), result));
  StepUntil([] { return engine::SystemOverlay::CurrentSheet() != nullptr; });
  const std::shared_ptr<engine::Sheet> sheet = engine::SystemOverlay::CurrentSheet();
  EXPECT_EQ(sheet->title, "Buy Coins?");
  EXPECT_EQ(sheet->standInNote, sdk::DesktopBilling::kStandInNote);
  EXPECT_THAT(sheet->buttons, ElementsAre("Cancel", "Buy for €0.99"));
  engine::SystemOverlay::Dismiss(sheet);
  // The answer is the index of the button: 0 is Cancel and 1 buys.
  sheet->onAnswer(1);
  StepUntil([&] { return purchase.IsTerminated(); });
  EXPECT_EQ(result.Value().Status, PurchaseStatus::Succeeded);
  EXPECT_EQ(billing->Charges(), 1);
}

// As a store does, the stand-in speaks the device's language: its words, the product's title, and the price, which
// the shop's buttons show as the store wrote it.
TEST_F(StorePurchaseTest, TheStandInsSheetAndPricesSpeakTheDevicesLanguage) {
  const LocaleVariables locale;
  setenv("LANG", "de_DE.UTF-8", 1);
  views::SpeakShipped(views::LanguageCode::DE);
  Start();
  WaitForProducts();
  const auto coins = system.products->GetProductFromIdentifier(Full("coins"));
  // A decimal comma, and a no-break space before the sign, so that the price cannot wrap on a
  // button. The configuration's own text was "€0.99".
  EXPECT_EQ(coins->FormattedPrice(), "0,99\u00A0€");
  EnumeratorResult<PurchaseResult> result;
  Fiber purchase(system.purchaseFlowFactory->CreatePurchaseFlow()->DoPurchase(coins, result));
  StepUntil([] { return engine::SystemOverlay::CurrentSheet() != nullptr; });
  const std::shared_ptr<engine::Sheet> sheet = engine::SystemOverlay::CurrentSheet();
  EXPECT_EQ(sheet->title, "Münzen kaufen?");
  EXPECT_THAT(sheet->buttons, ElementsAre("Abbrechen", "Für 0,99\u00A0€ kaufen"));
  EXPECT_EQ(sheet->standInNote, "Der App-Store wird nicht gefragt, und es fließt kein Geld.");
  engine::SystemOverlay::Dismiss(sheet);
  // No index means that the sheet was closed without choosing a button.
  sheet->onAnswer(std::nullopt);
  StepUntil([&] { return purchase.IsTerminated(); });
  // Set through a static call, so the language would otherwise stay in force for the tests that
  // follow.
  views::L::SetRuntime(nullptr);
}

// One answer of the store with the outcome expected of it. The number of charges serves also as
// the number of deliveries, as whatever is charged here must be given.
struct Answer {
  BillingAnswer answer;
  PurchaseStatus status;
  int charges;
};

class StoreAnswerTest : public StorePurchaseTest, public testing::WithParamInterface<Answer> {};

// Paid means given: a late answer comes after the player is back in the game, so the session ends deferred, and the
// store's success is then delivered as a deferred purchase. Only then does the entry go.
TEST_P(StoreAnswerTest, EndsThePurchaseAndGivesWhatWasPaidFor) {
  billing->SetAnswer(GetParam().answer);
  Start();
  WaitForProducts();
  EXPECT_EQ(Buy("coins").Status, GetParam().status);
  // Ten frames beyond the latest moment at which the store answers leave room for the delivery and
  // the consumption after it.
  StepFrames(sdk::DesktopBilling::kLateAnswerFrames + 10);
  EXPECT_EQ(billing->Charges(), GetParam().charges);
  EXPECT_THAT(receiver->given, SizeIs(GetParam().charges));
  EXPECT_FALSE(HasEntry("coins"));
  // Even the late answer, which was charged, does not mark the player as paying; a purchase that
  // succeeds within its session does.
  EXPECT_FALSE(system.user->IsPayingUser());
  EXPECT_THAT(billing->Owned(), IsEmpty());  // consumed once given, so that it can be bought again
}

INSTANTIATE_TEST_SUITE_P(Answers, StoreAnswerTest,
                         testing::Values(Answer{BillingAnswer::Cancel, PurchaseStatus::Cancelled, 0},
                                         Answer{BillingAnswer::Fail, PurchaseStatus::Failed, 0},
                                         Answer{BillingAnswer::Late, PurchaseStatus::Deferred, 1}),
                         [](const auto& info) { return std::string(sdk::NameOf(info.param.answer)); });

// The purchase is owned by the store and has an entry, but the boot is held back. This separates
// the moment the engine learns of the purchase from the moment it may hand it out.
TEST_F(StorePurchaseTest, APurchaseThatTheGameDidNotSeeEndIsDeliveredAtTheNextStart) {
  OwnAlready("coins", true);
  Start(false);
  WaitForProducts();
  EXPECT_THAT(receiver->given, IsEmpty());  // held until the boot has completed
  save.lifeCycle.BootWasCompleted();
  // No frame is stepped in between: completing the boot delivers at once.
  ASSERT_THAT(receiver->given, SizeIs(1));
  // The session is recovered from the payload that the earlier purchase gave to the store.
  EXPECT_EQ(receiver->given[0].SessionId, "earlier-session");
  EXPECT_FALSE(HasEntry("coins"));
  StepUntil([&] { return billing->Owned().empty(); });  // consumed once delivered
}

TEST_F(StorePurchaseTest, ADeferredPurchaseThatNobodyTakesKeepsItsEntryAndStaysOwned) {
  receiver->canHandle = false;
  OwnAlready("coins", true);
  Start();
  WaitForProducts();
  // Time enough for a wrong consumption to happen. Once consumed, the purchase would be gone from
  // the store and no later start could deliver it.
  Pass(2);
  EXPECT_TRUE(HasEntry("coins"));
  EXPECT_THAT(billing->Owned(), SizeIs(1));  // so that a later start can still deliver it
}

// Neither product has an entry. The query still consumes the coins, which frees them to be bought
// again, but delivers nothing; the subscription must survive the same query.
TEST_F(StorePurchaseTest, TheProductsQueryLeavesNonConsumablesOwned) {
  OwnAlready("vip", false);
  OwnAlready("coins", false);
  Start();
  WaitForProducts();
  StepUntil([&] { return billing->Owned().size() == 1; });
  // The count has already fallen to one; a further second shows that the subscription does not
  // follow the coins.
  Pass(1);
  ASSERT_THAT(billing->Owned(), SizeIs(1));
  EXPECT_EQ(billing->Owned()[0].productId, Full("vip"));
  EXPECT_THAT(receiver->given, IsEmpty());  // without an entry nothing is owed
}

// A subscription is sold for 30 days at a time on the game's clock. The store renews it with a new order and one more
// charge, the game hears of the owned period at every query and on each return to the foreground, and with renewal
// off it lapses and may be bought again.
TEST_F(StorePurchaseTest, ASubscriptionRenewsEveryThirtyDaysUntilItsRenewalIsSwitchedOff) {
  struct Observer final : IOwnedSubscriptionObserver {
    void OnOwnedSubscription(const OwnedSubscription& subscription) override { seen.push_back(subscription); }
    std::vector<OwnedSubscription> seen;
  };
  WallClock::Set(clock->now);
  const auto observer = std::make_shared<Observer>();
  // Two clocks are in play, the wall clock and the one given to the engine. Both must move by the
  // same span, or the two would disagree about which period is running.
  const auto later = [&](double days) {
    WallClock::Advance(TimeSpan::FromDays(days));
    clock->now = clock->now + TimeSpan::FromDays(days);
  };
  const auto backInTheGame = [&] {
    // Emptied first, so that what is seen afterwards comes from this return to the foreground
    // alone.
    observer->seen.clear();
    save.lifeCycle.ApplicationWillEnterForeground.Raise();
    StepFrames(5);
  };
  Start();
  system.ownedSubscriptions->Register(observer);
  WaitForProducts();

  EnumeratorResult<PurchaseResult> result;
  Fiber purchase(system.purchaseFlowFactory->CreatePurchaseFlow()->DoPurchase(
      system.products->GetProductFromIdentifier(Full("vip")), result));
  StepUntil([] { return engine::SystemOverlay::CurrentSheet() != nullptr; });
  const std::shared_ptr<engine::Sheet> sheet = engine::SystemOverlay::CurrentSheet();
  EXPECT_EQ(sheet->title, "Subscribe to VIP?");
  EXPECT_EQ(sheet->standInNote, "Renews every 30 days until cancelled. No money moves.");
  EXPECT_THAT(sheet->buttons, ElementsAre("Cancel", "Subscribe for €4.99"));
  engine::SystemOverlay::Dismiss(sheet);
  sheet->onAnswer(1);
  StepUntil([&] { return purchase.IsTerminated(); });
  ASSERT_EQ(result.Value().Status, PurchaseStatus::Succeeded);
  ASSERT_TRUE(result.Value().Transaction);
  const std::string first = OrderIdOf(*result.Value().Transaction);
  ASSERT_TRUE(first.ends_with(".0")) << first;
  // Cuts the ".0" of the first period, leaving the part that each renewal shares. The renewals
  // count up behind it.
  const std::string order = first.substr(0, first.size() - 2);

  backInTheGame();
  ASSERT_THAT(observer->seen, SizeIs(1));
  EXPECT_EQ(observer->seen[0].OrderId, first);
  EXPECT_EQ(observer->seen[0].End - observer->seen[0].Start, TimeSpan::FromDays(30));
  EXPECT_TRUE(observer->seen[0].AutoRenewing);
  EXPECT_EQ(billing->Charges(), 1);

  // Two periods later, each charged.
  later(61);
  backInTheGame();
  ASSERT_THAT(observer->seen, SizeIs(1));
  EXPECT_EQ(observer->seen[0].OrderId, order + ".2");
  EXPECT_EQ(billing->Charges(), 3);
  EXPECT_THAT(billing->Owned(), SizeIs(1));  // never consumed

  // A store told to fail renews nothing: the subscription lapses, as it does with renewal off.
  billing->SetRenewal(false);
  EXPECT_FALSE(billing->Owned()[0].autoRenewing);
  // Day 91, one day past the end of the period that began on day 60.
  later(30);
  backInTheGame();
  EXPECT_THAT(observer->seen, IsEmpty());
  EXPECT_THAT(billing->Owned(), IsEmpty());
  EXPECT_EQ(billing->Charges(), 3);
  billing->SetRenewal(true);
  billing->SetAnswer(BillingAnswer::Buy);
  EXPECT_EQ(Buy("vip").Status, PurchaseStatus::Succeeded);
  EXPECT_EQ(billing->Charges(), 4);
  // This time renewal stays on, but the store fails the payment. The subscription goes and the
  // charges stay at four.
  billing->SetAnswer(BillingAnswer::Fail);
  later(30);
  billing->QueryInventory({Full("vip")});
  EXPECT_THAT(billing->Owned(), IsEmpty());
  EXPECT_EQ(billing->Charges(), 4);
  // The wall clock is shared by the whole process, so it must not stay moved for later tests.
  WallClock::Reset();
}

TEST_F(StorePurchaseTest, AStoreThatNeverAnswersFailsTheQueryAfterFifteenSeconds) {
  Start();
  WaitForProducts();
  billing->SetAnswer(BillingAnswer::None);
  EnumeratorResult<Result> refreshed;
  Fiber refresh(system.store->UpdateStoreProducts(refreshed));
  // The two steps close in on the limit from both sides: still waiting at 14.5 seconds, given up
  // by 15.5.
  Pass(14.5f);
  EXPECT_FALSE(refresh.IsTerminated());
  Pass(1);
  ASSERT_TRUE(refresh.IsTerminated());
  EXPECT_EQ(refreshed.Value().Error, PlayStoreProductsRequest::kTimedOutError);
  // The next refresh is not held up by the lost answer.
  billing->SetAnswer(BillingAnswer::Buy);
  EnumeratorResult<Result> again;
  RunToEnd(system.store->UpdateStoreProducts(again));
  EXPECT_TRUE(again.Value().Succeeded);
}

// A store that is there, but never answers a products query.
class SilentBilling final : public sdk::BillingPlugin {
 public:
  void Init(std::string_view) override {
    // Initialization has to succeed, so that the engine gets as far as the query and it is the
    // query that hangs. The report comes a frame later, after Init has returned.
    sdk::RunNextFrame([this] { BillingSupported.RaiseGuarded(); });
  }
  void QueryInventory(const std::vector<std::string>&) override { ++queries; }
  int queries = 0;
};

TEST_F(StorePurchaseTest, AConfigurationUpdateAsksTheStoreThreeTimesAndNotTwiceAtOnce) {
  const auto silent = std::make_shared<SilentBilling>();
  // Replaces the desktop's store and has to come before Start, which builds the engine on whatever
  // is installed.
  sdk::NativeBridge::Install<sdk::BillingPlugin>(silent);
  Start();
  // Longer than the 15 seconds that one query may take. A single query shows that the boot's
  // refresh does not try again by itself.
  Pass(20);  // the boot's refresh has given up by now
  ASSERT_EQ(silent->queries, 1);
  configuration.SetConfig(Catalogue());
  Pass(5);
  configuration.SetConfig(Catalogue());  // while the refresh runs, it is not started again
  Pass(70);
  // One query from the boot and three from the first update. The second update came 5 seconds in,
  // while the first was still waiting, and added none.
  EXPECT_EQ(silent->queries, 4);
  EXPECT_FALSE(system.products->HasStoreReadyProducts());
}

// The refreshes of the products, the start's, the configuration's and the one of each return to the foreground, end
// with the purchase engine: one let go while the store keeps them waiting leaves nothing running that would go on into
// the parts that it was made of.
TEST_F(StorePurchaseTest, TheRefreshesOfTheProductsEndWithTheEngine) {
  const auto silent = std::make_shared<SilentBilling>();
  sdk::NativeBridge::Install<sdk::BillingPlugin>(silent);
  Start();
  Pass(1);
  configuration.SetConfig(Catalogue());
  save.lifeCycle.ApplicationWillEnterForeground.Raise();
  Pass(1);
  // At least one refresh is now waiting for an answer that will not come, which is the state the
  // rest of the test needs.
  EXPECT_GE(silent->queries, 1);

  // Nothing keeps the store: a refresh that ran on would hold it, and then wake to parts that are gone.
  const std::weak_ptr<IStore> store = system.store;
  // Drops the engine in the middle of the wait. The store must be gone at once, without a frame
  // being stepped to clean up.
  system = {};
  EXPECT_TRUE(store.expired());
  // Goes past the longest wait, so that a routine left behind would wake here and run into the
  // destroyed parts.
  Pass(Store::kMaxWaitTime + 1);
}

// A store whose every consumption fails, and which counts them.
class RefusingBilling final : public sdk::BillingPlugin {
 public:
  // Counts the call before deciding whether to answer, so that attempts without an answer are
  // counted too.
  void ConsumeProduct(std::string_view) override {
    ++consumeCalls;
    if (!answer) return;
    sdk::RunNextFrame([this] { ConsumePurchaseFailed.RaiseGuarded("response: 6:Error"); });
  }
  int consumeCalls = 0;
  bool answer = true;
};

TEST(PlayStoreConsumableTest, EveryRunHasThreeAttemptsAndNoAnswerFailsAfterFifteenSeconds) {
  const auto billing = std::make_shared<RefusingBilling>();
  sdk::NativeBridge::Install<sdk::BillingPlugin>(billing);
  GoogleIABWrapper wrapper;
  ActivePurchases active(std::make_shared<LocalStorageJSONObject<CurrentActivePurchases>>(
      PlayerPrefsSignedString(ActivePurchases::kDomain, ActivePurchases::kKey)));
  const auto clock = std::make_shared<TestClock>();
  const auto consumable = std::make_shared<PlayStoreConsumable>(
      sdk::BillingPurchase{.productId = "p", .purchaseToken = "t"}, wrapper, active, Timeout(clock));
  // The same consumable is run twice. The total of 3 calls and then 6 shows that the attempts are
  // counted anew for each run and not over the object's life.
  for (int run = 1; run <= 2; ++run) {
    EnumeratorResult<Result> result;
    RunToEnd(consumable->Consume(result));
    EXPECT_EQ(result.Value().Error, "response: 6:Error");
    EXPECT_EQ(billing->consumeCalls, 3 * run);
  }

  billing->answer = false;
  EnumeratorResult<Result> lost;
  Fiber consume(consumable->Consume(lost));
  // 60 frames of 0.3 seconds make 18 seconds, enough to pass the limit of 15. The bound keeps the
  // loop from running on if the consumption should never end.
  for (int frame = 0; frame < 60 && !consume.IsTerminated(); ++frame) {
    clock->now = clock->now + TimeSpan::FromSeconds(0.3);
    StepFrames(1);
  }
  ASSERT_TRUE(consume.IsTerminated());
  EXPECT_FALSE(lost.Value().Succeeded);
  // Six from the two runs above and one here: a lost answer ends the run, whereas a refusal is
  // tried again.
  EXPECT_EQ(billing->consumeCalls, 7);
  sdk::NativeBridge::Install<sdk::BillingPlugin>(nullptr);
}

// A store that the test answers by hand.
class ScriptedBilling final : public sdk::BillingPlugin {
 public:
  void PurchaseProduct(std::string_view productId, std::string_view developerPayload) override {
    asked.emplace_back(productId, developerPayload);
  }
  void ConsumeProduct(std::string_view productId) override { consumeAsked.emplace_back(productId); }
  std::vector<std::pair<std::string, std::string>> asked;  // product and payload of each purchase
  std::vector<std::string> consumeAsked;
};

// The adapter's purchase request over a store that the test answers.
struct PlayStorePurchaseRequestTest : testing::Test {
  // Called from a member's initializer, so the plugin is already installed when the wrapper, the
  // next member, is built.
  static std::shared_ptr<ScriptedBilling> Installed() {
    auto billing = std::make_shared<ScriptedBilling>();
    sdk::NativeBridge::Install<sdk::BillingPlugin>(billing);
    return billing;
  }
  ~PlayStorePurchaseRequestTest() override { sdk::NativeBridge::Install<sdk::BillingPlugin>(nullptr); }

  std::shared_ptr<InAppProduct> Product(std::string identifier, std::string type) const {
    return std::make_shared<InAppProduct>(
        InAppProductQuorvelInfo{.Identifier = std::move(identifier), .ProductType = std::move(type)});
  }
  // The payload carries the session's id, by which a request recognizes its own purchase. The
  // product is always the coins.
  sdk::BillingPurchase Bought(std::string_view payload, int state = sdk::BillingPurchase::Purchased) const {
    return {.productId = coins->Identifier(),
            .developerPayload = std::string(payload),
            .purchaseState = state,
            .purchaseToken = "token"};
  }

  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  std::shared_ptr<ScriptedBilling> billing = Installed();
  GoogleIABWrapper wrapper;
  Products products;
  std::shared_ptr<ConsumableQueue> queue = std::make_shared<ConsumableQueue>();
  std::shared_ptr<ConsumableQueueProcessor> processor = std::make_shared<ConsumableQueueProcessor>(*queue);
  ActivePurchases active{std::make_shared<LocalStorageJSONObject<CurrentActivePurchases>>(
      PlayerPrefsSignedString(ActivePurchases::kDomain, ActivePurchases::kKey))};
  UnhandledPurchasesNotifier unhandled{active};
  ActivePurchaseCompletedNotifier completed;
  ConsumeOnPurchaseCompleted holder{*processor, *queue, completed};
  // Ties the members above together, so it has to be declared after them; the order of the fields
  // is the order of their construction.
  PlayStoreParts parts{.wrapper = wrapper,
                       .products = products,
                       .consumableQueue = *queue,
                       .queueProcessor = *processor,
                       .unhandledNotifier = unhandled,
                       .consumeOnPurchaseCompleted = holder,
                       .activePurchases = active};
  std::shared_ptr<InAppProduct> coins = Product("coins", "Consumable");
};

// Each answer of the store, and what the purchase request makes of it; a bought consumable is consumed only once the
// session has ended, and then exactly once.
TEST_F(PlayStorePurchaseRequestTest, TellsTheStoresAnswersApartAndHoldsWhatItMustConsume) {
  using Reply = std::function<void(ScriptedBilling&, const PlayStorePurchaseRequestTest&)>;
  // The reply plays the store's part, the status and error are what the request must make of it,
  // and consumed says whether a consumption is due after the session.
  struct Case {
    std::string name;
    Reply reply;
    PurchaseStatus status;
    std::string error;
    bool consumed;
  };
  const auto failure = [](std::string text) -> Reply {
    // The number passed is 0 for each failure, so cancelled and refused can be told apart by the
    // text alone: codes 1 and -1005 in it mean cancelled, code 6 and an empty text mean failed.
    return [text](ScriptedBilling& store, const auto&) { store.PurchaseFailed.Raise(text, 0); };
  };
  const std::vector<Case> cases{
      {"cancelled", failure("response: 1:User Canceled"), PurchaseStatus::Cancelled, "response: 1:User Canceled",
       false},
      {"cancelled elsewhere", failure("IAB: response: -1005:User cancelled"), PurchaseStatus::Cancelled,
       "IAB: response: -1005:User cancelled", false},
      {"refused", failure("response: 6:Error"), PurchaseStatus::Failed, "response: 6:Error", false},
      {"without a text", failure(""), PurchaseStatus::Failed, "", false},
      {"bought",
       [](ScriptedBilling& store, const auto& test) { store.PurchaseSucceeded.Raise(test.Bought("session")); },
       PurchaseStatus::Succeeded, "", true},
      {"refunded at once",
       [](ScriptedBilling& store, const auto& test) {
         // Arrives through the success event, yet its state makes it a cancellation without an
         // error and without a transaction.
         store.PurchaseSucceeded.Raise(test.Bought("session", sdk::BillingPurchase::Refunded));
       },
       PurchaseStatus::Cancelled, "", false},
      {"back in the game before the store answers",
       [](ScriptedBilling&, const auto&) {
         // Plays the player's return to the game while the store has said nothing. The request
         // does not wait on, but ends as deferred.
         sdk::NativeBridge::SendMessage(sdk::ActivityPlugin::kReceiver, "onResume");
       },
       PurchaseStatus::Deferred, "", false},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.name);
    // The store is shared by all cases, so what the previous one left has to be cleared before the
    // counts are checked.
    billing->asked.clear();
    billing->consumeAsked.clear();
    const auto request = std::make_shared<PlayStorePurchaseRequest>(parts);
    EnumeratorResult<PurchaseResult> result;
    Fiber purchase(request->Execute({.Id = "session", .Product = coins}, result));
    StepFrames(1);
    // The session's id travels as the payload, which is what lets the answers below be matched to
    // this purchase.
    ASSERT_THAT(billing->asked, ElementsAre(std::pair(coins->Identifier(), std::string("session"))));
    // The success of another session's purchase ends nothing.
    billing->PurchaseSucceeded.Raise(Bought("another session"));
    StepFrames(2);
    ASSERT_FALSE(purchase.IsTerminated());

    tried.reply(*billing, *this);
    StepUntil([&] { return purchase.IsTerminated(); });
    EXPECT_EQ(result.Value().Status, tried.status);
    EXPECT_EQ(result.Value().Error, tried.error);
    EXPECT_EQ(result.Value().SessionId, "session");
    EXPECT_EQ(result.Value().Transaction.has_value(), tried.status == PurchaseStatus::Succeeded);
    StepFrames(2);
    EXPECT_THAT(billing->consumeAsked, IsEmpty());  // not while the session runs

    // Announces the end of the session, which releases the consumption held until now. Before the
    // goods are given, consuming would destroy the store's only proof of the purchase.
    completed.NotifyAll(*coins, result.Value());
    StepFrames(2);
    EXPECT_THAT(billing->consumeAsked, SizeIs(tried.consumed ? 1 : 0));
    // The test has to answer the consumption as well, otherwise the processor would stay busy and
    // hold up the next case's purchase.
    if (tried.consumed) billing->ConsumePurchaseSucceeded.Raise(Bought("session"));
    StepUntil([&] { return !processor->IsProcessing(); });
    EXPECT_EQ(queue->Count(), 0);
  }

  // A product that is not consumed stays owned.
  const auto vip = Product("vip", "Auto-Renewable Subscription");
  const auto request = std::make_shared<PlayStorePurchaseRequest>(parts);
  EnumeratorResult<PurchaseResult> result;
  Fiber purchase(request->Execute({.Id = "vip session", .Product = vip}, result));
  StepFrames(1);
  // Made by hand, because the helper speaks only of the coins.
  billing->PurchaseSucceeded.Raise({.productId = vip->Identifier(), .developerPayload = "vip session"});
  StepUntil([&] { return purchase.IsTerminated(); });
  EXPECT_EQ(result.Value().Status, PurchaseStatus::Succeeded);
  completed.NotifyAll(*vip, result.Value());
  StepFrames(2);
  EXPECT_EQ(queue->Count(), 0);
  EXPECT_THAT(billing->consumeAsked, IsEmpty());
}

// A consumption and a purchase must not overlap at the store. The first is left unanswered on
// purpose, and the purchase has to stay back until it ends.
TEST_F(PlayStorePurchaseRequestTest, APurchaseWaitsForTheConsumptionThatRuns) {
  queue->Add(std::make_shared<PlayStoreConsumable>(Bought("earlier"), wrapper, active));
  processor->ProcessQueue();
  // The store is asked within the call itself, so the consumption is already running when the
  // purchase starts.
  ASSERT_THAT(billing->consumeAsked, SizeIs(1));

  const auto request = std::make_shared<PlayStorePurchaseRequest>(parts);
  EnumeratorResult<PurchaseResult> result;
  Fiber purchase(request->Execute({.Id = "session", .Product = coins}, result));
  StepFrames(5);
  EXPECT_THAT(billing->asked, IsEmpty());
  billing->ConsumePurchaseSucceeded.Raise(Bought("earlier"));
  StepFrames(5);
  // Now asked, and just once, although it had been waiting for several frames.
  EXPECT_THAT(billing->asked, SizeIs(1));
  EXPECT_EQ(queue->Count(), 0);
}

TEST(ConsumableQueueTest, AFailureSwapsTheEndsAndStopsTheRun) {
  struct Consumable final : IConsumable {
    // Takes the log by reference, so that the order of calls across all consumables ends up in one
    // list.
    Consumable(std::string id, bool succeeds, std::vector<std::string>& log) : id(id), succeeds(succeeds), log(log) {}
    Routine Consume(EnumeratorResult<Result> result) override {
      log.push_back(id);
      result.Set({.Succeeded = succeeds});
      co_return;
    }
    std::string TransactionId() const override { return id; }
    std::string id;
    bool succeeds;
    std::vector<std::string>& log;
  };
  std::vector<std::string> log;
  const auto queue = std::make_shared<ConsumableQueue>();
  const auto processor = std::make_shared<ConsumableQueueProcessor>(*queue);
  auto first = std::make_shared<Consumable>("a", false, log);
  queue->Add(first);
  queue->Add(std::make_shared<Consumable>("b", true, log));
  queue->Add(std::make_shared<Consumable>("c", true, log));
  // Dropped, as its transaction is already queued, which leaves a, b, c. When a fails, the ends
  // change places and the run stops with c, b, a; the second run then works through them in that
  // order. Were the repeat kept, a would appear once more in the log.
  queue->Add(std::make_shared<Consumable>("a", true, log));  // the same transaction again
  processor->ProcessQueue();
  StepFrames(5);
  EXPECT_THAT(log, ElementsAre("a"));
  // The queue still holds this same object, so the change counts for the next run.
  first->succeeds = true;
  processor->ProcessQueue();
  StepFrames(10);
  EXPECT_THAT(log, ElementsAre("a", "c", "b", "a"));
  EXPECT_EQ(queue->Count(), 0);
}

TEST(ProductsTest, TheStoreConfirmsConfiguredProductsAndDropsTheOnesItNoLongerLists) {
  Products products;
  int updates = 0;
  // Counts the announcements, so that an update that changes nothing can be told from one that
  // does.
  const Subscription counting = products.StoreProductsUpdated.Subscribe([&] { ++updates; });
  products.UpdateFromConfig(Catalogue());
  products.UpdateFromStoreInfo({{.ProductIdentifier = Full("coins")}, {.ProductIdentifier = Full("vip")}});
  products.UpdateFromStoreInfo({{.ProductIdentifier = "unknown"}});  // changes nothing
  EXPECT_EQ(updates, 1);
  // The store's list is taken as complete: the coins are missing from it, so they can no longer be
  // found, while VIP takes the new price.
  products.UpdateFromStoreInfo({{.ProductIdentifier = Full("vip"), .FormattedPrice = "$5.49"}});
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(products.GetProductFromIdentifier(Full("coins")), nullptr);
  EXPECT_EQ(products.GetProductFromIdentifier(Full("vip"))->FormattedPrice(), "$5.49");

  // Renamed in the configuration: the old product leaves the catalogue, but stays sold until the store says otherwise.
  IAPConfig renamed = Catalogue();
  renamed.InAppProducts[1].Identifier = "vip2";
  products.UpdateFromConfig(renamed);
  // The coins and the renamed product; the old VIP no longer counts as configured, although the
  // next line still finds it for sale.
  EXPECT_THAT(products.GetConfigDefinedProducts(), SizeIs(2));
  EXPECT_NE(products.GetProductFromIdentifier(Full("vip")), nullptr);
  products.UpdateFromConfig({});  // an empty list keeps what there is
  EXPECT_THAT(products.GetConfigDefinedProducts(), SizeIs(2));
}

TEST(InAppProductTest, IdentifiersPricesAndFallbacks) {
  // The platform's name is cut from the end if it is there, so both forms of the package name lead
  // to the same prefix.
  EXPECT_EQ(InAppProductQuorvelInfo::IdentifierPrefix("a.b.c.google", "google"), "a.b.c.iap.");
  EXPECT_EQ(InAppProductQuorvelInfo::IdentifierPrefix("a.b.c", "google"), "a.b.c.iap.");
  // An empty identifier stays empty and does not turn into a bare prefix, which could be mistaken
  // for a product.
  EXPECT_EQ(InAppProductQuorvelInfo{}.FullIdentifier(), "");
  InAppProduct product({.Identifier = "x",
                        .Title = "Configured",
                        .Price = 19.99,
                        .FormattedPrice = "€19.99",
                        .Amount = 10,
                        .OnSale = InAppProductSaleInfo{.Amount = 15}});
  // During a sale its amount of 15 takes the place of the regular 10.
  EXPECT_EQ(product.Amount(), 15);
  // 19.99 has no exact binary form, so the cents have to be rounded: cutting off the fraction
  // could give 1998.
  EXPECT_EQ(product.GetIntConvertedQuorvelInfoPrice(), 1999);
  // The store's identifier replaces the configured one, but its empty title and missing formatted
  // price fall back to the configuration. Its description is not taken over, and a price that is
  // no number reads as 0.
  product.AddStoreInfo({.ProductIdentifier = "store.x", .Title = "", .Description = "theirs", .Price = "not a price"});
  EXPECT_EQ(product.Identifier(), "store.x");
  EXPECT_EQ(product.Title(), "Configured");
  EXPECT_EQ(product.FormattedPrice(), "€19.99");
  EXPECT_EQ(product.Description(), "");
  EXPECT_EQ(product.GetParsedLocalPrice(), 0);
}

// The engine's own parts over the development store, without the builder's play store.
struct DevelopmentStoreTest : testing::Test {
  DevelopmentStoreTest() {
    products.UpdateFromConfig(Catalogue());
    RunToEnd(store->UpdateStoreProducts(refreshed));
  }
  PurchaseResult Buy() {
    EnumeratorResult<PurchaseResult> result;
    RunToEnd(store->Purchase(products.GetProductFromIdentifier(Full("coins")), result));
    return result.Value();
  }

  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  SaveGame save;
  Products products;
  DevelopmentStore development{products};
  PlatformSpecifics specifics = development.Specifics();
  analytics::ExternalAnalytics external;
  AnalyticsReporter reporter{save.analytics, products, external};
  std::shared_ptr<Purchaser> purchaser = std::make_shared<Purchaser>(*specifics.StoreRequestFactory, reporter);
  std::shared_ptr<ProductUpdater> updater =
      std::make_shared<ProductUpdater>(*specifics.StoreRequestFactory, products, Timeout());
  ActivePurchases active{std::make_shared<LocalStorageJSONObject<CurrentActivePurchases>>(
      PlayerPrefsSignedString(ActivePurchases::kDomain, ActivePurchases::kKey))};
  ActivePurchaseCompletedNotifier completed;
  ActiveSessionId sessionId;
  User user{*save.store};
  // Takes the parts declared above it by reference and is destroyed before them.
  std::shared_ptr<Store> store = std::make_shared<Store>(*specifics.StoreInitializer, *purchaser, *updater, user,
                                                         reporter, active, completed, sessionId);
  EnumeratorResult<Result> refreshed;
};

TEST_F(DevelopmentStoreTest, ConfirmsTheCatalogueAndAnswersWithTheChosenStatus) {
  EXPECT_TRUE(refreshed.Value().Succeeded);
  EXPECT_EQ(products.GetProductFromIdentifier(Full("coins"))->GetParsedLocalPrice(), 0.99);
  const PurchaseResult bought = Buy();
  EXPECT_EQ(bought.Status, PurchaseStatus::Succeeded);
  const auto started = save.analytics.Logged<PurchaseStartedEvent>();
  ASSERT_THAT(started, SizeIs(1));
  EXPECT_NE(*started[0].PurchaseSessionId, bought.SessionId);  // the simulated store makes its own
  const auto succeeded = save.analytics.Logged<PurchaseSucceededEvent>();
  ASSERT_THAT(succeeded, SizeIs(1));
  EXPECT_EQ(*succeeded[0].TransactionId, "");
  // In cents, from the configured 0.99.
  EXPECT_EQ(*succeeded[0].Price, 99);
  EXPECT_TRUE(user.IsPayingUser());

  // The chosen status holds for the purchases that follow, so one store can play several outcomes
  // in turn.
  development.purchaseRequest->SetReturnPurchaseStatus(PurchaseStatus::Cancelled);
  const PurchaseResult cancelled = Buy();
  EXPECT_EQ(cancelled.Status, PurchaseStatus::Cancelled);
  EXPECT_EQ(cancelled.Error, "");
  ASSERT_THAT(save.analytics.Logged<PurchaseCancelledEvent>(), SizeIs(1));
}

TEST_F(DevelopmentStoreTest, ASecondPurchaseWhileOneRunsIsRefusedWithoutAReport) {
  EnumeratorResult<PurchaseResult> first, second;
  // Started but not run to its end, so its session is still open when the second purchase asks.
  Fiber running(store->Purchase(products.GetProductFromIdentifier(Full("coins")), first));
  RunToEnd(store->Purchase(products.GetProductFromIdentifier(Full("coins")), second));
  EXPECT_EQ(second.Value().Status, PurchaseStatus::AnotherPurchaseInProgress);
  EXPECT_EQ(second.Value().Error, Store::kAnotherPurchaseError);
  StepUntil([&] { return running.IsTerminated(); });
  // The refused purchase must not count as started, neither during the first one nor after it.
  EXPECT_THAT(save.analytics.Logged<PurchaseStartedEvent>(), SizeIs(1));
}

TEST_F(DevelopmentStoreTest, AStoreSuccessWithoutAnEntryGivesNothing) {
  DeferredPurchaseScheduler scheduler(*purchaser, *specifics.StoreEventListener, reporter, save.lifeCycle, completed,
                                      active);
  std::vector<PurchaseEventData> ready;
  const Subscription listening =
      scheduler.DeferredPurchaseReady.Subscribe([&](const PurchaseEventData& purchase) { ready.push_back(purchase); });
  save.lifeCycle.BootWasCompleted();
  // The store reports a success, but no entry says that something is owed, so nothing is
  // announced. The same call after the entry has been added is announced.
  development.eventListener->TriggerPurchaseSucceededEvent(*products.GetProductFromIdentifier(Full("coins")));
  EXPECT_THAT(ready, IsEmpty());
  active.Add(Full("coins"));
  development.eventListener->TriggerPurchaseSucceededEvent(*products.GetProductFromIdentifier(Full("coins")));
  EXPECT_THAT(ready, SizeIs(1));
}

TEST_F(DevelopmentStoreTest, AStoppedPurchaseEndsItsSessionButKeepsItsEntry) {
  EnumeratorResult<PurchaseResult> result;
  Fiber running(store->Purchase(products.GetProductFromIdentifier(Full("coins")), result));
  // Stopping earlier would prove nothing: the entry has to be written before the purchase is cut
  // off.
  StepUntil([&] { return active.HasActivePurchase(Full("coins")); });
  running.Terminate();
  // Checked without stepping a frame: ending the fiber must itself close the session and clear its
  // id, or each later purchase would be refused as a second one.
  EXPECT_FALSE(store->IsSessionActive());
  EXPECT_EQ(sessionId.SessionId(), "");
  EXPECT_TRUE(active.HasActivePurchase(Full("coins")));  // the store may yet complete it, and it is then delivered
}

}  // namespace
}  // namespace tobrin::economy
