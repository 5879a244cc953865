/*
 * Sells shop items for coins and delivers the rewards of both coin and store purchases into the
 * inventory. Catalogue questions are answered from the shop configuration, while titles and images
 * come from metadata assets loaded once at construction. Store purchases, immediate or deferred,
 * are matched by their full product identifier and end in the same delivery step as items granted
 * from elsewhere. Coin payments run as routines on the fiber pool, guarded by a flag that lets
 * TrySpendCoins start one at a time. The helper puts a balance check and a visit to the coin shop
 * in front of that payment.
 */
#include "economy/shop/shop_manager.h"

#include <algorithm>
#include <typeindex>

#include "base/error.h"
#include "base/type_builder.h"
#include "base/type_registry.h"
#include "boot/fibers/fiber_ctrl.h"
#include "engine/assets/resources.h"
#include "platform/logging/log.h"

namespace tobrin::economy {
namespace {

constexpr std::string_view kLogCategory = "Shop";

}  // namespace

void ShopManager::Describe(TypeBuilder<ShopManager>& type) { type.Base<IShopManager>(); }

std::shared_ptr<ShopManager> ShopManager::CreateInstance(std::shared_ptr<IShopManagerInterface> managerInterface,
                                                         playerdata::IUserSettings& userSettings,
                                                         IInventoryManager& inventory, IProducts&,
                                                         IDeferredPurchaseNotifier& deferredPurchaseNotifier,
                                                         ConfigGetter<ShopConfig> shopConfigGetter) {
  // The constructor throws on missing hooks before the assignment happens, so a failed call leaves
  // the earlier instance in place and registers no observer.
  instance = std::make_shared<ShopManager>(std::move(managerInterface), userSettings, inventory, shopConfigGetter);
  deferredPurchaseNotifier.Register(std::make_shared<ShopDeferredPurchaseObserver>(*instance));
  return instance;
}

ShopManager::ShopManager(std::shared_ptr<IShopManagerInterface> managerInterface,
                         playerdata::IUserSettings& userSettings, IInventoryManager& inventory,
                         ConfigGetter<ShopConfig> shopConfigGetter)
    : managerInterface(std::move(managerInterface)),
      userSettings(userSettings),
      inventory(inventory),
      shopConfigGetter(shopConfigGetter) {
  // Keyed by asset name, which GetMetaDataForShopItem looks up with the item's Type, so an asset
  // must be named exactly like the shop item it describes.
  for (const auto& asset : Resources::LoadAll<ShopItemMetaData>(kMetaDataFolder)) metaData.Set(asset->name, asset);
  // Checks the member, not the parameter: the initializer list has moved from the parameter of the
  // same name, which is null by now whatever was passed.
  if (!this->managerInterface) throw ArgumentError("Value cannot be null. (Parameter 'managerInterface')");
}

std::shared_ptr<const ShopItemMetaData> ShopManager::GetMetaDataForShopItem(const ShopItem& shopItem) const {
  const auto* found = metaData.Find(shopItem.Type);
  if (!found) {
    Log::Warning(kLogCategory, "No meta data asset found for '{}' in folder '{}'", shopItem.Type, kMetaDataFolder);
    return nullptr;
  }
  return *found;
}

std::optional<ShopItem> ShopManager::GetShopItem(std::string_view itemType) const {
  const auto config = shopConfigGetter.Get();
  // The first entry with the type wins if the catalogue lists it twice. The item is copied out, so
  // the caller's result does not depend on the configuration object.
  const auto found = std::ranges::find(config->ShopItems, itemType, &ShopItem::Type);
  return found == config->ShopItems.end() ? std::nullopt : std::optional(*found);
}

std::optional<ShopItem> ShopManager::GetShopItemFromFullIapIdentifier(std::string_view iapIdentifier) const {
  // Items sold for coins have an empty full identifier, so without this check an empty argument
  // would match the first of them.
  if (iapIdentifier.empty()) return std::nullopt;
  for (const ShopItem& item : shopConfigGetter.Get()->ShopItems) {
    if (item.FullIAPIdentifier() == iapIdentifier) return item;
  }
  return std::nullopt;
}

void ShopManager::HandleIapSuccess(const InAppProduct& product, const PurchaseResult& result) {
  const PurchaseEventData purchase{.ProductIdentifier = product.Identifier(),
                                   .SessionId = result.SessionId,
                                   .Transaction = result.Transaction,
                                   .Status = result.Status};
  // The lookup result is passed on even when it is empty; a product that no shop item sells then
  // gives no rewards and raises no event.
  HandleShopItemBought(GetShopItemFromFullIapIdentifier(product.Identifier()), purchase);
}

void ShopManager::AddRewards(const ShopItem& shopItem, const std::optional<PurchaseEventData>& purchase) {
  // Both stay empty for a coin payment. The transaction id can also stay empty for a store
  // purchase, since its Transaction may be unset.
  std::optional<std::string> sessionId, transactionId;
  if (purchase) {
    sessionId = purchase->SessionId;
    if (purchase->Transaction) transactionId = purchase->Transaction->Id;
  }
  for (const ItemAmount& reward : shopItem.Rewards) {
    // The item's Type goes along as the cause of the gain, the same string that ConsumeCoins gets
    // as the cause of the spending.
    inventory.Add(reward.ItemId, reward.Amount, shopItem.Type, sessionId, transactionId);
  }
}

void ShopManager::AnnounceBought(const ShopItem& shopItem) {
  if (!ShopItemBought.HasListeners()) return;
  ShopItemBought.Raise(shopItem);
  userSettings.SaveLocalSettings();
  userSettings.SyncUserSettings();
}

void ShopManager::HandleShopItemBought(const std::optional<ShopItem>& shopItem,
                                       const std::optional<PurchaseEventData>& purchase) {
  if (!shopItem) return;
  AddRewards(*shopItem, purchase);
  AnnounceBought(*shopItem);
}

std::vector<ShopItem> ShopManager::ShopItemsWithCustomTag(std::string_view tag) const {
  std::vector<ShopItem> matching;
  for (const ShopItem& item : shopConfigGetter.Get()->ShopItems) {
    // Matches part of the tag too: asking for "Sale" finds an item tagged "SummerSale". Untagged
    // items are left out first, because an empty search string would otherwise be found in them.
    if (!item.CustomTag.empty() && item.CustomTag.find(tag) != std::string::npos) matching.push_back(item);
  }
  return matching;
}

std::vector<ShopItem> ShopManager::ShopItemsWithIAPForItems(std::string_view itemId) const {
  std::vector<ShopItem> matching;
  for (const ShopItem& item : shopConfigGetter.Get()->ShopItems) {
    // Only items with a store product count, and the rewards must hold at least one of the wanted
    // item; a pack of coins alone is not listed for a booster.
    if (!item.IAPIdentifier.empty() && item.Amount(itemId) >= 1) matching.push_back(item);
  }
  return matching;
}

void ShopManager::TrySpendCoins(ShopItem shopItem, Ref<SceneObject> context, PurchaseCompleted onComplete,
                                std::function<void()> onPaid) {
  if (isSpendingCoins) {
    // Refused, and told so, so that a screen waiting for the answer does not wait for ever.
    if (onComplete) onComplete(false);
    return;
  }
  // Taken at once: the payment starts in the pool's next pass, and a second call before it must find it running.
  isSpendingCoins = true;
  FiberCtrl::Pool().Run(SpendCoins(std::move(shopItem), std::move(context), std::move(onComplete), std::move(onPaid)));
}

void ShopManager::TrySpendCoins(std::string_view shopItemIdentifier, Ref<SceneObject> context,
                                PurchaseCompleted onComplete) {
  std::optional<ShopItem> shopItem = GetShopItem(shopItemIdentifier);
  if (!shopItem) {
    // Without the item there is no price to pay.
    Log::Warning(kLogCategory, "There is no shop item '{}'", shopItemIdentifier);
    if (onComplete) onComplete(false);
    return;
  }
  // The item is copied from the catalogue at this point, so the price paid is the one configured
  // when the purchase was asked for.
  TrySpendCoins(std::move(*shopItem), std::move(context), std::move(onComplete));
}

// The rewards are added in the step that takes the coins, so that the two are stored together; the world hears of
// the purchase once the coins have been seen to go.
Routine ShopManager::SpendCoins(ShopItem shopItem, Ref<SceneObject> context, PurchaseCompleted onComplete,
                                std::function<void()> onPaid) {
  // Registered before the payment begins, so that the flag taken in TrySpendCoins is released on
  // the refused path as well as the paid one.
  co_yield Fiber::OnExit{[this] { isSpendingCoins = false; }};
  EnumeratorResult<bool> paid;
  // Waits for the payment to finish, after which its answer is in `paid`. Rewards are added
  // without purchase data, as no store transaction stands behind coins, and before the caller's
  // own onPaid.
  co_yield PurchaseForCoins(
      shopItem, context, [paid](bool success) { paid.Set(success); },
      [this, shopItem, onPaid] {
        AddRewards(shopItem, std::nullopt);
        if (onPaid) onPaid();
      });
  // Listeners hear of the purchase before the caller gets its answer; a refused payment skips them
  // and only answers false.
  if (paid.Value()) AnnounceBought(shopItem);
  if (onComplete) onComplete(paid.Value());
}

// Charges CurrencyPrice, giving the player one chance to top up. With a price of 900 and a balance
// of 500, the hook runs with false; if the balance is then 1500, 900 are taken and 600 remain, but
// if it is still below 900 the answer is false and nothing is taken.
Routine ShopManager::PurchaseForCoins(ShopItem shopItem, Ref<SceneObject> context, PurchaseCompleted onComplete,
                                      std::function<void()> onPaid) {
  // Set here as well because callers can run this routine directly, without TrySpendCoins; a
  // TrySpendCoins call made meanwhile is then refused.
  isSpendingCoins = true;
  co_yield Fiber::OnExit{[this] { isSpendingCoins = false; }};
  if (inventory.Coins() < shopItem.CurrencyPrice) {
    co_yield managerInterface->TrySpendingCoins(false, shopItem, context);
    // Reads the balance again, since the hook returns no result and the player may have come back
    // without buying enough.
    if (inventory.Coins() < shopItem.CurrencyPrice) {
      if (onComplete) onComplete(false);
      co_return;
    }
  }
  inventory.ConsumeCoins(shopItem.CurrencyPrice, shopItem.Type);
  if (onPaid) onPaid();
  // Must follow onPaid and precede the next yield. The hook may take many frames, and by then the
  // loss of the coins and what they bought are already stored together.
  userSettings.SaveLocalSettings();
  co_yield managerInterface->TrySpendingCoins(true, shopItem, context);
  managerInterface->LogCoinsSpentToAnalytics(shopItem, context);
  if (onComplete) onComplete(true);
}

bool ShopDeferredPurchaseObserver::CanHandlePurchase(const PurchaseEventData& purchase) const {
  return shopManager.GetShopItemFromFullIapIdentifier(purchase.ProductIdentifier).has_value();
}

void ShopDeferredPurchaseObserver::GivePurchaseRewards(const PurchaseEventData& purchase) {
  // Looks the item up again by its product and hands over the purchase data, so a late purchase
  // takes the same path as HandleIapSuccess and its rewards carry the session and transaction ids.
  if (auto item = shopManager.GetShopItemFromFullIapIdentifier(purchase.ProductIdentifier)) {
    shopManager.HandleShopItemBought(item, purchase);
  }
}

void ShopManagerHelper::Describe(TypeBuilder<ShopManagerHelper>& type) { type.Base<Object>(); }

ShopManagerHelper::ShopManagerHelper(IShopManager& shopManager, ConfigGetter<ShopConfig> configGetter,
                                     IInventoryManager& inventory, std::shared_ptr<views::IUIViewManager> viewManager)
    : shopManager(shopManager), configGetter(configGetter), inventory(inventory), viewManager(std::move(viewManager)) {}

// Translates a booster name into the catalogue's identifier. The returned view points at a
// constant with static storage, so it stays valid after the call.
std::optional<std::string_view> ShopManagerHelper::GetShopItemFromBoosterType(std::string_view startBoosterType) {
  static constexpr std::pair<std::string_view, std::string_view> kItems[] = {
      {"ColorDestroyer", ShopItemIdentifier::ColorDestroyer}, {"PiecePainter", ShopItemIdentifier::PiecePainter},
      {"PowerPieces", ShopItemIdentifier::PowerPieces},       {"RadiusDestroyer", ShopItemIdentifier::RadiusDestroyer},
      {"ExtraMoves", ShopItemIdentifier::ExtraMoves},         {"Continue", ShopItemIdentifier::Continue},
      {"ResetBombs", ShopItemIdentifier::ResetBombs},
  };
  for (const auto& [booster, item] : kItems) {
    if (booster == startBoosterType) return item;
  }
  return std::nullopt;
}

bool ShopManagerHelper::ShouldShowRemoveAdsText() const { return configGetter.Get()->ShouldShowRemoveAdsText(); }

// `price` decides whether the coin shop opens and whether the purchase goes ahead; the amount
// taken is the item's CurrencyPrice, which the shop manager checks for itself.
Routine ShopManagerHelper::TryPurchase(int price, ShopItem shopItem, Ref<SceneObject> context,
                                       PurchaseCompleted onComplete, std::function<void()> onPaid) {
  if (inventory.Coins() < price) co_yield ShowShop(price);
  // Checked again because the shop may be closed without a purchase, or may not have opened at
  // all.
  if (inventory.Coins() < price) {
    if (onComplete) onComplete(false);
    co_return;
  }
  // The payment runs on the pool; this waits for its answer.
  const auto answer = std::make_shared<std::optional<bool>>();
  shopManager.TrySpendCoins(
      std::move(shopItem), std::move(context), [answer](bool paid) { *answer = paid; }, std::move(onPaid));
  while (!answer->has_value()) co_yield kNextFrame;
  if (onComplete) onComplete(**answer);
}

// The shop is given the price, not what is missing: it closes once the balance reaches its parameter.
Routine ShopManagerHelper::ShowShop(int price) {
  // The view is found by its registered name, so this code needs no dependency on the module that
  // defines it. With no view or no view manager the routine ends at once, and TryPurchase answers
  // false.
  const Type* shopView = TypeRegistry::Global().Find(kShopView);
  if (!viewManager || !shopView) co_return;
  const views::UIViewState shop = viewManager->ShowView(std::type_index(shopView->id), views::ViewParameters(price));
  co_yield shop.WaitForClose();
}

Routine ShopManagerHelper::TryPurchase(int price, std::string shopItemIdentifier, Ref<SceneObject> context,
                                       PurchaseCompleted onComplete) {
  std::optional<ShopItem> shopItem = shopManager.GetShopItem(shopItemIdentifier);
  // An unknown identifier is refused before the balance is looked at, so the coin shop does not
  // open for something that cannot be bought.
  if (!shopItem) {
    if (onComplete) onComplete(false);
    co_return;
  }
  co_yield TryPurchase(price, std::move(*shopItem), std::move(context), std::move(onComplete));
}

void ShopManagerInterface::Describe(TypeBuilder<ShopManagerInterface>& type) { type.Base<IShopManagerInterface>(); }

ShopManagerSystem ShopManagerSystemBuilder::Build(std::shared_ptr<IShopManagerInterface> shopManagerInterface,
                                                  playerdata::IUserSettings& userSettings,
                                                  IInventoryManager& inventoryManager, IProducts& products,
                                                  IDeferredPurchaseNotifier& deferredPurchaseNotifier,
                                                  IConfigurationGetterFactory& configurationGetterFactory) {
  return {ShopManager::CreateInstance(std::move(shopManagerInterface), userSettings, inventoryManager, products,
                                      deferredPurchaseNotifier,
                                      configurationGetterFactory.GetConfiguration<ShopConfig>())};
}

}  // namespace tobrin::economy
