/*
 * Drives the ad server through Service::Handle and checks both its JSON answers and the rows it
 * leaves in its database. The fixture fills a temporary asset folder and replaces the campaign
 * document; a test then builds a body with AdBody, signs it with Signed and reads the answer
 * through Call or Campaign. Asking for an ad is not a pure read: a delivery is recorded and
 * changes which campaign comes next, so the order of calls within a test matters.
 */
#include <fmt/format.h>

#include "base/files.h"
#include "base/hash.h"
#include "base/text.h"
#include "fixtures/base/fixtures.h"
#include "service/service.h"

namespace tobrin::service {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::string_view kSecret = "s3ct3zM3DE6Eq7lm1nK1BZ5Mh2kt2fX4MY4Sx2fu0rS3MH4Wm4bu1qT0OO4N0329";
constexpr std::string_view kInterstitial = "/api/ad/interstitial/request-v3";
constexpr std::string_view kRewarded = "/api/ad/rewarded/request-v3";
constexpr int64_t kDay = 86400;

// Builds just the start of a PNG. The explicit length of 16 is needed because the literal holds
// zero bytes, where a string made from a plain literal would end.
std::string Png(uint32_t width, uint32_t height) {
  std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (const uint32_t side : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(side >> shift & 0xff);
  }
  return bytes + std::string(17, '\0');
}

// The ad server as the game calls it, over a document of two games.
struct CrossPromotionEndpoints : testing::Test {
  // Runs after the service member is built, so the service cannot count on these files or this
  // document being there at its start.
  CrossPromotionEndpoints() {
    // Crumbkin's campaigns stand before Flapwell's, and the tests expect that order when neither
    // has been delivered yet.
    service.ReplaceDocument("Service/CrossPromotion", ParseJson(R"({
      "clientConfiguration": {"maxAdAge": 1800, "maxInterstitialAdsPerSession": 2, "maxRewardedAdsPerSession": 3},
      "games": [
        {"name": "Crumbkin", "packageName": "com.vashtor.crumbkin", "schemeUrl": "crumb", "tracker": "crumb1",
         "icon": "Crumbkin_icon.png", "facebookAppId": "1", "iTunesConnectId": "2"},
        {"name": "Flapwell", "packageName": "com.vashtor.flapwell", "schemeUrl": "flap", "tracker": "flap1",
         "icon": "Flapwell_icon.png", "facebookAppId": "3", "iTunesConnectId": "4"}],
      "campaigns": [
        {"id": "crumb-still", "type": "interstitial", "game": "Crumbkin", "fromProgress": 11, "creativeName": "cs",
         "pictures": {"portrait": "C_p.png", "landscape": "C_l.png"}, "button": "C_b.png"},
        {"id": "flap-still", "type": "interstitial", "game": "Flapwell", "fromProgress": 11, "creativeName": "fs",
         "pictures": {"portrait": "F_p.png", "landscape": "F_l.png"}},
        {"id": "crumb-clip", "type": "rewarded", "game": "Crumbkin", "fromProgress": 1, "creativeName": "cc",
         "clip": "Crumbkin", "pictures": {"portrait": "C_p.png", "landscape": "C_l.png"}},
        {"id": "flap-clip", "type": "rewarded", "game": "Flapwell", "fromProgress": 1, "clip": "Flapwell",
         "pictures": {"portrait": "F_p.png", "landscape": "F_l.png"}}]})")
                                                          .AsMap());
    // The document gives no sizes for stills, so the resolutions the interstitial test expects are
    // found only in these headers.
    for (const char* name : {"C_p.png", "F_p.png"}) Write(name, Png(540, 960));
    for (const char* name : {"C_l.png", "F_l.png"}) Write(name, Png(960, 540));
    Write("C_b.png", Png(128, 128));
    // The clips below are four bytes long, so the duration and size in an answer have to come from
    // this file.
    Write("Crumbkin.json", R"({"portrait": {"duration": 15000, "width": 540, "height": 960},
                               "landscape": {"duration": 15000, "width": 960, "height": 540}})");
    Write("Crumbkin_portrait.ogv", "OggS");
    Write("Crumbkin_landscape.ogv", "OggS");
    // Flapwell's clip was never baked, so its campaign is never delivered.
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder / "assets" / "CrossPromotion");
    WriteFile(folder / "assets" / "CrossPromotion" / name, bytes);
  }

  // The signature is an HMAC-SHA256 in hex over the path directly followed by the body. Braced
  // initializers run left to right, so the body is hashed before the last one moves it away; the
  // order of fields must stay.
  static Request Signed(std::string_view path, std::string body, std::string_view secret = kSecret) {
    return {.path = std::string(path),
            .headers = {{"content-type", "application/json"},
                        {"x-quorvel-secret-id", "quorvel"},
                        {"x-client", "true"},
                        {"x-quorvel-signature", ToHex(HmacSha256(secret, std::string(path) + body))}},
            .body = std::move(body)};
  }

  // The installed list is pasted in as raw JSON, so a test can pass a wrong type such as [1],
  // while device goes between quotes. The format arguments follow the order of the text, not that
  // of the parameters.
  static std::string AdBody(int progress, std::string installed = "[]", std::string device = "device-1") {
    return fmt::format(
        R"({{"installedApps":{},"userProgress":{},"screenDpi":160.5,"deviceId":"{}","packageName":"com.vashtor.tobrinnomwick",)"
        R"("versionCode":"12","versionName":"1.2","platform":"Android"}})",
        installed, progress, device);
  }

  JsonValue Call(const Request& request) { return ParseJson(service.Handle(request).body); }

  // Gives "none" whenever the answer has no campaignId string, whatever its returnCode says; a
  // test that cares about the code uses Call.
  std::string Campaign(std::string_view path, int progress, std::string installed = "[]") {
    return Call(Signed(path, AdBody(progress, std::move(installed))))["campaignId"].TryString().value_or("none");
  }

  size_t Rows(Sql query) { return service.Inspect(query).size(); }

  // Member order matters: the service is built from folder and its clock callback reads now, so
  // both come first and outlive it.
  TemporaryFolder folder;
  int64_t now = 1'800'000'000;
  Service service{{folder / "data", folder / "assets",
                   [](std::string_view name) {
                     return name == "CROSS_PROMOTION_SECRET" ? std::string(kSecret) : std::string("other");
                   },
                   [this] { return now; }}};
};

