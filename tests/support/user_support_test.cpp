/*
 * Checks the support module from its decoded messages up to whole flows that load, submit, claim,
 * mark read, upload and restore. SupportFlowsTest joins a real save game to a fake cloud: a test
 * sets the answers, runs a flow, then looks at the calls sent and at the items the player holds. A
 * request without a set answer fails, which is how lost connections are played. NextStart and
 * BackupStatusTest::Start repeat the game's start over the same preferences, to show what survives
 * it.
 */
#include "cloud/api/user_support.h"

#include "accounts/account/account.h"
#include "base/background_work.h"
#include "boot/fibers/fiber_ctrl.h"
#include "core/json/json_serializer.h"
#include "economy/purchasing/in_app_purchase.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "platform/device/system_info.h"
#include "platform/storage/local_storage_string.h"
#include "support/player_ada.h"
#include "support/user_support/attachments.h"
#include "support/user_support/backups.h"
#include "support/user_support/conversation_requests.h"
#include "support/user_support/conversations.h"
#include "support/user_support/image_upload.h"
#include "support/user_support/model.h"

namespace tobrin::support::UserSupport {
namespace {

using namespace testing;
using Model::Message;

Model::MessagePtr Decode(const std::string& json) { return core::JsonSerializer::Decode<Message>(json); }

// The sender outweighs the field: a user's message is read even with "read" false. For support's
// messages a missing field means read, and just an explicit false makes one unread. An empty
// translation falls back to the body.
TEST(SupportModelTest, APlayersMessageAlwaysReadsAsRead) {
  EXPECT_TRUE(Decode(R"({"sender": "user", "read": false})")->IsRead);
  EXPECT_FALSE(Decode(R"({"sender": "support", "read": false})")->IsRead);
  EXPECT_TRUE(Decode(R"({"sender": "support"})")->IsRead);
  const auto message = Decode(R"({"body": "Hi", "bodyTranslated": ""})");
  EXPECT_EQ(message->GetTranslatedMessageBodyOrDefault(), "Hi");
  EXPECT_TRUE(message->FileAttachments.empty());
}

TEST(SupportModelTest, FileKindsAreTheExactTypesOfImagesDocumentsAndFilms) {
  struct Case {
    const char* type;
    bool image;
    bool file;
    const char* icon;
  };
  // Types are compared exactly, with case, so "IMAGE/PNG" is neither image nor file. "image/gif"
  // is neither as well, although it names an image. Types that are not files have an empty icon
  // path.
  for (const Case& c : std::initializer_list<Case>{{"image/png", true, false, ""},
                                                   {"IMAGE/PNG", false, false, ""},
                                                   {"image/gif", false, false, ""},
                                                   {"image/jpg", true, false, ""},
                                                   {"application/pdf", false, true, "UserSupportFileIcons/pdf"},
                                                   {"video/mp4", false, true, "UserSupportFileIcons/mp4"},
                                                   {"", false, false, ""}}) {
    const Model::FileAttachment file{.Url = "https://x", .Type = c.type};
    EXPECT_EQ(file.IsImage(), c.image) << c.type;
    EXPECT_EQ(file.IsFile(), c.file) << c.type;
    EXPECT_EQ(Model::FileAttachment::GetIconPathForMimeType(c.type), c.icon) << c.type;
  }
  // Plain http and a local file are both refused.
  EXPECT_FALSE((Model::FileAttachment{.Url = "http://x"}).HasSecureUrl());
  EXPECT_FALSE((Model::FileAttachment{.Url = "file:///etc/passwd"}).HasSecureUrl());
}

TEST(SupportModelTest, ABackupShowsItsDateOrNone) {
  // Fixes the time zone, so the expected day does not depend on the machine: ten o'clock UTC is
  // already 6 January at an offset of 14 hours. There is no fixture here, so the test resets the
  // clock itself, and a failed EXPECT does not keep it from getting there.
  WallClock::SetUtcOffset(TimeSpan::FromHours(0));
  EXPECT_EQ(Model::Backup{}.GetPrettyFormattedDate(), "");
  EXPECT_EQ(Model::Backup{.LastModifiedAsString = "no date"}.GetPrettyFormattedDate(), "");
  EXPECT_EQ(Model::Backup{.LastModifiedAsString = "2027-01-05T10:00:00Z"}.GetPrettyFormattedDate(),
            "Tuesday, 05 January 2027");
  WallClock::Reset();
}

// The first call of GetUnreadMessages fixes the list. Message "a" is marked read afterwards, yet
// the second call still returns it, so code that needs the current state has to look at the
// messages themselves.
TEST(SupportModelTest, TheUnreadListIsKeptFromItsFirstRead) {
  Model::Conversation conversation;
  conversation.SetMessages(
      {Decode(R"({"sender": "support", "read": false, "_id": "a"})"), Decode(R"({"sender": "user", "_id": "b"})")});
  ASSERT_THAT(conversation.GetUnreadMessages(), SizeIs(1));
  conversation.GetMessages()[0]->SetIsRead(true);
  EXPECT_THAT(conversation.GetUnreadMessages(), SizeIs(1));
  EXPECT_THAT(conversation.GetMessagesFromUser(), SizeIs(1));
}

TEST(SupportModelTest, ContextQueriesCountAMessageWithoutContextAsAnother) {
  Model::UnreadMessages unread;
  unread.SetNewMessagesAvailable({Decode(R"({"context": "facebook_engagement_reward"})")});
  Queries::HasMessageWithDifferentContextQuery different(unread);
  Queries::HasContextMessageQuery has(unread);
  EXPECT_TRUE(has.HasMessageWithContext("facebook_engagement_reward"));
  EXPECT_FALSE(different.HasMessageWithDifferentContext("facebook_engagement_reward"));
  // The queries were made before this change and still see it, so they read the unread messages at
  // each call and keep no copy. The added "{}" has no context: it counts as different from any
  // named one and is found under the empty context.
  unread.SetNewMessagesAvailable({Decode(R"({"context": "facebook_engagement_reward"})"), Decode("{}")});
  EXPECT_TRUE(different.HasMessageWithDifferentContext("facebook_engagement_reward"));
  EXPECT_THAT(Queries::ContextMessagesQuery(unread).GetMessagesWithContext(""), SizeIs(1));
}

// Everything that the support module keeps, over a save game and a cloud without network.
struct SupportFlowsTest : Test {
  SupportFlowsTest() {
    // This switch is global, so the destructor turns it off again for the tests that follow. The
    // constructor's body runs after the members are built, so the save game already exists when
    // the frames are stepped.
    BackgroundWork::SetWaitsForWorkers(true);
    StepFrames(2);  // the store settles first
  }
  ~SupportFlowsTest() override { BackgroundWork::SetWaitsForWorkers(false); }

