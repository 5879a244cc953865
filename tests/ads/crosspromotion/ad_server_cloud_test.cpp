/*
 * Tests the cross-promotion client in two settings. The first scripts the request queue, so that
 * the sent request, its signature and the reading of each answer can be checked exactly. The
 * second runs the real queue against the local ad server, to show that both sides agree on the
 * wire and that broken answers do no harm. In both, a request passes from a cloud class through
 * the server interface to the queue, and its answer through the parser into a result, while the
 * state handler keeps the time of the last success.
 */
#include "ads/crosspromotion/ad_server_cloud.h"

#include <gmock/gmock.h>

#include "base/hash.h"
#include "core/time/clock.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/platform/running_service.h"
#include "platform/constants/constants.h"
#include "platform/storage/local_storage_string.h"
#include "sdk/activity/desktop_activity.h"

namespace tobrin::ads::CrossPromotion {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The tier and the score are fixed because both travel in the request body, where the signing test
// looks for "Normal" and 1234.
struct FixedTier : platform::IDeviceTier {
  const platform::Tier& GetTier() override { return tier; }
  void SetTierAndQuit(platform::TierType) override {}
  platform::Tier tier{.CurrentTier = platform::TierType::Normal, .Passmark = 1234};
};

// Time stands still unless a test moves it, so a stored timestamp can be compared for equality.
struct FixedClock : core::IQuorvelDateTime {
  DateTime UtcNow() const override { return now; }
  DateTime now = DateTime(2027, 1, 4, 10, 0, 0, DateTimeKind::Utc);
};

// A finished request with an answer or a failure.
struct Answered : cloud::IWebRequest {
  Routine WaitForCompletion() override { co_return; }
  void Dispose() override {}
  bool IsDone() const override { return true; }
  const std::string& Url() const override { return url; }
  std::optional<std::string> Error() const override { return error; }
  const std::string& Text() const override { return text; }
  engine::WebHeaders ResponseHeaders() const override { return {}; }

  std::string url, text;
  std::optional<std::string> error;
};

// The queue, answering each request at once with the next of `answers`; a null one stands for its time limit.
struct ScriptedQueue : cloud::IQuorvelRequest {
  Routine Enqueue(engine::OutgoingRequest request, Callback callback, cloud::RequestPriority) override {
    // The request is kept before it is answered, so tests can inspect what was sent even when the
    // answer is null.
    sent.push_back(request);
    // Once the answers run out, further requests get null, which the client reads as a time-out. A
    // test must therefore queue one answer for each request that should succeed.
    auto answer = answers.empty() ? nullptr : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    // Called inside the routine with no frame in between, so the answer is there as soon as the
    // routine has run.
    callback(answer);
    co_return;
  }

  // Builds an answer that arrived: `error` stays empty, even if the text itself is no valid JSON.
  static std::shared_ptr<cloud::IWebRequest> Text(std::string text) {
    auto answer = std::make_shared<Answered>();
    answer->text = std::move(text);
    return answer;
  }

  std::vector<engine::OutgoingRequest> sent;
  std::vector<std::shared_ptr<cloud::IWebRequest>> answers;
};

struct AdServerClient : testing::Test {
  // Runs a whole interstitial request with one installed app and returns the ad, or null when
  // there is none. What was sent and what was logged stay in `queue` and `analytics`.
  std::shared_ptr<CrossPromotionAdMetaData> FetchInterstitial(int progress = 12) {
    EnumeratorResult<std::shared_ptr<CrossPromotionAdMetaData>> result;
    RunToEnd(interstitials.GetCrossPromotionAd({"com.vashtor.crumbkin"}, progress, result));
    return result.Value();
  }

