#include <fmt/format.h>

#include "fixtures/base/fixtures.h"
#include "service/phone.h"
#include "service/service.h"

namespace tobrin::service {
namespace {

constexpr std::string_view kSubmit = "/game/v1/user-support-conversations/submit";

class SupportEndpointsTest : public testing::Test {
 protected:
  SupportEndpointsTest() { phone.Register(); }

  JsonValue Submit(Phone& who, Hashtable message) {
    return who.Call(std::string(kSubmit), {{"message", std::move(message)}});
  }

  TemporaryFolder folder;
  Service service{{folder / "data", folder / "assets",
                   [](std::string_view name) { return name == "SHARED_GAME_SECRET" ? "abcde" : "game"; }}};
  Phone phone{service, "phone-1"};
};

TEST_F(SupportEndpointsTest, AMessageIsKeptInTheDevicesConversation) {
  const JsonValue answer = Submit(
      phone,
      {{"body", "I lost my coins"}, {"senderName", "Ada"}, {"context", "review"}, {"meta", Hashtable{{"level", "4"}}}});
  ASSERT_EQ(answer["returnCode"].AsInt(), 0);
  EXPECT_EQ(answer["_id"].AsString().size(), 24u);
  const auto stored = service.Inspect("SELECT sender, sender_name, body, context, meta FROM support_messages");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["sender"].AsString(), "user");
  EXPECT_EQ(stored[0]["sender_name"].AsString(), "Ada");
  EXPECT_EQ(stored[0]["body"].AsString(), "I lost my coins");
  EXPECT_EQ(stored[0]["context"].AsString(), "review");
  EXPECT_EQ(ParseJson(stored[0]["meta"].AsString())["level"].AsString(), "4");
}

TEST_F(SupportEndpointsTest, WhatNoConversationTakesIsRefusedWithAReason) {
  struct Case {
    const char* what;
    Hashtable message;
    int code;
  };
  const std::vector<Case> cases = {
      {"empty", {{"body", "  "}}, -7},
      {"a number for a text", {{"body", 5}}, -7},
      {"too long", {{"body", std::string(5001, 'a')}}, -12},
      {"a long name", {{"body", "Hi"}, {"senderName", std::string(51, 'n')}}, -12},
      {"four files",
       {{"body", "Hi"}, {"fileAttachments", ArrayList{Hashtable(), Hashtable(), Hashtable(), Hashtable()}}},
       -12},
      {"a file that was never uploaded",
       {{"body", "Hi"}, {"fileAttachments", ArrayList{Hashtable{{"url", "https://elsewhere/x.png"}}}}},
       -12},
      {"metadata of numbers", {{"body", "Hi"}, {"meta", Hashtable{{"level", 4}}}}, -7},
      {"metadata over 2 MB", {{"body", "Hi"}, {"meta", Hashtable{{"big", std::string(2 * 1024 * 1024, 'x')}}}}, -12},
  };
  for (const Case& c : cases) {
    const JsonValue answer = Submit(phone, c.message);
    EXPECT_EQ(answer["returnCode"].AsInt(), c.code) << c.what;
    EXPECT_FALSE(answer["errorInfo"].AsString().empty()) << c.what;
  }
  EXPECT_EQ(phone.CodeOf(std::string(kSubmit)), -7);
  EXPECT_TRUE(service.Inspect("SELECT * FROM support_messages").empty());
}

TEST_F(SupportEndpointsTest, ThirtyMessagesAnHourAreTheMostThatADeviceSends) {
  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(Submit(phone, {{"body", fmt::format("Message {}", i)}})["returnCode"].AsInt(), 0);
  EXPECT_EQ(Submit(phone, {{"body", "One more"}})["returnCode"].AsInt(), -12);
  Phone other{service, "phone-2"};
  other.Register();
  EXPECT_EQ(Submit(other, {{"body", "Mine"}})["returnCode"].AsInt(), 0);
  service.AdvanceClock(3601);
  EXPECT_EQ(Submit(phone, {{"body", "Later"}})["returnCode"].AsInt(), 0);
}

}  // namespace
}  // namespace tobrin::service
