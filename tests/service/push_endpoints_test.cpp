#include <chrono>

#include "fixtures/base/fixtures.h"
#include "service/push.h"
#include "service/service.h"

namespace tobrin::service {
namespace {

constexpr std::string_view kApp = "push-app";

class PushEndpointsTest : public testing::Test {
 protected:
  Response Post(std::string path, Hashtable body, std::map<std::string, std::string> headers = {},
                std::string address = "") {
    return service.Handle(
        {.path = std::move(path), .headers = std::move(headers), .body = WriteJson(body), .address = address});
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

// A poll that acknowledges a list without end takes from the queue only what was queued for its device, and quickly:
// 4 million numbers in a poll held the service for 15 seconds.
TEST_F(PushEndpointsTest, APollAcknowledgesOnlyItsOwnPushesHoweverLongItsList) {
  const std::string mine = Register("guid-1");
  const std::string theirs = Register("guid-2");
  ASSERT_EQ(Send({{"title", "One"}}).status, 200);
  ASSERT_EQ(Send({{"title", "Two"}}).status, 200);
  const ArrayList queued = Poll("guid-1", mine).AsList();
  ASSERT_EQ(queued.size(), 2u);
  ArrayList ack;
  for (int number = 0; number < 2'000'000; ++number) ack.Add(1000 + number % 50);
  ack.Add(queued[0]["seq"]);
  for (const JsonValue& other : Poll("guid-2", theirs).AsList()) ack.Add(other["seq"]);
  const auto start = std::chrono::steady_clock::now();
  const ArrayList left = Poll("guid-1", mine, ack).AsList();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]["title"].AsString(), "Two");
  EXPECT_EQ(Poll("guid-2", theirs).AsList().size(), 2u);
}

// What a registration keeps is bounded: its token in size, and the new players of one address in number, as the
// service's own devices are; 20 registrations with tokens of 7 MB grew the database by 150 MB in a second and a half.
TEST_F(PushEndpointsTest, ARegistrationsTokenAndTheNewPlayersOfAnAddressAreBounded) {
  const auto registering = [&](const std::string& id, std::string address, std::string token = "t") {
    return Post("/push/v1/players", {{"app_id", kApp}, {"id", id}, {"token", token}, {"subscribed", true}}, {},
                std::move(address))
        .status;
  };
  EXPECT_EQ(registering("guid-long", "127.0.0.1", std::string(257, 'f')), 400);
  EXPECT_EQ(registering("guid-long", "127.0.0.1", std::string(256, 'f')), 200);
  for (int player = 1; player < 1000; ++player)
    ASSERT_EQ(registering(fmt::format("guid-{}", player), "127.0.0.1"), 200);
  EXPECT_EQ(registering("guid-1000", "127.0.0.1"), 429);
  EXPECT_EQ(registering("guid-1000", "10.0.0.2"), 200);
  // A player that is known changes its registration with its secret as before.
  const std::string secret = Register("guid-own");
  EXPECT_EQ(Post("/push/v1/players", {{"app_id", kApp}, {"id", "guid-own"}, {"secret", secret}, {"token", "u"}}, {},
                 "127.0.0.1")
                .status,
            200);
  // An hour later the address may bring new ones again.
  service.AdvanceClock(3601);
  EXPECT_EQ(registering("guid-1001", "127.0.0.1"), 200);
  EXPECT_EQ(service.Inspect("SELECT * FROM push_players WHERE length(token) > 256").size(), 0u);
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