  struct FixedMeta final : IMessageMetaData {
    Hashtable CreateMetaData() override { return {{"Version", "1"}}; }
  };

  // A flow to its end, and what it started in the pool.
  void Run(Routine routine) {
    RunToEnd(std::move(routine));
    StepFrames(4);
  }
  // This and Paying go through `game` at each call, so after a restart they tell what the new save
  // game has read back.
  int Amount(std::string_view item) const { return game->Facade().GetAmount(item); }
  bool Paying() const { return game->store->GetSettings<economy::InAppPurchasePersistableState>()->IsPayingUser; }

  // The order of these members matters. Each is built from ones above it: the listener from the
  // game, the conversations from the listener, the requests from the conversations and the flows
  // from nearly all of them. They are destroyed in the reverse order, so moving one up can leave
  // it with a reference to something not built yet.
  FreshPreferences freshPreferences;
  std::unique_ptr<SaveGame> game = std::make_unique<SaveGame>();
  FakeCloud cloud;
  std::shared_ptr<AttachmentsListener> listener =
      std::make_shared<AttachmentsListener>(*game->store, game->Facade(), nullptr);
  SupportedAttachments gameAttachments;
  std::shared_ptr<Conversations> conversations =
      std::make_shared<Conversations>(*listener, std::make_shared<DefaultSupportedAttachments>(&gameAttachments));
  Cloud::CloudRequestFactory requests{*conversations, cloud.requestFactory};
  PlayerAda user;
  Model::UnreadMessages unread;
  FixedMeta meta;
  std::shared_ptr<Cloud::ConversationRequests> flows =
      std::make_shared<Cloud::ConversationRequests>(requests, *conversations, user, unread, meta);

