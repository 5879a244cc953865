/*
 * Checks what the player is told when the game cannot start, in four languages. Each test runs
 * once for each entry of the language table; the fixture sets the locale and makes a data folder
 * with an awkward name. Most tests then provoke a real failure, turn the exception into a message
 * and compare it with the translated heading followed by the expected sentence. The sentences are
 * templates, filled with the path or name that the failure concerns.
 */
#include "app/start_failure.h"

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "base/content_node.h"
#include "base/files.h"
#include "base/function_ref.h"
#include "base/text.h"
#include "boot/composition/constants_provider.h"
#include "boot/composition/system_entities_repository.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "engine/storage/preference_database.h"
#include "engine/storage/preferences.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/locale_variables.h"

namespace tobrin::app {
namespace {

// A folder name that no translation may change, with what a pattern or a format would take for its own.
constexpr const char* kOddName = "Spiel {0} {1}} 100% {{x}} ü \"日本\" \\n";

// What the player reads, without the marks at which a Japanese line may break.
std::string MessageOf(const std::exception& error) { return Replace(StartFailure(error).Message(), "\r", ""); }

// Gives the text instead of throwing, and "started" if the folder opens after all, so an
// unexpected success shows up in the comparison.
std::string OpeningMessage(const std::filesystem::path& folder) {
  try {
    engine::Preferences().Open(folder);
    return "started";
  } catch (const std::exception& error) {
    return MessageOf(error);
  }
}

// Each sentence has "{}" where the folder's or the database's path stands, or the file's or the type's name.
struct Language {
  // The table below fills these fields by position, and all of them have the same type: two
  // sentences in the wrong order would still compile.
  const char* name;
  const char* locale;
  const char* couldNotStart;
  const char* close;
  const char* inUse;
  const char* readOnly;
  const char* refusedDatabase;
  const char* damagedContent;
  const char* missingContentFile;
  const char* unreadableFile;
  const char* missingBuildResult;
};

// The system's own reasons, such as "Permission denied", stand in English inside each translation.
// The locales are spelt with and without an encoding, and both forms must lead to their language.
const Language kLanguages[] = {
    {"English", "C.UTF-8", "The game could not start.", "Close", "The game is already running with the data folder {}.",
     "The data folder {} cannot be written: Permission denied. The game keeps its saved game there.",
     "The saved game cannot be written. {} cannot be opened for reading and writing: Permission denied.",
     "The game's content is damaged.", "The game's file {} is missing.",
     "{} cannot be read: No such file or directory.", "Could not find build result of type {}"},
    {"German", "de_DE.UTF-8", "Das Spiel konnte nicht starten.", "Schließen",
     "Das Spiel läuft bereits mit dem Datenordner {}.",
     "In den Datenordner {} kann nicht geschrieben werden: Permission denied. Dort speichert das Spiel deinen "
     "Spielstand.",
     "Der Spielstand kann nicht gespeichert werden. {} kann nicht zum Lesen und Schreiben geöffnet werden: Permission "
     "denied.",
     "Die Inhalte des Spiels sind beschädigt.", "Die Spieldatei {} fehlt.",
     "{} kann nicht gelesen werden: No such file or directory.",
     "Beim Aufbau des Spiels fehlt das Ergebnis vom Typ {}."},
    // Japanese sentences follow each other without a space.
    {"Japanese", "ja_JP.UTF-8", "ゲームを開始できませんでした。", "閉じる",
     "ゲームはすでにデータフォルダー{}で起動しています。",
     "データフォルダー{}に書き込めません：Permission denied。ゲームはこのフォルダーにセーブデータを保存します。",
     "セーブデータを書き込めません。{}を読み書き用に開けません：Permission denied。",
     "ゲームのデータが破損しています。", "ゲームのファイル{}が見つかりません。",
     "{}を読み込めません：No such file or directory。", "ゲームの構築結果に型{}が見つかりません。"},
    // A Polish word of one letter keeps to the next word with a no-break space, as on every label.
    {"Polish", "pl_PL", "Nie udało się uruchomić gry.", "Zamknij",
     "Gra jest już uruchomiona z\u00A0folderem danych {}.",
     "Nie można zapisywać w\u00A0folderze danych {}: Permission denied. Gra przechowuje w\u00A0nim zapis gry.",
     "Nie można zachować zapisu gry. Nie można otworzyć {} do odczytu i\u00A0zapisu: Permission denied.",
     "Dane gry są uszkodzone.", "Brakuje pliku gry {}.", "Nie można odczytać {}: No such file or directory.",
     "Nie znaleziono wyniku budowania typu {}."},
};

// The sentence with the path or the name in its place; that may hold braces itself.
std::string With(const char* sentence, const std::filesystem::path& path) {
  // The sentence is known only at run time, hence fmt::runtime. What is inserted is not parsed
  // again, so the "{0}" in the folder's name comes out unchanged. File and type names pass through
  // the path type with their text intact.
  return fmt::format(fmt::runtime(sentence), path.string());
}

class StartFailureTest : public testing::TestWithParam<Language> {
 protected:
  StartFailureTest() {
    // The 1 replaces a value already set. This happens before the test's body, so the failures
    // there are put into words under this language.
    setenv("LANG", GetParam().locale, 1);
    // The folder has to exist before a test can lock it or open it.
    std::filesystem::create_directory(data);
  }

