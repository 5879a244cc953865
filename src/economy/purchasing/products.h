#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "base/ordered_map.h"
#include "base/type_builder.h"

// The catalogue of in-app products: what "IAPConfig" configures, completed with what the store reports.
namespace tobrin::economy {

struct InAppProductSaleInfo {
  static void Describe(TypeBuilder<InAppProductSaleInfo>& type);
  int Amount = 0;  // given while on sale
  int PercentageOff = 0;
};

// The configured part of one product.
struct InAppProductQuorvelInfo {
  static void Describe(TypeBuilder<InAppProductQuorvelInfo>& type);
  // The package name without a trailing store part, then ".iap.": "a.b.c.google" with the store "google" gives
  // "a.b.c.iap.".
  static std::string IdentifierPrefix();
  static std::string IdentifierPrefix(std::string_view packageName, std::string_view store);

  const std::string& PartialIdentifier() const { return Identifier; }
  // Empty, without the prefix, for an empty identifier.
  std::string FullIdentifier() const;
  int RealAmount() const { return OnSale ? OnSale->Amount : Amount; }

  std::string Identifier;
  std::string Title;
  std::string Description;
  double Price = 0;  // in CurrencyCode
  std::string CurrencyCode;
  std::string FormattedPrice;
  int Amount = 0;
  std::string ProductType;  // "Consumable", "Non-Consumable" or "Auto-Renewable Subscription"; empty is consumable
  std::optional<InAppProductSaleInfo> OnSale;
};

struct IAPConfig {
  static void Describe(TypeBuilder<IAPConfig>& type);
  std::vector<InAppProductQuorvelInfo> InAppProducts;
};

// What the store reports for one product. The price is a decimal number in text.
struct ProductStoreInfo {
  std::string ProductIdentifier;
  std::string Title;
  std::string Description;
  std::string Price;
  std::string CurrencySymbol;
  std::string CurrencyCode;
  std::string FormattedPrice;
};

// One product: the store's values where it has reported them, else the configured ones. Both parts may be replaced
// while others hold the product.
class InAppProduct {
 public:
  explicit InAppProduct(InAppProductQuorvelInfo quorvelInfo) : quorvelInfo(std::move(quorvelInfo)) {}

  const InAppProductQuorvelInfo& QuorvelInfo() const { return quorvelInfo; }
  void SetQuorvelInfo(InAppProductQuorvelInfo info) { quorvelInfo = std::move(info); }
  const std::optional<ProductStoreInfo>& StoreInfo() const { return storeInfo; }
  void AddStoreInfo(ProductStoreInfo info) { storeInfo = std::move(info); }

  std::string Identifier() const;
  std::string Title() const;
  const std::string& Description() const { return quorvelInfo.Description; }
  std::string FormattedPrice() const;
  int Amount() const { return quorvelInfo.RealAmount(); }
  const std::string& ProductType() const { return quorvelInfo.ProductType; }
  bool Consumable() const { return ProductType().empty() || ProductType() == "Consumable"; }
  // The store's price, 0 without one or when it does not parse.
  double GetParsedLocalPrice() const;
  std::string GetCurrencyCode() const { return storeInfo ? storeInfo->CurrencyCode : std::string(); }
  // In hundredths, rounded: 0.99 gives 99.
  int GetIntConvertedQuorvelInfoPrice() const;
  std::string ToString() const { return Title(); }

 private:
  InAppProductQuorvelInfo quorvelInfo;
  std::optional<ProductStoreInfo> storeInfo;
};

class IProducts {
 public:
  virtual ~IProducts() = default;

  // After store information changed the store-ready products.
  Event<> StoreProductsUpdated;

  virtual bool HasStoreReadyProducts() const = 0;
  virtual void UpdateFromStoreInfo(const std::vector<ProductStoreInfo>& downloadedProducts) = 0;
  virtual void UpdateFromConfig(const IAPConfig& products) = 0;
  // A product that the store has confirmed; nothing for one that only the configuration knows.
  virtual std::shared_ptr<InAppProduct> GetProductFromIdentifier(std::string_view identifier) const = 0;
  virtual std::vector<std::shared_ptr<InAppProduct>> GetConfigDefinedProducts() const = 0;
};

// Two maps over the same products: by full configured identifier, and by the identifier that the store confirmed.
class Products final : public IProducts {
 public:
  bool HasStoreReadyProducts() const override { return !storeReady.empty(); }
  void UpdateFromStoreInfo(const std::vector<ProductStoreInfo>& downloadedProducts) override;
  void UpdateFromConfig(const IAPConfig& products) override;
  std::shared_ptr<InAppProduct> GetProductFromIdentifier(std::string_view identifier) const override;
  std::vector<std::shared_ptr<InAppProduct>> GetConfigDefinedProducts() const override;

 private:
  OrderedMap<std::string, std::shared_ptr<InAppProduct>> configDefined;
  OrderedMap<std::string, std::shared_ptr<InAppProduct>> storeReady;
};

}  // namespace tobrin::economy
