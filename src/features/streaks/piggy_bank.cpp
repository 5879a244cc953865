/*
 * Keeps a jar of coins that fills as levels are played and boosters are used, and that is emptied
 * for free at certain levels or by a purchase. The provider turns game events into its LevelPlayed
 * and InGameBoosterUsed signals; the manager answers them by adding coins to the saved state. That
 * state is shared through the provider, and each change to it is followed by a save. Collecting
 * begins only when the feature has started and its tutorial has been shown. Claims hand the coins
 * or offer items back to the provider, which puts them into the inventory.
 */
#include "features/streaks/piggy_bank.h"

#include <algorithm>

#include "base/type_builder.h"
#include "features/streaks/piggy_bank_map.h"
#include "features/streaks/piggy_bank_views.h"
#include "puzzle/game_events.h"
#include "puzzle/level/start_booster_type.h"
#include "views/animation/transition_animation.h"

namespace tobrin::features {

void PiggyBankConfig::Describe(TypeBuilder<PiggyBankConfig>& type) {
  using T = PiggyBankConfig;
  type.FullName("QuorvelModules.PuzzleGame.PiggyBank.PiggyBankConfig")
      .Mark(ConfigProvider{"PiggyBankConfig"})
      .Json("Enabled", &T::Enabled)
      .Json("LevelRequired", &T::LevelRequired)
      .Json("CoinsPerLevel", &T::CoinsPerLevel)
      .Json("CoinsPerBooster", &T::CoinsPerBooster)
      .Json("CoinsRequiredForPaidOpening", &T::CoinsRequiredForPaidOpening)
      .Json("InitialCapacity", &T::InitialCapacity)
      .Json("CapacityIncrease", &T::CapacityIncrease)
      .Json("MaximumCapacity", &T::MaximumCapacity)
      .Json("InitialInterval", &T::InitialInterval)
      .Json("Interval", &T::Interval)
      .Json("OfferItems", &T::OfferItems);
}

// The short keys name the values in the saved state, so renaming one would leave a player's stored
// value unread.
void PiggyBankPersistableState::Describe(TypeBuilder<PiggyBankPersistableState>& type) {
  using T = PiggyBankPersistableState;
  type.FullName("QuorvelModules.PuzzleGame.PiggyBank.PiggyBankPersistableState")
      .Base<playerdata::IPersistableState>()
      .Mark(playerdata::SettingsProvider{"pb", false})
      .Json("sl", &T::StartingLevel)
      .Json("nf", &T::FreeOpenLevel)
      .Json("cc", &T::CollectedCoins)
      .Json("ca", &T::Capacity)
      .Json("ts", &T::TutorialShown)
      .Json("lu", &T::UnlockVisualsHandled);
}

// Assigns a default object, so a newly added field is reset without a change here.
void PiggyBankPersistableState::Reset() { *this = PiggyBankPersistableState(); }

// Compares each field that Describe stores. A new field must be added here and in MergeFromOther
// too, or a difference in it goes unnoticed and is lost in a merge.
bool PiggyBankPersistableState::DataEqual(const PiggyBankPersistableState& other) const {
  return StartingLevel == other.StartingLevel && FreeOpenLevel == other.FreeOpenLevel &&
         CollectedCoins == other.CollectedCoins && Capacity == other.Capacity && TutorialShown == other.TutorialShown &&
         UnlockVisualsHandled == other.UnlockVisualsHandled;
}

// FreeOpenLevel tells how far each side has come with its free openings. The side that is further
// decides the coins and the starting level; where this side is ahead, no branch runs and its own
// values stay.
void PiggyBankPersistableState::MergeFromOther(const PiggyBankPersistableState& newest,
                                               const PiggyBankPersistableState* last) {
  // Taken before the coins are merged, because their sum is limited by the merged capacity, not by
  // the smaller one of either side.
  const int capacity = std::max(Capacity, newest.Capacity);
  if (FreeOpenLevel == newest.FreeOpenLevel) {
    StartingLevel = std::max(StartingLevel, newest.StartingLevel);
    // Taking the larger count would refill a jar that one side has paid out (its copy holds 0 and the other the
    // coins from before), so the coins would be paid twice. Since the last common copy each side added what it
    // collected and took what it opened: both changes count.
    if (last && last->FreeOpenLevel == FreeOpenLevel) {
      // With 50 coins in the last common copy, 80 here and 0 on the side that opened its jar, 80 +
      // 0 - 50 leaves 30: just the coins collected here since then.
      CollectedCoins = std::clamp(CollectedCoins + newest.CollectedCoins - last->CollectedCoins, 0, capacity);
    } else {
      // Without a common copy from the same free opening the changes can't be told apart, so the
      // larger count is kept.
      CollectedCoins = std::max(CollectedCoins, newest.CollectedCoins);
    }
  } else if (FreeOpenLevel < newest.FreeOpenLevel) {
    // The three values belong together: coins from before the other side's free opening must not
    // be joined with its later level.
    StartingLevel = newest.StartingLevel;
    FreeOpenLevel = newest.FreeOpenLevel;
    CollectedCoins = newest.CollectedCoins;
  }
  Capacity = capacity;
  // Seen on either side counts as seen, so a merge does not bring the tutorial back.
  TutorialShown = TutorialShown || newest.TutorialShown;
  UnlockVisualsHandled = UnlockVisualsHandled || newest.UnlockVisualsHandled;
}

// Carries the shared fields only; the event names are given by the two events derived from it.
void PiggyBankBasicEvent::Describe(TypeBuilder<PiggyBankBasicEvent>& type) {
  type.Base<BasicEvent>()
      .Field("Content", &PiggyBankBasicEvent::Content)
      .Field("Capacity", &PiggyBankBasicEvent::Capacity);
}

void PiggyBankContentClaimedEvent::Describe(TypeBuilder<PiggyBankContentClaimedEvent>& type) {
  type.Base<PiggyBankBasicEvent>().Mark(EventAttribute{"piggyBankContentClaimed"});
}

void PiggyBankContentPurchasedEvent::Describe(TypeBuilder<PiggyBankContentPurchasedEvent>& type) {
  type.Base<PiggyBankBasicEvent>().Mark(EventAttribute{"piggyBankContentPurchased"});
}

// The parameters are taken by value because the coroutine outlives the call: references could
// dangle once it has been suspended in the purchase flow. A null product ends it without either
// callback.
Routine PiggyBankPurchaser::Buy(std::shared_ptr<economy::InAppProduct> product, std::function<void()> onSucceeded,
                                std::function<void()> onCancelled) {
  if (!product) co_return;
  EnumeratorResult<economy::PurchaseResult> result;
  co_yield purchaseFlowFactory.CreatePurchaseFlow()->DoPurchase(product, result);
  switch (result.Value().Status) {
    case economy::PurchaseStatus::Succeeded:
      // The claim comes before the callback, so onSucceeded finds the jar already emptied or
      // enlarged.
      manager.HandleIAPSuccess(product->Identifier());
      if (onSucceeded) onSucceeded();
      break;
    case economy::PurchaseStatus::Cancelled:
      if (onCancelled) onCancelled();
      break;
    // Any other status changes nothing and tells the caller nothing; neither callback runs.
    default: break;
  }
}

void PiggyBankManager::Describe(TypeBuilder<PiggyBankManager>& type) {
  type.FullName("QuorvelModules.PuzzleGame.PiggyBank.PiggyBankManager");
}

PiggyBankManager::PiggyBankManager(progression::IMainProgression& mainProgression,
                                   std::shared_ptr<IPiggyBankProvider> provider, views::IUIViewManager* viewManager,
                                   economy::IPurchaseFlowFactory& purchaseFlowFactory,
                                   economy::IShopManager* shopManager, IAnalytics& analytics)
    : mainProgression(mainProgression),
      provider(std::move(provider)),
      viewManager(viewManager),
      analytics(analytics),
      purchaserFactory(purchaseFlowFactory, *this) {
  // The member must be named through this: the parameter of the same name was moved from above and
  // is empty by now.
  this->provider->LevelPlayed.Add(this, [this] { OnLevelPlayed(); });
  this->provider->InGameBoosterUsed.Add(this, [this] { OnInGameBoosterUsed(); });
  if (viewManager) {
    // The screen goes black between two views, or under a transition's cover.
    viewManager->OnFadedToBlack.Add(this, [this] { TryStartFeature(); });
    views::TransitionAnimation::OnAnyTransitionIn.Add(this, [this] { TryStartFeature(); });
  }
  // Both the view manager and the shop manager may be null; the jar then works without their
  // signals.
  if (shopManager) {
    shopItemBought =
        shopManager->ShopItemBought.Subscribe([this](const economy::ShopItem& item) { OnShopItemBought(item); });
  }
  Initialize();
}

// Gives the live state by reference. Whoever writes through it has to call SavePersistableState
// afterwards, as the setters below do.
PiggyBankPersistableState& PiggyBankManager::State() const { return *provider->PersistableState(); }

// Falls back to a default record when there is no configuration, so callers need no null test.
// They ask for it again at each use and must not keep the reference across a configuration update.
const PiggyBankConfig& PiggyBankManager::Config() const {
  static const PiggyBankConfig none;
  const auto config = provider->Config();
  // The configuration keeps its records alive until the next update replaces them all.
  return config ? *config : none;
}

// A starting level above 0 is the mark of a started feature; StartPiggyBank sets it.
bool PiggyBankManager::IsFeatureStarted() const { return Config().Enabled && State().StartingLevel > 0; }

bool PiggyBankManager::IsActive() const { return IsFeatureStarted() && State().TutorialShown; }

// The order of the tests decides. A due free opening comes before the coin check, so the jar then
// opens for free however little it holds. After that, with 100 coins required, 99 read as Locked
// and 100 as PaidOpening.
PiggyBankManager::PiggyBankState PiggyBankManager::GetCurrentState() const {
  if (!IsFeatureStarted()) return PiggyBankState::Inactive;
  if (!State().TutorialShown) return PiggyBankState::Tutorial;
  if (FarthestUnlockedHumanNumber() >= GetNextFreeOpenLevelHumanNumber()) return PiggyBankState::FreeOpening;
  if (CollectedCoins() < Config().CoinsRequiredForPaidOpening) return PiggyBankState::Locked;
  return PiggyBankState::PaidOpening;
}

// A negative FreeOpenLevel means that no free opening has been claimed. Started at level 12 with
// an InitialInterval of 5, the first is due at 17; with an Interval of 10 the next is due at 27.
// It counts from the level that was due, not from where the player claimed, so someone already at
// 30 has the next one due at once.
int PiggyBankManager::GetNextFreeOpenLevelHumanNumber() const {
  const PiggyBankPersistableState& state = State();
  return state.FreeOpenLevel < 0 ? state.StartingLevel + Config().InitialInterval
                                 : state.FreeOpenLevel + Config().Interval;
}

// What a purchase would really add: with a step of 500, a capacity of 4800 and a maximum of 5000
// it is 200, and at the maximum it is 0.
int PiggyBankManager::AvailableCapacityIncrease() const {
  return std::min(Config().CapacityIncrease, Config().MaximumCapacity - Capacity());
}

float PiggyBankManager::Progress() const {
  // A jar without capacity reads as empty instead of dividing by zero.
  const int capacity = Capacity();
  return capacity == 0 ? 0.0F : static_cast<float>(CollectedCoins()) / static_cast<float>(capacity);
}

void PiggyBankManager::SetCollectedCoins(int coins) {
  // Coins over the capacity are dropped: 1010 in a jar of 1000 become 1000. The inner max keeps
  // the upper bound from falling below 0, which std::clamp requires.
  State().CollectedCoins = std::clamp(coins, 0, std::max(Capacity(), 0));
  provider->SavePersistableState();
  ContentUpdated.Raise();
}

// Stores the value as given; keeping it within the maximum is up to the caller.
void PiggyBankManager::SetCapacity(int capacity) {
  State().Capacity = capacity;
  provider->SavePersistableState();
  ContentUpdated.Raise();
}

// Adds the full step and then cuts it to the maximum: 4800 + 500 gives 5300, then 5000. Each of
// the two calls saves and raises ContentUpdated, so listeners are called twice.
void PiggyBankManager::IncreaseCapacity() {
  SetCapacity(Capacity() + Config().CapacityIncrease);
  SetCapacity(std::min(Capacity(), Config().MaximumCapacity));
}

// A paid opening enlarges the jar and leaves the free level alone; a free one moves the free level
// on and leaves the capacity alone. Both pay out all the coins.
void PiggyBankManager::ClaimContent(bool paid) {
  // Read before anything changes, so that the event reports the jar as it was opened and not with
  // the capacity that the purchase adds.
  const int content = CollectedCoins();
  const int capacity = Capacity();
  if (paid) {
    PiggyBankContentPurchasedEvent event;
    event.Content = content;
    event.Capacity = capacity;
    analytics.LogEvent(event);
    IncreaseCapacity();
  } else {
    PiggyBankContentClaimedEvent event;
    event.Content = content;
    event.Capacity = capacity;
    analytics.LogEvent(event);
    // The next level is worked out from the old FreeOpenLevel, so running this twice would skip a
    // whole interval.
    State().FreeOpenLevel = GetNextFreeOpenLevelHumanNumber();
    provider->SavePersistableState();
  }
  // The payout reads the count, so it has to come before the count is set to 0.
  provider->GiveContentToPlayer(CollectedCoins());
  SetCollectedCoins(0);
  // Clears the mark so that the next opening can have its unlock visuals again.
  ResetUnlockVisualsHandled();
}

// The coins in the jar and the next free level stay as they are; only the capacity grows.
void PiggyBankManager::ClaimOffer() {
  IncreaseCapacity();
  provider->GiveOfferItemsToPlayer(Config().OfferItems);
}

// Either product may be null while it can't be looked up, and a product that is neither of the two
// is ignored.
void PiggyBankManager::HandleIAPSuccess(const std::string& productId) {
  const auto offer = provider->GetOfferInAppProduct();
  const auto open = provider->GetBuyOpenInAppProduct();
  if (offer && productId == offer->Identifier()) {
    ClaimOffer();
  } else if (open && productId == open->Identifier()) {
    ClaimContent(true);
  }
}

// From here on IsActive can hold: levels and boosters add coins, and TryStartFeature leaves the
// starting level alone.
void PiggyBankManager::TutorialShown() {
  State().TutorialShown = true;
  provider->SavePersistableState();
}

void PiggyBankManager::UnlockVisualsHandled() {
  State().UnlockVisualsHandled = true;
  provider->SavePersistableState();
}

void PiggyBankManager::ResetUnlockVisualsHandled() {
  State().UnlockVisualsHandled = false;
  provider->SavePersistableState();
}

// Not a coroutine itself: the level is worked out at the call, not when the returned routine first
// runs.
Routine PiggyBankManager::PanCameraAndDropLevelDotIndicator() {
  return provider->PanCameraAndDropLevelDotIndicator(GetNextFreeOpenLevelHumanNumber());
}

// Lifts a smaller stored capacity to the configured initial one, for a new player as for an old
// save after the configuration was raised. A larger capacity is kept.
void PiggyBankManager::Initialize() {
  if (Capacity() < Config().InitialCapacity) SetCapacity(Config().InitialCapacity);
  if (FarthestUnlockedHumanNumber() >= Config().LevelRequired && !IsFeatureStarted()) StartPiggyBank();
}

void PiggyBankManager::TryStartFeature() {
  // Tests IsActive and not IsFeatureStarted: until the tutorial has been shown, each call moves
  // the starting level up to the player's present one, and the first free opening with it.
  if (!Config().Enabled || IsActive()) return;
  if (FarthestUnlockedHumanNumber() >= Config().LevelRequired) StartPiggyBank();
}

void PiggyBankManager::StartPiggyBank() {
  SetStartingLevel(FarthestUnlockedHumanNumber());
  provider->SavePersistableState();
}

// Before the tutorial has been shown a played level adds nothing, and it is not made up for later.
void PiggyBankManager::OnLevelPlayed() {
  if (IsActive()) AddCoins(Config().CoinsPerLevel);
}

void PiggyBankManager::OnInGameBoosterUsed() {
  if (IsActive()) AddCoins(Config().CoinsPerBooster);
}

// By the shop item, which the configuration names: a purchase that the store reports at a start arrives before the
// store has listed its products, so the jar's two products are not known yet and HandleIAPSuccess would drop it, while
// the delivery has removed the purchase's entry and the store consumes it.
void PiggyBankManager::OnShopItemBought(const economy::ShopItem& item) {
  if (item.Type == economy::ShopItemIdentifier::PiggyBankOffer) {
    ClaimOffer();
  } else if (item.Type == economy::ShopItemIdentifier::PiggyBankOpen) {
    ClaimContent(true);
  }
}

PiggyBankProvider::PiggyBankProvider(playerdata::IUserSettings& userSettings,
                                     const IConfigurationRepositoryGetter& configurationManager,
                                     economy::IShopManager& shopManager, economy::IProducts& products,
                                     economy::IInventoryManager& inventoryManager, views::IUIViewManager* viewManager)
    : userSettings(userSettings),
      configurationManager(configurationManager),
      shopManager(shopManager),
      products(products),
      inventoryManager(inventoryManager),
      levelIndicatorController(std::make_shared<PiggyBankLevelIndicatorController>(viewManager)),
      collectorController(std::make_shared<PiggyBankCollectorController>(viewManager)) {
  // The controllers are built above, so they exist even when this returns early. Without the game
  // events, though, neither signal is ever raised and the jar collects nothing.
  if (!puzzle::GameEventManager::HasInstance()) return;
  gameEvents = puzzle::GameEventManager::Instance().OnGameEvent.Subscribe([this](const puzzle::GameEvent& event) {
    if (event.type == puzzle::GameEventType::UsedBooster) {
      const auto booster = event.context.TryAs<puzzle::StartBoosterType>();
      if (!booster) return;
      // Only these two boosters pay coins; others used in a level are passed over.
      if (*booster != puzzle::StartBoosterType::RadiusDestroyer && *booster != puzzle::StartBoosterType::ExtraMoves) {
        return;
      }
      InGameBoosterUsed.Raise();
      collectorController->ShowCollectorTop();
    } else if (event.type == puzzle::GameEventType::LevelResultViewEntered) {
      // Raised on entering the result view, without a look at the result itself.
      LevelPlayed.Raise();
      collectorController->ShowCollectorBottom();
    }
  });
}

PiggyBankProvider::~PiggyBankProvider() = default;

void PiggyBankProvider::SpawnLevelDotIndicator(int nextFreeOpeningHumanNumber) {
  levelIndicatorController->SpawnLevelDotIndicator(nextFreeOpeningHumanNumber);
}

Routine PiggyBankProvider::PanCameraAndDropLevelDotIndicator(int nextFreeOpeningHumanNumber) {
  return levelIndicatorController->PanCameraAndDropLevelDotIndicator(nextFreeOpeningHumanNumber);
}

std::shared_ptr<PiggyBankPersistableState> PiggyBankProvider::PersistableState() const {
  return userSettings.GetSettings<PiggyBankPersistableState>();
}

std::shared_ptr<const PiggyBankConfig> PiggyBankProvider::Config() const {
  return configurationManager.GetConfig<PiggyBankConfig>();
}

void PiggyBankProvider::GiveContentToPlayer(int content) {
  inventoryManager.Add("Coin", content, std::string(ANALYTICS_COINS_COLLECTED), "", "");
}

void PiggyBankProvider::GiveOfferItemsToPlayer(const std::vector<economy::ItemAmount>& items) {
  for (const economy::ItemAmount& item : items) {
    inventoryManager.Add(item.ItemId, item.Amount, std::string(ANALYTICS_OFFER_COLLECTED), "", "");
  }
}

// Gives "-" for a shop item that the shop does not know, so the price can be shown without a test.
std::string PiggyBankProvider::FormattedPrice(std::string_view shopItem) const {
  const auto item = shopManager.GetShopItem(shopItem);
  return item ? item->FormattedPricePreferIAP(products) : "-";
}

// Null for an unknown shop item. HandleIAPSuccess and PiggyBankPurchaser::Buy both test for that.
std::shared_ptr<economy::InAppProduct> PiggyBankProvider::Product(std::string_view shopItem) const {
  const auto item = shopManager.GetShopItem(shopItem);
  return item ? item->GetInAppProduct(products) : nullptr;
}

std::string PiggyBankProvider::GetFormattedOpenPrice() const {
  return FormattedPrice(economy::ShopItemIdentifier::PiggyBankOpen);
}

std::string PiggyBankProvider::GetFormattedOfferPrice() const {
  return FormattedPrice(economy::ShopItemIdentifier::PiggyBankOffer);
}

std::shared_ptr<economy::InAppProduct> PiggyBankProvider::GetOfferInAppProduct() const {
  return Product(economy::ShopItemIdentifier::PiggyBankOffer);
}

std::shared_ptr<economy::InAppProduct> PiggyBankProvider::GetBuyOpenInAppProduct() const {
  return Product(economy::ShopItemIdentifier::PiggyBankOpen);
}

std::unique_ptr<IPiggyBankSystem> PiggyBankSystemBuilder::Build(
    progression::IMainProgression& mainProgressionManager, std::shared_ptr<IPiggyBankProvider> provider,
    map::IMapPopupManager* mapPopupManager, views::IUIViewManager* viewManager,
    economy::IPurchaseFlowFactory& purchaseFlowFactory, economy::IShopManager* shopManager, IAnalytics& analytics) {
  // The constructor already runs Initialize, so the feature may have started before the popups are
  // registered. They share ownership of the manager with the returned system.
  auto manager = std::make_shared<PiggyBankManager>(mainProgressionManager, std::move(provider), viewManager,
                                                    purchaseFlowFactory, shopManager, analytics);
  if (mapPopupManager) {
    mapPopupManager->RegisterPopupObject(std::make_shared<PiggyBankTutorialPopup>(manager));
    mapPopupManager->RegisterPopupObject(std::make_shared<PiggyBankFreeOpenPopup>(manager));
  }
  return std::make_unique<PiggyBankSystem>(std::move(manager));
}

}  // namespace tobrin::features
