/*
 * Plays special offers through the real selection, activation, popup and reporting classes, with
 * fakes for the shop, views, products, levels and animator. An offer starts as a JSON string,
 * becomes a feature record, and is scheduled into a FeatureWorld, from which the selector picks
 * it. The popup then runs in a fiber that the tests step frame by frame, raising the view's button
 * signals by hand. Results are read from the logged analytics, the handler's pending purchases and
 * the lists the fakes keep. Time is the world's server time, so cooldowns and expiry happen when a
 * test moves it.
 */
#include <gmock/gmock.h>

#include "boot/fibers/fiber_ctrl.h"
#include "features/offers/special_offer_flow.h"
#include "features/offers/special_offer_view.h"
#include "features/types.h"
#include "fixtures/engine/frames.h"
#include "fixtures/engine/test_content.h"
#include "liveops/feature_world.h"
#include "views/localization/localization_system.h"

namespace tobrin::features {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kNow = liveops::FeatureWorld::kNow;

// The text must hold an object at its top level, because the result of TryMap is dereferenced
// straight away.
Hashtable Meta(const std::string& json) { return *ParseJson(json).TryMap(); }

// A coin offer of 2,000 coins and two boosters, as the schedule would describe it, with parts replaced.
std::string OfferJson(
    std::string_view type = "1", std::string_view coinPrice = "1500", int offerTemplate = 0,
    std::string_view rewards = R"([{"Type": "Coin", "Amount": 2000}, {"Type": "ExtraMoves", "Amount": 2}])",
    std::string_view iapNow = "", std::string_view iapBefore = "") {
  // Doubled braces come out as single ones. The type, template and rewards go in unquoted, as raw
  // JSON, while prices are quoted, so a price such as "abc" still parses and is left for the
  // offer's validation to reject. Type 0 is priced by a store product, 1 by coins, and 2 is free.
  // The arguments follow the order of the placeholders, which differs from that of the parameters.
  return fmt::format(
      R"({{"Overview": {{"SpecialOfferType": {}, "SpecialOfferTemplate": {}, "ShowDismissButton": true,
           "AnalyticsId": "harbour", "NotificationDisplayName": "Harbour Bundle", "TextureURL": "pic/a.png",
           "SideMapButtonTextureURL": ""}},
          "NewPrice": {{"IapPriceNow": "{}", "CoinPriceNow": "{}"}},
          "OldPrice": {{"IapPriceBefore": "{}", "CoinPriceBefore": "2400"}},
          "Discount": {{"PriceReduction": "40"}}, "Timer": {{"ShowLabel": true}}, "BuyNow": {{"ShowLabel": true}},
          "Rewards": {{"AutomaticRewardLayout": true, "OfferEntryRewardConfig": {}}}}})",
      type, offerTemplate, iapNow, coinPrice, iapBefore, rewards);
}

// By default the offer opened 100 seconds before kNow and ends 86,400 seconds, one day, after it.
liveops::FeaturePtr OfferRecord(std::string id, const std::string& json, int start = kNow - 100,
                                int end = kNow + 86400) {
  auto record = liveops::Record(std::move(id), "special-offer", start, end, 0, 0, 6);
  record->MetaData = Meta(json);
  return record;
}

// Has no products until Sell adds one, so a test decides which store identifiers can be resolved.
class NoProducts final : public economy::IProducts {
 public:
  // Reports the store as ready even with an empty list, so a missing price comes from an unknown
  // identifier and not from a store still loading.
  bool HasStoreReadyProducts() const override { return true; }
  void UpdateFromStoreInfo(const std::vector<economy::ProductStoreInfo>&) override {}
  void UpdateFromConfig(const economy::IAPConfig&) override {}
  // Compares whole identifiers and returns the first match, or null when none was sold under that
  // name.
  std::shared_ptr<economy::InAppProduct> GetProductFromIdentifier(std::string_view identifier) const override {
    const auto found =
        std::ranges::find_if(known, [&](const auto& product) { return product->Identifier() == identifier; });
    return found == known.end() ? nullptr : *found;
  }
  std::vector<std::shared_ptr<economy::InAppProduct>> GetConfigDefinedProducts() const override { return known; }
  // The suffix serves as the full identifier here, and the price is kept as the formatted text an
  // offer shows.
  void Sell(std::string suffix, std::string price) {
    auto product = std::make_shared<economy::InAppProduct>(
        economy::InAppProductQuorvelInfo{.Identifier = suffix, .FormattedPrice = price});
    known.push_back(product);
  }
  std::vector<std::shared_ptr<economy::InAppProduct>> known;
};

// Level numbers are one above their index: the default index 10 is level 11, well over the minimum
// level of 7 that the fixture configures.
struct FakeLevels final : progression::IMainLevels {
  int GetFarthestUnlockedLevelIndex() const override { return unlocked; }
  int GetHumanNumberFromLevelIndex(int index) const override { return index + 1; }
  int unlocked = 10;
};

