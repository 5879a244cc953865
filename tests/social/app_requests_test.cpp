/*
 * Checks the social requests that friends send each other, along with the cooldowns, friend lists
 * and portraits around them, without any network. Response bodies written out in the tests go
 * through the parsers, and the resulting requests pass into an inbox repository that consults a
 * second store of claimed ids. A restart is played by building a second repository over a fresh
 * storage object with the same key, so only what was really written carries over. Outgoing
 * requests are built from a kind, a user and optional receivers, and their payload depends on the
 * global language, which a test that changes it has to set back.
 */
#include "social/app_requests/app_requests.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "base/files.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"
#include "fixtures/views/language_device.h"
#include "platform/storage/local_storage_string.h"
#include "social/facebook/facebook_requests.h"
#include "social/portraits/portraits.h"
#include "social/types.h"
#include "views/localization/localization_system.h"

namespace tobrin::social {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Keeps order and duplicates, so a comparison of the result also catches a request that was read
// twice or moved.
std::vector<std::string> Ids(const std::vector<AppRequest>& requests) {
  std::vector<std::string> ids;
  for (const AppRequest& request : requests) ids.push_back(request.Id);
  return ids;
}

// Type registration and the default language are global, so they are set up once, before the first
// test of the suite.
struct AppRequests : testing::Test {
  static void SetUpTestSuite() {
    RegisterSocialTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
  }

  // Takes the whole response body, the object around the "data" list, because the parser itself
  // looks for that list.
  std::vector<AppRequest> Parse(std::string_view body) const {
    return AppRequestParser().Parse(ParseJson(body).TryMap());
  }
  // Each call makes a new object over the same stored entry. Two repositories built from it share
  // nothing in memory, only what the first has written.
  static std::shared_ptr<platform::LocalStorageJSONObject<StoredAppRequests>> PendingStore() {
    return std::make_shared<platform::LocalStorageJSONObject<StoredAppRequests>>(
        platform::PlayerPrefsSignedString("FacebookRequests", "ConsumeIds"));
  }
};

TEST_F(AppRequests, OnlyARequestWithAnIdAndDataNamingItsSenderAndTypeIsRead) {
  // The last case mixes eleven entries and keeps two: a bad entry is dropped alone and the good
  // ones after it are still read. "data" is JSON inside a JSON string and is parsed a second time,
  // so it can fail on its own, as in 5_2. The sender's name "s" is optional, since 1_2 has none.
  const struct {
    std::string_view body;
    std::vector<std::string> kept;
  } cases[] = {
      {R"({"data": []})", {}},
      {R"({"data": {"id": "1"}})", {}},
      {R"({"data": "nope"})", {}},
      {R"({"paging": {}})", {}},
      {R"({"data": [{"id": "1_2", "data": "{\"c\":\"cloud\",\"t\":\"life\"}"}, 7, "x",
                    {"id": "", "data": "{\"c\":\"cloud\",\"t\":\"life\"}"},
                    {"id": "3_2", "data": "{\"c\":\"cloud\",\"t\":\"\"}"},
                    {"id": "4_2", "data": "{\"t\":\"life\"}"},
                    {"id": "5_2", "data": "not json"},
                    {"id": "6_2", "data": 12},
                    {"id": ["7"], "data": "{\"c\":\"cloud\",\"t\":\"key\"}"},
                    {"id": "../x", "data": "{\"c\":\"cloud\",\"t\":\"key\"}"},
                    {"id": "8_2", "data": "{\"c\":\"cloud\",\"t\":\"key\",\"s\":\"Nell\"}"}]})",
       {"1_2", "8_2"}},
  };
  for (const auto& [body, kept] : cases) EXPECT_EQ(Ids(Parse(body)), kept) << body;
}