TEST_F(CrossPromotionEndpoints, ConfigurationAnswersTheLimitsTheAppsAndTheHub) {
  const JsonValue answer =
      Call(Signed("/api/ad/config-v3",
                  R"({"deviceId":"d","packageName":"p","versionCode":"1","versionName":"1.0","platform":"Android"})"));
  EXPECT_EQ(answer["returnCode"].AsInt(), 0);
  EXPECT_EQ(answer["clientConfiguration"]["maxAdAge"].AsInt(), 1800);
  EXPECT_EQ(answer["clientConfiguration"]["maxRewardedAdsPerSession"].AsInt(), 3);
  EXPECT_EQ(answer["availableApps"].AsList().size(), 2u);
  EXPECT_EQ(answer["availableApps"].AsList()[1]["packageName"].AsString(), "com.vashtor.flapwell");
  const JsonValue hub = answer["hub"].AsList()[0];
  EXPECT_EQ(hub["name"].AsString(), "Crumbkin");
  // Fields are renamed on the way out: tracker becomes adjustTrackerToken, and the icon's file
  // name is put behind the origin and /crosspromotion/.
  EXPECT_EQ(hub["iconUrl"].AsString(), service.origin + "/crosspromotion/Crumbkin_icon.png");
  EXPECT_EQ(hub["adjustTrackerToken"].AsString(), "crumb1");
}

