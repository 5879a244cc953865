/*
 * Checks the support conversations from the game's side: a registered phone submits messages, the
 * clock moves on, and the answers of a scripted agent are read back. The script decides which
 * reply a message gets and whether it brings gifts, pictures, a guide or a saved game. Claims,
 * backups and pushes are each repeated, to show that a second try gives nothing twice. Pictures
 * take a path of their own: the phone asks for a form, posts the file with it to the storage, and
 * then names the file's address in a message. Most refusals show as return codes, but the storage
 * answers with HTTP statuses and XML.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <zlib.h>

#include "base/files.h"
#include "base/hash.h"
#include "base/text.h"
#include "fixtures/base/fixtures.h"
#include "service/endpoints/support.h"
#include "service/phone.h"
#include "service/png_chunks.h"
#include "service/service.h"

namespace tobrin::service {
namespace {

constexpr std::string_view kSubmit = "/game/v1/user-support-conversations/submit";
// A std::string, so that adding a call's name with + gives its path.
const std::string kPrefix = "/game/v1/user-support-conversations/";

// A grey picture of that size, as an encoder writes it.
std::string Png(uint32_t width, uint32_t height) {
  std::string raw;
  // Each row starts with a filter byte of 0, for no filter, followed by three bytes per pixel. A
  // picture of 16 by 16 has rows of 1 + 48 bytes, 784 in all.
  for (uint32_t y = 0; y < height; ++y) raw += '\0' + std::string(width * 3, '\x80');
  // compressBound gives the most that the packed rows can need, so compress has room enough. It
  // then sets size to the length it really used, and the rest is cut off.
  std::string packed(compressBound(raw.size()), '\0');
  uLongf size = packed.size();
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  packed.resize(size);
  // After the two sizes come 8 bits per channel, colour type 2 for RGB, and zeros for compression,
  // filter and interlace. The length 5 is given because a plain C string would end at the first
  // zero.
  const std::string header = BigEndian(width) + BigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
  return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) + Chunk("IDAT", packed) + Chunk("IEND", "");
}

// The agent's script, as content/service/Support.yaml writes it.
constexpr std::string_view kScript = R"json({
  "agent": "Mira (scripted stand-in)",
  "signature": "This is a scripted answer from the stand-in support on this computer.",
  "delaySeconds": 20,
  "greeting": "Hello!",
  "replies": [
    {"id": "review", "context": "review", "keywords": ["review"], "body": "Thanks for the feedback!"},
    {"id": "picture", "files": true, "keywords": ["picture"], "body": "Thanks!", "pictures": ["SupportThanks"],
     "guide": true},
    {"id": "coins", "keywords": ["coin", "purchase"], "once": true, "body": "Sorry!", "again": "Sent already.",
     "gift": [{"name": "Coin", "amount": 200}, {"name": "ExtraMoves", "amount": 2}]},
    {"id": "progress", "keywords": ["progress"], "backup": true, "body": "Found it.", "missing": "None yet."}],
  "welcome": {"afterSeconds": 86400, "context": "facebook_engagement_reward", "body": "Welcome!",
              "gift": [{"name": "Coin", "amount": 100}]},
  "guide": {"title": "Guide", "lines": ["Chain three snacks."]}
})json";

// Members are built in the order of their declaration, so the phone, which works on the service,
// has to stay below it.
class SupportEndpointsTest : public testing::Test {
 protected:
  SupportEndpointsTest() {
    // The script goes in before the phone makes its first call, so the whole life of the device
    // falls under it.
    service.ReplaceDocument("Service/Support", ParseJson(kScript).AsMap());
    phone.Register();
  }

  // Returns the whole answer, since tests read the return code from it, and one also reads the id
  // of the new message.
  JsonValue Submit(Phone& who, Hashtable message) {
    return who.Call(std::string(kSubmit), {{"message", std::move(message)}});
  }

  TemporaryFolder folder;
  Service service{{folder / "data", folder / "assets",
                   [](std::string_view name) { return name == "SHARED_GAME_SECRET" ? "abcde" : "game"; }}};
  Phone phone{service, "phone-1"};

  // A form of the service, as the game receives it.
  Hashtable Form(Phone& who) {
    const JsonValue answer = who.Call(kPrefix + "generate-partial-upload-request");
    // An ASSERT cannot stand in a function that returns a value, so a refusal is reported here
    // with its answer and the test runs on.
    EXPECT_EQ(answer["returnCode"].AsInt(), 0) << WriteJson(answer);
    return answer["result"].AsMap();
  }

  // The storage's answer to a form post, as the status and the code of its error.
  std::pair<int, std::string> Upload(const Hashtable& form, std::string file, std::string suffix = "_a.png",
                                     std::string contentType = "image/png") {
    const Hashtable fields = form["partialRequest"].AsMap();
    // Handle takes a path, so the origin is cut off the front of the form's address.
    Request request{.path = form["postUrl"].AsString().substr(service.origin.size())};
    // These go back as the service gave them. A test that wants to alter one changes the form
    // before it calls this.
    for (const char* name : {"AWSAccessKeyId", "policy", "signature", "acl", "Cache-Control"}) {
      request.form[name] = fields[name].AsString();
    }
    // The form gives the start of the key and the device picks the rest, so two suffixes make two
    // files of one form.
    request.form["key"] = fields["key"].AsString() + suffix;
    request.form["Content-Type"] = contentType;
    request.form["file"] = std::move(file);
    const Response response = service.Handle(request);
    const size_t start = response.body.find("<Code>");
    const size_t end = response.body.find("</Code>");
    // The 6 is the length of "<Code>". With "<Code>AccessDenied</Code>" at the start of the body,
    // start is 0 and end is 18, which leaves the 12 letters between them. An answer without a code
    // gives an empty string, as a successful upload does.
    return {response.status, start == std::string::npos ? "" : response.body.substr(start + 6, end - start - 6)};
  }

  // Gives the address of the file that Upload stored, provided that both get the same suffix. The
  // form's address already ends in a slash.
  std::string Url(const Hashtable& form, std::string suffix = "_a.png") {
    return form["postUrl"].AsString() + form["partialRequest"]["key"].AsString() + suffix;
  }

  JsonValue Messages(Phone& who) { return who.Call(kPrefix + "get-all")["messages"]; }
};

TEST_F(SupportEndpointsTest, AMessageIsKeptInTheDevicesConversation) {
  const JsonValue answer = Submit(
      phone,
      {{"body", "I lost my coins"}, {"senderName", "Ada"}, {"context", "review"}, {"meta", Hashtable{{"level", "4"}}}});
  ASSERT_EQ(answer["returnCode"].AsInt(), 0);
  EXPECT_EQ(answer["_id"].AsString().size(), 24u);
  // Takes the user's rows alone, so that an answer of the agent would not change the count.
  const auto stored =
      service.Inspect("SELECT sender, sender_name, body, context, meta FROM support_messages WHERE sender = 'user'");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["sender"].AsString(), "user");
  EXPECT_EQ(stored[0]["sender_name"].AsString(), "Ada");
  EXPECT_EQ(stored[0]["body"].AsString(), "I lost my coins");
  EXPECT_EQ(stored[0]["context"].AsString(), "review");
  // The metadata is kept as JSON text in one column and has to be parsed again.
  EXPECT_EQ(ParseJson(stored[0]["meta"].AsString())["level"].AsString(), "4");
}

TEST_F(SupportEndpointsTest, WhatNoConversationTakesIsRefusedWithAReason) {
  struct Case {
    const char* what;
    Hashtable message;
    int code;
  };
  // Each message has a single fault, so the code can be put down to it. -7 answers a text that is
  // blank or of the wrong type, and -12 one that is too long, too many files or a file the service
  // does not know. The address has 243 + 12 = 255 characters, and the metadata passes 2 MB because
  // its key and quotes come on top of the value.
  const std::vector<Case> cases = {
      {"empty", {{"body", "  "}}, -7},
      {"a number for a text", {{"body", 5}}, -7},
      {"too long", {{"body", std::string(5001, 'a')}}, -12},
      {"a long name", {{"body", "Hi"}, {"senderName", std::string(51, 'n')}}, -12},
      // Three messages with megabytes of these made a conversation of 17 MB, which each look at it wrote out whole.
      {"an address longer than any", {{"body", "Hi"}, {"senderEmail", std::string(243, 'e') + "@example.org"}}, -12},
      {"a long context", {{"body", "Hi"}, {"context", std::string(257, 'c')}}, -12},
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
    // The reason is checked for being there, not for its wording.
    EXPECT_FALSE(answer["errorInfo"].AsString().empty()) << c.what;
  }
  // A call without any message counts as malformed, like a message of the wrong type.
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
  // One second more than an hour, so that all thirty messages have left the span that is counted.
  service.AdvanceClock(3601);
  EXPECT_EQ(Submit(phone, {{"body", "Later"}})["returnCode"].AsInt(), 0);
}

TEST_F(SupportEndpointsTest, TheScriptedAgentAnswersTwentySecondsLaterAndSaysItIsOne) {
  Submit(phone, {{"body", "Hello there"}, {"senderName", "Ada"}});
  EXPECT_EQ(Messages(phone).AsList().size(), 1u);
  // The script's delay is 20 s: after 19 nothing is unread, and one second later the answer is
  // there.
  service.AdvanceClock(19);
  EXPECT_EQ(phone.Call(kPrefix + "check-unread")["unread"].AsInt(), 0);
  service.AdvanceClock(1);
  const JsonValue unread = phone.Call(kPrefix + "check-unread");
  ASSERT_EQ(unread["unread"].AsInt(), 1);
  const JsonValue reply = unread["messages"].AsList()[0];
  EXPECT_EQ(reply["senderName"].AsString(), "Mira (scripted stand-in)");
  EXPECT_EQ(reply["sender"].AsString(), "support");
  EXPECT_FALSE(reply["read"].AsBool());
  EXPECT_TRUE(
      reply["body"].AsString().ends_with("This is a scripted answer from the stand-in support on this computer."));
  const JsonValue all = Messages(phone);
  ASSERT_EQ(all.AsList().size(), 2u);
  EXPECT_EQ(all.AsList()[0]["sender"].AsString(), "user");
  // Marks the whole conversation as read, which is why the next check finds nothing. The flag has
  // to be a boolean, as the -7 for "yes" shows.
  EXPECT_EQ(phone.CodeOf(kPrefix + "set-conversation-read", {{"read", true}}), 0);
  EXPECT_EQ(phone.Call(kPrefix + "check-unread")["unread"].AsInt(), 0);
  EXPECT_EQ(phone.CodeOf(kPrefix + "set-conversation-read", {{"read", "yes"}}), -7);
}

TEST_F(SupportEndpointsTest, TheAgentsAnswerComesTranslatedIntoTheLanguageThatTheDeviceSpeaks) {
  std::filesystem::create_directories(folder / "assets");
  // The two lists belong together by position: "Hello!" is first in both, so "Hallo!" translates
  // it. The third German text is empty.
  WriteFile(folder / "assets" / "EN.json", R"(["Hello!", "Thanks for the feedback!", "Sorry!"])");
  WriteFile(folder / "assets" / "DE.json", R"(["Hallo!", "Danke für dein Feedback!", ""])");
  Phone german{service, "phone-de"}, english{service, "phone-en"};
  german.Register();
  english.Register();
  // The language comes from the metadata of the message. No keyword of the script is in this text,
  // so the greeting answers it.
  Submit(german, {{"body", "Hello there"}, {"meta", Hashtable{{"DeviceLanguage", "German"}}}});
  Submit(german, {{"body", "A review"}, {"context", "review"}, {"meta", Hashtable{{"DeviceLanguage", "German"}}}});
  Submit(german, {{"body", "My coins"}, {"meta", Hashtable{{"DeviceLanguage", "German"}}}});
  Submit(english, {{"body", "Hello there"}, {"meta", Hashtable{{"DeviceLanguage", "English"}}}});
  service.AdvanceClock(20);

  std::vector<std::pair<std::string, std::string>> answers;
  for (const JsonValue& message : Messages(german).AsList()) {
    // The conversation also holds the device's own three messages, which are left out here.
    if (message["sender"].AsString() == "support")
      answers.emplace_back(message["body"].AsString(), message["bodyTranslated"].AsString());
  }
  const std::string signature = "\n\nThis is a scripted answer from the stand-in support on this computer.";
  // The signature has no translation here, and "Sorry!" an empty one: each stays in English, and an answer of which
  // nothing is translated has no translation at all.
  EXPECT_THAT(answers, testing::ElementsAre(
                           std::pair("Hello!" + signature, "Hallo!" + signature),
                           std::pair("Thanks for the feedback!" + signature, "Danke für dein Feedback!" + signature),
                           std::pair("Sorry!" + signature, std::string())));
  EXPECT_EQ(Messages(english).AsList()[1]["bodyTranslated"].AsString(), "");
}

TEST_F(SupportEndpointsTest, LostCoinsAreMadeGoodOnceAndClaimedOnce) {
  // The keyword is "coin", so it is found inside "coins!" as well.
  Submit(phone, {{"body", "I lost my coins!"}});
  service.AdvanceClock(20);
  const JsonValue reply = Messages(phone).AsList()[1];
  EXPECT_EQ(WriteJson(reply["attachments"]),
            R"([{"name":"Coin","amount":200,"claimed":false},{"name":"ExtraMoves","amount":2,"claimed":false}])");
  // Another device may not claim them.
  Phone other{service, "phone-2"};
  other.Register();
  // Claiming everything with nothing to claim succeeds with an empty list, whereas naming a
  // message of another device is refused.
  EXPECT_EQ(other.Call(kPrefix + "claim-all-attachments")["claimedAttachments"].AsList().size(), 0u);
  EXPECT_EQ(other.CodeOf(kPrefix + "claim-attachments",
                         {{"messageId", reply["_id"]}, {"attachmentNames", ArrayList{"Coin"}}}),
            -12);
  // The message is the phone's own, but its gift has no item of that name.
  EXPECT_EQ(phone.CodeOf(kPrefix + "claim-attachments",
                         {{"messageId", reply["_id"]}, {"attachmentNames", ArrayList{"Life"}}}),
            -12);
  const JsonValue claimed = phone.Call(kPrefix + "claim-all-attachments")["claimedAttachments"];
  EXPECT_EQ(claimed.AsList().size(), 2u);
  EXPECT_TRUE(claimed.AsList()[0]["claimed"].AsBool());
  EXPECT_EQ(phone.Call(kPrefix + "claim-all-attachments")["claimedAttachments"].AsList().size(), 0u);
  // A second complaint is answered, without a second gift.
  Submit(phone, {{"body", "My purchase is gone"}});
  service.AdvanceClock(20);
  // Index 3 is the second answer, after two messages and the first answer. "purchase" leads to the
  // same reply as "coin", and that reply gives its gift once.
  EXPECT_EQ(Messages(phone).AsList()[3]["attachments"].AsList().size(), 0u);
}

// A claim whose answer the game never read is sent again with its id: the same items come back, and nothing that came
// since is taken by it. The id is the device's own.
TEST_F(SupportEndpointsTest, AClaimAskedAgainByItsIdAnswersWhatItTookAndTakesNothingMore) {
  Submit(phone, {{"body", "I lost my coins!"}});
  service.AdvanceClock(20);
  const JsonValue reply = Messages(phone).AsList()[1];
  const auto claimNamed = [&](const char* id) {
    // Written out as JSON, so that a repeated claim must match the first in every item, amount and
    // flag.
    return WriteJson(phone.Call(
        kPrefix + "claim-attachments",
        {{"messageId", reply["_id"]}, {"attachmentNames", ArrayList{"Coin"}}, {"claimId", id}})["claimedAttachments"]);
  };
  const auto claimAll = [&](Phone& device, const char* id) {
    return WriteJson(device.Call(kPrefix + "claim-all-attachments", {{"claimId", id}})["claimedAttachments"]);
  };
  const std::string coins = claimNamed("named-1");
  EXPECT_EQ(coins, R"([{"name":"Coin","amount":200,"claimed":true}])");
  EXPECT_EQ(claimNamed("named-1"), coins);
  // A new id makes a new claim, and the coins are already taken, so nothing is left for it.
  EXPECT_EQ(claimNamed("named-2"), "[]");
  const std::string rest = claimAll(phone, "claim-1");
  // The named claim took the coins alone, so the claim of everything finds just the moves.
  EXPECT_EQ(rest, R"([{"name":"ExtraMoves","amount":2,"claimed":true}])");
  EXPECT_EQ(claimAll(phone, "claim-1"), rest);
  EXPECT_EQ(claimAll(phone, "claim-2"), "[]");
  Phone other{service, "phone-2"};
  other.Register();
  // The same id from another device does not bring back the first device's items.
  EXPECT_EQ(claimAll(other, "claim-1"), "[]");
  for (const JsonValue& bad : {JsonValue(""), JsonValue(std::string(65, 'x')), JsonValue(7)}) {
    EXPECT_NE(phone.CodeOf(kPrefix + "claim-all-attachments", {{"claimId", bad}}), 0) << WriteJson(bad);
  }
  // 64 characters is the longest id that passes, as 65 were refused above. The list is empty
  // because both items are claimed.
  EXPECT_EQ(claimAll(phone, std::string(64, 'x').c_str()), "[]");
}

TEST_F(SupportEndpointsTest, ABackupOfTheFirstMessagesSaveIsAppliedOnceAndRepeatsAnswerSuccess) {
  const std::string settings = R"({"privateSettings":{"le":"4"},"publicSettings":{}})";
  Submit(phone, {{"body", "Hi"}, {"meta", Hashtable{{"userSettings", settings}}}});
  // Carries different settings, so the check below can tell that the offer holds those of the
  // first message.
  Submit(phone, {{"body", "please restore my progress"}, {"meta", Hashtable{{"userSettings", "later"}}}});
  service.AdvanceClock(20);
  const JsonValue all = Messages(phone);
  // The offer is the newest message, and so the last of the list.
  const JsonValue offer = all.AsList()[all.AsList().size() - 1];
  ASSERT_TRUE(offer["backup"].IsMap()) << WriteJson(all);
  EXPECT_EQ(offer["backup"]["state"].AsString(), "pending");
  // The settings come back as the very text that was sent, not parsed and written anew.
  EXPECT_EQ(offer["backup"]["data"].AsString(), settings);
  EXPECT_FALSE(offer["backup"]["lastModified"].AsString().empty());
  const Hashtable which{{"messageId", offer["_id"]}};
  EXPECT_EQ(phone.CodeOf(kPrefix + "apply-backup", which), 0);
  // The second call succeeds too, so a game that missed the first answer can ask again. Dismissing
  // is no longer possible once the backup is applied.
  EXPECT_EQ(phone.CodeOf(kPrefix + "apply-backup", which), 0);
  EXPECT_EQ(phone.CodeOf(kPrefix + "dismiss-backup", which), -12);
  EXPECT_EQ(Messages(phone).AsList()[all.AsList().size() - 1]["backup"]["state"].AsString(), "applied");
  // An id of the wrong form gives -7. The id below is a real one, but that message offers no
  // backup, which gives -12.
  EXPECT_EQ(phone.CodeOf(kPrefix + "apply-backup", {{"messageId", "nonsense"}}), -7);
  EXPECT_EQ(phone.CodeOf(kPrefix + "apply-backup", {{"messageId", all.AsList()[0]["_id"]}}), -12);
}

TEST_F(SupportEndpointsTest, TheWelcomeGiftComesOnceADayAfterTheFirstCall) {
  EXPECT_EQ(phone.Call(kPrefix + "check-unread")["unread"].AsInt(), 0);
  // 24 * 3600 is the 86400 s that the script sets for the welcome.
  service.AdvanceClock(24 * 3600);
  const JsonValue unread = phone.Call(kPrefix + "check-unread");
  ASSERT_EQ(unread["unread"].AsInt(), 1);
  EXPECT_EQ(unread["messages"].AsList()[0]["context"].AsString(), "facebook_engagement_reward");
  EXPECT_EQ(WriteJson(unread["messages"].AsList()[0]["attachments"]),
            R"([{"name":"Coin","amount":100,"claimed":false}])");
  // Reading the first welcome brings the count to zero, so a second gift on the next day would
  // show as unread.
  EXPECT_EQ(phone.CodeOf(kPrefix + "set-conversation-read", {{"read", true}}), 0);
  service.AdvanceClock(24 * 3600);
  EXPECT_EQ(phone.Call(kPrefix + "check-unread")["unread"].AsInt(), 0);
}

// The push speaks the language of the device's last message, and English where the game has no translation.
TEST_F(SupportEndpointsTest, ADueReplyIsPushedOnceToADeviceThatTakesPushesInItsLanguage) {
  std::filesystem::create_directories(folder / "assets");
  // The push texts are looked up by position as well: the second entry of one list translates the
  // second of the other.
  WriteFile(folder / "assets" / "EN.json", R"(["Support", "Support has answered your message."])");
  WriteFile(folder / "assets" / "DE.json", R"(["Support", "Der Support hat auf deine Nachricht geantwortet."])");
  Phone german{service, "phone-de"};
  german.Register();
  service.database.Run(
      "INSERT INTO push_players (id, app_id, secret, subscribed) VALUES ('p1', 'app', 's', 1), ('p2', 'app', 's', 1)");
  // A push needs the device tied to a subscribed player, and the id in the device's facts makes
  // that tie.
  service.database.Run("UPDATE devices SET facts = json_set(facts, '$.gameThriveId', 'p1') WHERE uid = 'phone-1'");
  service.database.Run("UPDATE devices SET facts = json_set(facts, '$.gameThriveId', 'p2') WHERE uid = 'phone-de'");
  // There is no Swedish list in the folder, so this device gets the English text.
  Submit(phone, {{"body", "Hi"}, {"meta", Hashtable{{"DeviceLanguage", "Swedish"}}}});
  Submit(german, {{"body", "Hallo"}, {"meta", Hashtable{{"DeviceLanguage", "German"}}}});
  service.AdvanceClock(20);
  // The first player is asked for twice, and still just one push of its reply may be in the queue.
  for (const std::string player : {"p1", "p1", "p2"}) AnnounceDueSupportReplies(service, player);
  // Reading the conversation after the push must not queue another one for the same reply.
  Messages(phone);
  const auto pushes = service.Inspect("SELECT player, title, body, data FROM push_queue ORDER BY seq");
  ASSERT_EQ(pushes.size(), 2u);
  EXPECT_EQ(pushes[0]["data"].AsString(), R"({"event":"newSupportMessage","unreadMessages":"1"})");
  EXPECT_EQ(pushes[0]["title"].AsString(), "Support");
  EXPECT_EQ(pushes[0]["body"].AsString(), "Support has answered your message.");
  EXPECT_EQ(pushes[1]["player"].AsString(), "p2");
  EXPECT_EQ(pushes[1]["body"].AsString(), "Der Support hat auf deine Nachricht geantwortet.");
}

TEST_F(SupportEndpointsTest, APictureGoesUpWithItsFormAndAMessageCarriesItOnce) {
  const Hashtable form = Form(phone);
  EXPECT_TRUE(form["postUrl"].AsString().ends_with("/"));
  EXPECT_TRUE(form["partialRequest"]["key"].AsString().starts_with("support/"));
  EXPECT_EQ(Upload(form, Png(1024, 683)), std::pair(204, std::string()));
  const Request download{.method = "GET", .path = Url(form).substr(service.origin.size())};
  // Png gives the same bytes for the same size, so building the picture again is enough to show
  // that the storage kept it unchanged.
  EXPECT_EQ(service.Handle(download).body, Png(1024, 683));
  const Hashtable file{{"url", Url(form)}, {"fileType", "image/png"}, {"fileName", "user-image-1.png"}};
  EXPECT_EQ(Submit(phone, {{"body", "This is a message containing an image link."},
                           {"fileAttachments", ArrayList{file}}})["returnCode"]
                .AsInt(),
            0);
  // The same upload again, or one of another device, is refused.
  EXPECT_EQ(Submit(phone, {{"body", "Again"}, {"fileAttachments", ArrayList{file}}})["returnCode"].AsInt(), -12);
  service.AdvanceClock(20);
  // The text has no keyword of the script, so it is the file that leads to the picture reply. The
  // refused message was not kept, which leaves the answer at index 1.
  const JsonValue thanks = Messages(phone).AsList()[1];
  // The reply brings one picture and the guide, in this order, so the PDF is at index 1.
  ASSERT_EQ(thanks["fileAttachments"].AsList().size(), 2u);
  EXPECT_EQ(thanks["fileAttachments"].AsList()[1]["fileType"].AsString(), "application/pdf");
  const Request guide{.method = "GET",
                      .path = thanks["fileAttachments"].AsList()[1]["url"].AsString().substr(service.origin.size())};
  EXPECT_TRUE(service.Handle(guide).body.starts_with("%PDF-1.4"));
}

TEST_F(SupportEndpointsTest, TheStorageRefusesWhatItWouldNotKeep) {
  Phone other{service, "phone-2"};
  other.Register();
  // A real form of another device, from which the last two cases borrow a key and a policy.
  const Hashtable foreign = Form(other);
  struct Case {
    const char* what;
    std::function<std::pair<int, std::string>(const Hashtable&)> upload;
    int status;
    const char* code;
  };
  // A case is a function of the form, because each gets a new one in the loop below. In the case
  // of 6 MB a whole picture comes first, so it is the size that fails.
  const std::vector<Case> cases = {
      {"a GIF", [&](const Hashtable& f) { return Upload(f, "GIF89a\x01\x00\x01\x00"); }, 400, "InvalidImage"},
      {"6 MB", [&](const Hashtable& f) { return Upload(f, Png(16, 16) + std::string(6 << 20, 'x')); }, 400,
       "EntityTooLarge"},
      {"a damaged picture",
       [&](const Hashtable& f) {
         std::string png = Png(16, 16);
         // The signature takes 8 bytes and the header chunk 25, so the data chunk starts at byte
         // 33 and its type fills bytes 37 to 40. Flipping a bit of byte 40 turns the type "IDAT"
         // into "IDAU", and the checksum no longer fits.
         png[40] ^= 1;
         return Upload(f, png);
       },
       400, "InvalidImage"},
      {"5000 pixels wide", [&](const Hashtable& f) { return Upload(f, Png(5000, 1)); }, 400, "InvalidImage"},
      {"a JPEG's type", [&](const Hashtable& f) { return Upload(f, Png(16, 16), "_a.png", "image/jpeg"); }, 403,
       "AccessDenied"},
      {"a key outside the form", [&](const Hashtable& f) { return Upload(f, Png(16, 16), "/../../x.png"); }, 403,
       "AccessDenied"},
      {"a name longer than a file's",
       [&](const Hashtable& f) { return Upload(f, Png(16, 16), "_" + std::string(300, 'a') + ".png"); }, 400,
       "KeyTooLongError"},
      {"a key longer than a storage's",
       [&](const Hashtable& f) {
         // Each of the 600 dots becomes "a/", which makes 1,200 characters. No single name in it
         // is long, so the length of the whole key is what fails.
         return Upload(f, Png(16, 16), "_" + Replace(std::string(600, '.'), ".", "a/") + ".png");
       },
       400, "KeyTooLongError"},
      {"another device's key",
       [&](const Hashtable& f) {
         // Both levels are cloned before the change, because the same form is used once more after
         // the case and has to be intact then.
         Hashtable mixed = f.Clone();
         Hashtable fields = f["partialRequest"].AsMap().Clone();
         // Policy and signature still fit each other here, but they do not allow this key, so
         // access is denied.
         fields.Set("key", foreign["partialRequest"]["key"]);
         mixed.Set("partialRequest", fields);
         return Upload(mixed, Png(16, 16));
       },
       403, "AccessDenied"},
      {"a forged policy",
       [&](const Hashtable& f) {
         Hashtable mixed = f.Clone();
         Hashtable fields = f["partialRequest"].AsMap().Clone();
         // Here the policy is real but belongs to another signature, so the check fails before the
         // phone's own form is spent.
         fields.Set("policy", foreign["partialRequest"]["policy"]);
         mixed.Set("partialRequest", fields);
         return Upload(mixed, Png(16, 16));
       },
       403, "SignatureDoesNotMatch"},
  };
  // A refused upload spends its form, unless the form it showed was not the service's.
  for (const Case& c : cases) {
    // Ten forms are asked for in this loop, though a device may have five open, so spent forms
    // must not count towards that.
    const Hashtable form = Form(phone);
    EXPECT_EQ(c.upload(form), std::pair(c.status, std::string(c.code))) << c.what;
    const int again = std::string_view(c.code) == "SignatureDoesNotMatch" ? 204 : 403;
    // A good picture under another name shows whether the form still works: 204 if it was left
    // alone, 403 if it was spent.
    EXPECT_EQ(Upload(form, Png(8, 8), "_b.png").first, again) << c.what;
  }
  // A form serves one file, for fifteen minutes.
  const Hashtable used = Form(phone);
  EXPECT_EQ(Upload(used, Png(8, 8)).first, 204);
  EXPECT_EQ(Upload(used, Png(8, 8), "_b.png"), std::pair(403, std::string("AccessDenied")));
  const Hashtable expired = Form(phone);
  // Exactly fifteen minutes are already too late, so a form holds for less than 900 s.
  service.AdvanceClock(15 * 60);
  EXPECT_EQ(Upload(expired, Png(8, 8)), std::pair(403, std::string("AccessDenied")));
  // A message may carry only this device's uploads.
  const Hashtable theirs = Form(other);
  EXPECT_EQ(Upload(theirs, Png(8, 8)).first, 204);
  // The picture was stored without trouble, so the refusal comes from the device that sent it
  // being another one.
  EXPECT_EQ(
      Submit(phone, {{"body", "Mine?"}, {"fileAttachments", ArrayList{Hashtable{{"url", Url(theirs)}}}}})["returnCode"]
          .AsInt(),
      -12);
}

TEST_F(SupportEndpointsTest, FiveOpenFormsAreTheMost) {
  // None of the five is used, so all stay open until their time runs out.
  for (int i = 0; i < 5; ++i) Form(phone);
  EXPECT_EQ(phone.CodeOf(kPrefix + "generate-partial-upload-request"), -12);
  service.AdvanceClock(15 * 60);
  // The five forms have expired by now and no longer count, so the device gets a new one.
  EXPECT_EQ(phone.CodeOf(kPrefix + "generate-partial-upload-request"), 0);
}

}  // namespace
}  // namespace tobrin::service