  std::string Heading() const { return std::string(GetParam().couldNotStart) + "\n\n"; }

  LocaleVariables locale;
  TemporaryFolder folder;
  // Built from the temporary folder and therefore declared after it.
  const std::filesystem::path data = folder / kOddName;
};

TEST_P(StartFailureTest, ASecondInstanceSaysThatTheGameIsRunningWithThatFolder) {
  // Held to the end of the test. The attempt to open comes from this same process, so the lock
  // must refuse a second holder there too.
  const engine::FolderLock running(data);
  EXPECT_EQ(OpeningMessage(data), Heading() + With(GetParam().inUse, data));
}

TEST_P(StartFailureTest, AFolderOrDatabaseThatCannotBeWrittenSaysWhatRefusesAndWhy) {
  using enum std::filesystem::perms;
  const auto database = data / engine::PreferenceDatabase::kFileName;
  {
    // Creates the database, so that the second case has a file to protect, and closes it before
    // the permissions change.
    engine::Preferences preferences;
    preferences.Open(data);
    preferences.SetInt("coins", 5);
    preferences.Close();
  }
  const struct {
    std::filesystem::path refusing;
    std::string told;
  } cases[] = {
      {data, With(GetParam().readOnly, data)},
      {database, With(GetParam().refusedDatabase, database)},
  };
  for (const auto& [refusing, told] : cases) {
    const auto readable = owner_read | group_read | others_read;
    const auto searchable = owner_exec | group_exec | others_exec;
    // The folder keeps its search permission, 0555 against 0444 for the file. Without it nothing
    // inside could be reached, and the refusal would no longer be about writing alone.
    std::filesystem::permissions(refusing, std::filesystem::is_directory(refusing) ? readable | searchable : readable);
    // Runs in a child process, because permission bits do not hold back a privileged user and the
    // change of user must not reach the other tests. The message travels over stderr, which the
    // matcher reads. Leaving with _exit skips the destructors, so the child does not remove the
    // folder that the parent still uses.
    EXPECT_EXIT(
        {
          AsTheFoldersUnprivilegedOwner(folder.path);
          std::fputs(OpeningMessage(data).c_str(), stderr);
          _exit(0);
        },
        testing::ExitedWithCode(0), testing::HasSubstr(Heading() + told))
        << refusing;
    // The next case needs the folder writable again, since there the database alone should refuse,
    // and so does the removal of the folder at the end.
    std::filesystem::permissions(refusing, owner_all);
  }
}

// What the boot meets when the game's own files are damaged or missing, or its parts do not fit together.
TEST_P(StartFailureTest, TheBootsOwnFailuresSpeakThePlayersLanguageWithTheNamesAsTheyAre) {
  // Runs the failing step at once and gives the player's text, or a fixed phrase that matches no
  // expectation if nothing was thrown.
  const auto told = [](FunctionRef<void()> fail) {
    try {
      fail();
    } catch (const std::exception& error) {
      return MessageOf(error);
    }
    return std::string("nothing failed");
  };
  const std::filesystem::path missing = data / "Levels.data";
  // Holds a placeholder of its own, to show that a name is inserted as text and not taken for part
  // of the pattern.
  const std::string file = "Views/No {0} view";
  const Type& type = TypeOf<boot::ConstantsProvider>();
  const struct {
    std::string message;
    std::string expected;
  } cases[] = {
      {told([] { ContentNode::Decode("not a table"); }), GetParam().damagedContent},
      {told([&] { Resources::Require<TextAsset>(file); }), With(GetParam().missingContentFile, file)},
      {told([&] { ReadFile(missing); }), With(GetParam().unreadableFile, missing)},
      {told([&] { boot::SystemEntitiesRepository().GetBuildResult(type); }),
       With(GetParam().missingBuildResult, type.fullName)},
  };
  for (const auto& [message, expected] : cases) EXPECT_EQ(message, Heading() + expected);
}

TEST_P(StartFailureTest, TheButtonThatClosesTheGameSpeaksThePlayersLanguage) {
  // The error's text is left empty because the button's label does not depend on it.
  EXPECT_EQ(StartFailure(std::runtime_error("")).close, GetParam().close);
}

TEST_P(StartFailureTest, AnErrorWithoutWordsForThePlayerFollowsTheHeadingAsItIs) {
  // The braces must survive: a text without a translation is appended as it is and not treated as
  // a pattern. The heading before it is still in the player's language.
  EXPECT_EQ(MessageOf(std::runtime_error("The level database {0} is missing.")),
            Heading() + "The level database {0} is missing.");
}

// The language's name becomes part of each test's name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(EachLanguage, StartFailureTest, testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tobrin::app