TEST_F(CrossPromotionEndpoints, AnInterstitialCarriesEverythingTheGameReads) {
  const JsonValue ad = Call(Signed(kInterstitial, AdBody(11)));
  EXPECT_EQ(ad["returnCode"].AsInt(), 0);
  EXPECT_EQ(ad["campaignId"].AsString(), "crumb-still");
  EXPECT_EQ(ad["requestId"].AsString().size(), 24u);
  EXPECT_EQ(ad["packageName"].AsString(), "com.vashtor.crumbkin");
  EXPECT_EQ(ad["adjustToken"].AsString(), "crumb1");
  EXPECT_EQ(ad["adjustCreativeName"].AsString(), "cs");
  EXPECT_EQ(ad["buttonImageUrl"].AsString(), service.origin + "/crosspromotion/C_b.png");
  EXPECT_EQ(ad["assetImage"]["landscape"]["url"].AsString(), service.origin + "/crosspromotion/C_l.png");
  EXPECT_EQ(ad["assetImage"]["landscape"]["resolution"]["width"].AsInt(), 960);
  EXPECT_EQ(ad["assetImage"]["portrait"]["resolution"]["height"].AsInt(), 960);
  EXPECT_TRUE(ad["assetVideo"].IsNull());

  // One ad leaves one row, under the same request id the game was given.
  const auto kept = service.Inspect("SELECT * FROM crosspromo_deliveries");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["request_id"].AsString(), ad["requestId"].AsString());
  EXPECT_EQ(kept[0]["device"].AsString(), "device-1");
  EXPECT_EQ(kept[0]["type"].AsString(), "interstitial");
}

TEST_F(CrossPromotionEndpoints, ARewardedAdCarriesItsClipWithTheBakedLengthAndSize) {
  const JsonValue ad = Call(Signed(kRewarded, AdBody(1)));
  EXPECT_EQ(ad["campaignId"].AsString(), "crumb-clip");
  const JsonValue& portrait = ad["assetVideo"]["portrait"];
  EXPECT_EQ(portrait["url"].AsString(), service.origin + "/crosspromotion/Crumbkin_portrait.ogv");
  EXPECT_EQ(portrait["duration"].AsInt(), 15000);
  EXPECT_EQ(portrait["resolution"]["width"].AsInt(), 540);
  EXPECT_EQ(ad["assetVideo"]["landscape"]["resolution"]["width"].AsInt(), 960);
  EXPECT_TRUE(ad["buttonImageUrl"].IsNull());
  // Flapwell's clip is missing, so the same device gets Crumbkin's again rather than a campaign without its film.
  EXPECT_EQ(Campaign(kRewarded, 1), "crumb-clip");
}

TEST_F(CrossPromotionEndpoints, TheLeastRecentCampaignComesFirstAndEachAtMostFourTimesADay) {
  EXPECT_EQ(Campaign(kInterstitial, 10), "none");  // interstitials start at level 11
  std::vector<std::string> got;
  // Requests go out at 0, 60 and so on up to 480 seconds. The two campaigns take turns for eight
  // of them, four each, and the ninth finds both at their daily limit.
  for (int i = 0; i < 9; ++i) {
    got.push_back(Campaign(kInterstitial, 11));
    now += 60;
  }
  // Eight arrive although maxInterstitialAdsPerSession is 2: that limit is sent to the client and
  // not applied here.
  EXPECT_THAT(got, ElementsAre("crumb-still", "flap-still", "crumb-still", "flap-still", "crumb-still", "flap-still",
                               "crumb-still", "flap-still", "none"));
  EXPECT_THAT(Call(Signed(kInterstitial, AdBody(11))).AsMap().Keys(), ElementsAre("returnCode"));
  EXPECT_EQ(Call(Signed(kInterstitial, AdBody(11, "[]", "device-2")))["campaignId"].AsString(), "crumb-still");
  // The loop left the clock at 540, so this makes it 86460. The deliveries at 0 and 60 are then
  // 86460 and 86400 seconds old and no longer count, so an age of exactly one day is outside the
  // window; the one at 120 is 86340 old and still counts. Each campaign is back to three and may
  // go out once more.
  now += kDay - 8 * 60;  // a day after the first two
  EXPECT_EQ(Campaign(kInterstitial, 11), "crumb-still");
  EXPECT_EQ(Campaign(kInterstitial, 11), "flap-still");
  EXPECT_EQ(Campaign(kInterstitial, 11), "none");
  // Eight from the loop, one for device-2 and two after the day; answers without an ad add no row.
  EXPECT_EQ(Rows("SELECT * FROM crosspromo_deliveries"), 11u);
}