// Far more than the network's page, as a broken or hostile answer could bring: each is kept once, in its order.
TEST_F(AppRequests, FiveThousandRequestsAreEachReadAndKeptOnce) {
  constexpr int kCount = 5000;
  std::string body = R"({"data": [)";
  for (int index = 0; index < kCount; ++index) {
    // Doubled braces are fmt's escape for single ones, and the backslashes stay in the text to
    // escape the inner quotes. Index 0 gives id 1_100001 with sender cloud-0 and no leading comma.
    body += fmt::format(R"({}{{"id": "{}_100001", "data": "{{\"c\":\"cloud-{}\",\"t\":\"life\"}}", )"
                        R"("from": {{"id": "100011"}}}})",
                        index ? "," : "", index + 1, index);
  }
  body += "]}";
  const std::vector<AppRequest> fetched = Parse(body);
  ASSERT_EQ(fetched.size(), kCount);
  PendingConsumptionAppRequests pending(PendingStore());
  AppRequestRepository repository(pending);
  repository.AddRequests(fetched);
  // The same 5000 once more: the inbox has to recognise each by its id, or it would hold 10000.
  repository.AddRequests(fetched);
  const std::vector<AppRequest> kept = repository.GetAllAppRequests();
  // An assertion that ends the test, because front and back may not be called on an empty vector.
  ASSERT_EQ(kept.size(), kCount);
  EXPECT_EQ(kept.front().Id, "1_100001");
  EXPECT_EQ(kept.back().Id, "5000_100001");
}

TEST_F(AppRequests, ATimeIsADateOrUnixSecondsAndAnythingElseIsAnError) {
  AppRequest request;
  request.CreatedTime = "2027-01-04T10:00:00+0000";
  EXPECT_EQ(request.TimeOfCreation(), DateTime(2027, 1, 4, 10, 0, 0, DateTimeKind::Utc));
  // Digits alone are taken as seconds since 1970; this value falls on 15 January 2027.
  request.CreatedTime = "1800000000";
  EXPECT_EQ(request.TimeOfCreation(), DateTime::FromUnixSeconds(1800000000));
  // The numeric ones fail by range, not by form: 400000000000 seconds are about 12,700 years,
  // which leads to around the year 14600 or, when negative, long before the year 1.
  for (const char* wrong : {"soon", "18000000000000000", "-18000000000000000", "400000000000", "-400000000000"}) {
    request.CreatedTime = wrong;
    EXPECT_THROW(request.TimeOfCreation(), FormatError) << wrong;
  }
}

// A claimed request that a fetch answered before its deletion went through came back into the inbox.
TEST_F(AppRequests, AClaimedRequestStaysOutOfTheInboxUntilItsDeletionIsConfirmedAcrossARestart) {
  const std::vector<AppRequest> fetched =
      Parse(R"({"data": [{"id": "1_2", "data": "{\"c\":\"a\",\"t\":\"life\"}", "from": {"id": "100011"}},
                         {"id": "2_2", "data": "{\"c\":\"b\",\"t\":\"key\"}", "from": {"id": "100013"}}]})");
  PendingConsumptionAppRequests pending(PendingStore());
  AppRequestRepository repository(pending);
  Object listener;
  int updates = 0;
  // One event is raised for a whole batch: the first call adds two requests and counts one update.
  repository.AppRequestsUpdated.Add(&listener, [&](const std::vector<AppRequest>&) { ++updates; });
  repository.AddRequests(fetched);
  repository.AddRequests(fetched);
  EXPECT_EQ(updates, 1) << "the same ids again change nothing";
  EXPECT_THAT(Ids(repository.GetAllAppRequestsOfType("key")), ElementsAre("2_2"));

  // The id is recorded as claimed before the request leaves the inbox, so a fetch arriving between
  // the two steps could not bring it back. Add has to write to storage by itself, as nothing here
  // saves it before the restart.
  pending.Add(fetched[0]);
  repository.RemoveRequest(fetched[0]);
  PendingConsumptionAppRequests restarted(PendingStore());
  AppRequestRepository afterRestart(restarted);
  afterRestart.AddRequests(fetched);
  EXPECT_THAT(Ids(afterRestart.GetAllAppRequests()), ElementsAre("2_2"));
  // Stands for the confirmed deletion. From then on the id is no longer held back, so a fetch that
  // still lists it adds it again, behind 2_2, in order of arrival rather than of the fetch.
  restarted.Remove(fetched[0]);
  afterRestart.AddRequests(fetched);
  EXPECT_THAT(Ids(afterRestart.GetAllAppRequests()), ElementsAre("2_2", "1_2"));
  afterRestart.Clear();
  EXPECT_THAT(afterRestart.GetAllAppRequests(), IsEmpty());
}

// Time moves only when a test changes now. The factory and its cooldowns see the change, so the
// clock has to outlive them.
struct FixedTime final : ITime {
  DateTime GetCurrentTime() const override { return now; }
  DateTime now{2027, 1, 4, 10, 0, 0, DateTimeKind::Utc};
};

