#include "service/service.h"

#include "base/files.h"
#include "base/hash.h"
#include "fixtures/base/fixtures.h"
#include "service/phone.h"

namespace tobrin::service {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int64_t kDay = 86400;

class ServiceTest : public testing::Test {
 protected:
  ServiceTest() {
    service.origin = "https://here";
    phone.Register();
  }

  std::vector<std::string> Scheduled(std::string list, ArrayList running = {}) {
    const Hashtable body{{"acceptedVersions", Hashtable{{"hunt", 1}}}, {"running", running}};
    std::vector<std::string> ids;
    for (const auto& record : phone.Call("/game/v3/scheduled-features/get", body)[list].AsList()) {
      ids.push_back(record["id"].AsString());
    }
    return ids;
  }

  Response Get(std::string path) { return service.Handle({.method = "GET", .path = path}); }

  const std::string kConfiguration = "/game/v3/configuration/get";
  TemporaryFolder folder;
  Service service{{folder / "data", folder / "assets",
                   [](std::string_view name) { return name == "SHARED_GAME_SECRET" ? "abcde" : "game"; }}};
  Phone phone{service, "phone-1"};
};

TEST_F(ServiceTest, ADeviceKeepsItsId) {
  const JsonValue id = phone.Register()["_id"];
  EXPECT_THAT(id.AsString(), testing::MatchesRegex("[0-9a-f]{24}"));
  EXPECT_EQ(phone.Register()["_id"], id);
  EXPECT_NE(Phone(service, "phone-2").Register()["_id"], id);
  EXPECT_EQ(phone.CodeOf("/devices/v1/create-or-update", {{"device", Hashtable{{"uid", "phone-2"}}}}), -12);
  EXPECT_EQ(Phone(service, "stranger").CodeOf(kConfiguration), -3);
}

TEST_F(ServiceTest, RefusesWhatIsTamperedWithReplayedOrStale) {
  const Request first = phone.Sign(kConfiguration, {{"version", 0}});
  const Request beside = phone.Sign(kConfiguration, {{"version", 0}});
  const Request late = phone.Sign(kConfiguration, {{"version", 0}});
  Request tampered = first;
  tampered.body += " ";

  const JsonValue refusal = phone.Send(tampered);
  EXPECT_EQ(refusal["returnCode"], -10);
  EXPECT_TRUE(refusal["nonce"].IsNull());
  EXPECT_EQ(phone.Send(first)["returnCode"], 1);
  EXPECT_EQ(phone.Send(beside)["returnCode"], 1);
  EXPECT_EQ(phone.Send(first)["returnCode"], -11);
  for (int count = 0; count < 8; ++count) phone.Register();
  EXPECT_EQ(phone.Send(late)["returnCode"], -11);
}

TEST_F(ServiceTest, ABadBodyIsAnAnswerLikeAnyOther) {
  for (const char* body : {"", "[", "[]", "null"}) {
    EXPECT_EQ(phone.Send({.path = kConfiguration, .body = body})["returnCode"], -7) << body;
  }
  EXPECT_EQ(phone.Send({.path = kConfiguration, .body = "{}"})["returnCode"], -5);
  EXPECT_EQ(phone.CodeOf(kConfiguration, {{"version", "new"}}), -7);
  EXPECT_EQ(phone.CodeOf(kConfiguration, {{"version", 1e30}}), -7);
}

TEST_F(ServiceTest, OnlyADeviceThatTheUserHasUsedMayActForThem) {
  Phone tablet{service, "tablet"};
  tablet.Register();
  EXPECT_EQ(phone.SignIn("ann", "expired-1"), -13);
  EXPECT_EQ(phone.SignIn("ann", "token", "test"), -13) << "no provider of that kind issues tokens here";
  ASSERT_EQ(phone.SignIn("ann'; DROP TABLE users; --"), 0);
  tablet.user = phone.user;
  const Hashtable deletion{{"userId", phone.user["_id"]}};
  EXPECT_EQ(tablet.CodeOf("/users/v1/logout-from-device", {}, true), -4);
  EXPECT_EQ(tablet.CodeOf("/users/v2/delete", deletion), -12);

  tablet.SignIn(phone.user["externalId"].AsString());
  EXPECT_EQ(tablet.user, phone.user);
  EXPECT_EQ(phone.CodeOf("/users/v1/logout-from-device", {}, true), 0);
  EXPECT_EQ(phone.CodeOf("/users/v1/logout-from-device", {}, true), -4);
  EXPECT_EQ(phone.CodeOf("/users/v2/delete", deletion), 0);
  EXPECT_EQ(tablet.CodeOf("/users/v1/logout-from-device", {}, true), -4);
}

TEST_F(ServiceTest, ServesItsOwnRecordsOverTheShippedConfiguration) {
  service.ReplaceDocument("Configuration/configuration", {{"Version", 1}, {"Lives", 5}, {"Gates", 3}});
  EXPECT_EQ(phone.CodeOf(kConfiguration, {{"version", 1}}), 1);
  service.ReplaceDocument("Service/Configuration", {{"Version", 2}, {"Lives", 7}});
  EXPECT_EQ(phone.Call(kConfiguration, {{"version", 1}})["configuration"],
            Hashtable({{"Version", 2}, {"Lives", 7}, {"Gates", 3}}));
}

TEST_F(ServiceTest, AChangedBundleGetsANewAddress) {
  service.ReplaceDocument("Service/Bundles", {{"levels", "Levels"}});
  JsonValue version = 0;
  std::set<std::string> addresses;
  for (const std::string content : {"old", "new"}) {
    WriteFile(folder / "assets/bundles/Levels.zip", content);
    const JsonValue list = phone.Call("/game/v1/asset-bundles/get", {{"version", version}});
    const std::string address = list["assetBundles"]["levels"]["URL"].AsString();
    EXPECT_TRUE(addresses.insert(address).second);
    EXPECT_EQ(Get(address.substr(service.origin.size())).body, content);
    version = list["version"];
  }
  EXPECT_EQ(phone.CodeOf("/game/v1/asset-bundles/get", {{"version", version}}), 1);
}

TEST_F(ServiceTest, FilesComeOnlyFromTheirFolders) {
  WriteFile(folder / "assets/Pictures/Gull.png", "gull");
  EXPECT_EQ(Get("/pictures/Gull.png").body, "gull");
  for (const char* path : {"/pictures/../../data/service.db", "/pictures//etc/passwd", "/game/..", "/pictures/",
                           "/bundles/0123456789ab-../Pictures/Gull.png", "/bundles/"}) {
    EXPECT_EQ(Get(path).status, 400) << path;
  }
  EXPECT_EQ(Get("/pictures/Crab.png").status, 404);
}

TEST_F(ServiceTest, SortsTheScheduleByTimeAndVersion) {
  service.ReplaceDocument("Service/Schedule", ParseJson(R"({
    "weekly": {"type": "hunt", "start": "-1h", "lasts": "3d", "every": "7d", "metaVersion": 1},
    "always": {"type": "hunt"},
    "modern": {"type": "hunt", "metaVersion": 2},
    "foreign": {"type": "race"}})")
                                                  .AsMap());
  EXPECT_THAT(Scheduled("available"), ElementsAre("weekly-0", "always"));
  EXPECT_THAT(Scheduled("upcoming"), ElementsAre("weekly-1"));
  EXPECT_THAT(Scheduled("unsupported"), ElementsAre("modern"));

