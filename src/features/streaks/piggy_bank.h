#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/object.h"
#include "base/routine.h"
#include "economy/inventory/inventory_item.h"
#include "economy/purchasing/in_app_purchase.h"
#include "economy/purchasing/products.h"
#include "economy/shop/shop_manager.h"
#include "map/popups/map_popup_manager.h"
#include "platform/analytics/analytics.h"
#include "playerdata/settings/settings_provider.h"
#include "progression/main/main_progression.h"
#include "views/manager/ui_view_manager.h"

// The coin jar: coins for every level played and every in-level booster used, up to a capacity. It opens for free
// each time the map's progress reaches the next free-opening level, or at once for money once it holds enough; a paid
// opening and the offer after a free one make it larger.
namespace tobrin::features {

struct PiggyBankConfig {
  static void Describe(TypeBuilder<PiggyBankConfig>& type);
  bool Enabled = false;
  int LevelRequired = 0;  // the farthest unlocked level's human number at which the jar starts
  int CoinsPerLevel = 0;
  int CoinsPerBooster = 0;
  int CoinsRequiredForPaidOpening = 0;
  int InitialCapacity = 0;
  int CapacityIncrease = 0;
  int MaximumCapacity = 0;
  int InitialInterval = 0;  // levels from the start to the first free opening
  int Interval = 0;         // levels between later free openings
  std::vector<economy::ItemAmount> OfferItems;
};

// The save game's "pb".
struct PiggyBankPersistableState final : playerdata::IPersistableStateOf<PiggyBankPersistableState> {
  static void Describe(TypeBuilder<PiggyBankPersistableState>& type);
  void Reset();
  bool DataEqual(const PiggyBankPersistableState& other) const;
  // The copy that has seen the later free opening wins the coins. With the same free opening both sides may have
  // collected since the last synchronisation: their gains add up, and a paid-out jar stays paid out.
  void MergeFromOther(const PiggyBankPersistableState& newest, const PiggyBankPersistableState* last) override;

  int StartingLevel = -1;  // human number of the farthest unlocked level when the jar started
  int FreeOpenLevel = -1;  // human number at which the latest free opening was due
  int CollectedCoins = 0;
  int Capacity = 0;
  bool TutorialShown = false;
  bool UnlockVisualsHandled = false;
};

// What the game supplies to the jar.
class IPiggyBankProvider {
 public:
  virtual ~IPiggyBankProvider() = default;

  Event<> LevelPlayed;
  Event<> InGameBoosterUsed;

  // Read anew at each call: a load or a merge of the save game replaces the object.
  virtual std::shared_ptr<PiggyBankPersistableState> PersistableState() const = 0;
  virtual std::shared_ptr<const PiggyBankConfig> Config() const = 0;
  virtual void SavePersistableState() = 0;
  virtual void GiveContentToPlayer(int content) = 0;
  virtual void GiveOfferItemsToPlayer(const std::vector<economy::ItemAmount>& items) = 0;
  virtual std::string GetFormattedOpenPrice() const = 0;
  virtual std::string GetFormattedOfferPrice() const = 0;
  virtual std::shared_ptr<economy::InAppProduct> GetOfferInAppProduct() const = 0;
  virtual std::shared_ptr<economy::InAppProduct> GetBuyOpenInAppProduct() const = 0;
  // The marker at the level of the next free opening, placed at once, or dropped there after a pan of the map.
  virtual void SpawnLevelDotIndicator(int nextFreeOpeningHumanNumber) = 0;
  virtual Routine PanCameraAndDropLevelDotIndicator(int nextFreeOpeningHumanNumber) = 0;
};

struct PiggyBankBasicEvent : BasicEvent {
  static void Describe(TypeBuilder<PiggyBankBasicEvent>& type);
  RequiredParam<int> Content;
  RequiredParam<int> Capacity;
};

struct PiggyBankContentClaimedEvent : PiggyBankBasicEvent {
  static void Describe(TypeBuilder<PiggyBankContentClaimedEvent>& type);
};

struct PiggyBankContentPurchasedEvent : PiggyBankBasicEvent {
  static void Describe(TypeBuilder<PiggyBankContentPurchasedEvent>& type);
};

class PiggyBankManager;

// Buys the opening or the offer in the store and hands a success to the manager.
class PiggyBankPurchaser final : public Object {
 public:
  PiggyBankPurchaser(economy::IPurchaseFlowFactory& purchaseFlowFactory, PiggyBankManager& manager)
      : purchaseFlowFactory(purchaseFlowFactory), manager(manager) {}
  // A success reaches the manager before `onSucceeded`; a cancel calls `onCancelled`; other outcomes call neither.
  Routine Buy(std::shared_ptr<economy::InAppProduct> product, std::function<void()> onSucceeded,
              std::function<void()> onCancelled);

