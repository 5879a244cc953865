#pragma once

#include <string>

#include "ads/configuration/ad_configuration.h"
#include "ads/crosspromotion/cross_promotion_data.h"
#include "core/tools/engine_wrappers.h"
#include "platform/analytics/analytics.h"

// What cross-promotion reports of an ad: where it showed, which of its creatives, and what the player did with it.
namespace tobrin::ads::CrossPromotion {

// Of an ad's two creatives, the one for the screen as it is turned: landscape only when it lies on its left side, and
// the other when that one is missing.
class IAdCreativeSelector {
 public:
  virtual ~IAdCreativeSelector() = default;
  virtual const CrossPromotionAdCreative* GetCreativeForOrientation(
      const ICrossPromotionAdAssetMetaData& assetMetaData) const = 0;
};

class AdCreativeSelector final : public IAdCreativeSelector {
 public:
  explicit AdCreativeSelector(const core::IScreenOrientationGetter& screenOrientationGetter)
      : screenOrientationGetter(screenOrientationGetter) {}

  const CrossPromotionAdCreative* GetCreativeForOrientation(
      const ICrossPromotionAdAssetMetaData& assetMetaData) const override;

 private:
  const core::IScreenOrientationGetter& screenOrientationGetter;
};

struct CrossPromotionAnalyticsData {
  std::string RequestId, CampaignId, CrossPromotionGame, CrossPromotionType, Location, ImageId, ImageName,
      ImageResolution, VideoId, VideoName, VideoResolution, Orientation;
};

class ICrossPromotionAnalyticsDataFactory {
 public:
  virtual ~ICrossPromotionAnalyticsDataFactory() = default;
  virtual CrossPromotionAnalyticsData CreateData(AdType type, const CrossPromotionAdMetaData& data,
                                                 const AdGroupContext& context) const = 0;
};

class CrossPromotionAnalyticsDataFactory final : public ICrossPromotionAnalyticsDataFactory {
 public:
  CrossPromotionAnalyticsDataFactory(const core::IScreenOrientationGetter& screenOrientationGetter,
                                     const IAdCreativeSelector& adCreativeSelector)
      : screenOrientationGetter(screenOrientationGetter), adCreativeSelector(adCreativeSelector) {}

  CrossPromotionAnalyticsData CreateData(AdType type, const CrossPromotionAdMetaData& data,
                                         const AdGroupContext& context) const override;

 private:
  const core::IScreenOrientationGetter& screenOrientationGetter;
  const IAdCreativeSelector& adCreativeSelector;
};

// The parameters of every ad event; never logged itself.
struct CrossPromotionBasicEvent : platform::BasicEvent {
  static void Describe(TypeBuilder<CrossPromotionBasicEvent>& type);
  static CrossPromotionBasicEvent Of(const CrossPromotionAnalyticsData& data);

  platform::RequiredParam<std::string> RequestId, CampaignId, CrossPromotionGame, CrossPromotionType, Location, ImageId,
      ImageName, ImageResolution;
  platform::OptionalParam<std::string> VideoId, VideoName, VideoResolution;
  platform::RequiredParam<std::string> Orientation;
};

// When the player starts to see an ad, an interstitial or a video.
struct CrossPromotionImpressionEvent : CrossPromotionBasicEvent {
  static void Describe(TypeBuilder<CrossPromotionImpressionEvent>& type);
};

// A tap on an interstitial or a video's end card; again after each return to the game.
struct CrossPromotionClickEvent : CrossPromotionBasicEvent {
  static void Describe(TypeBuilder<CrossPromotionClickEvent>& type);
};

// A rewarded video watched to its end.
struct CrossPromotionCompletedEvent : CrossPromotionBasicEvent {
  static void Describe(TypeBuilder<CrossPromotionCompletedEvent>& type);
};

// An ad closed, once for each showing.
struct CrossPromotionClosedEvent : CrossPromotionBasicEvent {
  static void Describe(TypeBuilder<CrossPromotionClosedEvent>& type);
};

// The video player failed.
struct RewardedVideoPlayerErrorEvent {
  static void Describe(TypeBuilder<RewardedVideoPlayerErrorEvent>& type);
  platform::RequiredParam<std::string> Error;
};

class ICrossPromotionAnalyticsEventFactory {
 public:
  virtual ~ICrossPromotionAnalyticsEventFactory() = default;
  virtual CrossPromotionImpressionEvent CreateImpressionEvent(const CrossPromotionAdMetaData& data,
                                                              const AdGroupContext& context) const = 0;
  virtual CrossPromotionClickEvent CreateClickEvent(const CrossPromotionAdMetaData& data,
                                                    const AdGroupContext& context) const = 0;
  virtual CrossPromotionCompletedEvent CreateCompletedEvent(const CrossPromotionAdMetaData& data,
                                                            const AdGroupContext& context) const = 0;
  virtual CrossPromotionClosedEvent CreateClosedEvent(const CrossPromotionAdMetaData& data,
                                                      const AdGroupContext& context) const = 0;
  // The ad's video creative as it shows now, and the frame it froze at.
  virtual platform::ClientErrorEvent CreateCrossPromotionRewardedVideoFreezeEvent(const CrossPromotionAdMetaData& data,
                                                                                  int videoFrame) const = 0;
};

// One for each type of ad.
class CrossPromotionAnalyticsEventFactory final : public ICrossPromotionAnalyticsEventFactory {
 public:
  CrossPromotionAnalyticsEventFactory(AdType type, const ICrossPromotionAnalyticsDataFactory& analyticsDataFactory,
                                      const IAdCreativeSelector& adCreativeSelector)
      : type(type), analyticsDataFactory(analyticsDataFactory), adCreativeSelector(adCreativeSelector) {}

  CrossPromotionImpressionEvent CreateImpressionEvent(const CrossPromotionAdMetaData& data,
                                                      const AdGroupContext& context) const override;
  CrossPromotionClickEvent CreateClickEvent(const CrossPromotionAdMetaData& data,
                                            const AdGroupContext& context) const override;
  CrossPromotionCompletedEvent CreateCompletedEvent(const CrossPromotionAdMetaData& data,
                                                    const AdGroupContext& context) const override;
  CrossPromotionClosedEvent CreateClosedEvent(const CrossPromotionAdMetaData& data,
                                              const AdGroupContext& context) const override;
  platform::ClientErrorEvent CreateCrossPromotionRewardedVideoFreezeEvent(const CrossPromotionAdMetaData& data,
                                                                          int videoFrame) const override;

 private:
  template <class Event>
  Event Create(const CrossPromotionAdMetaData& data, const AdGroupContext& context) const;

  AdType type;
  const ICrossPromotionAnalyticsDataFactory& analyticsDataFactory;
  const IAdCreativeSelector& adCreativeSelector;
};

}  // namespace tobrin::ads::CrossPromotion
