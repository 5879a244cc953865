/*
 * Turns a cross-promotion ad and the context it ran in into analytics events. The data factory
 * flattens the ad into plain strings, asking the creative selector which image and video fit the
 * screen; CrossPromotionBasicEvent::Of copies those strings into event parameters, and the event
 * factory places them in the concrete event that was asked for. Nothing is cached along the way:
 * orientation and creatives are read as an event is created, so two events of one showing can name
 * different creatives if the screen turned in between.
 */
#include "ads/crosspromotion/cross_promotion_analytics.h"

#include <fmt/format.h>

#include "engine/render/screen.h"

namespace tobrin::ads::CrossPromotion {
namespace {

// Id, name and "WIDTHxHEIGHT" of the creative that shows now; empty without one.
std::array<std::string, 3> Shown(const IAdCreativeSelector& selector, const ICrossPromotionAdAssetMetaData* asset) {
  // A null asset and an asset with neither orientation both end as null here, so CreateData can
  // index the three strings without checking.
  const CrossPromotionAdCreative* creative = asset ? selector.GetCreativeForOrientation(*asset) : nullptr;
  if (!creative) return {};
  // CreateData reads these by position, so the order must stay id, name, size. A creative of 1080
  // by 1920 gives "1080x1920".
  return {creative->Id, creative->Name,
          fmt::format("{}x{}", creative->AssetResolution.Width, creative->AssetResolution.Height)};
}

}  // namespace

// Null comes back only when both orientations are missing. Otherwise the pointer leads into the
// asset's own creative, so it must not outlive assetMetaData.
const CrossPromotionAdCreative* AdCreativeSelector::GetCreativeForOrientation(
    const ICrossPromotionAdAssetMetaData& assetMetaData) const {
  // Every orientation other than LandscapeLeft takes the portrait path.
  const bool landscape = screenOrientationGetter.GetOrientation() == ScreenOrientation::LandscapeLeft;
  const CrossPromotionAdCreative* chosen = landscape ? assetMetaData.GetLandscape() : assetMetaData.GetPortrait();
  // The fallback asks for the opposite of the first choice: on a portrait screen with only a
  // landscape creative, chosen is null and GetLandscape() supplies the result.
  return chosen ? chosen : landscape ? assetMetaData.GetPortrait() : assetMetaData.GetLandscape();
}

CrossPromotionAnalyticsData CrossPromotionAnalyticsDataFactory::CreateData(AdType type,
                                                                           const CrossPromotionAdMetaData& data,
                                                                           const AdGroupContext& context) const {
  // An absent optional becomes a null pointer, which Shown turns into empty strings; an ad without
  // a video still yields a full record.
  const auto image = Shown(adCreativeSelector, data.AssetImage ? &*data.AssetImage : nullptr);
  const auto video = Shown(adCreativeSelector, data.AssetVideo ? &*data.AssetVideo : nullptr);
  // The game is reported by the last part of its package name: "com.studio.puzzle" gives "puzzle",
  // a name without a dot stays whole, and one that ends in a dot gives an empty string.
  const size_t lastDot = data.PackageName.rfind('.');
  // Designated initializers must follow the order in which CrossPromotionAnalyticsData declares
  // its members. Orientation is that of the screen, not of the creative, so the two disagree when
  // the selector had to fall back.
  return {.RequestId = data.RequestId,
          .CampaignId = data.CampaignId,
          .CrossPromotionGame = lastDot == std::string::npos ? data.PackageName : data.PackageName.substr(lastDot + 1),
          .CrossPromotionType = type == AdType::Interstitial ? "Interstitial" : "Rewarded",
          .Location = context.ToString(),
          .ImageId = image[0],
          .ImageName = image[1],
          .ImageResolution = image[2],
          .VideoId = video[0],
          .VideoName = video[1],
          .VideoResolution = video[2],
          .Orientation = std::string(ToString(screenOrientationGetter.GetOrientation()))};
}

// The four ad events take these parameters through Base, so a field added here reaches them all. A
// new one also needs its member and a copy in Of.
void CrossPromotionBasicEvent::Describe(TypeBuilder<CrossPromotionBasicEvent>& type) {
  using T = CrossPromotionBasicEvent;
  type.Base<platform::BasicEvent>()
      .Field("RequestId", &T::RequestId)
      .Field("CampaignId", &T::CampaignId)
      .Field("CrossPromotionGame", &T::CrossPromotionGame)
      .Field("CrossPromotionType", &T::CrossPromotionType)
      .Field("Location", &T::Location)
      .Field("ImageId", &T::ImageId)
      .Field("ImageName", &T::ImageName)
      .Field("ImageResolution", &T::ImageResolution)
      .Field("VideoId", &T::VideoId)
      .Field("VideoName", &T::VideoName)
      .Field("VideoResolution", &T::VideoResolution)
      .Field("Orientation", &T::Orientation);
}

CrossPromotionBasicEvent CrossPromotionBasicEvent::Of(const CrossPromotionAnalyticsData& data) {
  CrossPromotionBasicEvent event;
  event.RequestId = data.RequestId;
  event.CampaignId = data.CampaignId;
  event.CrossPromotionGame = data.CrossPromotionGame;
  event.CrossPromotionType = data.CrossPromotionType;
  event.Location = data.Location;
  // Assigned even when the ad has no still, so these required parameters are then set to empty
  // strings.
  event.ImageId = data.ImageId;
  event.ImageName = data.ImageName;
  event.ImageResolution = data.ImageResolution;
  // An ad without a film reports its film's fields empty.
  event.VideoId = data.VideoId;
  event.VideoName = data.VideoName;
  event.VideoResolution = data.VideoResolution;
  event.Orientation = data.Orientation;
  return event;
}

// The ad events differ only in full name and event mark; their parameters come from the base. The
// full name is a literal, so renaming the struct or its namespace does not change it.
void CrossPromotionImpressionEvent::Describe(TypeBuilder<CrossPromotionImpressionEvent>& type) {
  type.FullName("QuorvelModules.CrossPromotion.Analytics.AnalyticsEvents.CrossPromotionImpressionEvent")
      .Base<CrossPromotionBasicEvent>()
      .Mark(platform::EventAttribute{"crossPromotionImpression"});
}

void CrossPromotionClickEvent::Describe(TypeBuilder<CrossPromotionClickEvent>& type) {
  type.FullName("QuorvelModules.CrossPromotion.Analytics.AnalyticsEvents.CrossPromotionClickEvent")
      .Base<CrossPromotionBasicEvent>()
      .Mark(platform::EventAttribute{"crossPromotionClick"});
}

void CrossPromotionCompletedEvent::Describe(TypeBuilder<CrossPromotionCompletedEvent>& type) {
  type.FullName("QuorvelModules.CrossPromotion.Analytics.AnalyticsEvents.CrossPromotionCompletedEvent")
      .Base<CrossPromotionBasicEvent>()
      .Mark(platform::EventAttribute{"crossPromotionCompleted"});
}

void CrossPromotionClosedEvent::Describe(TypeBuilder<CrossPromotionClosedEvent>& type) {
  type.FullName("QuorvelModules.CrossPromotion.Analytics.AnalyticsEvents.CrossPromotionClosedEvent")
      .Base<CrossPromotionBasicEvent>()
      .Mark(platform::EventAttribute{"crossPromotionClosed"});
}

// Does not build on CrossPromotionBasicEvent, so it carries the error text alone and nothing that
// tells which ad was playing.
void RewardedVideoPlayerErrorEvent::Describe(TypeBuilder<RewardedVideoPlayerErrorEvent>& type) {
  type.FullName("QuorvelModules.CrossPromotion.Analytics.AnalyticsEvents.RewardedVideoPlayerErrorEvent")
      .Mark(platform::EventAttribute{"rewardedVideoPlayerErrorEvent"})
      .Field("Error", &RewardedVideoPlayerErrorEvent::Error);
}

// Shared body of the four ad event creators below. Event must be default-constructible and derive
// from CrossPromotionBasicEvent. The definition can stay in this source file because the member is
// private and used only here.
template <class Event>
Event CrossPromotionAnalyticsEventFactory::Create(const CrossPromotionAdMetaData& data,
                                                  const AdGroupContext& context) const {
  Event event;
  // A derived event cannot be assigned from its base, so the cast selects the base part and fills
  // just that. The ad type comes from the factory's own member, not from the caller.
  static_cast<CrossPromotionBasicEvent&>(event) =
      CrossPromotionBasicEvent::Of(analyticsDataFactory.CreateData(type, data, context));
  return event;
}

CrossPromotionImpressionEvent CrossPromotionAnalyticsEventFactory::CreateImpressionEvent(
    const CrossPromotionAdMetaData& data, const AdGroupContext& context) const {
  return Create<CrossPromotionImpressionEvent>(data, context);
}

CrossPromotionClickEvent CrossPromotionAnalyticsEventFactory::CreateClickEvent(const CrossPromotionAdMetaData& data,
                                                                               const AdGroupContext& context) const {
  return Create<CrossPromotionClickEvent>(data, context);
}

// The factory's type does not limit which events it makes; the caller decides when an ad counts as
// completed.
CrossPromotionCompletedEvent CrossPromotionAnalyticsEventFactory::CreateCompletedEvent(
    const CrossPromotionAdMetaData& data, const AdGroupContext& context) const {
  return Create<CrossPromotionCompletedEvent>(data, context);
}

CrossPromotionClosedEvent CrossPromotionAnalyticsEventFactory::CreateClosedEvent(const CrossPromotionAdMetaData& data,
                                                                                 const AdGroupContext& context) const {
  return Create<CrossPromotionClosedEvent>(data, context);
}

// Asks the selector directly instead of going through the data factory, since only the video's id
// is needed and there is no group context to report.
platform::ClientErrorEvent CrossPromotionAnalyticsEventFactory::CreateCrossPromotionRewardedVideoFreezeEvent(
    const CrossPromotionAdMetaData& data, int videoFrame) const {
  const CrossPromotionAdCreative* video =
      data.AssetVideo ? adCreativeSelector.GetCreativeForOrientation(*data.AssetVideo) : nullptr;
  // The error event's slots are positional: data0 holds the creative's id, empty without a video,
  // and data1 the frame as text, so frame 240 becomes "240".
  return {.errorName = std::string("CrossPromotionRewardedVideoFreeze"),
          .data0 = video ? video->Id : std::string(),
          .data1 = std::to_string(videoFrame)};
}

}  // namespace tobrin::ads::CrossPromotion
