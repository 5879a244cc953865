#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/math.h"
#include "base/object.h"
#include "economy/inventory/inventory_item.h"
#include "liveops/data/feature_manager_interface.h"
#include "platform/configuration/configuration_manager.h"

// Special offers: bundles of items sold in the store, for coins or given away, each one an instance of the live
// feature type "special-offer" that the schedule lists. Here is what the type stores and how it plugs into the feature
// manager.
namespace tobrin::features {

// Seen by every offer: when any offer was last shown, and the offers whose purchase the shop has delivered and the
// offer flow has not yet acknowledged.
struct SpecialOfferCustomData final : liveops::FeatureTypeCustomData {
  static void Describe(TypeBuilder<SpecialOfferCustomData>& type);
  void AddPendingPurchase(const std::string& featureInstanceId) { PendingPurchases.push_back(featureInstanceId); }
  void RemovePendingPurchase(const std::string& featureInstanceId);
  bool HasPendingPurchase(const std::string& featureInstanceId) const;

  int32_t GlobalCooldownTimestamp = 0;  // server time
  std::vector<std::string> PendingPurchases;
};

struct SpecialOfferInstanceCustomData final : liveops::FeatureInstanceCustomData {
  static void Describe(TypeBuilder<SpecialOfferInstanceCustomData>& type);
  int32_t DidShowTimeStamp = 0;  // server time
};

enum class SpecialOfferTypeEnum { IAP = 0, Coins = 1, Free = 2 };
void Describe(TypeBuilder<SpecialOfferTypeEnum>& type);

enum class SpecialOfferTemplate { PricePositionToTheRight = 0, PricePositionOnBuyButton = 1 };
void Describe(TypeBuilder<SpecialOfferTemplate>& type);

struct SpecialOfferOverview {
  static void Describe(TypeBuilder<SpecialOfferOverview>& type);
  SpecialOfferTypeEnum SpecialOfferType = SpecialOfferTypeEnum::IAP;
  // The number of a SpecialOfferTemplate, kept as it came: one that names no template makes the offer invalid instead
  // of failing the whole meta data.
  int SpecialOfferTemplate = 0;
  bool ShowDismissButton = false;
  std::string AnalyticsId;
  std::string NotificationDisplayName;
  std::string TextureURL;
  std::string SideMapButtonTextureURL;
};

// How a label of the popup differs from its template's look.
struct SpecialOfferLabelStyle {
  bool OverrideColor = false;
  Color LabelColor;
  bool OverrideStrokeColor = false;
  Color StrokeColor;
  bool EnableShadow = false;
};

struct SpecialOfferNewPrice : SpecialOfferLabelStyle {
  static void Describe(TypeBuilder<SpecialOfferNewPrice>& type);
  std::string IapPriceNow;   // product suffix of the sale price
  std::string CoinPriceNow;  // decimal text
};

struct SpecialOfferOldPrice : SpecialOfferLabelStyle {
  static void Describe(TypeBuilder<SpecialOfferOldPrice>& type);
  std::string IapPriceBefore;
  std::string CoinPriceBefore;
  std::string CoinPriceBeforeAsIAP;
};

struct SpecialOfferDiscount : SpecialOfferLabelStyle {
  static void Describe(TypeBuilder<SpecialOfferDiscount>& type);
  std::string PriceReduction;  // per cent, without the sign
};

struct SpecialOfferTimer : SpecialOfferLabelStyle {
  static void Describe(TypeBuilder<SpecialOfferTimer>& type);
  bool ShowLabel = false;
};

struct SpecialOfferBuyNow : SpecialOfferLabelStyle {
  static void Describe(TypeBuilder<SpecialOfferBuyNow>& type);
  bool ShowLabel = false;
};

struct SpecialOfferRewards {
  static void Describe(TypeBuilder<SpecialOfferRewards>& type);
  bool AutomaticRewardLayout = false;
  std::vector<economy::ItemAmount> OfferEntryRewardConfig;
};

// The "meta" of a scheduled offer.
struct SpecialOfferMetaData final : liveops::FeatureMetaData {
  static void Describe(TypeBuilder<SpecialOfferMetaData>& type);
  std::optional<SpecialOfferOverview> Overview;
  std::optional<SpecialOfferNewPrice> NewPrice;
  std::optional<SpecialOfferOldPrice> OldPrice;
  std::optional<SpecialOfferDiscount> Discount;
  std::optional<SpecialOfferTimer> Timer;
  std::optional<SpecialOfferBuyNow> BuyNow;
  std::optional<SpecialOfferRewards> Rewards;
  std::string BackwardsCompatibility;  // "TextureURL", kept for older clients and never read
};

struct SpecialOffersConfig {
  static void Describe(TypeBuilder<SpecialOffersConfig>& type);
  int GlobalCooldown = 0;  // seconds
  int MinimumLevel = 0;    // human number of the farthest unlocked level
  liveops::FeatureNotificationSettings FeatureNotificationSettings;
};

class SpecialOffersHandler final : public Object,
                                   public liveops::IFeatureTypeHandlerOf<SpecialOfferInstanceCustomData,
                                                                         SpecialOfferMetaData, SpecialOfferCustomData>,
                                   public liveops::IFeatureUrlFileHandler,
                                   public liveops::IFeatureNotifications {
 public:
  static constexpr std::string_view kFeatureType = "special-offer";
  static void Describe(TypeBuilder<SpecialOffersHandler>& type);
  SpecialOffersHandler(liveops::IFeatureManager& featureManager, ConfigGetter<SpecialOffersConfig> config)
      : featureManager(featureManager), config(config) {}

  std::shared_ptr<SpecialOfferInstanceCustomData> NewFeatureInstanceCustomData(const liveops::FeatureData&) override {
    return std::make_shared<SpecialOfferInstanceCustomData>();
  }
  std::shared_ptr<SpecialOfferCustomData> NewFeatureTypeCustomData() override {
    return std::make_shared<SpecialOfferCustomData>();
  }
  void MergeFeatureInstanceStates(SpecialOfferInstanceCustomData& toMerge,
                                  const SpecialOfferInstanceCustomData* current,
                                  const SpecialOfferInstanceCustomData* cloud) override;
  // The later cooldown holds on both devices. The pending purchases are the device's own, which the offer flow
  // consumes, or the cloud's where the device has no record: a consumed entry never comes back.
  void MergeFeatureTypeState(SpecialOfferCustomData& toMerge, const SpecialOfferCustomData* current,
                             const SpecialOfferCustomData* cloud) override;
  void FeatureRemovedFromDashboard(const liveops::InstancePtr&) override {}
  void FadeToBlack() override {}
  std::string FeatureType() const override { return std::string(kFeatureType); }
  bool AllowMultipleFeatureInstances() const override { return true; }
  int MetaDataVersion() const override { return 6; }
  // An offer written at version 3 cannot be carried over; every other step keeps the data.
  std::optional<Hashtable> UpgradeMetaData(const Hashtable& metaData, int fromVersion, int toVersion) override;

  std::vector<std::string> GetUrlsToCache(const liveops::FeatureData& featureData) override;
  void FeatureInstanceWasHidden(const liveops::InstancePtr&) override {}

  std::shared_ptr<const liveops::FeatureNotificationSettings> GetFeatureNotificationSettings() const override;
  // "The Summer Pack will expire in 26 hours!": the whole hours left, at least 1, or the minutes below an hour.
  std::string GetNotificationText(std::chrono::seconds timeSpan,
                                  const liveops::ActivatedFeatureInstanceData& instance) override;

  // The type record, created by the feature manager once the handler is registered; null before.
  std::shared_ptr<SpecialOfferCustomData> TypeData() const;
  const SpecialOffersConfig& Config() const;

 private:
  liveops::IFeatureManager& featureManager;
  ConfigGetter<SpecialOffersConfig> config;
};

// "{0} hours" for an hour or more of whole hours, at least 1, else "{0} minutes"; shared with the other countdowns of
// live features.
std::string HoursOrMinutesLeft(std::chrono::seconds timeLeft);

}  // namespace tobrin::features