// The shop: a coin or store purchase that completes `answer` frames later, when told to, with the game items put
// into the completed purchases; the distribution hands them to the receivers.
class FakeShop final : public economy::IShop {
 public:
  // Keeps a reference, so the registry has to outlive the shop; the fixture declares it first for
  // that reason.
  explicit FakeShop(economy::ISupportedGameItemsRegistry& registry) : registry(registry) {}
  void Purchase(economy::PurchaseDTO purchase, std::string tag, std::function<void()> done) override {
    // A refused purchase returns without calling `done`, so the caller hears nothing about it.
    if (running) return;
    running = true;
    // Logged as tag, identifier and coin price. A purchase without a store identifier shows two
    // spaces in a row, as in "specialOffer  1500".
    purchases.push_back(tag + " " + purchase.iapIdentifier + " " + std::to_string(purchase.coinPrice));
    // The lambda captures nothing and takes its state as parameters, because a coroutine keeps its
    // parameters in its frame, while captures would die with the temporary lambda. The shop itself
    // is held by a plain pointer and must still exist when the routine resumes.
    FiberCtrl::Pool().Run([](FakeShop* self, economy::PurchaseDTO bought, std::function<void()> then) -> Routine {
      // Leaves a frame in which the purchase is running, so that tests can click or close the view
      // meanwhile.
      co_yield kNextFrame;
      // Success and failure both end in the callback; the difference is whether items were added
      // first. `running` is cleared before the callback, so that the callback could start another
      // purchase.
      if (self->succeed) self->completed.push_back(bought.gameItems);
      self->running = false;
      then();
    }(this, std::move(purchase), std::move(done)));
  }
  void DistributeCompletedPurchases() override {
    // Takes the list over before handing anything out, so a purchase completed by a receiver would
    // join the next distribution instead of changing the list being walked.
    const auto all = std::move(completed);
    completed.clear();
    for (const auto& items : all) registry.GiveItems(items, {});
  }

  economy::ISupportedGameItemsRegistry& registry;
  std::vector<std::vector<economy::GameItem>> completed;
  std::vector<std::string> purchases;
  // Read when the purchase finishes, not when it starts, so it must keep its value until the
  // frames have been stepped.
  bool succeed = true;
  bool running = false;
};

// Keeps what the controller sets, so tests can compare texts and flags without drawing anything.
// The button signals and the closing state come from the bases.
class FakeOfferView final : public views::UIView, public ISpecialOfferView {
 public:
  static void Describe(TypeBuilder<FakeOfferView>& type) { type.Base<views::UIView>(); }
  views::UIView& AsView() override { return *this; }
  void SetTexture(std::shared_ptr<Texture>) override {}
  void SetTimeLeft(const std::string& text) override { timeLeft = text; }
  // Notes the call and not the layout, which is null when it comes from FakeViews.
  void SetRewardContent(Ref<IRewardLayout>) override { rewardLayout = true; }
  void SetVisibilityOnDismissButton(bool visible) override { dismissVisible = visible; }
  void SetupNewPrice(const LabelConfigDTO& config) override { newPrice = config; }
  void SetupOldPrice(const LabelConfigDTO& config) override { oldPrice = config; }
  // Keeps the first of the two labels; the second is dropped.
  void SetupReductionLabels(const LabelConfigDTO& first, const LabelConfigDTO&) override { reduction = first; }
  void SetupBuyNow(const LabelConfigDTO& config) override { buyNow = config; }
  void SetupTimer(const LabelConfigDTO& config) override { timer = config; }
  // Never calls the function it is given, so `timeLeft` changes through SetTimeLeft alone.
  void StartTimeLeftUpdates(std::function<std::string()>) override {}

  std::string timeLeft;
  bool rewardLayout = false, dismissVisible = false;
  LabelConfigDTO newPrice, oldPrice, reduction, buyNow, timer;
};

// Fills three roles at once, which is why the fixture passes the same object twice to the
// controller factory and the tests hand it to Run as well.
class FakeViews final : public ISpecialOfferViewFactory, public IRewardLayoutCreator, public views::IViewPresenter {
 public:
  ISpecialOfferView& CreateView(const ISpecialOffer&, int) override {
    // Holding a Ref here lets a test go on inspecting a view after the flow has closed it.
    views.push_back(
        TestContent::Install().AddTemplate("FakeOffer", "FakeOfferView: {}\n")->Instantiate<FakeOfferView>());
    return *views.back();
  }
  Ref<IRewardLayout> Create(const std::vector<economy::ItemAmount>&) override { return nullptr; }
  views::UIViewState Present(const Ref<views::UIView>&, views::ViewParameters) override {
    ++presented;
    return {};
  }
  // Needs at least one created view; step the popup's fiber until the view exists before calling
  // this.
  FakeOfferView& Last() { return *views.back(); }