  FreshPreferences freshPreferences;
  ScriptedQueue queue;
  FixedTier tier;
  FixedClock clock;
  FakeAnalytics analytics;
  // The interface is given the queue, the tier and the clock declared above it, so those must stay
  // ahead of it in this struct.
  AdServerCloudInterface server{queue, tier, clock, {.serverUrl = "https://ads.test", .secret = "secret"}};
  CloudResponseParser parser{analytics};
  // Uses the same storage domain and key as the handler in the next-run test, which is how that
  // one finds the value again.
  std::shared_ptr<RequestStateHandler> state = std::make_shared<RequestStateHandler>(
      std::make_shared<platform::LocalStorageJSONObject<RequestState>>(platform::PlayerPrefsSignedString(
          std::string(StorageKeys::kDomain), std::string(StorageKeys::kInterstitialRequestState))));
  InterstitialAdCloud interstitials{server, parser, state, clock};
};

TEST_F(AdServerClient, SignsThePathAndTheBodyAsSent) {
  queue.answers = {ScriptedQueue::Text(R"({"returnCode": 0})")};
  FetchInterstitial();
  ASSERT_EQ(queue.sent.size(), 1u);
  const engine::OutgoingRequest& sent = queue.sent[0];
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url, "https://ads.test/api/ad/interstitial/request-v3");
  EXPECT_EQ(sent.headers.at("x-quorvel-secret-id"), "quorvel");
  EXPECT_EQ(sent.headers.at("x-client"), "true");
  EXPECT_EQ(sent.headers.at("Content-Type"), "application/json");
  EXPECT_EQ(sent.maxBytes, 64u * 1024u);
  // The signature covers the path followed by the body, without the host, and uses the body
  // exactly as sent. Writing the JSON anew with other spacing would give another signature.
  EXPECT_EQ(sent.headers.at("x-quorvel-signature"),
            ToHex(HmacSha256("secret", "/api/ad/interstitial/request-v3" + sent.body)));
  // The same secret and body under the rewarded path must sign differently, so a signature is tied
  // to its endpoint.
  EXPECT_NE(AdServerCloudInterface::Sign("secret", "/api/ad/rewarded/request-v3", sent.body),
            sent.headers.at("x-quorvel-signature"));
  const Hashtable body = ParseJson(sent.body).AsMap();
  EXPECT_EQ(WriteJson(body["installedApps"]), R"(["com.vashtor.crumbkin"])");
  EXPECT_EQ(body["userProgress"].AsInt(), 12);
  EXPECT_EQ(body["passmark"].AsInt(), 1234);
  EXPECT_EQ(body["performanceTier"].AsString(), "Normal");
  EXPECT_EQ(body["platform"].AsString(), "Android");
  EXPECT_TRUE(body["deviceId"].IsString());

  // The configuration asks with nothing but what every request carries.
  queue.answers = {ScriptedQueue::Text(R"({"returnCode": 0})")};
  GeneralDataCloud general(server, parser);
  EnumeratorResult<std::shared_ptr<CrossPromotionGeneralData>> data;
  RunToEnd(general.GetCrossPromotionGeneralData(data));
  // These five keys and no others, in any order: progress, installed apps and performance belong
  // to the ad requests alone.
  EXPECT_THAT(ParseJson(queue.sent.back().body).AsMap().Keys(),
              testing::UnorderedElementsAre("deviceId", "packageName", "versionCode", "versionName", "platform"));
}

TEST_F(AdServerClient, AnAnswerWithoutAnAdIsASuccessThatHoldsTheClientOff) {
  // The minimum date stands for "no success yet", and the failure tests below compare against it
  // too.
  EXPECT_EQ(state->GetLastSuccessfulRequestTimestamp(), DateTime::MinValue());
  queue.answers = {ScriptedQueue::Text(R"({"returnCode": 0})")};
  // Code 0 without an ad still gives null to the caller. What sets it apart from a failure is the
  // stored time and the absence of an error event.
  EXPECT_EQ(FetchInterstitial(), nullptr);
  EXPECT_EQ(state->GetLastSuccessfulRequestTimestamp(), clock.now);
  EXPECT_THAT(analytics.events, IsEmpty());
}

