/*
 * Maps the special offers' configuration, meta data and saved state to their JSON names, and
 * implements the handler for this feature type. The handler merges current and cloud state, checks
 * version steps of the meta data, lists the images to cache and words the expiry notice. It reads
 * offers through the feature manager, while the merge methods write just to the object passed in.
 * The Describe methods tie each stored key to a field, so a key has to stay as it is for existing
 * data to be read.
 */
#include "features/offers/special_offer_data.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "views/localization/l.h"

namespace tobrin::features {
namespace {

// A type passed here must have the five style fields under these names, since the member pointers
// are formed from T. The price, discount, timer and buy parts call it after adding their own keys,
// so the style keys are spelled in one place.
template <class T>
void DescribeStyle(TypeBuilder<T>& type) {
  type.Json("OverrideColor", &T::OverrideColor)
      .Json("LabelColor", &T::LabelColor)
      .Json("OverrideStrokeColor", &T::OverrideStrokeColor)
      .Json("StrokeColor", &T::StrokeColor)
      .Json("EnableShadow", &T::EnableShadow);
}

}  // namespace

void SpecialOfferCustomData::Describe(TypeBuilder<SpecialOfferCustomData>& type) {
  type.FullName("QuorvelModules.SpecialOffers.Model.SpecialOfferCustomData")
      .Base<liveops::FeatureTypeCustomData>()
      .Json("gct", &SpecialOfferCustomData::GlobalCooldownTimestamp)
      .Json("pendingPurchases", &SpecialOfferCustomData::PendingPurchases);
}

// Takes out the first match alone: from a, b, a the call for a leaves b, a, and HasPendingPurchase
// still finds it. An unknown id changes nothing.
void SpecialOfferCustomData::RemovePendingPurchase(const std::string& featureInstanceId) {
  const auto found = std::ranges::find(PendingPurchases, featureInstanceId);
  if (found != PendingPurchases.end()) PendingPurchases.erase(found);
}

bool SpecialOfferCustomData::HasPendingPurchase(const std::string& featureInstanceId) const {
  return std::ranges::find(PendingPurchases, featureInstanceId) != PendingPurchases.end();
}

void SpecialOfferInstanceCustomData::Describe(TypeBuilder<SpecialOfferInstanceCustomData>& type) {
  type.FullName("QuorvelModules.SpecialOffers.Model.SpecialOfferInstanceCustomData")
      .Base<liveops::FeatureInstanceCustomData>()
      .Json("DidShowTimeStamp", &SpecialOfferInstanceCustomData::DidShowTimeStamp);
}

// An enum has no member functions, so its description is a free overload chosen by the builder's
// type.
void Describe(TypeBuilder<SpecialOfferTypeEnum>& type) {
  type.FullName("QuorvelModules.SpecialOffers.Configuration.SpecialOfferTypeEnum")
      .Values({{"IAP", SpecialOfferTypeEnum::IAP},
               {"Coins", SpecialOfferTypeEnum::Coins},
               {"Free", SpecialOfferTypeEnum::Free}});
}

void Describe(TypeBuilder<SpecialOfferTemplate>& type) {
  type.FullName("QuorvelModules.SpecialOffers.Configuration.SpecialOfferTemplate")
      .Values({{"PricePositionToTheRight", SpecialOfferTemplate::PricePositionToTheRight},
               {"PricePositionOnBuyButton", SpecialOfferTemplate::PricePositionOnBuyButton}});
}

void SpecialOfferOverview::Describe(TypeBuilder<SpecialOfferOverview>& type) {
  using T = SpecialOfferOverview;
  type.FullName("QuorvelModules.SpecialOffers.Configuration.SpecialOfferOverview")
      .Json("SpecialOfferType", &T::SpecialOfferType)
      .Json("SpecialOfferTemplate", &T::SpecialOfferTemplate)
      .Json("ShowDismissButton", &T::ShowDismissButton)
      .Json("AnalyticsId", &T::AnalyticsId)
      .Json("NotificationDisplayName", &T::NotificationDisplayName)
      .Json("TextureURL", &T::TextureURL)
      .Json("SideMapButtonTextureURL", &T::SideMapButtonTextureURL);
}

void SpecialOfferNewPrice::Describe(TypeBuilder<SpecialOfferNewPrice>& type) {
  using T = SpecialOfferNewPrice;
  type.FullName("QuorvelModules.SpecialOffers.Configuration.SpecialOfferNewPrice")
      .Json("IapPriceNow", &T::IapPriceNow)
      .Json("CoinPriceNow", &T::CoinPriceNow);
  DescribeStyle(type);
}

void SpecialOfferOldPrice::Describe(TypeBuilder<SpecialOfferOldPrice>& type) {
  using T = SpecialOfferOldPrice;
  type.FullName("QuorvelModules.SpecialOffers.Configuration.SpecialOfferOldPrice")
      .Json("IapPriceBefore", &T::IapPriceBefore)
      .Json("CoinPriceBefore", &T::CoinPriceBefore)
      .Json("CoinPriceBeforeAsIAP", &T::CoinPriceBeforeAsIAP);
  DescribeStyle(type);
}

void SpecialOfferDiscount::Describe(TypeBuilder<SpecialOfferDiscount>& type) {
  type.FullName("QuorvelModules.SpecialOffers.Configuration.SpecialOfferDiscount")
      .Json("PriceReduction", &SpecialOfferDiscount::PriceReduction);
  DescribeStyle(type);
}

void SpecialOfferTimer::Describe(TypeBuilder<SpecialOfferTimer>& type) {
  type.FullName("QuorvelModules.SpecialOffers.Configuration.SpecialOfferTimer")
      .Json("ShowLabel", &SpecialOfferTimer::ShowLabel);
  DescribeStyle(type);
}

void SpecialOfferBuyNow::Describe(TypeBuilder<SpecialOfferBuyNow>& type) {
  type.FullName("QuorvelModules.SpecialOffers.Configuration.SpecialOfferBuyNow")
      .Json("ShowLabel", &SpecialOfferBuyNow::ShowLabel);
  DescribeStyle(type);
}

void SpecialOfferRewards::Describe(TypeBuilder<SpecialOfferRewards>& type) {
  type.FullName("QuorvelModules.SpecialOffers.Configuration.SpecialOfferRewards")
      .Json("AutomaticRewardLayout", &SpecialOfferRewards::AutomaticRewardLayout)
      .Json("OfferEntryRewardConfig", &SpecialOfferRewards::OfferEntryRewardConfig);
}

void SpecialOfferMetaData::Describe(TypeBuilder<SpecialOfferMetaData>& type) {
  using T = SpecialOfferMetaData;
  // The outer "TextureURL" goes to BackwardsCompatibility and is separate from the one inside
  // Overview; GetUrlsToCache reads the inner one.
  type.FullName("QuorvelModules.SpecialOffers.Configuration.SpecialOfferMetaData")
      .Base<liveops::FeatureMetaData>()
      .Json("Overview", &T::Overview)
      .Json("NewPrice", &T::NewPrice)
      .Json("OldPrice", &T::OldPrice)
      .Json("Discount", &T::Discount)
      .Json("Timer", &T::Timer)
      .Json("BuyNow", &T::BuyNow)
      .Json("Rewards", &T::Rewards)
      .Json("TextureURL", &T::BackwardsCompatibility);
}

void SpecialOffersConfig::Describe(TypeBuilder<SpecialOffersConfig>& type) {
  using T = SpecialOffersConfig;
  type.FullName("QuorvelModules.SpecialOffers.Configuration.SpecialOffersConfig")
      .Mark(ConfigProvider{"SpecialOffersConfig"})
      .Json("GlobalCooldown", &T::GlobalCooldown)
      .Json("MinimumLevel", &T::MinimumLevel)
      .Json("FeatureNotificationSettings", &T::FeatureNotificationSettings);
}

void SpecialOffersHandler::Describe(TypeBuilder<SpecialOffersHandler>& type) {
  type.FullName("QuorvelModules.SpecialOffers.Model.SpecialOffersHandler")
      .Base<liveops::IFeatureTypeHandler, liveops::IFeatureUrlFileHandler, liveops::IFeatureNotifications>();
}

void SpecialOffersHandler::MergeFeatureInstanceStates(SpecialOfferInstanceCustomData& toMerge,
                                                      const SpecialOfferInstanceCustomData* current,
                                                      const SpecialOfferInstanceCustomData* cloud) {
  // A missing side counts as 0, so stamps of 500 and 900 give 900, and 500 alone stays 500. The
  // value already in toMerge is overwritten.
  toMerge.DidShowTimeStamp = std::max(current ? current->DidShowTimeStamp : 0, cloud ? cloud->DidShowTimeStamp : 0);
}

void SpecialOffersHandler::MergeFeatureTypeState(SpecialOfferCustomData& toMerge, const SpecialOfferCustomData* current,
                                                 const SpecialOfferCustomData* cloud) {
  // The larger stamp wins, so merging with a side that holds an older one cannot move the cooldown
  // back.
  toMerge.GlobalCooldownTimestamp =
      std::max(current ? current->GlobalCooldownTimestamp : 0, cloud ? cloud->GlobalCooldownTimestamp : 0);
  // The lists are not joined: a in current and b in cloud give a. An empty current list wins too,
  // so a purchase already removed there does not return from the cloud. With neither side, toMerge
  // keeps its list.
  if (current) {
    toMerge.PendingPurchases = current->PendingPurchases;
  } else if (cloud) {
    toMerge.PendingPurchases = cloud->PendingPurchases;
  }
}

std::optional<Hashtable> SpecialOffersHandler::UpgradeMetaData(const Hashtable& metaData, int fromVersion,
                                                               int toVersion) {
  // Versions move one step at a time, so 1 to 3 or 2 to 2 throws. A negative start and a target
  // beyond MetaDataVersion throw as well.
  if (toVersion != fromVersion + 1 || fromVersion < 0 || toVersion > MetaDataVersion()) {
    throw InvalidOperationError(
        Format("Special offers cannot upgrade their meta data from version {0} to {1}", fromVersion, toVersion));
  }
  // The step from 3 to 4 yields no table; the other accepted steps hand the data back unchanged.
  if (fromVersion == 3) return std::nullopt;
  return metaData;
}

std::vector<std::string> SpecialOffersHandler::GetUrlsToCache(const liveops::FeatureData& featureData) {
  const auto meta = featureManager.GetFeatureInstanceMetaData<SpecialOfferMetaData>(featureData);
  // Without meta data or an overview the list is empty. Below, blank addresses are left out so
  // that the list holds no empty entries.
  if (!meta || !meta->Overview) return {};
  std::vector<std::string> urls;
  if (!meta->Overview->TextureURL.empty()) urls.push_back(meta->Overview->TextureURL);
  if (!meta->Overview->SideMapButtonTextureURL.empty()) urls.push_back(meta->Overview->SideMapButtonTextureURL);
  return urls;
}

std::shared_ptr<const liveops::FeatureNotificationSettings> SpecialOffersHandler::GetFeatureNotificationSettings()
    const {
  // The settings are copied into an object of their own, so the caller can keep them whatever
  // happens to the config.
  return std::make_shared<const liveops::FeatureNotificationSettings>(Config().FeatureNotificationSettings);
}

std::string HoursOrMinutesLeft(std::chrono::seconds timeLeft) {
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(timeLeft).count();
  // Durations are cut, not rounded: 2 hours 59 minutes reads as 2 hours, 3599 seconds as 59
  // minutes, and less than a minute as 0 minutes.
  if (hours < 1) {
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(timeLeft).count();
    return Format("{0} {1}", minutes, views::L::Get("minutes"));
  }
  return Format("{0} {1}", hours, views::L::Get("hours"));
}

// The notice is built even without meta data, with an empty name in its place. The sentence, the
// name and the unit are looked up separately and then put together.
std::string SpecialOffersHandler::GetNotificationText(std::chrono::seconds timeSpan,
                                                      const liveops::ActivatedFeatureInstanceData& instance) {
  const auto meta = featureManager.GetFeatureInstanceMetaData<SpecialOfferMetaData>(*instance.FeatureData());
  // The service names its offers in English, as the game's own texts are written.
  const std::string name =
      meta && meta->Overview ? views::L::Get(meta->Overview->NotificationDisplayName) : std::string();
  return Format(views::L::Get("The {0} will expire in {1}!"), name, HoursOrMinutesLeft(timeSpan));
}

// Gives null when the type's data is absent or of another class, so callers must check the result.
std::shared_ptr<SpecialOfferCustomData> SpecialOffersHandler::TypeData() const {
  return std::dynamic_pointer_cast<SpecialOfferCustomData>(featureManager.GetFeatureTypeCustomData(*this));
}

const SpecialOffersConfig& SpecialOffersHandler::Config() const {
  // Returned by reference when there is no current config, so it has to be static to outlive the
  // call.
  static const SpecialOffersConfig none;
  const auto current = config.Get();
  return current ? *current : none;
}

}  // namespace tobrin::features