  // The ids that the claims sent to that endpoint carried, in order.
  std::vector<std::string> ClaimIds(std::string_view endpoint) const {
    std::vector<std::string> ids;
    for (const auto& call : cloud.calls) {
      if (call.endpoint == "/game/v1/user-support-conversations/" + std::string(endpoint)) {
        ids.push_back(call.parameters["claimId"].TryString().value_or(""));
      }
    }
    return ids;
  }

  // The game's next start on the same cloud: its save game read again, support's conversations and synchroniser new.
  struct NextStart {
    struct NoPushes final : IPushNotificationHandler {};
    struct NoSynchronizer final : cloud::ICloudSynchronizer {
      void RegisterCloudSynchronizable(std::shared_ptr<cloud::ICloudSynchronizable>, int) override {}
      Routine Synchronize(EnumeratorResult<bool>, bool) override { co_return; }
      void DiscardUserData() override {}
    };
    explicit NextStart(SupportFlowsTest& test)
        : conversations(Restart(test)),
          requests(*conversations, test.cloud.requestFactory),
          support(std::make_shared<Cloud::UserSupportSynchronizer>(requests, pushes, test.unread, synchronizer)) {}
    static std::shared_ptr<Conversations> Restart(SupportFlowsTest& test) {
      // The old save game has to end before the new one reads. Assigning the new one directly
      // would build it while the old one was still alive.
      test.game.reset();
      test.game = std::make_unique<SaveGame>();
      // The listener holds on to the store and facade of one save game, so it is renewed with the
      // game.
      test.listener = std::make_shared<AttachmentsListener>(*test.game->store, test.game->Facade(), nullptr);
      return std::make_shared<Conversations>(*test.listener,
                                             std::make_shared<DefaultSupportedAttachments>(&test.gameAttachments));
    }

    // The synchroniser takes the requests, pushes and cloud synchroniser declared above it, and
    // members are built in this order, so `support` has to stay last.
    std::shared_ptr<Conversations> conversations;
    Cloud::CloudRequestFactory requests;
    NoPushes pushes;
    NoSynchronizer synchronizer;
    std::shared_ptr<Cloud::UserSupportSynchronizer> support;
  };
};

// The load is followed by a claim for AdsOff alone, which the player gets without asking. Of the
// three attachments of m1 just Coin stays: AdsOff has been handed out, and Life is not among the
// supported names.
TEST_F(SupportFlowsTest, ALoadHandsOutAdsOffSavedAndKeepsOnlyWhatTheGameShows) {
  cloud.Answer<cloud::UserSupportConversationsGetAllRequest>(R"({"returnCode": 0, "messages": [
      {"_id": "m1", "sender": "support", "read": false, "attachments": [
        {"name": "AdsOff", "amount": 1, "claimed": false}, {"name": "Coin", "amount": 200, "claimed": false},
        {"name": "Life", "amount": 5, "claimed": false}],
       "backup": {"state": "pending", "data": "{}", "lastModified": ""}},
      {"_id": "m2", "sender": "support", "backup": {"state": "pending", "data": "{}"}},
      {"_id": "m3", "sender": "user", "backup": {"state": "applied", "data": "{}"}}]})");
  cloud.Answer<cloud::UserSupportConversationsClaimAttachmentsRequest>(
      R"({"returnCode": 0, "claimedAttachments": [{"name": "AdsOff", "amount": 1, "claimed": true}]})");
  int loaded = 0;
  const auto counting = conversations->Loaded.Subscribe([&] { ++loaded; });
  Run(flows->LoadMessages());
  // One event for the whole flow, although it sent two requests.
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(Paying());
  ASSERT_THAT(cloud.calls, SizeIs(2));
  EXPECT_EQ(cloud.calls[1].endpoint, "/game/v1/user-support-conversations/claim-attachments");
  EXPECT_EQ(cloud.calls[1].parameters["messageId"].AsString(), "m1");
  EXPECT_EQ(WriteJson(cloud.calls[1].parameters["attachmentNames"]), R"(["AdsOff"])");
  const auto& messages = conversations->GetConversation()->GetMessages();
  ASSERT_THAT(messages, SizeIs(3));
  ASSERT_THAT(messages[0]->Attachments, SizeIs(1));
  EXPECT_EQ(messages[0]->Attachments[0].Name, "Coin");
  // Both m1 and m2 carry a pending backup, and the later one in the list is taken. The one in m3
  // is already applied.
  EXPECT_EQ(conversations->GetPendingBackup()->Id, "m2");
  // The paying flag was saved with the store, so a start that follows the load keeps it.
  game.reset();
  game = std::make_unique<SaveGame>();
  EXPECT_TRUE(Paying());
}

