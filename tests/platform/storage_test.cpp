/*
 * Checks what the game stores on the device and the constants that a file can replace. Preferences
 * are stored under a digest of their name, and signed ones carry a second digest that exposes a
 * changed text. Further tests cover how often saves reach the disk, how a JSON record falls back
 * to a new one, and how a constants file is read or refused as a whole.
 */
#include <gmock/gmock.h>

#include "base/date_time.h"
#include "base/files.h"
#include "boot/composition/constants_provider.h"
#include "engine/storage/preferences.h"
#include "engine/system/application.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "platform/configuration/records.h"
#include "platform/constants/constants.h"
#include "platform/storage/local_storage_object.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::platform {
namespace {

using Prefs = QuorvelPlayerPrefs;
using testing::HasSubstr;
using testing::ThrowsMessage;

// The file lives only as long as this call, so Load has to read it completely. Its name matters:
// the error messages checked below contain it.
void LoadConstants(std::string_view text) {
  const TemporaryFolder folder;
  WriteFile(folder / "my.conf", text, Durability::SurvivesCrash);
  Constants::Load(folder / "my.conf");
}

// Saved games depend on both digests; these are the examples of RFC 1321 and RFC 4231. The game's secret is its
// process's, so the test changes it in a new one.
TEST(PlayerPrefsTest, StoresUnderTheNamesDigestAndSignsValueAndName) {
  InItsOwnProcess([] {
    Prefs::SetInt("abc", 2);
    EXPECT_EQ(Preferences::Instance().GetInt("900150983cd24fb0d6963f7d28e17f72"), 2);
    // The stored 2 does not count as true, and the default of true is not used either, because the
    // name does have a value.
    EXPECT_FALSE(Prefs::GetBool("abc", true));

    LoadConstants("SHARED_GAME_SECRET = Jefe");
    // The signature covers the value followed directly by the name, so the trailing space belongs
    // to the value. The stored text is the value with the 64 hex digits of the digest after it.
    Prefs::SetSignedString("for nothing?", "what do ya want ");
    EXPECT_EQ(Prefs::GetString("for nothing?"),
              "what do ya want 5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  });
}

TEST(PlayerPrefsTest, AnEditedOrMovedTextFallsBackToItsDefaultAndIsKeptAsideWithAWarning) {
  const CapturedDiagnostics diagnostics;
  const TemporaryFolder data;
  const FreshPreferences freshPreferences;  // closed before its folder goes
  Preferences::Instance().Open(data.path);
  Prefs::SetSignedString("coins", "100");
  const std::string stored = Prefs::GetString("coins");
  EXPECT_EQ(Prefs::GetSignedString("coins", "0"), "100");

  // The first text turns 100 into 900 but keeps the old digest. The second is the untouched text
  // of coins under another name, which fails because the name is signed too.
  for (const auto& [name, text] : {std::pair{"coins", "9" + stored.substr(1)}, {"lives", stored}}) {
    Prefs::SetString(name, text);
    EXPECT_EQ(Prefs::GetSignedString(name, "0"), "0");
    EXPECT_FALSE(Prefs::HasKey(name));
    EXPECT_EQ(ReadFile(data / "damaged" / fmt::format("{}-1.txt", name)), text);
  }
  EXPECT_THAT(
      diagnostics.Messages(Severity::Warning),
      testing::ElementsAre(HasSubstr("The saved coins was changed outside the game"), HasSubstr("lives-1.txt")));
  Preferences::Instance().Close();

  Prefs::SetString("plain", "too short");
  EXPECT_EQ(Prefs::TryGetSignedString("plain"), std::nullopt);
  EXPECT_TRUE(Prefs::HasKey("plain"));
  // An empty value is signed like any other, so it comes back as an empty text and not as a
  // missing one.
  Prefs::SetSignedString("empty", "");
  EXPECT_EQ(Prefs::TryGetSignedString("empty"), "");
}

TEST(PlayerPrefsTest, ConfiguredFlushesKeepTheirDistance) {
  const CapturedDiagnostics diagnostics;
  const ClockAt wallClock(DateTime(2030, 1, 1));
  Prefs::Configure(nullptr, 10);
  // With a distance of 10 seconds, the first save is flushed at once. Those at 5 and at exactly 10
  // seconds stay pending, and the one at 11 goes through.
  for (const auto& [seconds, staysPending] : {std::pair{0, false}, {5, true}, {5, true}, {1, false}}) {
    WallClock::Advance(TimeSpan::FromSeconds(seconds));
    Prefs::Save();
    StepFrames();
    EXPECT_EQ(Prefs::IsSavePending(), staysPending);
  }
  // A pause writes at once and leaves the pending save to the next allowed flush.
  Prefs::Save();
  Application::OnPause.Raise(true);
  EXPECT_TRUE(Prefs::IsSavePending());
  EXPECT_THAT(diagnostics.Messages(Severity::Info), testing::Contains(testing::HasSubstr("saved to disk")));
}

TEST(LocalStorageTest, ARecordLoadsAsSavedOrElseAsNew) {
  const CapturedDiagnostics diagnostics;
  LocalStorageJSONObject<LiveVersionConfig> storage{PlayerPrefsSignedString("Ab", "c")};
  EXPECT_EQ(storage.Load().VersionNumber, 0);
  storage.Save({.VersionNumber = 7});
  EXPECT_EQ(storage.Load().VersionNumber, 7);

  // In turn: nothing, a text that breaks off, a list instead of a map, and a field of the wrong
  // type.
  for (const char* text : {"", "{", "[1]", R"({"VersionNumber":{}})"}) {
    // The two parts of the name are joined, so A with bc reaches the same entry as Ab with c. The
    // text gets a valid signature this way, and the reading of the record itself is tested.
    PlayerPrefsSignedString("A", "bc").Save(text);
    EXPECT_EQ(storage.Load().VersionNumber, 0) << text;
  }
  EXPECT_THAT(diagnostics.Messages(Severity::Error), testing::IsEmpty());
}

// The constants are the process's, so the test replaces them in a new one.
TEST(ConstantsTest, AFileReplacesTheConstantsThatItNames) {
  InItsOwnProcess([] {
    // The comment and the blank line are skipped, the line is split at its first equals sign, so
    // the value keeps its own, and the carriage return is dropped.
    LoadConstants("# mine\n\nCLOUD_URL = https://example.test/?a=b\r\n");
    // Moving the local service changes the backup address below, but leaves the cloud address that
    // the file has set.
    Constants::MoveLocalService(5000);
    ConstantsProvider provider;
    provider.AddConstantRepository(TypeOf<Constants>());

    EXPECT_EQ(Constants::CLOUD_URL, "https://example.test/?a=b");
    EXPECT_EQ(provider.GetConstantValue("CLOUD_URL"), Constants::CLOUD_URL);
    EXPECT_EQ(provider.GetConstantValue("USER_SETTINGS_BACKUP_URL"), "https://127.0.0.1:5000");
    EXPECT_EQ(provider.GetConstantValue("FACEBOOK_URL_SUFFIX"), "");
  });
}

TEST(ConstantsTest, AMistakeNamesItsLineAndReplacesNothing) {
  // An unknown name, a line without a value, and a name given twice.
  for (const std::string mistake : {"GAME_IDD = x", "GAME_ID", "GAME_ID = again"}) {
    EXPECT_THAT([&] { LoadConstants("GAME_ID = new\n" + mistake); },
                ThrowsMessage<FormatError>(HasSubstr("my.conf:2")));
  }
  // The valid first line of each file is not applied either. As nothing is replaced, this test
  // needs no process of its own.
  EXPECT_EQ(Constants::Get("GAME_ID"), "tobrin-nomwick");
}

}  // namespace
}  // namespace tobrin::platform