  service.AdvanceClock(15 * kDay);
  EXPECT_THAT(Scheduled("available"), ElementsAre("weekly-2", "always"));
  EXPECT_THAT(Scheduled("unavailable"), IsEmpty());
  EXPECT_THAT(Scheduled("unavailable", {"weekly-0", "weekly-x"}), ElementsAre("weekly-0"));
}

// An identity token as the stand-in Apple sign-in makes it, with the test's secret.
std::string AppleToken(std::string appleId, int64_t expiresAt, std::string secret = "game") {
  const std::string body = ToBase64(WriteJson(Hashtable{{"sub", appleId}, {"exp", expiresAt}}));
  return "apple-stand-in." + body + "." + ToHex(HmacSha256(secret, body));
}

TEST_F(ServiceTest, AnAppleSignInNeedsTheStandInsSignatureOnAnUnexpiredTokenOfThatAppleId) {
  const int64_t later = service.Now() + kDay;
  const std::string good = AppleToken("ada", later);
  for (const auto& [token, what] : std::vector<std::pair<std::string, std::string>>{
           {AppleToken("ada", later, "forger"), "signed by another"},
           {AppleToken("bo", later), "of another Apple ID"},
           {AppleToken("ada", service.Now() - 1), "expired"},
           {good.substr(0, good.size() - 2), "cut short"},
           {"apple-stand-in.e30=", "without a signature"},
           {good.substr(std::string("apple-stand-in.").size()), "without its prefix"},
           {"", "empty"}}) {
    EXPECT_EQ(phone.SignIn("ada", token, "apple"), -13) << what;
  }
  EXPECT_THAT(service.Inspect("SELECT * FROM users"), IsEmpty());

  ASSERT_EQ(phone.SignIn("ada", good, "apple", "Ada Walrus"), 0);
  EXPECT_EQ(phone.user["displayName"], "Ada Walrus");
  service.AdvanceClock(2 * kDay);
  EXPECT_EQ(phone.SignIn("ada", good, "apple"), -13);
}

