/*
 * Describes what the shop sells and how it is presented, as read from configuration, along with
 * the assets that give items their pictures and texts. A ShopItem holds only a partial store
 * identifier; FullIAPIdentifier completes it, and GetInAppProduct uses that to find the product
 * from which the price methods read. ShopConfig also decides on the remove-ads text from two
 * version strings, which ThreeParts splits into numbers.
 */
#include "economy/shop/shop_config.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "base/text.h"
#include "base/type_builder.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/device/system_info_helper.h"

namespace tobrin::economy {
namespace {

// Each part as a number, 0 where one does not parse; nothing unless there are exactly three.
std::optional<std::vector<int>> ThreeParts(std::string_view version) {
  std::vector<int> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = version.find('.', start);
    // After the last dot `dot` is npos, and substr then takes the rest of the text.
    const std::string_view part = version.substr(start, dot == std::string_view::npos ? dot : dot - start);
    int number = 0;
    // Leading digits are enough: "3b" gives 3, while "b3", an empty part or a number too large for
    // int gives 0.
    if (std::from_chars(part.data(), part.data() + part.size(), number).ec != std::errc()) number = 0;
    parts.push_back(number);
    if (dot == std::string_view::npos) break;
    // A dot at the end leaves one more, empty part: "1.2." becomes 1, 2, 0 and passes as three
    // parts, while "1.2" does not.
    start = dot + 1;
  }
  if (parts.size() != 3) return std::nullopt;
  return parts;
}

}  // namespace

void ShopItem::Describe(TypeBuilder<ShopItem>& type) {
  // Several JSON names differ from the members: "Identifier" fills Type, "Tag" fills CustomTag and
  // "InventoryItems" fills Rewards. Renaming a member must leave these strings alone.
  type.Json("Identifier", &ShopItem::Type)
      .Json("IAPIdentifier", &ShopItem::IAPIdentifier)
      .Json("CurrencyPrice", &ShopItem::CurrencyPrice)
      .Json("Tag", &ShopItem::CustomTag)
      .Json("InventoryItems", &ShopItem::Rewards)
      .Json("SavePercent", &ShopItem::SavePercent);
}

std::string ShopItem::FullIAPIdentifier() const {
  // Stays empty instead of becoming a bare prefix, since GetInAppProduct takes an empty identifier
  // to mean that there is no store product.
  if (IAPIdentifier.empty()) return IAPIdentifier;
  return InAppProductQuorvelInfo::IdentifierPrefix() + IAPIdentifier;
}

std::shared_ptr<InAppProduct> ShopItem::GetInAppProduct(const IProducts& products) const {
  const std::string full = FullIAPIdentifier();
  if (full.empty()) return nullptr;
  return products.GetProductFromIdentifier(full);
}

std::string ShopItem::FormattedPricePreferIAP(const IProducts& products) const {
  const auto product = GetInAppProduct(products);
  // The currency price is not used as a substitute here; an item without a product shows a dash.
  return product ? product->FormattedPrice() : "-";
}

float ShopItem::CalculatePricePerItem(const IProducts& products) const {
  const auto product = GetInAppProduct(products);
  // The product's price goes first, and CurrencyPrice stands in without one, so two results
  // compare sensibly only if both come from the same kind of price.
  const double price = product ? product->QuorvelInfo().Price : CurrencyPrice;
  int64_t count = 0;
  // Amounts of different items are simply added: rewards of 100 and 400 at a price of 5 give 5 /
  // 500 = 0.01.
  for (const ItemAmount& reward : Rewards) count += reward.Amount;
  // With no rewards, or amounts that add up to zero, the divisor is 1 and the full price is
  // returned.
  return static_cast<float>(price / static_cast<double>(count == 0 ? 1 : count));
}

std::string ShopItem::ToString() const {
  std::vector<std::string> rewards;
  // Puts the id before the amount: 100 of an item called Coin reads "Coinx100".
  for (const ItemAmount& reward : Rewards) rewards.push_back(fmt::format("{}x{}", reward.ItemId, reward.Amount));
  return Format(
      "[ShopItem: Type={0}, IAPIdentifier={1}, CurrencyPrice={2}, CustomTag={3}, Rewards={4}, "
      "PartialIAPIdentifier={5}, "
      "FullIAPIdentifier={6}, CoinAmount={7}]",
      Type, IAPIdentifier, CurrencyPrice, CustomTag, Join(rewards, ","), PartialIAPIdentifier(), FullIAPIdentifier(),
      CoinAmount());
}

void ShopConfig::Describe(TypeBuilder<ShopConfig>& type) {
  using T = ShopConfig;
  type.Mark(ConfigProvider{"ShopConfig"})
      .Json("ShopItems", &T::ShopItems)
      .Json("ShowInfiniteLifeRibbon", &T::ShowInfiniteLifeRibbon)
      .Json("ShowMostPopularSticker", &T::ShowMostPopularSticker)
      .Json("ShowBestOfferSticker", &T::ShowBestOfferSticker)
      .Json("ShowOffersInShop", &T::ShowOffersInShop)
      .Json("ShowSaveAmountText", &T::ShowSaveAmountText)
      .Json("RewardForWatchingAd", &T::RewardForWatchingAd)
      .Json("MinimumVersionToShowAdRemovalTextIOS", &T::MinimumVersionToShowAdRemovalTextIOS);
}

bool ShopConfig::ShouldShowRemoveAdsText() const {
  return ShouldShowRemoveAdsText(SystemInfoHelper::BundleShortVersion());
}

bool ShopConfig::ShouldShowRemoveAdsText(std::string_view appVersion) const {
  // Without a configured version the text stays hidden, and so it does below when either version
  // lacks exactly three parts.
  if (!MinimumVersionToShowAdRemovalTextIOS) return false;
  const auto configured = ThreeParts(*MinimumVersionToShowAdRemovalTextIOS);
  const auto app = ThreeParts(appVersion);
  if (!configured || !app) return false;
  for (size_t part = 0; part < 3; ++part) {
    if ((*app)[part] > (*configured)[part]) return false;
  }
  return true;
}

void ShopItemMetaData::Describe(TypeBuilder<ShopItemMetaData>& type) {
  using T = ShopItemMetaData;
  type.Base<Asset>().Field("title", &T::title).Field("description", &T::description);
  type.Field("imageSpriteName", &T::imageSpriteName);
}

void IconicPrefabDatabase::IconicPrefab::Describe(TypeBuilder<IconicPrefab>& type) {
  type.Field("ShopItemIdentifier", &IconicPrefab::ShopItemIdentifier).Field("Prefab", &IconicPrefab::Prefab);
}

void IconicPrefabDatabase::Describe(TypeBuilder<IconicPrefabDatabase>& type) {
  type.Base<Asset>().Field("iconicPrefabs", &IconicPrefabDatabase::iconicPrefabs);
}

const IconicPrefabDatabase::IconicPrefab* IconicPrefabDatabase::GetIconicPrefab(
    std::string_view shopItemIdentifier) const {
  const auto found = std::ranges::find(iconicPrefabs, shopItemIdentifier, &IconicPrefab::ShopItemIdentifier);
  // Points into `iconicPrefabs`, so it holds only until that list changes. The first match wins,
  // and callers have to expect null for an item without an entry.
  return found == iconicPrefabs.end() ? nullptr : &*found;
}

}  // namespace tobrin::economy