TEST_F(CrossPromotionEndpoints, AnInstalledGameIsNotPromoted) {
  // The filter on installed games outranks the turn-taking, so Flapwell comes twice in a row
  // instead of giving way to Crumbkin.
  EXPECT_EQ(Campaign(kInterstitial, 50, R"(["com.vashtor.crumbkin"])"), "flap-still");
  EXPECT_EQ(Campaign(kInterstitial, 50, R"(["com.vashtor.crumbkin"])"), "flap-still");
  EXPECT_EQ(Campaign(kInterstitial, 50, R"(["com.vashtor.flapwell","com.vashtor.crumbkin"])"), "none");
}

TEST_F(CrossPromotionEndpoints, RefuseWhatTheGameDidNotSign) {
  const std::string body = AdBody(11);
  // Each request below departs from a valid one in one point. Here the signature belongs to level
  // 11 and the body says 12.
  Request tampered = Signed(kInterstitial, body);
  tampered.body = AdBody(12);
  // A signature made for one path must not open another, which is why the path is part of the
  // signed text.
  Request otherPath = Signed(kRewarded, body);
  otherPath.path = kInterstitial;
  Request notClient = Signed(kInterstitial, body);
  notClient.headers["x-client"] = "false";
  Request otherId = Signed(kInterstitial, body);
  otherId.headers["x-quorvel-secret-id"] = "someone";
  Request unsigned_ = Signed(kInterstitial, body);
  unsigned_.headers.erase("x-quorvel-signature");
  for (const Request& request :
       {tampered, otherPath, notClient, otherId, unsigned_, Signed(kInterstitial, body, "guessed"),
        Signed("/api/ad/config-v3", "{}", "guessed")}) {
    const JsonValue answer = Call(request);
    EXPECT_EQ(answer["returnCode"].AsInt(), -10) << request.path << " " << request.body;
    EXPECT_TRUE(answer["errorInfo"].IsString());
  }
  // A refusal leaves no delivery behind, so it uses up none of a device's daily limit.
  EXPECT_EQ(Rows("SELECT * FROM crosspromo_deliveries"), 0u);
}