TEST_F(ServiceTest, ASignInWithoutANameKeepsTheOneStored) {
  ASSERT_EQ(phone.SignIn("ann", std::nullopt, "apple", "Ann Oyster"), 0);
  Phone tablet{service, "tablet"};
  tablet.Register();
  ASSERT_EQ(tablet.SignIn("ann"), 0);
  EXPECT_EQ(tablet.user["displayName"], "Ann Oyster");
  ASSERT_EQ(tablet.SignIn("ann", std::nullopt, "apple", "Ann O."), 0);
  EXPECT_EQ(tablet.user["displayName"], "Ann O.");
}

TEST_F(ServiceTest, AProfileIsTheSignedInUsersElseTheDevicesAndKeepsWhatAnUpdateLeavesOut) {
  EXPECT_FALSE(phone.Call("/profile/v1/get")["profile"].IsMap());
  for (const char* name : {"", "Twenty-one characters"}) {
    EXPECT_EQ(phone.CodeOf("/profile/v1/create", {{"userName", name}}), -7) << name;
  }
  EXPECT_EQ(phone.CodeOf("/profile/v1/update", {{"userName", "Nobody"}}), -404);
  const Hashtable avatar{{"type", "game"}, {"value", "tobrin"}};
  const JsonValue own = phone.Call("/profile/v1/create", {{"userName", "Snack Scout"}, {"avatar", avatar}})["profile"];
  EXPECT_EQ(own["userName"], "Snack Scout");
  EXPECT_EQ(own["avatar"]["value"], "tobrin");
  EXPECT_EQ(phone.Call("/profile/v1/create", {{"userName", "Second"}})["profile"], own);

  const JsonValue renamed = phone.Call("/profile/v1/update", {{"userName", "Pörkelt Öcsi"}})["profile"];
  EXPECT_EQ(renamed["userName"], "Pörkelt Öcsi");
  EXPECT_EQ(renamed["avatar"], own["avatar"]);
  EXPECT_EQ(phone.Call("/profile/v1/update", {{"publicData", Hashtable{{"stars", 3}}}})["profile"]["userName"],
            "Pörkelt Öcsi");

  ASSERT_EQ(phone.SignIn("ann"), 0);
  EXPECT_FALSE(phone.Call("/profile/v1/get")["profile"].IsMap());
  const JsonValue anns = phone.Call("/profile/v1/create", {{"userName", "Ann"}})["profile"];
  EXPECT_EQ(anns["userId"], phone.user["_id"]);
  EXPECT_EQ(phone.CodeOf("/users/v1/logout-from-device", {}, true), 0);
  EXPECT_EQ(phone.Call("/profile/v1/get")["profile"]["_id"], own["_id"]);
}

class SavedGames : public ServiceTest {
 protected:
  SavedGames() { phone.SignIn("ann"); }

