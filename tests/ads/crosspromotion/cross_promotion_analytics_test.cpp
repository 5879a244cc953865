/*
 * Checks which creative the selector picks for the way the screen is turned, and what the event
 * factories then write about an ad. The selector and the data factory share one fake screen, so
 * assigning its orientation changes the creative that later events name. Two event factories
 * differ only in their ad type and stand over the same data factory.
 */
#include "ads/crosspromotion/cross_promotion_analytics.h"

#include <gmock/gmock.h>

namespace tobrin::ads::CrossPromotion {
namespace {

struct TurnedScreen : core::IScreenOrientationGetter {
  // Both getters answer with the same field, so a test cannot tell which of the two the code under
  // test asks.
  ScreenOrientation GetOrientation() const override { return orientation; }
  ScreenOrientation GetOppositeOrientation() const override { return orientation; }
  ScreenOrientation orientation = ScreenOrientation::Portrait;
};

// The id also gives the file name, so "p" becomes "p.ogv" and a single letter tells the creatives
// apart in the checks.
CrossPromotionVideoAdCreative Video(std::string id, int width, int height) {
  CrossPromotionVideoAdCreative video;
  video.Id = id;
  video.Name = id + ".ogv";
  video.AssetResolution = {width, height};
  return video;
}

struct CrossPromotionAnalytics : testing::Test {
  TurnedScreen screen;
  AdCreativeSelector selector{screen};
  CrossPromotionAnalyticsDataFactory dataFactory{screen, selector};
  CrossPromotionAnalyticsEventFactory rewarded{AdType::Rewarded, dataFactory, selector};
  CrossPromotionAnalyticsEventFactory interstitials{AdType::Interstitial, dataFactory, selector};
};

TEST_F(CrossPromotionAnalytics, TheCreativeShownIsTheOneOfTheWayTheScreenIsTurned) {
  CrossPromotionVideoAssetMetaData both;
  both.Portrait = Video("p", 540, 960);
  both.Landscape = Video("l", 960, 540);
  CrossPromotionVideoAssetMetaData landscapeOnly;
  landscapeOnly.Landscape = Video("l", 960, 540);
  // With both creatives there, only LandscapeLeft gives the landscape one. The last row shows the
  // fallback: a portrait screen takes the landscape video when the set has no other.
  const std::vector<std::tuple<ScreenOrientation, const CrossPromotionVideoAssetMetaData*, std::string>> cases{
      {ScreenOrientation::Portrait, &both, "p"},          {ScreenOrientation::LandscapeLeft, &both, "l"},
      {ScreenOrientation::LandscapeRight, &both, "p"},    {ScreenOrientation::PortraitUpsideDown, &both, "p"},
      {ScreenOrientation::Portrait, &landscapeOnly, "l"},
  };
  for (const auto& [orientation, asset, expected] : cases) {
    screen.orientation = orientation;
    EXPECT_EQ(selector.GetCreativeForOrientation(*asset)->Id, expected) << ToString(orientation);
  }
  // An empty set gives null, so a caller has to test the result before it reads an id.
  EXPECT_EQ(selector.GetCreativeForOrientation(CrossPromotionVideoAssetMetaData()), nullptr);
}

TEST_F(CrossPromotionAnalytics, EventsSayWhichAdShowedWhereAndHow) {
  CrossPromotionAdMetaData ad;
  ad.RequestId = "r-1";
  ad.CampaignId = "crumb-clip";
  ad.PackageName = "com.vashtor.crumbkin";
  ad.AssetVideo.emplace().Portrait = Video("crumb-clip-portrait", 540, 960);
  const CrossPromotionCompletedEvent completed = rewarded.CreateCompletedEvent(ad, "Shop");
  // The game is the part of the package name after its last dot. A name without dots, as in the
  // second half of this test, is taken whole.
  EXPECT_EQ(*completed.CrossPromotionGame, "crumbkin");
  EXPECT_EQ(*completed.CrossPromotionType, "Rewarded");
  EXPECT_EQ(*completed.Location, "Shop");
  EXPECT_EQ(*completed.VideoId, "crumb-clip-portrait");
  EXPECT_EQ(*completed.VideoResolution, "540x960");
  // The ad has no picture, and the field is set to an empty text rather than left without a value.
  EXPECT_EQ(*completed.ImageId, "");
  EXPECT_EQ(*completed.Orientation, "Portrait");

  // The video is removed so that the picture is the only creative; the video's id and resolution
  // must then come out empty.
  ad.AssetVideo.reset();
  ad.PackageName = "crumbkin";
  CrossPromotionImageAdCreative still;
  still.Id = "still";
  still.AssetResolution = {640, 960};
  ad.AssetImage.emplace().Portrait = still;
  const CrossPromotionImpressionEvent shown = interstitials.CreateImpressionEvent(ad, "MainMapButton");
  EXPECT_EQ(*shown.CrossPromotionGame, "crumbkin");
  EXPECT_EQ(*shown.CrossPromotionType, "Interstitial");
  EXPECT_EQ(*shown.ImageResolution, "640x960");
  EXPECT_EQ(*shown.VideoId, "");
  EXPECT_EQ(*shown.VideoResolution, "");
}

TEST_F(CrossPromotionAnalytics, AFreezeNamesTheVideoShownAndItsFrame) {
  CrossPromotionAdMetaData ad;
  ad.AssetVideo.emplace().Portrait = Video("p", 540, 960);
  ad.AssetVideo->Landscape = Video("l", 960, 540);
  // The ad has a video for each way, so the "l" expected below proves that the event follows the
  // screen and not the order of the fields. The frame number travels as text.
  screen.orientation = ScreenOrientation::LandscapeLeft;
  const platform::ClientErrorEvent frozen = rewarded.CreateCrossPromotionRewardedVideoFreezeEvent(ad, 212);
  EXPECT_EQ(*frozen.errorName, "CrossPromotionRewardedVideoFreeze");
  EXPECT_EQ(*frozen.data0, "l");
  EXPECT_EQ(*frozen.data1, "212");
  EXPECT_FALSE(frozen.exception.has_value());
}

}  // namespace
}  // namespace tobrin::ads::CrossPromotion