  std::vector<Ref<FakeOfferView>> views;
  int presented = 0;
};

// A layout template that records what the creator asks of it.
class FakeLayout final : public Component, public IRewardLayout {
 public:
  static void Describe(TypeBuilder<FakeLayout>& type) { type.Base<Component>(); }
  void DoLayout(const std::vector<economy::ItemAmount>& rewards, const IRewardInformationProvider&) override {
    laidOut = rewards.size();
  }
  void SetupGrid(int value) override { columns = value; }

  std::string kind;
  // Stays 0 unless SetupGrid is called, which is how the coins-only layout shows that it was given
  // no grid.
  int columns = 0;
  size_t laidOut = 0;
};

// Labels each layout with the method that made it, so a test can tell which one the creator chose.
class FakeTemplates final : public ITemplateAssetFactory {
 public:
  Ref<IRewardLayout> CreateRewardLayoutBoostersAndCoins() const override { return Layout("BoostersAndCoins"); }
  Ref<IRewardLayout> CreateRewardLayoutBoostersOnly() const override { return Layout("BoostersOnly"); }
  Ref<IRewardLayout> CreateRewardLayoutCoinsOnly() const override { return Layout("CoinsOnly"); }
  Ref<IRewardLayout> CreateRewardLayoutFeatureSpecificItemsOnly() const override { return Layout("FeatureSpecific"); }
  // The three view templates give null, as the layout creator's test looks at reward layouts
  // alone.
  Ref<SpecialOfferRewardView> CreateSpecialOfferRewardView() const override { return nullptr; }
  Ref<SpecialOfferView> CreateSpecialOfferPricePositionOnBuyButtonView() const override { return nullptr; }
  Ref<SpecialOfferView> CreateSpecialOfferPricePositionToTheRightView() const override { return nullptr; }

  // Mutable because the interface's methods are const, yet each layout made has to be recorded.
  mutable std::vector<Ref<FakeLayout>> made;

 private:
  Ref<IRewardLayout> Layout(std::string kind) const {
    const Ref<FakeLayout> layout =
        TestContent::Install().AddTemplate("FakeLayout", "FakeLayout: {}\n")->Instantiate<FakeLayout>();
    layout->kind = std::move(kind);
    made.push_back(layout);
    return layout;
  }
};

// Finishes without yielding a frame, so claiming adds no waiting, and notes how many rewards each
// call was given.
class CountingAnimator final : public shop::Rewards::IRewardAnimator {
 public:
  Routine AnimateClaimingRewards(std::vector<economy::ItemAmount> rewards) override {
    animated.push_back(rewards.size());
    co_return;
  }
  std::vector<size_t> animated;
};

// Builds the real offer classes around the fakes. Members are initialised in the order they are
// declared, and many take earlier ones as arguments, so moving a line can hand an object something
// not yet constructed. The cooldown, reporter and activation are single shared instances, so what
// a test does through them is seen by the selector and the controllers too.
struct SpecialOffersTest : testing::Test {
  // Runs once for the suite, since the type registry is global and outlives the single tests; the
  // fakes are added because they are instantiated from templates.
  static void SetUpTestSuite() {
    liveops::RegisterFeatureTestTypes();
    RegisterFeaturesTypes(TypeRegistry::Global());
    TypeRegistry::Global().Add<FakeOfferView>();
    TypeRegistry::Global().Add<FakeLayout>();
    views::LocalizationSystemBuilder::Build({});
  }

  // The body runs after all members are built, so the getters were handed out before the
  // configuration had its values. The cooldown is one day in seconds.
  SpecialOffersTest() {
    configuration.SetConfig(SpecialOffersConfig{.GlobalCooldown = 86400, .MinimumLevel = 7});
    world.manager->RegisterFeatureHandler(handler);
    // Makes the registry accept the special-offer item that ends each offer's purchase, which is
    // how a delivery finds its way back to the offer.
    registry.RegisterSupportedGameItems(std::make_shared<SpecialOffersSupportedGameItems>(handler, *world.game.store));
  }