TEST_F(AppRequests, ACooldownOnlyEverGrowsAndSurvivesARestart) {
  FixedTime time;
  const CooldownFactory factory(time);
  const auto store = [] {
    return std::make_shared<platform::LocalStorageJSONObject<StoredCooldowns>>(
        platform::PlayerPrefsSignedString("FacebookRequests", "RequestCooldowns"));
  };
  CooldownRepository cooldowns(store(), factory);
  // The internal lookup answers with the shared Null when nothing is stored, whereas GetCooldown
  // below gives something that can be asked directly whether it is active.
  EXPECT_EQ(cooldowns.GetInternalCooldown("askforkey", "7"), Cooldown::Null);
  const auto key = factory.Create("askforkey", "7");
  // The repository holds this same object: the durations set after Add still reach Save.
  cooldowns.Add(key);
  key->SetDuration(TimeSpan::FromHours(1));
  time.now += TimeSpan::FromMinutes(20);
  // At 10:00 the hour ended at 11:00; at 10:20 another hour moves the end to 11:20. The empty
  // duration that follows would end at 10:20, earlier than that, and so changes nothing.
  key->SetDuration(TimeSpan::FromHours(1));
  key->SetDuration(TimeSpan());
  cooldowns.Save();
  EXPECT_NEAR(key->GetRemaining().TotalMinutes(), 60, 1e-6) << "ends at 11:20";

  CooldownRepository restarted(store(), factory);
  EXPECT_TRUE(restarted.GetCooldown("askforkey", "7")->IsActive());
  EXPECT_FALSE(restarted.GetCooldown("askForKey", "7")->IsActive()) << "types compare exactly";
  // Ids are compared as text, so a leading zero makes another receiver.
  EXPECT_FALSE(restarted.GetCooldown("askforkey", "07")->IsActive());
  time.now += TimeSpan::FromHours(1);
  EXPECT_FALSE(restarted.GetCooldown("askforkey", "7")->IsActive()) << "ending exactly now is over";
  restarted.Clear();
  EXPECT_FALSE(CooldownRepository(store(), factory).GetCooldown("askforkey", "7")->IsActive());
}

TEST_F(AppRequests, ASendableCarriesTheSenderItsTypeAndItsFilterAlone) {
  // The first name has 28 letters. Nineteen of them and the ellipsis, counted as one character,
  // make the 20 expected below.
  const cloud::CloudUser robin{.CloudId = "cloud-robin", .DisplayName = "Robinabcdefghijklmnopqrstuvw Tidewell"};
  const SendableAppRequestBase ask(Sendables::AskForLife, robin, std::vector<std::string>{"100011"});
  EXPECT_EQ(ParseJson(ask.GetJsonData()).AsMap(),
            Hashtable({{"c", "cloud-robin"}, {"t", "askforlives"}, {"s", "Robinabcdefghijklmn\u2026"}}))
      << "the first name cut to 20 characters, the last an ellipsis";
  EXPECT_FALSE(ask.Payload().Filters) << "no filter is no list at all";
  EXPECT_EQ(ask.Payload().Receivers, std::vector<std::string>{"100011"});
  EXPECT_EQ(ask.GetCooldownPeriod(), TimeSpan::FromHours(1));
  // No receivers are named here, so the payload carries the filter of people without the game
  // instead. An invitation also goes out under the type of a request for lives, so the type alone
  // does not tell the two apart.
  const SendableAppRequestBase invite(Sendables::Invite, robin, std::nullopt);
  EXPECT_EQ(invite.Payload().Filters, std::vector<std::string>{"app_non_users"});
  EXPECT_EQ(invite.RequestType(), "askforlives");
  EXPECT_EQ(invite.Payload().Title, "Chain snacks on the beach, beat your friends' scores and share your lives")
      << "the title tells of the game in one line";
  EXPECT_EQ(invite.Payload().Message, "Invite friends to play Tobrin Nomwick");
}

// A Japanese translation carries the marks at which the game's labels break its lines; a friend's inbox and the
// service read each request as the translation does.
TEST_F(AppRequests, ARequestLeavesInJapaneseWithoutTheLabelsLineBreakMarks) {
  views::SpeakShipped(views::LanguageCode::JA);
  const cloud::CloudUser robin{.CloudId = "cloud-robin", .DisplayName = "Robin Tidewell"};
  // Without a mark in the label's text, the searches below would pass with nothing to remove.
  ASSERT_NE(views::L::Get(Sendables::Life.message).find('\r'), std::string::npos) << "the labels' form is marked";
  const AppRequestPayload life =
      SendableAppRequestBase(Sendables::Life, robin, std::vector<std::string>{"1"}).Payload();
  EXPECT_EQ(life.Message, "ライフをどうぞ！よい一日を！");
  for (const SendableKind* kind : {&Sendables::AskForLife, &Sendables::Life, &Sendables::AskForKey, &Sendables::Key,
                                   &Sendables::AskForTournamentLife, &Sendables::TournamentLife, &Sendables::Invite}) {
    const AppRequestPayload payload = SendableAppRequestBase(*kind, robin, std::nullopt).Payload();
    EXPECT_EQ(payload.Message, views::L::Plain(views::L::Get(kind->message)));
    EXPECT_EQ(payload.Message.find('\r'), std::string::npos) << kind->message;
    EXPECT_EQ(payload.Title.find('\r'), std::string::npos) << kind->title;
    // A kind holds lookup keys, not texts; a title equal to its key would mean that no translation
    // was found.
    EXPECT_NE(payload.Title, kind->title) << "translated";
  }
  // The language is global, so the default is put back for the tests that follow.
  views::LocalizationSystemBuilder::Build({});
}

