#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "base/object.h"
#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/purchasing/in_app_purchase.h"
#include "economy/shop/shop_config.h"
#include "engine/scene/scene_object.h"
#include "platform/configuration/configuration_manager.h"
#include "playerdata/settings/user_settings.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::economy {

using PurchaseCompleted = std::function<void(bool)>;

// The screens that a coin payment needs, which the game supplies.
class IShopManagerInterface {
 public:
  virtual ~IShopManagerInterface() = default;
  // Without `canAfford` the player may buy coins; with it the coins are seen to go.
  virtual Routine TrySpendingCoins(bool canAfford, ShopItem shopItem, Ref<SceneObject> context) = 0;
  virtual void LogCoinsSpentToAnalytics(const ShopItem& shopItem, const Ref<SceneObject>& context) = 0;
};

// Answers catalogue questions, sells shop items for coins and delivers their rewards into the inventory.
class IShopManager {
 public:
  virtual ~IShopManager() = default;

  // After an item's rewards have been added.
  Event<const ShopItem&> ShopItemBought;

  virtual std::shared_ptr<const ShopItemMetaData> GetMetaDataForShopItem(const ShopItem& shopItem) const = 0;
  virtual std::optional<ShopItem> GetShopItem(std::string_view itemType) const = 0;
  virtual std::optional<ShopItem> GetShopItemFromFullIapIdentifier(std::string_view iapIdentifier) const = 0;
  virtual void HandleIapSuccess(const InAppProduct& product, const PurchaseResult& result) = 0;
  // Adds the rewards, with the item's identifier as their cause, then raises ShopItemBought, saves and syncs.
  virtual void HandleShopItemBought(const std::optional<ShopItem>& shopItem,
                                    const std::optional<PurchaseEventData>& purchase) = 0;
  // Read from the configuration as they are walked.
  virtual std::vector<ShopItem> ShopItemsWithCustomTag(std::string_view tag) const = 0;
  virtual std::vector<ShopItem> ShopItemsWithIAPForItems(std::string_view itemId) const = 0;
  // Buys for coins, sending the player to the coin shop when they are short. Refused, with `onComplete(false)`, while
  // another coin payment runs or when there is no such item. `onPaid` delivers, with the rewards, what else the item
  // brings, in the step that takes the coins.
  virtual void TrySpendCoins(ShopItem shopItem, Ref<SceneObject> context, PurchaseCompleted onComplete,
                             std::function<void()> onPaid = {}) = 0;
  virtual void TrySpendCoins(std::string_view shopItemIdentifier, Ref<SceneObject> context,
                             PurchaseCompleted onComplete) = 0;
  // Pays the price without delivering. `onPaid` runs in the very step that takes the coins, before they are saved,
  // so that whatever the coins buy is stored together with their loss.
  virtual Routine PurchaseForCoins(ShopItem shopItem, Ref<SceneObject> context, PurchaseCompleted onComplete,
                                   std::function<void()> onPaid = {}) = 0;
};

class ShopManager final : public Object, public IShopManager {
 public:
  static constexpr std::string_view kMetaDataFolder = "ShopItemMetaData";
  static void Describe(TypeBuilder<ShopManager>& type);

  // Replaces any earlier one as the instance. Throws ArgumentError without hooks.
  static std::shared_ptr<ShopManager> CreateInstance(std::shared_ptr<IShopManagerInterface> managerInterface,
                                                     playerdata::IUserSettings& userSettings,
                                                     IInventoryManager& inventory, IProducts& products,
                                                     IDeferredPurchaseNotifier& deferredPurchaseNotifier,
                                                     ConfigGetter<ShopConfig> shopConfigGetter);
  static ShopManager* Instance() { return instance.get(); }

  ShopManager(std::shared_ptr<IShopManagerInterface> managerInterface, playerdata::IUserSettings& userSettings,
              IInventoryManager& inventory, ConfigGetter<ShopConfig> shopConfigGetter);