  void Schedule(liveops::FeatureList offers) { world.Apply(std::move(offers)); }
  std::shared_ptr<SpecialOffer> Offer(std::string id) { return factory->Create(std::move(id)); }
  // Refers to the handler's own state, so a pending purchase added here is what the selector sees
  // next.
  SpecialOfferCustomData& TypeData() { return *handler->TypeData(); }

  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  liveops::FeatureWorld world;
  FakeConfiguration configuration;
  std::shared_ptr<SpecialOffersHandler> handler =
      std::make_shared<SpecialOffersHandler>(*world.manager, ConfigGetter<SpecialOffersConfig>(configuration));
  NoProducts products;
  SpecialOffersRewardInformationProvider rewardInformation;
  FakeLevels levels;
  std::shared_ptr<SpecialOfferFactory> factory =
      std::make_shared<SpecialOfferFactory>(*world.manager, handler, products, rewardInformation);
  std::shared_ptr<AvailableSpecialOffers> available =
      std::make_shared<AvailableSpecialOffers>(*world.manager, handler, factory);
  // One instance goes to the reporter, the selector and the controllers, so a Reset from any side
  // holds for all three.
  std::shared_ptr<SpecialOffersGlobalCoolDown> coolDown =
      std::make_shared<SpecialOffersGlobalCoolDown>(*world.manager, handler);
  std::shared_ptr<AnalyticsReporter> reporter =
      std::make_shared<AnalyticsReporter>(world.game.analytics, *world.manager, coolDown);
  std::shared_ptr<OfferActivation> activation = std::make_shared<OfferActivation>(*world.manager, handler, reporter);
  std::shared_ptr<SpecialOfferSelector> selector =
      std::make_shared<SpecialOfferSelector>(available, coolDown, reporter, std::make_shared<SpecialOffersSorter>(),
                                             levels, ConfigGetter<SpecialOffersConfig>(configuration));
  // Declared ahead of the shop, whose initialiser takes a reference to it.
  economy::SupportedGameItemsRegistry registry{world.game.analytics};
  FakeShop shop{registry};
  std::shared_ptr<FakeViews> views = std::make_shared<FakeViews>();
  std::shared_ptr<CountingAnimator> animator = std::make_shared<CountingAnimator>();
  std::shared_ptr<SpecialOfferControllerFactory> controllers =
      std::make_shared<SpecialOfferControllerFactory>(views, coolDown, reporter, views, shop, animator, activation);
  // DeferredPurchases wraps the same shop, which lets a run pick up purchases completed outside
  // its own view.
  std::shared_ptr<SpecialOfferPopupController> popup = std::make_shared<SpecialOfferPopupController>(
      selector, controllers, activation, std::make_shared<DeferredPurchases>(shop));
};

TEST_F(SpecialOffersTest, TheHandlerUpgradesMergesAndNamesItsPictures) {
  const Hashtable meta = Meta(R"({"a": 1})");
  for (const int from : {0, 1, 2, 4, 5}) {
    ASSERT_TRUE(handler->UpgradeMetaData(meta, from, from + 1).has_value()) << from;
  }
  // Version 3 yields an empty result, unlike version 6, which throws.
  EXPECT_FALSE(handler->UpgradeMetaData(meta, 3, 4).has_value());
  EXPECT_THROW(handler->UpgradeMetaData(meta, 6, 7), InvalidOperationError);

  SpecialOfferCustomData device, cloud, merged;
  device.GlobalCooldownTimestamp = 1000;
  cloud.GlobalCooldownTimestamp = 900;
  device.PendingPurchases = {};  // consumed here
  cloud.PendingPurchases = {"a"};
  // The later cooldown wins, 1000 over 900, but pending purchases are not united: the device's
  // empty list beats the cloud's "a".
  handler->MergeFeatureTypeState(merged, &device, &cloud);
  EXPECT_EQ(merged.GlobalCooldownTimestamp, 1000);
  EXPECT_THAT(merged.PendingPurchases, IsEmpty());  // a consumed entry does not come back
  SpecialOfferCustomData fresh;
  // With no device state at all, the cloud's list is taken over.
  handler->MergeFeatureTypeState(fresh, nullptr, &cloud);
  EXPECT_THAT(fresh.PendingPurchases, ElementsAre("a"));

  SpecialOfferInstanceCustomData shownDevice, shownCloud, shown;
  shownCloud.DidShowTimeStamp = 1200;
  // The device copy was never given a show time, so the cloud's 1200 has to survive the merge.
  handler->MergeFeatureInstanceStates(shown, &shownDevice, &shownCloud);
  EXPECT_EQ(shown.DidShowTimeStamp, 1200);

  EXPECT_THAT(handler->GetUrlsToCache(*OfferRecord("o", OfferJson())), ElementsAre("pic/a.png"));
  const auto instance = liveops::ActivatedFeatureInstanceData(
      std::make_shared<SpecialOfferInstanceCustomData>(),
      std::make_shared<liveops::FeatureInstanceActivationData>(OfferRecord("o", OfferJson()), kNow));
  using namespace std::chrono_literals;
  // Whole units are cut off, not rounded: 90 minutes is 1 hour. Below an hour the text turns to
  // minutes, and above a day it still counts hours.
  EXPECT_EQ(handler->GetNotificationText(90min, instance), "The Harbour Bundle will expire in 1 hours!");
  EXPECT_EQ(handler->GetNotificationText(45min, instance), "The Harbour Bundle will expire in 45 minutes!");
  EXPECT_EQ(handler->GetNotificationText(26h, instance), "The Harbour Bundle will expire in 26 hours!");
}