// The submit has no answer set and fails, while the load after it succeeds. Each report adds its
// number of failed requests, so the single 1 says two things: one report, with one failed request
// in it.
TEST_F(SupportFlowsTest, AFailedSubmitIsStillFollowedByALoadAndReportedOnce) {
  cloud.Answer<cloud::UserSupportConversationsGetAllRequest>(R"({"returnCode": 0, "messages": []})");
  std::vector<size_t> failures;
  const auto reported = flows->RequestsFailed.Subscribe(
      [&](const Cloud::ICloudRequestsSequence& s) { failures.push_back(s.InvalidRequests().size()); });
  Run(flows->SubmitMessage("I lost my coins"));
  ASSERT_THAT(cloud.calls, SizeIs(2));
  EXPECT_EQ(cloud.calls[0].parameters["message"]["senderName"].AsString(), "Ada");
  EXPECT_EQ(cloud.calls[0].parameters["message"]["meta"]["Version"].AsString(), "1");
  EXPECT_EQ(cloud.calls[1].endpoint, "/game/v1/user-support-conversations/get-all");
  EXPECT_THAT(failures, ElementsAre(1u));
}

// An entry pays if it is marked claimed, has a positive amount and is a supported item. Of the two
// ExtraMoves entries one is unclaimed, so the player gets 2 and not 4. The -500 coins are passed
// over, which leaves +200 and not -300, and Life adds nothing.
TEST_F(SupportFlowsTest, ClaimedItemsAreThePlayersOnceTheAnswerIsRead) {
  cloud.Answer<cloud::UserSupportConversationsClaimAllAttachmentsRequest>(R"({"returnCode": 0, "claimedAttachments": [
      {"name": "Coin", "amount": 200, "claimed": true}, {"name": "ExtraMoves", "amount": 2, "claimed": false},
      {"name": "ExtraMoves", "amount": 2, "claimed": true}, {"name": "Coin", "amount": -500, "claimed": true},
      {"name": "Life", "amount": 3, "claimed": true}, {"name": "AdsOff", "amount": 1, "claimed": true}]})");
  // The save game may start with items of its own, so the test compares with these amounts and not
  // with zero.
  const int coins = Amount("Coin");
  const int moves = Amount("ExtraMoves");
  const int lives = Amount("Life");
  auto claim = requests.Create<Cloud::ClaimCloudRequest>();
  RunToEnd(claim->Execute());
  EXPECT_EQ(Amount("Coin"), coins + 200);
  EXPECT_EQ(Amount("ExtraMoves"), moves + 2);
  EXPECT_EQ(Amount("Life"), lives);
  // Ending the game now keeps them.
  game.reset();
  game = std::make_unique<SaveGame>();
  EXPECT_EQ(Amount("Coin"), coins + 200);
}