 private:
  economy::IPurchaseFlowFactory& purchaseFlowFactory;
  PiggyBankManager& manager;
};

class PiggyBankPurchaserFactory {
 public:
  PiggyBankPurchaserFactory(economy::IPurchaseFlowFactory& purchaseFlowFactory, PiggyBankManager& manager)
      : purchaseFlowFactory(purchaseFlowFactory), manager(manager) {}
  std::shared_ptr<PiggyBankPurchaser> CreatePurchaser() const {
    return std::make_shared<PiggyBankPurchaser>(purchaseFlowFactory, manager);
  }

 private:
  economy::IPurchaseFlowFactory& purchaseFlowFactory;
  PiggyBankManager& manager;
};

class PiggyBankManager final : public Object {
 public:
  static void Describe(TypeBuilder<PiggyBankManager>& type);

  enum class PiggyBankState { Inactive = 0, Tutorial = 1, Locked = 2, FreeOpening = 3, PaidOpening = 4 };

  // Subscribes to the provider, the view manager's fade to black and the shop's deliveries, then starts up.
  PiggyBankManager(progression::IMainProgression& mainProgression, std::shared_ptr<IPiggyBankProvider> provider,
                   views::IUIViewManager* viewManager, economy::IPurchaseFlowFactory& purchaseFlowFactory,
                   economy::IShopManager* shopManager, IAnalytics& analytics);

  Event<> ContentUpdated;

  bool IsFeatureStarted() const;
  bool IsActive() const;
  PiggyBankState GetCurrentState() const;
  int GetNextFreeOpenLevelHumanNumber() const;
  int CollectedCoins() const { return State().CollectedCoins; }
  int Capacity() const { return State().Capacity; }
  int StartingLevel() const { return State().StartingLevel; }
  int MaxCapacity() const { return Config().MaximumCapacity; }
  int CapacityIncrease() const { return Config().CapacityIncrease; }
  int FreeOpenInterval() const { return Config().Interval; }
  int CoinsRequiredForPaidOpening() const { return Config().CoinsRequiredForPaidOpening; }
  // What the next paid opening or offer adds.
  int AvailableCapacityIncrease() const;
  // 0 for a jar without capacity.
  float Progress() const;
  std::vector<economy::ItemAmount> GetOfferItems() const { return Config().OfferItems; }
  std::string GetFormattedOpenPrice() const { return provider->GetFormattedOpenPrice(); }
  std::string GetFormattedOfferPrice() const { return provider->GetFormattedOfferPrice(); }
  std::shared_ptr<economy::InAppProduct> GetBuyOpenInAppProduct() const { return provider->GetBuyOpenInAppProduct(); }
  std::shared_ptr<economy::InAppProduct> GetOfferInAppProduct() const { return provider->GetOfferInAppProduct(); }
  bool IsAvailableOnLevel(int levelHumanNumber) const { return levelHumanNumber >= Config().LevelRequired; }
  bool HasHandledUnlockVisuals() const { return State().UnlockVisualsHandled; }
  IPiggyBankProvider& PiggyBankProvider() const { return *provider; }

  // Clamped to 0..Capacity; saves and raises ContentUpdated.
  void SetCollectedCoins(int coins);
  void AddCoins(int coins) { SetCollectedCoins(CollectedCoins() + coins); }
  // Stored as it comes; saves and raises ContentUpdated.
  void SetCapacity(int capacity);
  void SetStartingLevel(int level) { State().StartingLevel = level; }
  void IncreaseCapacity();
  // Empties the jar into the player's coins.
  void ClaimContent(bool paid);
  void ClaimOffer();
  // By the product that the store sold: the offer or the paid opening; anything else is not the jar's.
  void HandleIAPSuccess(const std::string& productId);
  void TutorialShown();
  void UnlockVisualsHandled();
  void ResetUnlockVisualsHandled();
  void SavePersistabelState() { provider->SavePersistableState(); }
  std::shared_ptr<PiggyBankPurchaser> CreatePurchaser() const { return purchaserFactory.CreatePurchaser(); }
  void SpawnMapIndicator() { provider->SpawnLevelDotIndicator(GetNextFreeOpenLevelHumanNumber()); }
  Routine PanCameraAndDropLevelDotIndicator();
  // The jar's popups, each to its close. The tutorial's marks the tutorial as shown once it has closed.
  Routine RunPiggyBankViewController();
  Routine RunPiggyBankTutorialViewController();
  Routine RunPiggyBankOfferViewController();