// Covers prices that are no number or negative, an unknown template, a reward without a layout,
// and store identifiers that no product answers to.
TEST_F(SpecialOffersTest, AnOfferThatWouldFailOnceShownIsInvalid) {
  products.Sell("offerstarter", "€1.99");
  const struct {
    std::string json;
    std::string validation;
  } cases[] = {
      {OfferJson(), ""},
      {OfferJson("1", "abc"), "CoinPriceIsNotANumber"},
      {OfferJson("1", "-500"), "CoinPriceIsNotANumber"},
      {OfferJson("1", "1500", 7), "TemplateNotSupported"},
      {OfferJson("1", "1500", 0, R"([{"Type": "Life", "Amount": 1}])"), "RewardCombinationNotSupported"},
      {OfferJson("0", "", 1, R"([{"Type": "Coin", "Amount": 2000}])", "nothing", "nothing"),
       "NewPriceIsNull_OldPriceIsNull"},
      {OfferJson("0", "", 1, R"([{"Type": "Coin", "Amount": 2000}])", "offerstarter", ""), ""},
      {OfferJson("2", "", 0), ""},
  };
  liveops::FeatureList records;
  // A record's id is its row, so "o1" below is the offer priced "abc" and "o6" the one sold
  // through the store.
  for (size_t index = 0; index < std::size(cases); ++index) {
    records.push_back(OfferRecord("o" + std::to_string(index), cases[index].json));
  }
  Schedule(records);
  for (size_t index = 0; index < std::size(cases); ++index) {
    // Several reasons are joined by an underscore, as when both the new and the old store price
    // are missing.
    EXPECT_EQ(Offer("o" + std::to_string(index))->GetValidationInfo(), cases[index].validation) << index;
  }
  EXPECT_EQ(Offer("o0")->GetCommaSeparatedRewardList(), "2000xCoin,2xExtraMoves");
  // This is the failure that validation foresees: reading the price of an offer it rejects throws.
  EXPECT_THROW(Offer("o1")->GetCoinPriceNow(), FormatError);
  EXPECT_EQ(Offer("o0")->GetPriceBefore(), "2400");
  EXPECT_EQ(Offer("o6")->GetPriceNow(), "€1.99");
  // The last item is the offer's own id with amount 0. It gives the player nothing but tells the
  // receiver which offer was bought.
  EXPECT_THAT(Offer("o0")->GetRewardsAsGameItems().back(),
              (economy::GameItem{.ItemType = "special-offer", .ItemId = "o0", .Amount = 0}));
  // The three rows with an empty validation text: o0, o6 and o7.
  EXPECT_EQ(available->GetValidOffers().size(), 3U);
}

// Two rewards with a grid get two columns, four or five get three. Unlimited lives and a ticket
// count as boosters, and two coin entries still make a coins-only layout.
TEST_F(SpecialOffersTest, TheRewardsChooseTheLayoutAndItsColumnsAndNoLayoutShowsOnlyLives) {
  using Rewards = std::vector<economy::ItemAmount>;
  const auto item = [](std::string id, int amount) {
    return economy::ItemAmount{.ItemId = std::move(id), .Amount = amount};
  };
  const struct {
    Rewards rewards;
    std::string kind;
    int columns;  // 0: the coins-only layout has no grid to set
  } cases[] = {
      {{item("Coin", 500), item("ExtraMoves", 3)}, "BoostersAndCoins", 2},
      {{item("Coin", 500), item("ExtraMoves", 1), item("PowerPieces", 1), item("ColorDestroyer", 1)},
       "BoostersAndCoins",
       3},
      {{item("ExtraMoves", 1), item("PowerPieces", 1), item("ColorDestroyer", 1), item("RadiusDestroyer", 1),
        item("PiecePainter", 1)},
       "BoostersOnly",
       3},
      {{item("UnlimitedLives", 3600), item("TicketGold", 1)}, "BoostersOnly", 2},
      {{item("Coin", 500), item("Coin", 100)}, "CoinsOnly", 0},
  };
  const auto templates = std::make_shared<FakeTemplates>();
  RewardLayoutCreator creator(rewardInformation, templates);
  for (const auto& each : cases) {
    // The result is not needed, because FakeTemplates keeps the layout and the checks read it from
    // there.
    creator.Create(each.rewards);
    const FakeLayout& layout = *templates->made.back();
    EXPECT_EQ(layout.kind, each.kind) << each.rewards.size();
    EXPECT_EQ(layout.columns, each.columns) << each.kind;
    EXPECT_EQ(layout.laidOut, each.rewards.size());
  }
  // The first coin entry is shown, not the sum: 500 and 100 give x500.
  EXPECT_EQ(rewardInformation.GetFormattedCoinsAmount({item("ExtraMoves", 2), item("Coin", 500), item("Coin", 100)}),
            "x500");
  EXPECT_THROW(creator.Create({item("Life", 5)}), InvalidOperationError);
  // The throw came before any template was asked for, so the count still equals the number of
  // cases.
  EXPECT_EQ(templates->made.size(), std::size(cases));
}