// A claim whose answer never came, cut off or killed before it was read, is sent again with the same id: at the next
// claim, or at the first synchronisation after a start, whose answer hands the items out once.
TEST_F(SupportFlowsTest, AClaimWhoseAnswerWasLostIsSentAgainWithItsIdAndPaysOnce) {
  const std::string gift = R"({"returnCode": 0, "claimedAttachments": [
      {"name": "Coin", "amount": 200, "claimed": true}, {"name": "ExtraMoves", "amount": 2, "claimed": true}]})";
  const int coins = Amount("Coin");
  const int moves = Amount("ExtraMoves");
  // Collected anew at each call, so it includes the claims sent since the last one.
  const auto claims = [&] { return ClaimIds("claim-all-attachments"); };
  // No answer at all, as on a cut connection.
  Run(flows->Claim());
  ASSERT_THAT(claims(), SizeIs(1));
  // A copy, because the list it comes from is gone at the end of this line. The ASSERT above stops
  // the test before it can read from an empty list.
  const std::string id = claims()[0];
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(Amount("Coin"), coins);
  // The next claim of this start sends the same id; its answer is lost again.
  Run(flows->Claim());
  EXPECT_THAT(claims(), ElementsAre(id, id));

  // The next start: the synchronisation sends it once more before it looks for unread messages.
  NextStart next(*this);
  // Set only now: given earlier, it would have answered the two claims that have to get lost.
  cloud.Answer<cloud::UserSupportConversationsClaimAllAttachmentsRequest>(gift);
  cloud.Answer<cloud::UserSupportConversationCheckUnreadRequest>(R"({"returnCode": 0, "unread": 0, "messages": []})");
  Run(next.support->CheckUnread());
  EXPECT_THAT(claims(), ElementsAre(id, id, id));
  // The last call is the check, so the kept claim went out before it. In that order the items are
  // in place by the time the unread messages arrive.
  EXPECT_EQ(cloud.calls.back().endpoint, "/game/v1/user-support-conversations/check-unread");
  EXPECT_EQ(Amount("Coin"), coins + 200);
  EXPECT_EQ(Amount("ExtraMoves"), moves + 2);
  // Handed out, the claim is done: the next synchronisation claims nothing, and a new claim has an id of its own.
  Run(next.support->CheckUnread());
  EXPECT_THAT(claims(), SizeIs(3));
  // Made from the parts of the new start, since `flows` still belongs to the old one.
  Run(std::make_shared<Cloud::ConversationRequests>(next.requests, *next.conversations, user, unread, meta)->Claim());
  ASSERT_THAT(claims(), SizeIs(4));
  // A repeated claim keeps its id and a new one must not: with the old id it could not be told
  // from the claim already paid.
  EXPECT_NE(claims()[3], id);
}

// The reward screen's claim of a message's attachments, kept alike: its answer lost, the next start's synchronisation
// sends it again with its id and hands its items out once.
TEST_F(SupportFlowsTest, AKeptClaimOfAMessagesAttachmentsIsSentAgainAtTheNextStart) {
  const int coins = Amount("Coin");
  const auto claims = [&] { return ClaimIds("claim-attachments"); };
  auto claim = requests.Create<Cloud::ClaimMessageAttachmentsCloudRequest>();
  claim->Message = std::make_shared<Model::Message>();
  claim->Message->Id = "welcome";
  claim->AttachmentNames = {"Coin"};
  // Asks for the claim to be kept over a restart until its items are handed out. The id alone does
  // not do that, and the rest of the test depends on it.
  claim->KeptUntilHandedOut = true;
  RunToEnd(claim->Execute());  // no answer
  ASSERT_THAT(claims(), SizeIs(1));
  EXPECT_FALSE(claims()[0].empty());

  NextStart next(*this);
  cloud.Answer<cloud::UserSupportConversationsClaimAttachmentsRequest>(
      R"({"returnCode": 0, "claimedAttachments": [{"name": "Coin", "amount": 100, "claimed": true}]})");
  cloud.Answer<cloud::UserSupportConversationCheckUnreadRequest>(R"({"returnCode": 0, "unread": 0, "messages": []})");
  Run(next.support->CheckUnread());
  ASSERT_THAT(claims(), SizeIs(2));
  EXPECT_EQ(claims()[1], claims()[0]);
  EXPECT_EQ(cloud.calls.back().endpoint, "/game/v1/user-support-conversations/check-unread");
  // The second synchronisation below has to leave this at +100. A claim still kept after paying
  // would be sent a third time.
  EXPECT_EQ(Amount("Coin"), coins + 100);
  Run(next.support->CheckUnread());
  EXPECT_THAT(claims(), SizeIs(2));
  EXPECT_EQ(Amount("Coin"), coins + 100);
}

// Both answers carry return code 0, so it is their shape that makes them fail: a text where "read"
// needs a truth value, and an object where "amount" needs a number. Nothing is paid or loaded, and
// the flow reports the failure once.
TEST_F(SupportFlowsTest, AnAnswerOfTheWrongShapeChangesNothing) {
  cloud.Answer<cloud::UserSupportConversationsGetAllRequest>(R"({"returnCode": 0, "messages": [{"read": "yes"}]})");
  cloud.Answer<cloud::UserSupportConversationsClaimAllAttachmentsRequest>(
      R"({"returnCode": 0, "claimedAttachments": [{"name": "Coin", "amount": {"n": 200}, "claimed": true}]})");
  const int coins = Amount("Coin");
  int loaded = 0;
  const auto counting = conversations->Loaded.Subscribe([&] { ++loaded; });
  int failed = 0;
  const auto reported = flows->RequestsFailed.Subscribe([&](const Cloud::ICloudRequestsSequence&) { ++failed; });
  Run(flows->Claim());
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(Amount("Coin"), coins);
}