// What each failure reads as, whether it is reported, and that none moves the time of the last success.
TEST_F(AdServerClient, FailuresAreResultsAndOnlyThoseOfTheServerAreReported) {
  auto transport = std::make_shared<Answered>();
  transport->error = "Couldn't connect to server";
  // `code` and `errorInfo` are what the response should read as, and `reported` says whether an
  // error event is expected. Trouble on the way to the server reads as -10000 and is not reported.
  struct Case {
    std::shared_ptr<cloud::IWebRequest> answer;
    int code;
    std::string errorInfo;
    bool reported;
  };
  // A code counts only as a whole number that fits. The text "0", 1e12 and 0.5 all read as -1,
  // while -3 passes through. An errorInfo that is an object is not dropped but written out as
  // compact JSON.
  const std::vector<Case> cases{
      {nullptr, -10000, "Request timed out...", false},
      {transport, -10000, "Couldn't connect to server", false},
      {ScriptedQueue::Text("[1, 2]"), -1, "Unexpected error...", true},
      {ScriptedQueue::Text("<html>"), -1, "Unexpected error...", true},
      {ScriptedQueue::Text(R"({"returnCode": -3, "errorInfo": "No such device"})"), -3, "No such device", true},
      {ScriptedQueue::Text(R"({"returnCode": "0", "requestId": "r"})"), -1,
       "errorInfo was not available in response data", true},
      {ScriptedQueue::Text(R"({"returnCode": 1e12, "errorInfo": {"why": 1}})"), -1, R"({"why":1})", true},
      {ScriptedQueue::Text(R"({"returnCode": 0.5})"), -1, "errorInfo was not available in response data", true},
  };
  for (const Case& failure : cases) {
    Response response;
    // The answer is read directly first and then sent through the client below, so a wrong reading
    // and a wrong report show up as separate failures.
    response.Fill(failure.answer, clock.now);
    EXPECT_EQ(response.ReturnCode(), failure.code) << response.Body();
    EXPECT_EQ(response.ErrorInfo(), failure.errorInfo) << response.Body();
    EXPECT_EQ(response.IsNetworkError(), failure.code == -10000);

    // Emptied for each case, since the count below must cover this one request only.
    analytics.events.clear();
    queue.answers = {failure.answer};
    EXPECT_EQ(FetchInterstitial(), nullptr) << response.Body();
    EXPECT_EQ(analytics.Logged<platform::ClientErrorEvent>().size(), failure.reported ? 1u : 0u) << response.Body();
  }
  // The handler has been through all the failures by now, and none of them may have passed for a
  // success.
  EXPECT_EQ(state->GetLastSuccessfulRequestTimestamp(), DateTime::MinValue());

  analytics.events.clear();
  queue.answers = {ScriptedQueue::Text(R"({"returnCode": -3, "errorInfo": "No such device"})")};
  FetchInterstitial();
  const auto reported = analytics.Logged<platform::ClientErrorEvent>();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(*reported[0].errorName, "CrossPromotionRequestError");
  // The event carries the body as parsed and written again, which is why the spaces after the
  // colons are gone.
  EXPECT_EQ(*reported[0].data0, R"({"returnCode":-3,"errorInfo":"No such device"})");
  // A response that was never filled has a text of its own, unlike the one for an answer that
  // lacks errorInfo.
  EXPECT_EQ(Response().ErrorInfo(), "No response data available - errorInfo not available");
}

TEST_F(AdServerClient, AStoredSuccessComesBackInTheNextRun) {
  state->SetLastSuccessfulRequestTimestamp(clock.now);
  // A second handler with its own storage object over the same key stands for the next start of
  // the game. It shares nothing in memory with `state`, so the time must come from the
  // preferences.
  const RequestStateHandler again(
      std::make_shared<platform::LocalStorageJSONObject<RequestState>>(platform::PlayerPrefsSignedString(
          std::string(StorageKeys::kDomain), std::string(StorageKeys::kInterstitialRequestState))));
  EXPECT_EQ(again.GetLastSuccessfulRequestTimestamp(), clock.now);
}

// The client against the local ad server, on a device of its own.
struct AdServerAndClient : testing::Test {
  FreshPreferences freshPreferences;
  RunningService service;
  TemporaryFolder device;
  // Before anything that asks the device.
  const bool installed = (sdk::DesktopActivity::Install(device.path), true);
  FixedTier tier;
  FixedClock clock;
  FakeAnalytics analytics;
  const std::shared_ptr<cloud::IQuorvelRequest> queue =
      cloud::QuorvelRequestSystemBuilder::Build({30, 10, 2, nullptr}).quorvelRequest;
  // The address and the secret are read from the constants while this member is built, by which
  // time `service` already exists.
  AdServerCloudInterface server{
      *queue,
      tier,
      clock,
      {.serverUrl = Constants::Get("CROSS_PROMOTION_AD_SERVER"), .secret = Constants::Get("CROSS_PROMOTION_SECRET")}};
  CloudResponseParser parser{analytics};
  const std::shared_ptr<RequestStateHandler> state = std::make_shared<RequestStateHandler>(
      std::make_shared<platform::LocalStorageJSONObject<RequestState>>(platform::PlayerPrefsSignedString("Cp", "S")));
};