TEST_F(SpecialOffersTest, TheSelectorPrefersPendingThenNewThenTheLeastRecentlyShownOutsideTheCooldown) {
  levels.unlocked = 3;  // level 4: below the minimum
  Schedule(
      {OfferRecord("free", OfferJson("2", "")), OfferRecord("coins", OfferJson()), OfferRecord("later", OfferJson())});
  EXPECT_EQ(selector->GetOffer(), nullptr);
  // Being below the minimum level is not reported as a lack of offers.
  EXPECT_THAT(world.game.analytics.Logged<SpecialOfferSelectorNoOfferAvailableEvent>(), IsEmpty());
  // A pending purchase is chosen even below the minimum level, since it is already paid for.
  TypeData().AddPendingPurchase("later");
  EXPECT_EQ(selector->GetOffer()->FeatureInstanceId(), "later");
  // Without this "later" would stay first in every selection that follows.
  TypeData().RemovePendingPurchase("later");

  // Index 6 is level 7, so the minimum itself is high enough.
  levels.unlocked = 6;
  const auto first = selector->GetOffer();
  EXPECT_EQ(first->FeatureInstanceId(), "coins");  // a paid offer before a free one
  // These three calls put "coins" in the state of an offer just shown: activated, stamped with a
  // show time, and with the global cooldown running.
  activation->EnsureOfferIsActivated(*first);
  first->SetLastShowingTimeStamp();
  // Reset starts the cooldown anew from the current server time; it does not lift it.
  coolDown->Reset();
  EXPECT_TRUE(coolDown->IsCoolingDown());
  EXPECT_EQ(selector->GetOffer()->FeatureInstanceId(), "later");  // new ones ignore the cooldown
  // With all three activated none counts as new, so the running cooldown now holds everything
  // back.
  for (const auto& offer : available->GetValidOffers()) activation->EnsureOfferIsActivated(*offer);
  EXPECT_EQ(selector->GetOffer(), nullptr);
  EXPECT_EQ(selector->GetOffer(), nullptr);
  const auto noOffer = world.game.analytics.Logged<SpecialOfferSelectorNoOfferAvailableEvent>();
  ASSERT_EQ(noOffer.size(), 1U);  // the same situation twice is logged once
  // One part each for the cooldown, for offers that could still be activated, and for those
  // already activated.
  EXPECT_EQ(*noOffer[0].NoOfferAvailableReason, "coolDown,no activatableOffer,activatedOffer");
  EXPECT_EQ(*noOffer[0].AllOffersActivationState, "activated,activated,activated");

  // One second past the 86,400 of the cooldown started at kNow.
  world.manager->SetServerTime(kNow + 86401);
  const auto next = selector->GetOffer();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->FeatureInstanceId(), "coins");  // the two never shown have the smaller time stamp
}

TEST_F(SpecialOffersTest, ABoughtOfferIsAcknowledgedOnceAndEndsACancelledOneStaysOpen) {
  Schedule({OfferRecord("coins", OfferJson())});
  Fiber fiber;
  fiber.Start(popup->Run(views));
  // Gives the run time to select the offer, activate it and present its view.
  StepFrames(2);
  ASSERT_EQ(views->views.size(), 1U);
  FakeOfferView& view = views->Last();
  EXPECT_EQ(views->presented, 1);
  EXPECT_EQ(view.newPrice.text, "1500");
  EXPECT_EQ(view.oldPrice.text, "2400");
  EXPECT_EQ(view.reduction.text, "40%");
  EXPECT_EQ(view.buyNow.text, "Buy Now");
  EXPECT_TRUE(view.rewardLayout);
  // Showing the offer is enough to activate it; nothing has been bought yet.
  EXPECT_TRUE(Offer("coins")->IsActivated());

  shop.succeed = false;
  view.OnAcceptButtonClicked.Raise();
  view.OnAcceptButtonClicked.Raise();   // the shop ignores a second purchase while one runs
  view.OnDismissButtonClicked.Raise();  // nor does the view close meanwhile
  // More frames than the one a purchase takes, so the failed purchase has reported back by now.
  StepFrames(3);
  EXPECT_FALSE(view.IsClosing());
  EXPECT_EQ(shop.purchases.size(), 1U);
  // Both clicks report a start, but there is one abort, because the refused purchase never calls
  // back.
  EXPECT_EQ(world.game.analytics.Logged<SpecialOfferBuyStartedEvent>().size(), 2U);
  EXPECT_EQ(world.game.analytics.Logged<SpecialOfferBuyAbortedEvent>().size(), 1U);

  shop.succeed = true;
  view.OnAcceptButtonClicked.Raise();
  // After a successful purchase the run ends by itself, with no dismissal needed.
  StepUntil([&] { return fiber.IsTerminated(); });
  EXPECT_TRUE(view.IsClosing());
  EXPECT_THAT(shop.purchases, ElementsAre("specialOffer  1500", "specialOffer  1500"));
  const auto bought = world.game.analytics.Logged<SpecialOfferBuyPurchasedEvent>();
  ASSERT_EQ(bought.size(), 1U);
  // Not deferred, since the view that started the purchase was still waiting for it.
  EXPECT_FALSE(*bought[0].DeferredPurchase);
  EXPECT_THAT(TypeData().PendingPurchases, IsEmpty());
  // The coins and the boosters; the amount-0 item that marks the offer is not animated.
  EXPECT_THAT(animator->animated, ElementsAre(2U));
  EXPECT_FALSE(Offer("coins")->IsActivated());
  const auto ended = world.game.analytics.Logged<SpecialOfferDeactivatedEvent>();
  ASSERT_EQ(ended.size(), 1U);
  EXPECT_EQ(*ended[0].DeactivationReason, "RewardGiven");
}