  JsonValue Write(std::string path, Hashtable body) { return phone.Call(path, body, true); }
  JsonValue Create(Hashtable privateTable, Hashtable publicTable = {}) {
    return Write(kCreate,
                 {{"userSettings",
                   Hashtable{{"privateSettings", privateTable}, {"publicSettings", publicTable}, {"version", 0}}}});
  }
  JsonValue Patch(int version, Hashtable set, Hashtable unset = {}) {
    return Write(kPatch, {{"version", version}, {"set", set}, {"unset", unset}});
  }
  JsonValue Stored() { return Write(kGet, {})["userSettings"]; }

  const std::string kGet = "/game/v1/user-settings/get";
  const std::string kCreate = "/game/v1/user-settings/create";
  const std::string kUpdate = "/game/v1/user-settings/update";
  const std::string kPatch = "/game/v2/user-settings/patch";
};

TEST_F(SavedGames, EachWriteNamesTheVersionItBuildsOnAndAStaleOneGetsTheCurrentRecord) {
  const JsonValue none = Write(kGet, {});
  EXPECT_EQ(none["returnCode"], 0);
  EXPECT_TRUE(none["userSettings"].IsNull());
  EXPECT_EQ(phone.CodeOf(kGet), -10) << "the device alone does not sign for the user";

  const JsonValue created = Create({{"co", 70}}, {{"le", Hashtable{{"max", 1}}}})["userSettings"];
  EXPECT_EQ(created["version"], 1);
  EXPECT_EQ(created["userId"], phone.user["_id"]);
  EXPECT_EQ(created["privateSettings"], Hashtable({{"co", 70}}));
  EXPECT_TRUE(created["_id"].IsString());

  const JsonValue second = Create({{"co", 0}});
  EXPECT_EQ(second["returnCode"], -8);
  EXPECT_EQ(second["userSettings"], created);

  const auto update = [&](int version, int coins) {
    return Write(kUpdate,
                 {{"userSettings", Hashtable{{"privateSettings", Hashtable{{"co", coins}}}, {"version", version}}}});
  };
  EXPECT_EQ(update(1, 100)["userSettings"]["version"], 2);
  const JsonValue stale = update(1, 5);
  EXPECT_EQ(stale["returnCode"], -8);
  EXPECT_EQ(stale["userSettings"]["privateSettings"]["co"], 100);
  EXPECT_EQ(Stored()["version"], 2);
}

TEST_F(SavedGames, APatchSetsAndUnsetsDottedPathsBelowTheTwoTablesOnly) {
  Create({{"le", Hashtable{{"max", 4}, {"old", true}}}, {"co", 10}});
  const JsonValue patched =
      Patch(1, {{"privateSettings.le.max", 6}, {"privateSettings.in.bo.hammer", 2}, {"publicSettings.name", "Ann"}},
            {{"privateSettings.le.old", true}, {"privateSettings.gone.away", true}})["userSettings"];
  EXPECT_EQ(patched["version"], 2);
  EXPECT_EQ(
      patched["privateSettings"],
      Hashtable({{"le", Hashtable{{"max", 6}}}, {"co", 10}, {"in", Hashtable{{"bo", Hashtable{{"hammer", 2}}}}}}));
  EXPECT_EQ(patched["publicSettings"], Hashtable({{"name", "Ann"}}));

  for (const char* path : {"privateSettings", "privateSettings.", "privateSettings..max", "privateSettings.le.",
                           "settings.co", "co", "privateSettings.co.deeper", ""}) {
    EXPECT_EQ(Patch(2, {{path, 1}})["returnCode"], -7) << path;
    EXPECT_EQ(Patch(2, {}, {{path, true}})["returnCode"], -7) << path;
  }
  EXPECT_EQ(Patch(2, {{"privateSettings.co", 11}, {"privateSettings.co.x", 1}})["returnCode"], -7);
  EXPECT_EQ(Stored(), patched) << "a refused patch changes nothing";
  EXPECT_EQ(Patch(1, {{"privateSettings.co", 1}})["returnCode"], -8);
}

