/*
 * Binds the members of the cross-promotion records to their JSON keys. The descriptions nest:
 * general data leads to the client's limits, the available apps and the hub's games, while a
 * retriever's data leads to an ad, its image and video sets, their creatives and resolutions.
 * Members can be renamed freely, but a changed key no longer matches what the server sends or what
 * was stored before.
 */
#include "ads/crosspromotion/cross_promotion_data.h"

#include "core/json/json_marks.h"

namespace tobrin::ads::CrossPromotion {

// CreateData spells out the same two words itself, so a change here does not alter the type that
// analytics reports.
void Describe(TypeBuilder<AdType>& type) {
  type.Values({{"Interstitial", AdType::Interstitial}, {"Rewarded", AdType::Rewarded}});
}

// A nested object inside the creative: {"width": 1080, "height": 1920} is what analytics later
// joins into "1080x1920".
void CrossPromotionAdCreative::Resolution::Describe(TypeBuilder<Resolution>& type) {
  type.Json("width", &Resolution::Width).Json("height", &Resolution::Height);
}

void CrossPromotionAdCreative::Describe(TypeBuilder<CrossPromotionAdCreative>& type) {
  using T = CrossPromotionAdCreative;
  type.Json("id", &T::Id).Json("url", &T::Url).Json("name", &T::Name).Json("resolution", &T::AssetResolution);
}

// Adds no key of its own; the base brings all four.
void CrossPromotionImageAdCreative::Describe(TypeBuilder<CrossPromotionImageAdCreative>& type) {
  type.Base<CrossPromotionAdCreative>();
}

// Duration is in milliseconds, so 15000 means fifteen seconds.
void CrossPromotionVideoAdCreative::Describe(TypeBuilder<CrossPromotionVideoAdCreative>& type) {
  type.Base<CrossPromotionAdCreative>().Json("duration", &CrossPromotionVideoAdCreative::Duration);
}

// Without its key an orientation stays an empty optional, its getter returns null, and the
// creative selector turns to the other one.
void CrossPromotionImageAssetMetaData::Describe(TypeBuilder<CrossPromotionImageAssetMetaData>& type) {
  using T = CrossPromotionImageAssetMetaData;
  type.Json("portrait", &T::Portrait).Json("landscape", &T::Landscape);
}

void CrossPromotionVideoAssetMetaData::Describe(TypeBuilder<CrossPromotionVideoAssetMetaData>& type) {
  using T = CrossPromotionVideoAssetMetaData;
  type.Json("portrait", &T::Portrait).Json("landscape", &T::Landscape);
}

void CrossPromotionAdMetaData::Describe(TypeBuilder<CrossPromotionAdMetaData>& type) {
  using T = CrossPromotionAdMetaData;
  // The tracker token's key depends on the record: "adjustToken" for an ad, "adjustTrackerToken"
  // for a hub game.
  type.Json("requestId", &T::RequestId)
      .Json("campaignId", &T::CampaignId)
      .Json("assetImage", &T::AssetImage)
      .Json("assetVideo", &T::AssetVideo)
      .Json("buttonImageUrl", &T::ButtonImageUrl)
      .Json("packageName", &T::PackageName)
      .Json("schemeUrl", &T::SchemeUrl)
      .Json("adjustToken", &T::TrackerToken)
      .Json("iTunesConnectId", &T::ITunesConnectId)
      .Json("adjustCreativeName", &T::TrackerCreativeName);
}

void CrossPromotionAvailableApp::Describe(TypeBuilder<CrossPromotionAvailableApp>& type) {
  type.Json("packageName", &CrossPromotionAvailableApp::PackageName)
      .Json("schemeUrl", &CrossPromotionAvailableApp::SchemeUrl);
}

void CrossPromotionClientConfiguration::Describe(TypeBuilder<CrossPromotionClientConfiguration>& type) {
  using T = CrossPromotionClientConfiguration;
  // A limit that the reply omits stays 0. MaxAdAge is in seconds, so 3600 keeps an ad valid for an
  // hour.
  type.Json("maxAdAge", &T::MaxAdAge)
      .Json("maxInterstitialAdsPerSession", &T::MaxInterstitialAdsPerSession)
      .Json("maxRewardedAdsPerSession", &T::MaxRewardedAdsPerSession);
}

void HubGameData::Describe(TypeBuilder<HubGameData>& type) {
  using T = HubGameData;
  // The hub shows the name on its card: the ad server's word is cut to a name's length as it is read.
  type.Json("name", &T::Name, NullOmissionOption::DefaultBehavior, core::kOutsideName)
      .Json("iconUrl", &T::IconUrl)
      .Json("packageName", &T::PackageName)
      .Json("schemeUrl", &T::SchemeUrl)
      .Json("facebookAppId", &T::FacebookAppId)
      .Json("iTunesConnectId", &T::ITunesConnectId)
      .Json("adjustTrackerToken", &T::TrackerToken);
}

void CrossPromotionGeneralData::Describe(TypeBuilder<CrossPromotionGeneralData>& type) {
  using T = CrossPromotionGeneralData;
  // The key "hub" fills HubGames, the one list here whose key and member differ in more than case.
  type.Json("clientConfiguration", &T::CrossPromotionClientConfiguration)
      .Json("availableApps", &T::AvailableApps)
      .Json("hub", &T::HubGames);
}

// The ad and its arrival time share one record, so they are stored and read back together. The
// outer keys are capitalised, unlike those of the ad inside.
void CrossPromotionAdRetrieverData::Describe(TypeBuilder<CrossPromotionAdRetrieverData>& type) {
  type.Json("AdMetaData", &CrossPromotionAdRetrieverData::AdMetaData)
      .Json("RequestTimestamp", &CrossPromotionAdRetrieverData::RequestTimestamp);
}

// Without the key, Timestamp stays at DateTime::MinValue(), which reads as no successful request
// yet.
void RequestState::Describe(TypeBuilder<RequestState>& type) { type.Json("Timestamp", &RequestState::Timestamp); }

}  // namespace tobrin::ads::CrossPromotion