TEST_F(CrossPromotionEndpoints, RefuseABodyOfTheWrongShape) {
  // Valid JSON of 16,399 bytes, so its length is all there is to refuse.
  const std::string longBody = R"({"deviceId":")" + std::string(16 * 1024, 'a') + R"("})";
  std::string fiftyOne = "[";
  for (int i = 0; i < 51; ++i) fiftyOne += fmt::format(R"({}"com.vashtor.app{}")", i ? "," : "", i);
  fiftyOne += "]";
  // The loop signs each body correctly, so -7 is about the shape and not the signature. Replace
  // serves for values AdBody's int cannot carry, such as a fraction, a number far beyond 64 bits
  // or a quoted one.
  const std::vector<std::pair<std::string_view, std::string>> bodies{
      {"/api/ad/config-v3", longBody},
      {"/api/ad/config-v3", "[1,2]"},
      {"/api/ad/config-v3", "not json"},
      {"/api/ad/config-v3", R"({"deviceId":7})"},
      {"/api/ad/config-v3", R"({"platform":["Android"]})"},
      {kInterstitial, R"({"installedApps":[],"userProgress":11})"},
      {kInterstitial, AdBody(11, fiftyOne)},
      {kInterstitial, AdBody(11, "[1]")},
      {kInterstitial, AdBody(11, R"("com.vashtor.crumbkin")")},
      {kRewarded, AdBody(-1)},
      {kRewarded, AdBody(100'001)},
      {kRewarded, Replace(AdBody(11), R"("userProgress":11)", R"("userProgress":11.5)")},
      {kRewarded,
       Replace(AdBody(11), R"("userProgress":11)", R"("userProgress":6666666666666666666666666666666666666666666612)")},
      {kRewarded, Replace(AdBody(11), R"("userProgress":11)", R"("userProgress":-1e300)")},
      {kRewarded, Replace(AdBody(11), R"("userProgress":11)", R"("userProgress":"11")")},
      {kRewarded, Replace(AdBody(11), R"("userProgress":11,)", "")},
      // Kept with each delivery: 5 seconds of ads for ids of 15 KB grew the database by 18 MB.
      {kInterstitial, AdBody(11, "[]", std::string(129, 'd'))},
  };
  for (const auto& [path, body] : bodies) {
    EXPECT_EQ(Call(Signed(path, body))["returnCode"].AsInt(), -7) << path << " " << body.substr(0, 200);
  }
  // The largest accepted values, each one below a refused one above. Their two deliveries are the
  // only rows, so none of the refused bodies left one.
  EXPECT_EQ(Call(Signed(kRewarded, AdBody(100'000)))["returnCode"].AsInt(), 0);
  EXPECT_EQ(Call(Signed(kInterstitial, AdBody(11, "[]", std::string(128, 'd'))))["returnCode"].AsInt(), 0);
  EXPECT_EQ(Rows("SELECT * FROM crosspromo_deliveries"), 2u);
}

TEST_F(CrossPromotionEndpoints, ServeTheCreativesByPlainFileName) {
  const Response picture = service.Handle({.method = "GET", .path = "/crosspromotion/C_b.png"});
  EXPECT_EQ(picture.status, 200);
  EXPECT_EQ(picture.contentType, "image/png");
  EXPECT_EQ(picture.body, Png(128, 128));
  EXPECT_EQ(service.Handle({.method = "GET", .path = "/crosspromotion/Crumbkin_portrait.ogv"}).contentType,
            "video/ogg");
  // This file really exists one folder above the creatives, so the 400 means the name was refused,
  // not that nothing was found. A plain name without a file gives 404 instead.
  WriteFile(folder / "assets" / "secret.txt", "x");
  EXPECT_EQ(service.Handle({.method = "GET", .path = "/crosspromotion/../secret.txt"}).status, 400);
  EXPECT_EQ(service.Handle({.method = "GET", .path = "/crosspromotion/"}).status, 400);
  EXPECT_EQ(service.Handle({.method = "GET", .path = "/crosspromotion/Nothing.png"}).status, 404);
}

TEST_F(CrossPromotionEndpoints, TheTrackersKeepTheClicksAndImpressionsOfKnownGames) {
  const Response click = service.Handle(
      {.method = "GET",
       .path = "/tracker/click/flap1",
       .query = {{"campaign", "TNW"}, {"adgroup", "QuorvelHub"}, {"gps_adid", "ad-id"}, {"device_id", "d-1"}}});
  EXPECT_EQ(click.status, 200);
  EXPECT_EQ(
      service.Handle({.method = "GET", .path = "/tracker/impression/crumb1", .query = {{"adgroup", "Popup"}}}).status,
      200);
  // An unknown or empty token is a 404 and leaves no row, as the count of two below confirms.
  EXPECT_EQ(service.Handle({.method = "GET", .path = "/tracker/click/someone-else"}).status, 404);
  EXPECT_EQ(service.Handle({.method = "GET", .path = "/tracker/impression/"}).status, 404);
  const auto kept = service.Inspect("SELECT kind, token, adgroup, advertising_id FROM crosspromo_tracking");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(WriteJson(kept[0]), R"({"kind":"click","token":"flap1","adgroup":"QuorvelHub","advertising_id":"ad-id"})");
  EXPECT_EQ(kept[1]["kind"].AsString(), "impression");
  EXPECT_EQ(kept[1]["adgroup"].AsString(), "Popup");
}

}  // namespace
}  // namespace tobrin::service