TEST_F(SupportFlowsTest, SetReadRefreshesTheUnreadMessages) {
  cloud.Answer<cloud::UserSupportConversationsSetConversationsReadRequest>(R"({"returnCode": 0})");
  cloud.Answer<cloud::UserSupportConversationCheckUnreadRequest>(
      R"({"returnCode": 0, "unread": 1, "messages": [{"_id": "s", "sender": "support", "read": false}]})");
  std::vector<size_t> raised;
  const auto counting =
      unread.NewMessagesAvailable.Subscribe([&](const Model::MessageList& l) { raised.push_back(l.size()); });
  // Marking as read is followed by a check for unread messages, whose answer raises the event.
  Run(flows->SetRead());
  EXPECT_EQ(cloud.calls[0].parameters["read"].AsBool(), true);
  EXPECT_THAT(raised, ElementsAre(1u));
  cloud.Answer<cloud::UserSupportConversationCheckUnreadRequest>(R"({"returnCode": 0, "messages": []})");
  Run(flows->SetRead());
  // An empty list is raised too, so listeners hear that nothing is unread any more. That answer
  // has no "unread" field and is still accepted.
  EXPECT_THAT(raised, ElementsAre(1u, 0u));
}

// A player signed in with an outside account, on a registered device.
struct SignedInAccount final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return true; }
  std::optional<cloud::CloudDevice> GetCloudDevice() const override { return cloud::CloudDevice{.CloudId = "dev-1"}; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  std::optional<cloud::ExternalUser> GetExternalUser() const override {
    return cloud::ExternalUser{
        .DisplayName = "Ada Walrus", .Id = "ext-1", .Email = "", .AccessToken = "secret-token", .AccountType = "apple"};
  }
  bool IsUserLoggedIn() const override { return true; }
};

struct DesktopInfo final : platform::ISystemInfo {};

TEST_F(SupportFlowsTest, AMessagesMetadataTellsOfTheGameButNotTheAccountsToken) {
  ClientMessageMetaDataProvider client(*game->store);
  SignedInAccount account;
  DesktopInfo info;
  MessageMetaData metaData(client, &account, info);
  // Hides the fixture's `meta`, which plays no part in this test.
  Hashtable meta = metaData.CreateMetaData();
  EXPECT_EQ(meta["UserIsPaying"].AsString(), "False");
  EXPECT_EQ(meta["DisplayName"].AsString(), "Ada Walrus");
  EXPECT_EQ(meta["ExternalAccountID"].AsString(), "ext-1");
  EXPECT_EQ(meta["QuorvelDeviceID"].AsString(), "dev-1");
  EXPECT_FALSE(meta.Contains("ExternalAccountAccessToken"));
  EXPECT_FALSE(meta.Contains("Email"));
  EXPECT_FALSE(meta.Contains("QuorvelUserID"));
  // Searches the written text and not a single key, so the token would be found under any name and
  // at any depth.
  EXPECT_THAT(WriteJson(meta), Not(HasSubstr("secret-token")));
  EXPECT_EQ(meta["customData"].AsString(), "{}");
  EXPECT_TRUE(ParseJson(meta["userSettings"].AsString())["privateSettings"].IsMap());
  // Every value has to be text, even flags and nested data: "False" is a string, and
  // `userSettings` is JSON written into one.
  for (const auto& [key, value] : meta) EXPECT_TRUE(value.IsString()) << key;
  listener->AdsOffClaimed();
  // The paying state is read at each call. The same provider answered "False" before the claim.
  EXPECT_EQ(metaData.CreateMetaData()["UserIsPaying"].AsString(), "True");
}

