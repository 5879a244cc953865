/*
 * Sends signed event batches, count packages and crash reports straight to Service::Handle and
 * then reads the service's tables through Inspect to see what was stored. The fixture signs each
 * collector request with the secret that Constant gives the service, so a test breaks one part of
 * a valid request to reach one refusal. A repeated request must succeed like the first and add no
 * rows.
 */
#include "base/hash.h"
#include "fixtures/base/fixtures.h"
#include "service/service.h"

namespace tobrin::service {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::string_view kSecret = "collector-secret";

// The collectors and the crash service, called as the game does, without the network.
struct AnalyticsEndpoints : testing::Test {
  static std::string Constant(std::string_view name) {
    if (name == "QUORVEL_ANALYTICS_APP_ID") return "app-1";
    if (name == "QUORVEL_ANALYTICS_SECRET") return std::string(kSecret);
    if (name == "APP_CENTER_APP_SECRET") return "crash-secret";
    return "game";
  }

  Request Signed(std::string path, std::string body, std::string_view secret = kSecret) {
    // Braced initializers run in order, so the signature is computed while body still holds its
    // text; the move into .body has to come last.
    return {.path = std::move(path),
            .headers = {{"x-quorvel-analytics-secret-id", "quorvel"},
                        {"x-quorvel-analytics-signature", ToHex(HmacSha256(secret, body))},
                        {"x-quorvel-analytics-bundle-identifier", "com.vashtor.tobrinnomwick"}},
            .body = std::move(body)};
  }

  // The collectors put their result in the answer's rc field, apart from the HTTP status that the
  // tests of size and of crash reports read.
  int Code(const Request& request) { return ParseJson(service.Handle(request).body)["rc"].AsInt(); }

  std::vector<std::string> Kept(std::string environment) {
    std::vector<std::string> names;
    // The rowid order stands for the order of storing, which lets ElementsAre check the sequence
    // as well as the names.
    for (const auto& row :
         service.Inspect("SELECT name FROM analytics_events WHERE environment = ? ORDER BY rowid", {environment})) {
      names.push_back(row["name"].AsString());
    }
    return names;
  }

  TemporaryFolder folder;
  // Declared after folder, so it is built from a folder that exists and is destroyed before that
  // folder goes.
  Service service{{folder / "data", folder / "assets", Constant}};
};

TEST_F(AnalyticsEndpoints, KeepEachSignedEventOnce) {
  const std::string body =
      R"({"eventList":[{"eventName":"gameStarted","sessionId":"s"},{"eventName":"clientDevice"}]})";
  EXPECT_EQ(Code(Signed("/collect/v3/app-1", body)), 0);
  EXPECT_EQ(Code(Signed("/collect/v3/app-1", body)), 0);  // again, as after a lost answer
  EXPECT_EQ(Code(Signed("/staging/collect/v3/app-1", R"({"eventList":[{"eventName":"gameEnded"}]})")), 0);
  EXPECT_THAT(Kept("production"), ElementsAre("gameStarted", "clientDevice"));
  EXPECT_THAT(Kept("staging"), ElementsAre("gameEnded"));
}

// A batch is kept in one step under the service's lock, so that one of more events than the game's files hold is
// refused whole.
TEST_F(AnalyticsEndpoints, KeepABatchOfAThousandEventsAndRefuseALargerOneWhole) {
  const auto batch = [](int events) {
    ArrayList list;
    for (int event = 0; event < events; ++event) list.Add(Hashtable{{"eventName", fmt::format("e{}", event)}});
    return WriteJson(Hashtable{{"eventList", list}});
  };
  // Events e0 to e1000 are one too many. The empty table afterwards shows that no first part of
  // the batch was stored.
  EXPECT_EQ(service.Handle(Signed("/collect/v3/app-1", batch(1001))).status, 413);
  EXPECT_THAT(Kept("production"), IsEmpty());
  EXPECT_EQ(Code(Signed("/collect/v3/app-1", batch(1000))), 0);
  EXPECT_EQ(Kept("production").size(), 1000u);
}

TEST_F(AnalyticsEndpoints, RefuseWhatIsNotSignedByTheGame) {
  const std::string body = R"({"eventList":[{"eventName":"x"}]})";
  Request tampered = Signed("/collect/v3/app-1", body);
  // The signature still belongs to the body with event x, so it no longer matches.
  tampered.body = R"({"eventList":[{"eventName":"y"}]})";
  Request unnamed = Signed("/collect/v3/app-1", body);
  unnamed.headers["x-quorvel-analytics-secret-id"] = "someone";
  Request headless = Signed("/collect/v3/app-1", body);
  headless.headers.erase("x-quorvel-analytics-signature");
  EXPECT_EQ(Code(tampered), -5);
  EXPECT_EQ(Code(Signed("/collect/v3/app-1", body, "guessed")), -5);
  EXPECT_EQ(Code(unnamed), -4);
  EXPECT_EQ(Code(headless), -3);
  // The signature covers the body alone and is valid here; the app id in the path is what gets
  // refused.
  EXPECT_EQ(Code(Signed("/collect/v3/other-app", body)), -2);
  EXPECT_EQ(Code(Signed("/collect/v3/app-1", "")), -1);
  EXPECT_EQ(Code(Signed("/count/v1/app-1", R"({"packageId":"p"})", "guessed")), -5);
  EXPECT_THAT(Kept("production"), IsEmpty());
}

TEST_F(AnalyticsEndpoints, KeepEachCountPackageOnce) {
  const std::string package =
      R"({"userId":"u","packageId":"p-1","eventDate":"2027-01-04","eventCounts":[{"eventName":"x","eventCount":2}]})";
  EXPECT_EQ(Code(Signed("/count/v1/app-1", package)), 0);
  EXPECT_EQ(Code(Signed("/count/v1/app-1", package)), 0);
  EXPECT_EQ(service.Inspect("SELECT package FROM analytics_counts").size(), 1u);
}

TEST_F(AnalyticsEndpoints, TheCrashServiceWantsTheAppsSecretAndAReport) {
  const std::string report = R"({"logs":[{"id":"c-1","type":"handledError","exception":{"type":"Boom"}}]})";
  Request crash{.path = "/logs", .headers = {{"app-secret", "crash-secret"}, {"install-id", "i-1"}}, .body = report};
  EXPECT_EQ(service.Handle(crash).status, 200);
  Request stranger = crash;
  stranger.headers["app-secret"] = "guessed";
  EXPECT_EQ(service.Handle(stranger).status, 401);
  Request empty = crash;
  empty.body = "{}";
  EXPECT_EQ(service.Handle(empty).status, 400);
  const auto kept = service.Inspect("SELECT install, kind FROM crash_reports");
  // One row for three requests: neither the wrong secret nor the body without logs left anything.
  // Its kind comes from the exception's type, not from the log's type, handledError.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["kind"].AsString(), "Boom");
}

}  // namespace
}  // namespace tobrin::service