  std::shared_ptr<const ShopItemMetaData> GetMetaDataForShopItem(const ShopItem& shopItem) const override;
  std::optional<ShopItem> GetShopItem(std::string_view itemType) const override;
  std::optional<ShopItem> GetShopItemFromFullIapIdentifier(std::string_view iapIdentifier) const override;
  void HandleIapSuccess(const InAppProduct& product, const PurchaseResult& result) override;
  void HandleShopItemBought(const std::optional<ShopItem>& shopItem,
                            const std::optional<PurchaseEventData>& purchase) override;
  std::vector<ShopItem> ShopItemsWithCustomTag(std::string_view tag) const override;
  std::vector<ShopItem> ShopItemsWithIAPForItems(std::string_view itemId) const override;
  void TrySpendCoins(ShopItem shopItem, Ref<SceneObject> context, PurchaseCompleted onComplete,
                     std::function<void()> onPaid = {}) override;
  void TrySpendCoins(std::string_view shopItemIdentifier, Ref<SceneObject> context,
                     PurchaseCompleted onComplete) override;
  Routine PurchaseForCoins(ShopItem shopItem, Ref<SceneObject> context, PurchaseCompleted onComplete,
                           std::function<void()> onPaid = {}) override;

  bool IsSpendingCoins() const { return isSpendingCoins; }

 private:
  void AddRewards(const ShopItem& shopItem, const std::optional<PurchaseEventData>& purchase);
  void AnnounceBought(const ShopItem& shopItem);
  Routine SpendCoins(ShopItem shopItem, Ref<SceneObject> context, PurchaseCompleted onComplete,
                     std::function<void()> onPaid);

  static inline std::shared_ptr<ShopManager> instance;

  std::shared_ptr<IShopManagerInterface> managerInterface;
  playerdata::IUserSettings& userSettings;
  IInventoryManager& inventory;
  ConfigGetter<ShopConfig> shopConfigGetter;
  OrderedMap<std::string, std::shared_ptr<const ShopItemMetaData>> metaData;
  bool isSpendingCoins = false;
};

// Delivers a store purchase that arrives late, when a shop item sells its product.
class ShopDeferredPurchaseObserver final : public IDeferredPurchaseObserver {
 public:
  explicit ShopDeferredPurchaseObserver(IShopManager& shopManager) : shopManager(shopManager) {}
  bool CanHandlePurchase(const PurchaseEventData& purchase) const override;
  void GivePurchaseRewards(const PurchaseEventData& purchase) override;

 private:
  IShopManager& shopManager;
};

// The price check with the coin shop that the level and continue screens use.
class ShopManagerHelper final : public Object {
 public:
  // The class name of the coin shop, which a play module registers; it takes the coins needed.
  static constexpr std::string_view kShopView = "ShopView";

  static void Describe(TypeBuilder<ShopManagerHelper>& type);
  // Without a view manager the player cannot go to the coin shop.
  ShopManagerHelper(IShopManager& shopManager, ConfigGetter<ShopConfig> configGetter, IInventoryManager& inventory,
                    std::shared_ptr<views::IUIViewManager> viewManager = nullptr);

  // By the name of a level's start booster; nothing for those that are not sold.
  static std::optional<std::string_view> GetShopItemFromBoosterType(std::string_view startBoosterType);
  bool ShouldShowRemoveAdsText() const;
  // Ends when the payment has been answered.
  Routine TryPurchase(int price, ShopItem shopItem, Ref<SceneObject> context, PurchaseCompleted onComplete,
                      std::function<void()> onPaid = {});
  Routine TryPurchase(int price, std::string shopItemIdentifier, Ref<SceneObject> context,
                      PurchaseCompleted onComplete);

 private:
  Routine ShowShop(int price);

  IShopManager& shopManager;
  ConfigGetter<ShopConfig> configGetter;
  IInventoryManager& inventory;
  std::shared_ptr<views::IUIViewManager> viewManager;
};

// The hooks of a game without screens, as in tests: no coin shop opens, and the coins go without being seen to.
class ShopManagerInterface final : public IShopManagerInterface {
 public:
  static void Describe(TypeBuilder<ShopManagerInterface>& type);
  Routine TrySpendingCoins(bool, ShopItem, Ref<SceneObject>) override { co_return; }
  void LogCoinsSpentToAnalytics(const ShopItem&, const Ref<SceneObject>&) override {}
};

struct ShopManagerSystem {
  std::shared_ptr<IShopManager> shopManager;
};

struct ShopManagerSystemBuilder : ISystemBuilder {
  static ShopManagerSystem Build(std::shared_ptr<IShopManagerInterface> shopManagerInterface,
                                 playerdata::IUserSettings& userSettings, IInventoryManager& inventoryManager,
                                 IProducts& products, IDeferredPurchaseNotifier& deferredPurchaseNotifier,
                                 IConfigurationGetterFactory& configurationGetterFactory);
};

}  // namespace tobrin::economy