TEST(SupportPushTest, OnlySupportsOwnPushesWithReadableFieldsCount) {
  struct Case {
    Hashtable data;
    std::optional<int> unread;
  };
  // The event needs to contain the name, not equal it. The count may be a number or a text that
  // reads as one, and null counts as 0. A missing count, a text such as "many" or an event that is
  // not text makes the push count as none of support's.
  const std::vector<Case> cases = {
      {{{"event", "newSupportMessage"}, {"unreadMessages", "3"}}, 3},
      {{{"event", "x-newSupportMessage-y"}, {"unreadMessages", 2}}, 2},
      {{{"event", "newSupportMessage"}, {"unreadMessages", JsonValue()}}, 0},
      {{{"event", "newSupportMessage"}}, std::nullopt},
      {{{"event", "newSupportMessage"}, {"unreadMessages", "many"}}, std::nullopt},
      {{{"event", 5}, {"unreadMessages", "1"}}, std::nullopt},
      {{{"event", "somethingElse"}, {"unreadMessages", "1"}}, std::nullopt},
      {{{"Coins", "50"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto payload = PushNotificationsHandler::Parse(c.data);
    EXPECT_EQ(payload ? std::optional(payload->UnreadMessages) : std::nullopt, c.unread) << WriteJson(c.data);
  }
}

// The factor is the limit divided by the longer side, and at most 1, so small pictures are not
// enlarged. For 3000 by 2000 it is 1024 / 3000, about 0.341, which gives roughly 1024 by 683. A
// side of exactly 1024 stays as it is.
TEST(SupportPicturesTest, APictureIsShrunkToAThousandAndTwentyFourPixelsOnItsLongerSide) {
  using ImageUploading::ImageSelectorBase;
  EXPECT_FLOAT_EQ(ImageSelectorBase::GetScaleFactor(1024, 3000, 2000), 1024.0f / 3000);
  EXPECT_FLOAT_EQ(ImageSelectorBase::GetScaleFactor(1024, 2000, 3000), 1024.0f / 3000);
  EXPECT_FLOAT_EQ(ImageSelectorBase::GetScaleFactor(1024, 800, 600), 1);
  EXPECT_FLOAT_EQ(ImageSelectorBase::GetScaleFactor(1024, 1024, 10), 1);
}

TEST(SupportPicturesTest, TheStoragesAnswerFailsWithItsCodeAndAnEmptyOneSucceeds) {
  ImageUploading::AmazonErrorResponse answer;
  answer.Parse("");
  EXPECT_EQ(answer.ErrorCode(), "NoError");
  answer.Parse(R"(<?xml version="1.0"?><Error><Code>AccessDenied</Code><Message>Policy expired.</Message></Error>)");
  EXPECT_EQ(answer.ErrorCode(), "AccessDenied");
  EXPECT_EQ(answer.ErrorMessage(), "Policy expired.");
  // The same object is used again on purpose: the code of the answer before must not linger. An
  // error without a code reads as "NoError", whatever its message says.
  answer.Parse("<Error><Message>No code</Message></Error>");
  EXPECT_EQ(answer.ErrorCode(), "NoError");
}

TEST_F(SupportFlowsTest, AnUploadWithoutAFormFailsWithTheServicesReason) {
  // The service refuses the form, so the upload ends before any picture is sent, and its own text
  // reaches the failure callback unchanged.
  cloud.Answer<cloud::UserSupportConversationsGeneratePartialUploadRequestRequest>(
      R"({"returnCode": -12, "errorInfo": "Five uploads are waiting already; send or close one first."})");
  ImageUploading::ImageUploader uploader(requests, std::make_shared<ImageUploading::AmazonImageUploadRequestFactory>());
  std::vector<std::string> heard;
  uploader.Upload(
      {}, [&](const std::string& url) { heard.push_back("done " + url); },
      [&](const std::string& error) { heard.push_back("failed " + error); });
  StepFrames(4);
  EXPECT_THAT(heard, ElementsAre("failed Five uploads are waiting already; send or close one first."));
  // A cancelled upload says nothing at all.
  uploader.Upload(
      {}, [&](const std::string& url) { heard.push_back("done " + url); },
      [&](const std::string& error) { heard.push_back("failed " + error); });
  // Cancelled before a frame has passed. The refusal set above would otherwise be heard a second
  // time.
  uploader.CancelUpload();
  StepFrames(4);
  EXPECT_THAT(heard, SizeIs(1));
}

// AdsOff comes first and the game's nine items follow in a fixed order. Life is missing from the
// list, which is why the load and claim tests expect it to be dropped. An item added to the game
// has to be added here too.
TEST(SupportAttachmentsTest, TheGameSupportsAdsOffAndItsNineItems) {
  SupportedAttachments game;
  const DefaultSupportedAttachments all(&game);
  EXPECT_THAT(all.GetSupportedAttachments(),
              ElementsAre("AdsOff", "Coin", "TicketGold", "TicketSilver", "TicketBronze", "PowerPieces", "PiecePainter",
                          "ColorDestroyer", "RadiusDestroyer", "ExtraMoves"));
  const std::string written = core::JsonSerializer::Encode(all.GetAttachmentData()[0]);
  EXPECT_THAT(written, HasSubstr(R"("type":"boolean")"));
  EXPECT_THAT(written, HasSubstr(R"("maxAmount":1)"));
}

// The status of a restore, as a start after it finds it.
struct BackupStatusTest : SupportFlowsTest {
  // Kept in the preferences, so a logger made later finds the status that an earlier one stored.
  std::shared_ptr<BackupStatusStore> store = std::make_shared<platform::LocalStorageJSONObject<BackupRestoreStatus>>(
      platform::PlayerPrefsSignedString("UserSupport", "BackupRestoreStatus"));
  std::shared_ptr<BackupLogging::BackupRequests> backupRequests =
      std::make_shared<BackupLogging::BackupRequests>(requests);
  ApplicationLifeCycleEvents lifeCycle;
  FakeAnalytics analytics;

  // The logger has to exist before the boot event is raised, as that event makes it send the
  // stored status. The frames let the request finish, and the caller holds the result to keep the
  // logger alive. Clear BootCompleted before calling this again, so that just the new logger hears
  // the event.
  std::shared_ptr<BackupStatusLogger> Start() {
    auto logger = std::make_shared<BackupStatusLogger>(store, *backupRequests, analytics, lifeCycle);
    lifeCycle.BootCompleted.Raise();
    StepFrames(3);
    return logger;
  }
};

TEST_F(BackupStatusTest, AnAppliedBackupIsReportedAtEachStartUntilTheServiceTakesIt) {
  const auto message = Decode(R"({"_id": "m9", "backup": {"state": "pending", "data": "{}", "lastModified": "L"}})");
  {
    // This logger lives for one statement, so the status has to outlast it in the store.
    BackupStatusLogger(store, *backupRequests, analytics, lifeCycle).StoreStatus(true, *message);
  }
  lifeCycle.BootCompleted.Clear();
  auto logger = Start();
  ASSERT_THAT(cloud.calls, SizeIs(1));
  EXPECT_EQ(cloud.calls[0].endpoint, "/game/v1/user-support-conversations/apply-backup");
  EXPECT_EQ(cloud.calls[0].parameters["messageId"].AsString(), "m9");
  // The first report had no answer, so the status stays for the next start. Once the service
  // returns 0 it is removed.
  EXPECT_TRUE(store->Exists());
  lifeCycle.BootCompleted.Clear();
  cloud.Answer<cloud::UserSupportConversationsApplyBackupRequest>(R"({"returnCode": 0})");
  logger = Start();
  EXPECT_FALSE(store->Exists());
  // One event for each start: the report that got no answer is counted as well.
  EXPECT_THAT(analytics.Logged<BackupStatusRequestSentEvent>(), SizeIs(2));
}

// The flag given to StoreStatus picks the endpoint: false leads to dismiss-backup, where true
// leads to apply-backup.
TEST_F(BackupStatusTest, AFailedRestoreIsReportedAsADismissalAndAStatusWithoutMessageStays) {
  const auto message = Decode(R"({"_id": "m9", "backup": {"state": "pending", "data": ""}})");
  BackupStatusLogger(store, *backupRequests, analytics, lifeCycle).StoreStatus(false, *message);
  lifeCycle.BootCompleted.Clear();
  cloud.Answer<cloud::UserSupportConversationsDismissBackupRequest>(R"({"returnCode": 0})");
  auto logger = Start();
  ASSERT_THAT(cloud.calls, SizeIs(1));
  EXPECT_EQ(cloud.calls[0].endpoint, "/game/v1/user-support-conversations/dismiss-backup");
  EXPECT_FALSE(store->Exists());
  // A status without a message id gives the service nothing to refer to. The next start sends no
  // request, so the count of calls stays at 1, and the status is left in the store.
  store->Save({.Status = 1});
  lifeCycle.BootCompleted.Clear();
  logger = Start();
  EXPECT_THAT(cloud.calls, SizeIs(1));
  EXPECT_TRUE(store->Exists());
}

}  // namespace
}  // namespace tobrin::support::UserSupport
