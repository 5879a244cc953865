/*
 * Merges the configured in-app products with what the store reports about them. Configuration
 * fills one map by full identifier; a store report is matched against that map, and the matches
 * fill a second one, which serves the lookups by identifier. Both maps point to the same product
 * objects, so new configured values also reach a store-ready product. The configuration has to
 * come first, since a report finds no match in an empty catalogue.
 */
#include "economy/purchasing/products.h"

#include <cmath>
#include <set>

#include "base/text.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/device/system_info_helper.h"

namespace tobrin::economy {

void InAppProductSaleInfo::Describe(TypeBuilder<InAppProductSaleInfo>& type) {
  type.Json("Amount", &InAppProductSaleInfo::Amount).Json("PercentageOff", &InAppProductSaleInfo::PercentageOff);
}

void InAppProductQuorvelInfo::Describe(TypeBuilder<InAppProductQuorvelInfo>& type) {
  using T = InAppProductQuorvelInfo;
  type.Json("Identifier", &T::Identifier)
      .Json("Title", &T::Title)
      .Json("Description", &T::Description)
      .Json("Price", &T::Price)
      .Json("CurrencyCode", &T::CurrencyCode)
      .Json("FormattedPrice", &T::FormattedPrice)
      .Json("Amount", &T::Amount)
      .Json("ProductType", &T::ProductType)
      .Json("OnSale", &T::OnSale);
}

std::string InAppProductQuorvelInfo::IdentifierPrefix() {
  return IdentifierPrefix(SystemInfoHelper::BundleIdentifier(), SystemInfoHelper::GetStore());
}

std::string InAppProductQuorvelInfo::IdentifierPrefix(std::string_view packageName, std::string_view store) {
  std::string package(packageName);
  // An empty store is ruled out first: every string ends with the empty one, so "a.b.c" would lose
  // its last part. A name without a dot stays whole.
  if (!store.empty() && package.ends_with(store)) {
    if (const size_t dot = package.rfind('.'); dot != std::string::npos) package.resize(dot);
  }
  return package + ".iap.";
}

std::string InAppProductQuorvelInfo::FullIdentifier() const {
  return Identifier.empty() ? Identifier : IdentifierPrefix() + Identifier;
}

void IAPConfig::Describe(TypeBuilder<IAPConfig>& type) {
  type.Mark(ConfigProvider{"IAPConfig"}).Json("InAppProducts", &IAPConfig::InAppProducts);
}

std::string InAppProduct::Identifier() const {
  if (storeInfo && !storeInfo->ProductIdentifier.empty()) return storeInfo->ProductIdentifier;
  return quorvelInfo.FullIdentifier();
}

std::string InAppProduct::Title() const {
  return storeInfo && !storeInfo->Title.empty() ? storeInfo->Title : quorvelInfo.Title;
}

std::string InAppProduct::FormattedPrice() const {
  return storeInfo && !storeInfo->FormattedPrice.empty() ? storeInfo->FormattedPrice : quorvelInfo.FormattedPrice;
}

double InAppProduct::GetParsedLocalPrice() const {
  if (!storeInfo) return 0;
  return TryParseDouble(storeInfo->Price).value_or(0);
}

int InAppProduct::GetIntConvertedQuorvelInfoPrice() const {
  // A plain cast would cut off binary fractions that fall just short: 0.29 * 100 is slightly under
  // 29 and would give 28.
  return static_cast<int>(std::lround(quorvelInfo.Price * 100));
}

void Products::UpdateFromConfig(const IAPConfig& config) {
  // An empty configuration does not clear the catalogue.
  if (config.InAppProducts.empty()) return;
  std::set<std::string, std::less<>> keys;
  for (const InAppProductQuorvelInfo& info : config.InAppProducts) {
    std::string key = info.FullIdentifier();
    keys.insert(key);
    // A known product is changed in place, which keeps its store information and the pointers that
    // others hold. When two entries share an identifier, the later one's values stay.
    if (std::shared_ptr<InAppProduct>* existing = configDefined.Find(key)) {
      (*existing)->SetQuorvelInfo(info);
    } else {
      configDefined.Set(std::move(key), std::make_shared<InAppProduct>(info));
    }
  }
  // Prunes this map alone; storeReady keeps a dropped product until a store report with at least
  // one match.
  configDefined.RemoveIf([&](const std::string& key, const auto&) { return !keys.contains(key); });
}

void Products::UpdateFromStoreInfo(const std::vector<ProductStoreInfo>& storeInfo) {
  std::vector<std::shared_ptr<InAppProduct>> valid;
  for (const std::shared_ptr<InAppProduct>& product : configDefined.Values()) {
    for (const ProductStoreInfo& reported : storeInfo) {
      if (reported.ProductIdentifier != product->Identifier()) continue;
      product->AddStoreInfo(reported);
      valid.push_back(product);
      // The first report for an identifier wins.
      break;
    }
  }
  // Without a match, the earlier store-ready products stay and no event is raised.
  if (valid.empty()) return;
  std::set<std::string, std::less<>> identifiers;
  for (const auto& product : valid) {
    identifiers.insert(product->Identifier());
    storeReady.Set(product->Identifier(), product);
  }
  storeReady.RemoveIf([&](const std::string& key, const auto&) { return !identifiers.contains(key); });
  // Raised last, so that observers who look products up find the new set complete.
  StoreProductsUpdated.Raise();
}

std::shared_ptr<InAppProduct> Products::GetProductFromIdentifier(std::string_view identifier) const {
  return storeReady.GetOr(identifier, nullptr);
}

std::vector<std::shared_ptr<InAppProduct>> Products::GetConfigDefinedProducts() const {
  return {configDefined.Values().begin(), configDefined.Values().end()};
}

}  // namespace tobrin::economy
