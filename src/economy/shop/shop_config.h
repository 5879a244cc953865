#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/inventory/inventory_item.h"
#include "economy/purchasing/in_app_purchase.h"
#include "engine/assets/template.h"
#include "engine/scene/asset.h"
#include "platform/assets/singleton_asset.h"

namespace tobrin::economy {

// Names a shop item.
namespace ShopItemIdentifier {
inline constexpr std::string_view PowerPieces = "ShopItemBoosterPowerPieces";
inline constexpr std::string_view PiecePainter = "ShopItemBoosterPiecePainter";
inline constexpr std::string_view ColorDestroyer = "ShopItemBoosterColorDestroyer";
inline constexpr std::string_view RadiusDestroyer = "ShopItemBoosterRadiusDestroyer";
inline constexpr std::string_view ExtraMoves = "ShopItemBoosterExtraMoves";
inline constexpr std::string_view Continue = "ShopItemContinue";
inline constexpr std::string_view ResetBombs = "ShopItemContinueResetBombs";
inline constexpr std::string_view SpecialContinue = "ShopItemContinueSpecial";
inline constexpr std::string_view SpecialResetBombs = "ShopItemContinueResetBombsSpecial";
inline constexpr std::string_view ExtraLives = "ShopItemExtraLives";
inline constexpr std::string_view ExtraTournamentLives = "ShopItemTournamentExtraLives";
inline constexpr std::string_view UnlockLevels = "ShopItemUnlockGate";
inline constexpr std::string_view CoinPack1 = "ShopItemCoinPack1";
inline constexpr std::string_view CoinPack2 = "ShopItemCoinPack2";
inline constexpr std::string_view CoinPack3 = "ShopItemCoinPack3";
inline constexpr std::string_view CoinPack4 = "ShopItemCoinPack4";
inline constexpr std::string_view CoinPack5 = "ShopItemCoinPack5";
inline constexpr std::string_view Vip = "ShopItemVip";
inline constexpr std::string_view PiggyBankOpen = "PiggyBankOpen";
inline constexpr std::string_view PiggyBankOffer = "PiggyBankOffer";
}  // namespace ShopItemIdentifier

// A package of items, sold for coins or, when it names one, for an in-app product.
struct ShopItem {
  static void Describe(TypeBuilder<ShopItem>& type);

  const std::string& PartialIAPIdentifier() const { return IAPIdentifier; }
  // With the purchase module's prefix; empty for an item sold for coins.
  std::string FullIAPIdentifier() const;
  std::shared_ptr<InAppProduct> GetInAppProduct(const IProducts& products) const;
  // "-" when the store does not sell it.
  std::string FormattedPricePreferIAP(const IProducts& products) const;
  int Amount(std::string_view itemId) const { return ItemAmount::GetAmount(Rewards, itemId); }
  int CoinAmount() const { return Amount("Coin"); }
  float CalculatePricePerItem(const IProducts& products) const;
  std::string ToString() const;

  std::string Type;
  std::string IAPIdentifier;
  int CurrencyPrice = 0;
  std::string CustomTag;
  std::vector<ItemAmount> Rewards;
  // What a pack saves against buying its items one by one, in percent, for a shop that shows it beside the price.
  int SavePercent = 0;
};

// The catalogue, content/configuration/ShopConfig.yaml.
struct ShopConfig {
  static void Describe(TypeBuilder<ShopConfig>& type);

  // Whether every part of the app's three-part version is at most the configured one's.
  bool ShouldShowRemoveAdsText() const;
  bool ShouldShowRemoveAdsText(std::string_view appVersion) const;

  std::vector<ShopItem> ShopItems;
  bool ShowInfiniteLifeRibbon = false;
  bool ShowMostPopularSticker = false;
  bool ShowBestOfferSticker = false;
  bool ShowOffersInShop = false;
  bool ShowSaveAmountText = false;
  std::vector<ItemAmount> RewardForWatchingAd;
  std::optional<std::string> MinimumVersionToShowAdRemovalTextIOS;
};

// What the shop shows of a shop item, content/data/ShopItemMetaData/<Identifier>.yaml.
class ShopItemMetaData final : public Asset {
 public:
  static constexpr std::string_view META_ASSET_FOLDER = "Assets/[ShopItems]/Resources/ShopItemMetaData";
  static void Describe(TypeBuilder<ShopItemMetaData>& type);

  std::string Title() const { return title.empty() ? name : title; }
  std::string Description() const { return description.empty() ? "Description of " + Title() : description; }
  const std::string& DescriptionRaw() const { return description; }
  const std::string& ImageSpriteName() const { return imageSpriteName; }

  std::string title;
  std::string description;
  std::string imageSpriteName;
};

// The object that the purchase screens show for a shop item.
class IconicPrefabDatabase final : public SingletonAsset<IconicPrefabDatabase> {
 public:
  static constexpr std::string_view kSingletonAssetPath = "Assets/[ShopItems]/Resources/IconicPrefabDatabase.asset";
  static void Describe(TypeBuilder<IconicPrefabDatabase>& type);

  struct IconicPrefab {
    static void Describe(TypeBuilder<IconicPrefab>& type);
    std::string ShopItemIdentifier;
    std::shared_ptr<Template> Prefab;
  };

  // Null when none is listed.
  const IconicPrefab* GetIconicPrefab(std::string_view shopItemIdentifier) const;

  std::vector<IconicPrefab> iconicPrefabs;
};

}  // namespace tobrin::economy
