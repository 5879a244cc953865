#include "fixtures/base/fixtures.h"
#include "service/push.h"
#include "service/service.h"

namespace tobrin::service {
namespace {

constexpr std::string_view kApp = "push-app";

class PushEndpointsTest : public testing::Test {
 protected:
  Response Post(std::string path, Hashtable body, std::map<std::string, std::string> headers = {}) {
    return service.Handle({.path = std::move(path), .headers = std::move(headers), .body = WriteJson(body)});
  }
  std::string Register(const std::string& id, bool subscribed = true) {
    const Response answer =
        Post("/push/v1/players", {{"app_id", kApp}, {"id", id}, {"token", "t"}, {"subscribed", subscribed}});
    EXPECT_EQ(answer.status, 200);
    return ParseJson(answer.body)["secret"].AsString();
  }
  Response Send(Hashtable body) {
    body.Set("app_id", kApp);
    return Post("/push/v1/notifications", body,
                {{"authorization", "Basic " + PushServiceKey(service, std::string(kApp))}});
  }
  JsonValue Poll(const std::string& id, const std::string& secret, ArrayList ack = {}) {
    const Response answer = Post("/push/v1/poll", {{"app_id", kApp}, {"id", id}, {"secret", secret}, {"ack", ack}});
    EXPECT_EQ(answer.status, 200);
    return ParseJson(answer.body)["notifications"];
  }

  TemporaryFolder folder;
  Service service{{folder / "data", folder / "assets",
                   [](std::string_view name) { return name == "PUSHSERVICE_APP_ID" ? std::string(kApp) : "x"; }}};
};

TEST_F(PushEndpointsTest, APushWaitsForEverySubscribedPlayerUntilALaterPollAcknowledgesIt) {
  const std::string secret = Register("guid-1");
  Register("guid-2", false);
  const Response sent = Send({{"title", "Gift"}, {"body", "Open it"}, {"data", Hashtable{{"Coins", "50"}}}});
  ASSERT_EQ(sent.status, 200);
  EXPECT_EQ(ParseJson(sent.body)["recipients"].AsInt(), 1);
  const JsonValue first = Poll("guid-1", secret);
  ASSERT_EQ(first.AsList().size(), 1u);
  EXPECT_EQ(first.AsList()[0]["data"]["Coins"].AsString(), "50");
  // Not acknowledged yet, as when the game ended before its next poll.
  EXPECT_EQ(Poll("guid-1", secret).AsList().size(), 1u);
  EXPECT_TRUE(Poll("guid-1", secret, ArrayList{first.AsList()[0]["seq"]}).AsList().empty());
}

TEST_F(PushEndpointsTest, OnlyTheAppsKeySendsAndOnlyADeviceItselfPollsOrChangesItsRecord) {
  const std::string secret = Register("guid-1");
  EXPECT_EQ(Post("/push/v1/notifications", {{"app_id", kApp}, {"title", "x"}}).status, 403);
  EXPECT_EQ(Post("/push/v1/notifications", {{"app_id", kApp}}, {{"authorization", "Basic wrong"}}).status, 403);
  EXPECT_EQ(Post("/push/v1/poll", {{"app_id", kApp}, {"id", "guid-1"}, {"secret", "guess"}}).status, 403);
  EXPECT_EQ(Post("/push/v1/players", {{"app_id", kApp}, {"id", "guid-1"}, {"subscribed", false}}).status, 403);
  EXPECT_EQ(Post("/push/v1/players", {{"app_id", "other"}, {"id", "guid-9"}}).status, 400);
  EXPECT_EQ(
      Post("/push/v1/players", {{"app_id", kApp}, {"id", "guid-1"}, {"secret", secret}, {"subscribed", false}}).status,
      200);
}

TEST_F(PushEndpointsTest, WhatNoPushCarriesIsRefused) {
  Register("guid-1");
  struct Case {
    const char* what;
    Hashtable body;
  };
  const std::vector<Case> cases = {
      {"a long title", {{"title", std::string(65, 't')}}},
      {"a long body", {{"body", std::string(241, 'b')}}},
      {"a number in the data", {{"data", Hashtable{{"Coins", 50}}}}},
      {"data that is a list", {{"data", ArrayList{"Coins"}}}},
      {"over 2 KB of data", {{"data", Hashtable{{"note", std::string(2100, 'n')}}}}},
  };
  for (const Case& c : cases) {
    const Response answer = Send(c.body);
    EXPECT_EQ(answer.status, 400) << c.what;
    EXPECT_TRUE(ParseJson(answer.body)["errors"].IsList()) << c.what;
  }
  EXPECT_EQ(Post("/push/v1/notifications", {{"app_id", "other"}}).status, 400);
  EXPECT_EQ(service.Handle({.path = "/push/v1/notifications", .body = "not json"}).status, 400);
  EXPECT_TRUE(service.Inspect("SELECT * FROM push_queue").empty());
}

}  // namespace
}  // namespace tobrin::service