// The client and the local ad server, written apart, agree on the wire.
TEST_F(AdServerAndClient, AgreeOnTheWire) {
  GeneralDataCloud general(server, parser);
  EnumeratorResult<std::shared_ptr<CrossPromotionGeneralData>> data;
  service.RunToEnd(general.GetCrossPromotionGeneralData(data));
  ASSERT_TRUE(data.Value());
  EXPECT_EQ(data.Value()->CrossPromotionClientConfiguration.MaxAdAge, 1800);
  EXPECT_EQ(data.Value()->CrossPromotionClientConfiguration.MaxInterstitialAdsPerSession, 2);
  EXPECT_EQ(data.Value()->CrossPromotionClientConfiguration.MaxRewardedAdsPerSession, 3);
  std::vector<std::string> hub;
  for (const HubGameData& game : data.Value()->HubGames) hub.push_back(game.Name);
  // Checks the order as well as the names, so the hub list must arrive just as the server sent it.
  EXPECT_THAT(hub, ElementsAre("Crumbkin", "Flapwell", "Pebble Pier"));

  RewardedVideoCloud rewarded(server, parser, state, clock);
  EnumeratorResult<std::shared_ptr<CrossPromotionAdMetaData>> ad;
  // Crumbkin is reported as installed, and the ad that comes back is for Flapwell.
  service.RunToEnd(rewarded.GetCrossPromotionAd({"com.vashtor.crumbkin"}, 1, ad));
  ASSERT_TRUE(ad.Value());
  EXPECT_EQ(ad.Value()->PackageName, "com.vashtor.flapwell");
  // Stops the test before the duration is read through either pointer if the video or its portrait
  // version is absent.
  ASSERT_TRUE(ad.Value()->AssetVideo && ad.Value()->AssetVideo->Portrait);
  EXPECT_EQ(ad.Value()->AssetVideo->Portrait->Duration, 15000);
  EXPECT_EQ(state->GetLastSuccessfulRequestTimestamp(), clock.now);

  InterstitialAdCloud interstitials(server, parser, state, clock);
  // Level 10 is one short of the start. `ad` still holds the rewarded ad from above, so the null
  // below also shows that the call overwrites an old result.
  service.RunToEnd(interstitials.GetCrossPromotionAd({}, 10, ad));  // interstitials start at level 11
  EXPECT_EQ(ad.Value(), nullptr);
  // Getting no ad for a low level is an ordinary answer, so no error event may appear.
  EXPECT_THAT(analytics.events, IsEmpty());
}

// A real server that fails, or answers an array, a text for its code, or a megabyte of JSON: each request brings
// nothing, holds the client off no longer than a failure does, and throws nowhere.
TEST_F(AdServerAndClient, GarbageFromTheServerBringsNothing) {
  GeneralDataCloud general(server, parser);
  RewardedVideoCloud rewarded(server, parser, state, clock);

  // Grows past 1,048,576 characters and stays well-formed, with returnCode 0: the closing {} takes
  // up the comma that the loop leaves behind. Its syntax is therefore not the reason it brings
  // nothing.
  std::string megabyte = R"({"returnCode": 0, "hub": [)";
  while (megabyte.size() < (1 << 20)) megabyte += R"({"name": "Flapwell", "iconUrl": "https://h/F.png"}, )";
  megabyte += "{}]}";
  using Kind = service::Fault::Kind;
  // The path is a prefix, so one fault meets both requests made in a round.
  const std::vector<service::Fault> faults{{.kind = Kind::Fail, .path = "/api/ad/"},
                                           {.kind = Kind::Truncate, .path = "/api/ad/"},
                                           {.kind = Kind::Answer, .path = "/api/ad/", .body = "[1, 2, 3]"},
                                           {.kind = Kind::Answer, .path = "/api/ad/", .body = R"({"returnCode": "0"})"},
                                           {.kind = Kind::Answer, .path = "/api/ad/", .body = megabyte}};
  for (const service::Fault& fault : faults) {
    // Names the round by the start of the body, which keeps the megabyte out of the messages. For
    // the faults without a body the trace is empty.
    SCOPED_TRACE(fault.body.substr(0, 20));
    // Removes the fault of the round before, so that each one is met alone.
    service.ClearFaults();
    service.AddFault(fault);
    EnumeratorResult<std::shared_ptr<CrossPromotionGeneralData>> data;
    service.RunToEnd(general.GetCrossPromotionGeneralData(data));
    EXPECT_EQ(data.Value(), nullptr);
    EnumeratorResult<std::shared_ptr<CrossPromotionAdMetaData>> ad;
    service.RunToEnd(rewarded.GetCrossPromotionAd({}, 1, ad));
    EXPECT_EQ(ad.Value(), nullptr);
  }
  // Only the rewarded client was given `state`. Had a single broken answer passed for a success,
  // the time would have moved from the minimum date.
  EXPECT_EQ(state->GetLastSuccessfulRequestTimestamp(), DateTime::MinValue());
}

}  // namespace
}  // namespace tobrin::ads::CrossPromotion
