/*
 * Sends backups of a save game to the local service, restores them, and checks how answers and
 * damaged backups are treated. The fixture registers a device and points the backup service at the
 * running server. A backup is the text that BackupTextOf makes of the store, so comparing two such
 * texts shows whether a save has changed. The tests of answers and of damaged backups need no
 * server.
 */
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/running_service.h"
#include "platform/constants/constants.h"
#include "playerdata/backup/user_settings_backup.h"

namespace tobrin::playerdata {
namespace {

using enum service::Fault::Kind;

struct Device final : ISystemInfo {
  std::string GetDeviceId() const override { return "device-7"; }
};

// Sends one backup and says what came of it.
struct Upload {
  // Empty until one of the two callbacks has run, which is what the tests wait for.
  std::optional<bool> succeeded;
  std::string error;
};

struct BackupTest : testing::Test {
  // The device has registered with the service, as the game's does at its first synchronisation: the service keeps
  // backups of the devices that it knows.
  BackupTest() {
    server.service.database.Run("INSERT INTO devices VALUES ('id-7', ?, 'install-7', '{}')", {device.GetDeviceId()});
  }

  // The callbacks write into the local upload by reference, so the wait must last until one of
  // them has run.
  Upload Send(const std::string& text) {
    Upload upload;
    service.Backup(
        text, [&] { upload.succeeded = true; },
        [&](const std::string& error) { upload.succeeded = false, upload.error = error; });
    server.StepUntil([&] { return upload.succeeded.has_value(); });
    return upload;
  }

  const FreshPreferences preferences;
  RunningService server;
  SaveGame game;
  Device device;
  // Declared after the server and the device because it is built from both, and members are
  // initialised in the order of their declaration.
  CompressedBackupService service{{.baseUrl = server.service.origin,
                                   .gameId = Constants::Get("GAME_ID"),
                                   .secret = Constants::Get("HMAC_SIGNATURE_SECRET")},
                                  device,
                                  WebClientFactory::Create()};
};

TEST_F(BackupTest, ABackupReachesTheServiceSignedAndRestoresToTheSameSave) {
  game.Facade().Add("Coin", 321, "test", std::nullopt, std::nullopt);
  const std::string text = BackupTextOf(*game.store);
  EXPECT_EQ(Send(text).succeeded, true);
  const std::vector<Hashtable> kept = server.service.Inspect("SELECT device, data FROM backups");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["device"], "device-7");
  EXPECT_EQ(kept[0]["data"], text);

  // The five extra coins make the save differ from its backup; otherwise a restore that did
  // nothing would pass the comparison below.
  game.Facade().Add("Coin", 5, "test", std::nullopt, std::nullopt);
  EXPECT_TRUE(UserSupportBackupRestorer(*game.store).TryRestore(kept[0]["data"].AsString()));
  EXPECT_EQ(BackupTextOf(*game.store), text);
  EXPECT_EQ(SaveGame().Facade().Coins(), 321) << "and the next start reads it";
}

TEST_F(BackupTest, TheServiceKeepsFiveBackupsOfADeviceAndRefusesForgedOnes) {
  // The save does not change between the seven uploads, so the service counts equal backups
  // separately.
  for (int backup = 0; backup < 7; ++backup) Send(BackupTextOf(*game.store));
  EXPECT_EQ(server.service.Inspect("SELECT 1 FROM backups").size(), 5u);

  // Address, game and device are the same as the fixture's and just the secret differs, so the
  // refusal comes from the signature.
  CompressedBackupService forger{{.baseUrl = server.service.origin, .gameId = Constants::Get("GAME_ID"), .secret = "x"},
                                 device,
                                 WebClientFactory::Create()};
  Upload forged;
  forger.Backup(
      BackupTextOf(*game.store), [&] { forged.succeeded = true; },
      [&](const std::string& error) { forged.succeeded = false, forged.error = error; });
  server.StepUntil([&] { return forged.succeeded.has_value(); });
  EXPECT_EQ(forged.succeeded, false);
  EXPECT_EQ(forged.error, R"({"returnCode":10})");
  // This text is signed with the right secret but is not JSON, and it is refused with another code
  // than a forged one.
  EXPECT_EQ(Send("not json").error, R"({"returnCode":-7})");
}

TEST(BackupResponses, OnlyAReturnCodeOfZeroIsASuccess) {
  const struct {
    HttpResponse response;
    // No value means that neither callback may run, as for the return code 5.
    std::optional<bool> succeeded;
  } cases[] = {
      {HttpResponse::WithBody(200, R"({"returnCode":0})"), true},
      {HttpResponse::WithBody(200, R"({"returnCode":10})"), false},
      {HttpResponse::WithBody(200, R"({"returnCode":-7})"), false},
      {HttpResponse::WithBody(200, R"({"returnCode":5})"), std::nullopt},
      {HttpResponse::WithBody(500, "broken"), false},
      {HttpResponse::WithBody(200, ""), false},
      {HttpResponse::WithBody(200, "<html>"), false},
      {HttpResponse::WithNetworkError(), false},
  };
  for (const auto& [response, succeeded] : cases) {
    std::optional<bool> outcome;
    // Handle is called on the class itself, so the answers can be given directly without sending a
    // request.
    CompressedBackupService::Handle(response, [&] { outcome = true; }, [&](const std::string&) { outcome = false; });
    EXPECT_EQ(outcome, succeeded) << response.StatusCode << " " << response.Body.value_or("");
  }
}

// A backup without both tables reset the save to defaults, and a failed restore was reported as done.
TEST(BackupRestore, NeedsBothTablesAndReplacesNothingElse) {
  const FreshPreferences preferences;
  SaveGame game;
  game.Facade().Add("Coin", 40, "test", std::nullopt, std::nullopt);
  const std::string before = BackupTextOf(*game.store);
  UserSupportBackupRestorer restorer(*game.store);
  // A backup comes from outside the game: one that cannot be read is refused with a warning, not reported as an error,
  // which the crash reporter would count as a crash.
  std::vector<Severity> reported;
  // The listener writes into the list above, which is declared first so that it outlives the
  // listener.
  const DiagnosticListener listener([&](const Diagnostic& diagnostic) { reported.push_back(diagnostic.severity); });
  // The last text is the telling one: its private table is valid and holds 900 coins, but the
  // public one does not read. Taking over the tables one by one would leave 900 coins, whereas the
  // save must stay at 40.
  for (const char* bad : {"", "not json", "[]", R"({"privateSettings": {}})", R"({"publicSettings": {}})",
                          R"({"privateSettings": 1, "publicSettings": {}})",
                          R"({"publicSettings": {"at": "not a number"}, "privateSettings": {"co": 900}})"}) {
    EXPECT_FALSE(restorer.TryRestore(bad)) << bad;
    // Compared after every text, so that a half-done restore is reported with the text that caused
    // it.
    EXPECT_EQ(BackupTextOf(*game.store), before) << bad;
  }
  EXPECT_EQ(game.Facade().Coins(), 40);
  EXPECT_THAT(reported, testing::Each(testing::Lt(Severity::Error)));
}

}  // namespace
}  // namespace tobrin::playerdata
