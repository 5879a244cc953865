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