TEST_F(SpecialOffersTest, APurchaseDeliveredWhileNoViewWaitedIsAcknowledgedAtTheNextRun) {
  Schedule({OfferRecord("coins", OfferJson())});
  Fiber fiber;
  fiber.Start(popup->Run(views));
  StepFrames(2);
  views->Last().OnAcceptButtonClicked.Raise();
  // Closed before any frame is stepped, so the shop's answer finds no view waiting.
  views->Last().Close(0);  // the view goes another way while the purchase runs
  StepUntil([&] { return fiber.IsTerminated(); });
  // Lets the shop's routine and the delivery finish even if the popup's run ended first.
  StepFrames(2);
  EXPECT_THAT(TypeData().PendingPurchases, ElementsAre("coins"));  // waits for the next automatic run
  EXPECT_TRUE(Offer("coins")->IsActivated());

  levels.unlocked = 0;  // neither the level nor the cooldown holds it back
  fiber.Start(popup->Run(views));
  StepUntil([&] { return fiber.IsTerminated(); });
  // The deferred purchase gets a second view of its own for the acknowledgement.
  ASSERT_EQ(views->views.size(), 2U);
  const auto bought = world.game.analytics.Logged<SpecialOfferBuyPurchasedEvent>();
  ASSERT_EQ(bought.size(), 1U);
  EXPECT_TRUE(*bought[0].DeferredPurchase);
  EXPECT_THAT(TypeData().PendingPurchases, IsEmpty());
  EXPECT_FALSE(Offer("coins")->IsActivated());
}