TEST_F(SavedGames, AClientTooOldForTheCloudCopiesIsToldWhichVersionItNeeds) {
  Create({{"co", 1}});
  service.ReplaceDocument("Service/Compatibility", {{"minCompatibleVersion", "3.2.0"}});
  for (const char* old : {"3.1.9", "", "2.10"}) {
    phone.versionName = old;
    for (const JsonValue& answer : {Write(kGet, {}), Create({}), Patch(1, {{"privateSettings.co", 2}}),
                                    Write(kUpdate, {{"userSettings", Hashtable{{"version", 1}}}})}) {
      EXPECT_EQ(answer["returnCode"], -20) << old;
      EXPECT_EQ(answer["minCompatibleVersion"], "3.2.0") << old;
    }
  }
  phone.versionName = "3.2.0";
  EXPECT_EQ(Stored()["version"], 1);
  phone.versionName = "3.10.0";
  EXPECT_EQ(Patch(1, {{"privateSettings.co", 2}})["returnCode"], 0);
}

TEST_F(SavedGames, AFriendIsOneThatTheSignInListedAndOfTheSameProviderWithThePublicTableAlone) {
  Create({{"co", 70}}, {{"at", 12}, {"vip", true}});
  Phone bo{service, "phone-2"};
  bo.Register();
  const auto friendsOf = [](Phone& who) { return who.Call("/game/v1/user-settings/get-friends", {}, true); };
  // Ann plays, Cy has never signed in, and "ann" of another provider is someone else.
  ASSERT_EQ(bo.SignIn("bo", std::nullopt, "apple", "Bo Gull", ArrayList{"cy", "ann", "bo"}), 0);
  const JsonValue answer = friendsOf(bo);
  ASSERT_EQ(answer["returnCode"], 0);
  ASSERT_EQ(answer["friends"].AsList().size(), 1u);
  EXPECT_EQ(answer["friends"].AsList()[0]["_id"], phone.user["_id"]);
  EXPECT_EQ(answer["friends"].AsList()[0]["externalId"], "ann");
  EXPECT_TRUE(answer["friends"].AsList()[0]["authSecret"].IsNull()) << "a friend's secret stays theirs";
  ASSERT_EQ(answer["settings"].AsList().size(), 1u);
  EXPECT_EQ(answer["settings"].AsList()[0]["userId"], phone.user["_id"]);
  EXPECT_EQ(answer["settings"].AsList()[0]["publicSettings"], Hashtable({{"at", 12}, {"vip", true}}));
  EXPECT_TRUE(answer["settings"].AsList()[0]["privateSettings"].IsNull());

  EXPECT_THAT(friendsOf(phone)["friends"].AsList(), IsEmpty()) << "Ann's sign-in listed nobody";
  // Cy of the social network lists an "ann" of its own, which the network's document does not know: kept as it is.
  Phone other{service, "phone-3"};
  const JsonValue device = other.Register();
  service.database.Run("INSERT INTO users VALUES ('cy-id', 'facebook', 'cy', 'cy-secret-0123', 'Cy', '[\"ann\"]')");
  service.database.Run("INSERT INTO sign_ins VALUES ('cy-id', ?, 1)", {device["_id"]});
  other.user = Hashtable{{"_id", "cy-id"}, {"authSecret", "cy-secret-0123"}};
  EXPECT_THAT(friendsOf(other)["friends"].AsList(), IsEmpty());
  EXPECT_EQ(bo.CodeOf("/game/v1/user-settings/get-friends"), -10) << "the device alone does not sign for the user";
}

TEST_F(ServiceTest, DeletingAUserTakesItsSignInsProfileAndSaveAlong) {
  ASSERT_EQ(phone.SignIn("ann"), 0);
  phone.Call("/profile/v1/create", {{"userName", "Ann"}});
  phone.Call("/game/v1/user-settings/create", {{"userSettings", Hashtable{{"version", 0}}}}, true);
  ASSERT_EQ(phone.CodeOf("/users/v2/delete", {{"userId", phone.user["_id"]}}), 0);
  for (Sql table : {Sql("SELECT * FROM users"), Sql("SELECT * FROM sign_ins"), Sql("SELECT * FROM profiles"),
                    Sql("SELECT * FROM user_settings")}) {
    EXPECT_THAT(service.Inspect(table), IsEmpty()) << table.text;
  }
}

