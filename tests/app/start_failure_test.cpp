#include "app/start_failure.h"

#include <cstdio>
#include <cstdlib>

#include <gmock/gmock.h>

#include "base/text.h"
#include "engine/storage/preference_database.h"
#include "engine/storage/preferences.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/locale_variables.h"

namespace tobrin::app {
namespace {

// A folder name that no translation may change, with what a pattern or a format would take for its own.
constexpr const char* kOddName = "Spiel {0} {1}} 100% {{x}} ü \"日本\" \\n";

// What the player reads, without the marks at which a Japanese line may break.
std::string MessageOf(const std::exception& error) { return Replace(StartFailureMessage(error), "\r", ""); }

std::string OpeningMessage(const std::filesystem::path& folder) {
  try {
    engine::Preferences().Open(folder);
    return "started";
  } catch (const std::exception& error) {
    return MessageOf(error);
  }
}

struct Language {
  const char* name;
  const char* locale;
  const char* couldNotStart;
  std::string (*inUse)(const std::string& folder);
  std::string (*readOnly)(const std::string& folder);
  std::string (*refusedDatabase)(const std::string& database);
};

const Language kLanguages[] = {
    {"English", "C.UTF-8", "The game could not start.",
     [](const std::string& folder) { return "The game is already running with the data folder " + folder + "."; },
     [](const std::string& folder) {
       return "The data folder " + folder +
              " cannot be written: Permission denied. The game keeps its saved game there.";
     },
     [](const std::string& database) {
       return "The saved game cannot be written. " + database +
              " cannot be opened for reading and writing: Permission denied.";
     }},
    {"German", "de_DE.UTF-8", "Das Spiel konnte nicht starten.",
     [](const std::string& folder) { return "Das Spiel läuft bereits mit dem Datenordner " + folder + "."; },
     [](const std::string& folder) {
       return "In den Datenordner " + folder +
              " kann nicht geschrieben werden: Permission denied. Dort speichert das Spiel deinen Spielstand.";
     },
     [](const std::string& database) {
       return "Der Spielstand kann nicht gespeichert werden. " + database +
              " kann nicht zum Lesen und Schreiben geöffnet werden: Permission denied.";
     }},
    {"Japanese", "ja_JP.UTF-8", "ゲームを開始できませんでした。",
     [](const std::string& folder) { return "ゲームはすでにデータフォルダー" + folder + "で起動しています。"; },
     [](const std::string& folder) {
       return "データフォルダー" + folder +
              "に書き込めません：Permission denied。ゲームはこのフォルダーにセーブデータを保存します。";
     },
     [](const std::string& database) {
       // Japanese sentences follow each other without a space.
       return "セーブデータを書き込めません。" + database + "を読み書き用に開けません：Permission denied。";
     }},
    {"Polish", "pl_PL", "Nie udało się uruchomić gry.",
     [](const std::string& folder) { return "Gra jest już uruchomiona z folderem danych " + folder + "."; },
     [](const std::string& folder) {
       return "Nie można zapisywać w folderze danych " + folder +
              ": Permission denied. Gra przechowuje w nim zapis gry.";
     },
     [](const std::string& database) {
       return "Nie można zachować zapisu gry. Nie można otworzyć " + database +
              " do odczytu i zapisu: Permission denied.";
     }},
};

class StartFailureTest : public testing::TestWithParam<Language> {
 protected:
  StartFailureTest() {
    setenv("LANG", GetParam().locale, 1);
    std::filesystem::create_directory(data);
  }

  std::string Heading() const { return std::string(GetParam().couldNotStart) + "\n\n"; }

  LocaleVariables locale;
  TemporaryFolder folder;
  const std::filesystem::path data = folder / kOddName;
};

TEST_P(StartFailureTest, ASecondInstanceSaysThatTheGameIsRunningWithThatFolder) {
  const engine::FolderLock running(data);
  EXPECT_EQ(OpeningMessage(data), Heading() + GetParam().inUse(data.string()));
}

TEST_P(StartFailureTest, AFolderOrDatabaseThatCannotBeWrittenSaysWhatRefusesAndWhy) {
  using enum std::filesystem::perms;
  const auto database = data / engine::PreferenceDatabase::kFileName;
  {
    engine::Preferences preferences;
    preferences.Open(data);
    preferences.SetInt("coins", 5);
    preferences.Close();
  }
  const struct {
    std::filesystem::path refusing;
    std::string told;
  } cases[] = {
      {data, GetParam().readOnly(data.string())},
      {database, GetParam().refusedDatabase(database.string())},
  };
  for (const auto& [refusing, told] : cases) {
    const auto readable = owner_read | group_read | others_read;
    const auto searchable = owner_exec | group_exec | others_exec;
    std::filesystem::permissions(refusing, std::filesystem::is_directory(refusing) ? readable | searchable : readable);
    EXPECT_EXIT(
        {
          AsTheFoldersUnprivilegedOwner(folder.path);
          std::fputs(OpeningMessage(data).c_str(), stderr);
          _exit(0);
        },
        testing::ExitedWithCode(0), testing::HasSubstr(Heading() + told))
        << refusing;
    std::filesystem::permissions(refusing, owner_all);
  }
}

TEST_P(StartFailureTest, AnErrorWithoutWordsForThePlayerFollowsTheHeadingAsItIs) {
  EXPECT_EQ(MessageOf(std::runtime_error("The level database {0} is missing.")),
            Heading() + "The level database {0} is missing.");
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, StartFailureTest, testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tobrin::app