TEST_F(SpecialOffersTest, TheEventsTellEachStepOfAnOfferAndTheSameEmptySelectionOnce) {
  // Fetches the log afresh on each call, so later checks see events added since.
  const auto noOffers = [&] { return world.game.analytics.Logged<SpecialOfferSelectorNoOfferAvailableEvent>(); };
  // Nothing listed: the lists are left out, and the same reason is not told twice, even once the clock has moved.
  EXPECT_EQ(selector->GetOffer(), nullptr);
  // The clock stays here, which is why the cooldown checked further down begins at kNow + 60.
  world.manager->SetServerTime(kNow + 60);
  EXPECT_EQ(selector->GetOffer(), nullptr);
  ASSERT_EQ(noOffers().size(), 1U);
  EXPECT_EQ(*noOffers()[0].NoOfferAvailableReason, "no cooldown,no activatableOffer,no activatedOffer");
  EXPECT_FALSE(noOffers()[0].AllOffersNames.has_value());
  EXPECT_FALSE(noOffers()[0].AllOffersLastShowingTimeStamp.has_value());

  // A free offer, taken: the purchase events name its kind, no product and no price.
  Schedule({OfferRecord("gift", OfferJson("2", "", 0, R"([{"Type": "PowerPieces", "Amount": 3}])"), kNow - 100,
                        kNow + 600)});
  Fiber fiber;
  fiber.Start(popup->Run(views));
  StepFrames(2);
  const auto activated = world.game.analytics.Logged<SpecialOfferActivatedEvent>();
  // The earlier empty selections activated nothing, so this is the first such event.
  ASSERT_EQ(activated.size(), 1U);
  EXPECT_EQ(*activated[0].FeatureInstanceId, "gift");
  EXPECT_EQ(*activated[0].SpecialOfferType, "special-offer");
  EXPECT_EQ(*activated[0].AnalyticsId, "harbour");
  EXPECT_EQ(*activated[0].Location, "MapIdle");
  const auto started = world.game.analytics.Logged<SpecialOfferFlowStartedEvent>();
  ASSERT_EQ(started.size(), 1U);
  EXPECT_EQ(*started[0].FlowStartedReason, "Automatic");
  // The showing began the cooldown.
  EXPECT_EQ(*started[0].GlobalCooldownTimestamp, DateTime::FromUnixSeconds(kNow + 60));
  EXPECT_EQ(views->Last().buyNow.text, "FREE");
  views->Last().OnAcceptButtonClicked.Raise();
  StepUntil([&] { return fiber.IsTerminated(); });
  const auto buying = world.game.analytics.Logged<SpecialOfferBuyStartedEvent>();
  ASSERT_EQ(buying.size(), 1U);
  EXPECT_EQ(*buying[0].PurchaseType, "Free");
  EXPECT_EQ(*buying[0].IAPIdentifier, "");
  EXPECT_EQ(*buying[0].CoinPrice, 0);
  EXPECT_EQ(*buying[0].OfferIndex, 0);
  EXPECT_EQ(*buying[0].Rewards, "3xPowerPieces");
  EXPECT_THAT(shop.purchases, ElementsAre("specialOffer  0"));
  const auto bought = world.game.analytics.Logged<SpecialOfferBuyPurchasedEvent>();
  ASSERT_EQ(bought.size(), 1U);
  EXPECT_FALSE(*bought[0].DeferredPurchase);

  // Another one runs out unbought: its end is told without its name or place.
  Schedule({OfferRecord("late", OfferJson(), kNow - 100, kNow + 600)});
  // The fiber has terminated and can be started again. The cooldown from the gift is still
  // running, but a new offer is not held back by it.
  fiber.Start(popup->Run(views));
  StepFrames(2);
  // Dismissing ends the run but not the offer, which stays activated until it expires.
  views->Last().OnDismissButtonClicked.Raise();
  StepUntil([&] { return fiber.IsTerminated(); });
  // The offer ended at kNow + 600; the next run notices this and reports the end.
  world.manager->SetServerTime(kNow + 700);
  fiber.Start(popup->Run(views));
  StepUntil([&] { return fiber.IsTerminated(); });
  const auto ended = world.game.analytics.Logged<SpecialOfferDeactivatedEvent>();
  // The first of the two is the gift, which ended when it was taken.
  ASSERT_EQ(ended.size(), 2U);
  EXPECT_EQ(*ended[1].FeatureInstanceId, "late");
  EXPECT_EQ(*ended[1].AnalyticsId, "");
  EXPECT_EQ(*ended[1].Location, "");
  EXPECT_EQ(*ended[1].DeactivationReason, "Expiration");
}

TEST_F(SpecialOffersTest, AStorePurchaseConfirmedWhileTheOfferStillWaitsEndsItInsteadOfSellingItAgain) {
  Schedule({OfferRecord("starter", OfferJson("0", "", 0, R"([{"Type": "Coin", "Amount": 2000}])", "offerstarter"))});
  // Selling after scheduling is early enough, as the product is there before the popup first runs.
  products.Sell("offerstarter", "€1.99");
  Fiber fiber;
  fiber.Start(popup->Run(views));
  StepFrames(2);
  ASSERT_EQ(views->views.size(), 1U);
  shop.succeed = false;  // the store's sheet closes without an answer
  views->Last().OnAcceptButtonClicked.Raise();
  StepFrames(3);
  // A store purchase without an answer counts as aborted, and the offer stays open for another
  // try.
  EXPECT_FALSE(views->Last().IsClosing());
  EXPECT_EQ(world.game.analytics.Logged<SpecialOfferBuyAbortedEvent>().size(), 1U);

  // The answer comes: the purchase reaches the shop's completed purchases with the items it started with.
  shop.completed.push_back(Offer("starter")->GetRewardsAsGameItems());
  // Nobody clicks here: the waiting run finds the completed purchase itself and closes the view.
  StepUntil([&] { return fiber.IsTerminated(); });
  EXPECT_TRUE(views->Last().IsClosing());
  // Still the one purchase from the click, so the late answer did not start a second.
  EXPECT_EQ(shop.purchases.size(), 1U);
  const auto bought = world.game.analytics.Logged<SpecialOfferBuyPurchasedEvent>();
  ASSERT_EQ(bought.size(), 1U);
  // Deferred although the view was open, because its own attempt had already been reported as
  // aborted.
  EXPECT_TRUE(*bought[0].DeferredPurchase);
  EXPECT_THAT(TypeData().PendingPurchases, IsEmpty());
  EXPECT_FALSE(Offer("starter")->IsActivated());
}

}  // namespace
}  // namespace tobrin::features
