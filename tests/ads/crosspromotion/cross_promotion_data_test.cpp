/*
 * Reads server answers into the cross promotion records and writes one back, to pin down which
 * JSON keys fill which fields and what a missing key leaves behind. An ad is decoded, altered,
 * stored and decoded again, which is the path it takes between two runs of the game. The general
 * data is checked for its defaults and for the cut made to long names.
 */
#include "ads/crosspromotion/cross_promotion_data.h"

#include <gmock/gmock.h>

#include "core/json/json_serializer.h"

namespace tobrin::ads::CrossPromotion {
namespace {

using core::JsonSerializer;

// An answer as the ad server gives it, with the record's keys beside "returnCode".
constexpr std::string_view kAd = R"({"returnCode": 0, "requestId": "r-1", "campaignId": "crumb-clip",
  "packageName": "com.vashtor.crumbkin", "schemeUrl": "crumb", "adjustToken": "crumb1", "iTunesConnectId": "2",
  "adjustCreativeName": "cc", "facebookAppId": "from the reply",
  "assetImage": {"landscape": {"id": "l", "url": "https://h/C_l.png", "name": "C_l.png",
                               "resolution": {"width": 960, "height": 540}}},
  "assetVideo": {"portrait": {"id": "p", "url": "https://h/C_p.ogv", "name": "C_p.ogv", "duration": 15000,
                              "resolution": {"width": 540, "height": 960}}}})";

TEST(CrossPromotionData, AnAdReadsItsCreativesAndLeavesOutWhatIsMissing) {
  const auto ad = JsonSerializer::Decode<CrossPromotionAdMetaData>(kAd);
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->GetRequestId(), "r-1");
  EXPECT_EQ(ad->GetTrackerToken(), "crumb1");
  EXPECT_EQ(ad->GetTrackerCreativeName(), "cc");
  // The answer does carry a "facebookAppId", and it must be ignored: the field is empty after
  // reading, whatever the server sends.
  EXPECT_EQ(ad->GetFacebookAppId(), "");
  // A key that is missing leaves its optional without a value, and a creative missing from a set
  // is a null pointer.
  EXPECT_FALSE(ad->ButtonImageUrl);
  ASSERT_TRUE(ad->AssetImage);
  EXPECT_EQ(ad->AssetImage->GetPortrait(), nullptr);
  EXPECT_EQ(ad->AssetImage->GetLandscape()->AssetResolution.Width, 960);
  ASSERT_TRUE(ad->AssetVideo && ad->AssetVideo->Portrait);
  EXPECT_EQ(ad->AssetVideo->Portrait->Duration, 15000);
  EXPECT_TRUE(ad->AssetVideo->HasCreative());
  EXPECT_FALSE(CrossPromotionImageAssetMetaData().HasCreative());

  // What the game keeps of it reads back the same, and never holds the social network's id.
  CrossPromotionAdMetaData changed = *ad;
  // Set in memory so that the encoder has something to leave out; with the field empty, the check
  // on the stored text would prove nothing.
  changed.FacebookAppId = "set by hand";
  const std::string stored = JsonSerializer::Encode(CrossPromotionAdRetrieverData{.AdMetaData = changed});
  EXPECT_THAT(stored, testing::Not(testing::HasSubstr("set by hand")));
  const auto back = JsonSerializer::Decode<CrossPromotionAdRetrieverData>(stored);
  ASSERT_TRUE(back && back->AdMetaData);
  EXPECT_EQ(back->AdMetaData->AssetVideo->Portrait->Url, "https://h/C_p.ogv");
  EXPECT_EQ(back->AdMetaData->GetFacebookAppId(), "");
}

TEST(CrossPromotionData, GeneralDataWithoutLimitsHasNone) {
  const auto data = JsonSerializer::Decode<CrossPromotionGeneralData>(
      R"({"returnCode": 0, "availableApps": [{"packageName": "com.vashtor.flapwell"}],
          "hub": [{"name": "Flapwell", "iconUrl": "https://h/F.png", "adjustTrackerToken": "flap1"}]})");
  ASSERT_TRUE(data);
  // Without a configuration in the answer the limits read as 0. For a session's maximum that means
  // no ads of that type, not an unlimited number.
  EXPECT_EQ(data->CrossPromotionClientConfiguration.MaxAdAge, 0);
  EXPECT_EQ(data->CrossPromotionClientConfiguration.MaxRewardedAdsPerSession, 0);
  ASSERT_EQ(data->AvailableApps.size(), 1u);
  // A hub game's token comes from "adjustTrackerToken", while an ad's comes from "adjustToken";
  // both are read through GetTrackerToken.
  EXPECT_EQ(data->HubGames.at(0).GetTrackerToken(), "flap1");
  const CrossPromotionGeneralData empty;
  EXPECT_TRUE(empty.AvailableApps.empty() && empty.HubGames.empty());
  // A client that has never had an answer starts from the earliest date there is, so its last
  // success lies long past.
  EXPECT_EQ(RequestState().Timestamp, DateTime::MinValue());
}

TEST(CrossPromotionData, AHubGamesNameIsCutToANamesLengthAsItIsRead) {
  const std::string name(300, 'w');
  const auto data = JsonSerializer::Decode<CrossPromotionGeneralData>(R"({"returnCode": 0, "hub": [{"name": ")" + name +
                                                                      R"(", "iconUrl": "https://h/F.png"}]})");
  ASSERT_TRUE(data);
  // 19 letters and the ellipsis make 20 characters. The cut is made while decoding, so code that
  // reads the record never meets the full 300.
  EXPECT_EQ(data->HubGames.at(0).Name, std::string(19, 'w') + "\u2026");
}

}  // namespace
}  // namespace tobrin::ads::CrossPromotion