// A backup form as the game posts it, signed with the test's secret over the device, the game and the bytes sent.
Request Backup(std::string device, std::string game, std::string compressed, std::string secret = "game") {
  const std::string message = "{\"deviceUid\":" + WriteJson(device) + ",\"game\":" + WriteJson(game) +
                              ",\"userSettings\":" + WriteJson(ToBase64(compressed)) + "}";
  return {.path = "/save",
          .headers = {{"x-quorvel-backup-signature", ToHex(HmacSha256(secret, message))}},
          .form = {{"deviceUid", device}, {"game", game}, {"userSettings", compressed}}};
}

TEST_F(ServiceTest, ABackupIsKeptOnlyWhenSignedOverTheBytesSentAndHoldingBothTables) {
  const std::string good = Gzip(R"({"privateSettings": {"co": 5}, "publicSettings": {}})");
  Request bare = Backup("phone-1", "game", good);
  bare.headers.clear();
  Request partial = Backup("phone-1", "game", good);
  partial.form.erase("game");
  Request swapped = Backup("phone-1", "game", good);
  swapped.form["userSettings"] = Gzip(R"({"privateSettings": {"co": 9999}, "publicSettings": {}})");
  const struct {
    Request request;
    int code;
    const char* what;
  } refused[] = {
      {Backup("phone-1", "game", good, "forger"), 10, "signed with another secret"},
      {swapped, 10, "with other bytes than the signed ones"},
      {bare, 10, "unsigned"},
      {Backup("phone-1", "other game", good), -7, "of another game"},
      {Backup("", "game", good), -7, "of no device"},
      {Backup("phone-2", "game", good), -3, "of a device that never registered"},
      {partial, -7, "without its game"},
      {Backup("phone-1", "game", "not gzip"), -7, "not compressed"},
      {Backup("phone-1", "game", Gzip("[1, 2]")), -7, "not an object"},
      {Backup("phone-1", "game", Gzip(R"({"privateSettings": {}})")), -7, "without the public table"},
      {Backup("phone-1", "game", Gzip(R"({"privateSettings": [], "publicSettings": {}})")), -7, "with a list"},
      {Backup("phone-1", "game", Gzip(std::string(2 << 20, ' '))), -7, "over a megabyte unpacked"},
  };
  for (const auto& [request, code, what] : refused) {
    EXPECT_EQ(ParseJson(service.Handle(request).body)["returnCode"], code) << what;
  }
  EXPECT_THAT(service.Inspect("SELECT * FROM backups"), IsEmpty()) << "a refused backup keeps nothing";

  for (int backup = 0; backup < 7; ++backup) {
    ASSERT_EQ(ParseJson(service.Handle(Backup("phone-1", "game", good)).body)["returnCode"], 0);
  }
  Phone{service, "phone-2"}.Register();
  ASSERT_EQ(ParseJson(service.Handle(Backup("phone-2", "game", good)).body)["returnCode"], 0);
  EXPECT_EQ(service.Inspect("SELECT 1 FROM backups WHERE device = 'phone-1'").size(), 5u) << "five a device";
  EXPECT_EQ(service.Inspect("SELECT 1 FROM backups WHERE device = 'phone-2'").size(), 1u);
}

TEST(Database, ReportsTheHeapItsConnectionHolds) {
  TemporaryFolder folder;
  Database database(folder / "records.db");
  const int64_t empty = database.HeapBytes();
  EXPECT_GT(empty, 0);
  database.Run("CREATE TABLE records (id INTEGER PRIMARY KEY, body TEXT)");
  database.Transaction([&] {
    for (int id = 0; id < 2000; ++id) database.Run("INSERT INTO records (body) VALUES (?)", {std::string(200, 'x')});
  });
  // The pages of about 400 KB of rows, cached.
  EXPECT_GT(database.HeapBytes(), empty + 200'000);
}

}  // namespace
}  // namespace tobrin::service