// A friend whom the network lists without an id could be neither asked nor sent anything, nor shown with a picture:
// the list leaves them out and keeps the others in their order.
TEST_F(AppRequests, AFriendListedWithoutAnIdIsLeftOut) {
  // A missing id and an empty one are treated alike.
  const auto friends = FacebookResponseParser().ParseUserList(
      ParseJson(
          R"({"data": [{"id": "100011", "name": "Marina Seastrom"}, {"name": "Nobody"}, {"id": "", "name": "Empty"},
                   {"id": "100012", "name": "Bo Tidewell"}]})")
          .TryMap());
  std::vector<std::string> names;
  for (const FacebookUser& user : friends) names.push_back(user.Name);
  EXPECT_THAT(names, ElementsAre("Marina Seastrom", "Bo Tidewell"));
}

// An id from the network went into the portrait's file name and into the Graph address as it stood.
TEST_F(AppRequests, AnIdThatCouldChangeAnAddressOrAFileIsNeverUsed) {
  // The percent sign is refused as well, since %2e%2e decodes to two dots.
  for (const std::string_view id : {"../x", "a/b", "100011?x=1", "", "x y", "..", "%2e%2e"}) {
    EXPECT_FALSE(IsSafeFacebookId(id)) << id;
  }
  EXPECT_TRUE(IsSafeFacebookId("100011"));
  // The underscore has to pass, because request ids join two numbers with it.
  EXPECT_TRUE(IsSafeFacebookId("5000000001_100001"));

  const TemporaryFolder folder;
  PortraitDiskCache disk(folder.path);
  Texture picture;
  disk.SavePortraitToDisk("../escaped", picture);
  disk.SavePortraitToDisk("100011", picture);
  // A portrait's file is named p plus the id, so both places where this id could have led are
  // checked.
  EXPECT_FALSE(std::filesystem::exists(folder / "escaped"));
  EXPECT_FALSE(std::filesystem::exists(folder / "fb_cache/p../escaped"));
  EXPECT_TRUE(disk.DoesPortraitExistOnDisk("100011"));
  EXPECT_TRUE(disk.LoadPortraitFromDisk("100011"));
  EXPECT_FALSE(disk.DoesPortraitExistOnDisk("../escaped"));
}

// Bytes that were no picture still gave a texture, shown and kept for the week in place of the face.
TEST_F(AppRequests, BytesThatAreNoPictureGiveNoPortrait) {
  const TemporaryFolder folder;
  PortraitDiskCache disk(folder.path);
  disk.ValidateFbCache();
  WriteFile(folder / "fb_cache/p100012", "<html>not a picture</html>");
  // Existence looks at the file alone, not at its content, so a caller still has to expect an
  // empty result from loading.
  EXPECT_TRUE(disk.DoesPortraitExistOnDisk("100012"));
  EXPECT_FALSE(disk.LoadPortraitFromDisk("100012"));
  FacebookImageResponse response;
  response.SetBytes("<html>not a picture</html>");
  EXPECT_FALSE(response.LoadAsTexture());
  response.SetBytes("");
  EXPECT_FALSE(response.LoadAsTexture());
}

TEST_F(AppRequests, APortraitWeekBeginsOnTuesday) {
  // The two moments lie one second apart, on either side of midnight UTC, which pins the exact
  // turn of the week.
  const int monday = PortraitDiskCache::WeekNumber(DateTime(2027, 1, 4, 23, 59, 59, DateTimeKind::Utc));
  const int tuesday = PortraitDiskCache::WeekNumber(DateTime(2027, 1, 5, 0, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(tuesday, monday + 1);
}

}  // namespace
}  // namespace tobrin::social