 private:
  PiggyBankPersistableState& State() const;
  const PiggyBankConfig& Config() const;
  int FarthestUnlockedHumanNumber() const { return mainProgression.GetFarthestUnlockedLevelHumanNumber(); }
  void Initialize();
  void TryStartFeature();
  void StartPiggyBank();
  void OnLevelPlayed();
  void OnInGameBoosterUsed();
  void OnShopItemBought(const economy::ShopItem& item);

  progression::IMainProgression& mainProgression;
  std::shared_ptr<IPiggyBankProvider> provider;
  views::IUIViewManager* viewManager;
  IAnalytics& analytics;
  PiggyBankPurchaserFactory purchaserFactory;
  // A store purchase that the jar's own views did not answer (late, or after a restart) reaches the shop manager's
  // deferred observer, which announces the shop item; the jar delivers on that.
  Subscription shopItemBought;
};

class PiggyBankLevelIndicatorController;
class PiggyBankCollectorController;

// The game's side: the save game, the configuration, the shop's two items and the gameplay events, with the collector
// that shows the jar catching coins and the marker on the map.
class PiggyBankProvider final : public Object, public IPiggyBankProvider {
 public:
  static constexpr std::string_view ANALYTICS_COINS_COLLECTED = "PiggyBankCollected";
  static constexpr std::string_view ANALYTICS_OFFER_COLLECTED = "PiggyBankOffer";

  PiggyBankProvider(playerdata::IUserSettings& userSettings, const IConfigurationRepositoryGetter& configurationManager,
                    economy::IShopManager& shopManager, economy::IProducts& products,
                    economy::IInventoryManager& inventoryManager, views::IUIViewManager* viewManager);
  ~PiggyBankProvider() override;

  std::shared_ptr<PiggyBankPersistableState> PersistableState() const override;
  std::shared_ptr<const PiggyBankConfig> Config() const override;
  void SavePersistableState() override { userSettings.SaveLocalSettings(); }
  void GiveContentToPlayer(int content) override;
  void GiveOfferItemsToPlayer(const std::vector<economy::ItemAmount>& items) override;
  std::string GetFormattedOpenPrice() const override;
  std::string GetFormattedOfferPrice() const override;
  std::shared_ptr<economy::InAppProduct> GetOfferInAppProduct() const override;
  std::shared_ptr<economy::InAppProduct> GetBuyOpenInAppProduct() const override;
  void SpawnLevelDotIndicator(int nextFreeOpeningHumanNumber) override;
  Routine PanCameraAndDropLevelDotIndicator(int nextFreeOpeningHumanNumber) override;

 private:
  std::string FormattedPrice(std::string_view shopItem) const;
  std::shared_ptr<economy::InAppProduct> Product(std::string_view shopItem) const;

  playerdata::IUserSettings& userSettings;
  const IConfigurationRepositoryGetter& configurationManager;
  economy::IShopManager& shopManager;
  economy::IProducts& products;
  economy::IInventoryManager& inventoryManager;
  std::shared_ptr<PiggyBankLevelIndicatorController> levelIndicatorController;
  std::shared_ptr<PiggyBankCollectorController> collectorController;
  Subscription gameEvents;
};

using PiggyBankState = PiggyBankManager::PiggyBankState;

// What the piggy bank's builder gives the boot: the manager, which the boot registers under its own class.
class IPiggyBankSystem {
 public:
  virtual ~IPiggyBankSystem() = default;
  virtual std::shared_ptr<PiggyBankManager> Manager() const = 0;
};

class PiggyBankSystem final : public IPiggyBankSystem {
 public:
  explicit PiggyBankSystem(std::shared_ptr<PiggyBankManager> manager) : manager(std::move(manager)) {}
  std::shared_ptr<PiggyBankManager> Manager() const override { return manager; }

 private:
  std::shared_ptr<PiggyBankManager> manager;
};

// Also registers the tutorial's and the free opening's map popups, in that order, when there is a map.
struct PiggyBankSystemBuilder {
  static std::unique_ptr<IPiggyBankSystem> Build(progression::IMainProgression& mainProgressionManager,
                                                 std::shared_ptr<IPiggyBankProvider> provider,
                                                 map::IMapPopupManager* mapPopupManager,
                                                 views::IUIViewManager* viewManager,
                                                 economy::IPurchaseFlowFactory& purchaseFlowFactory,
                                                 economy::IShopManager* shopManager, IAnalytics& analytics);
};

}  // namespace tobrin::features
