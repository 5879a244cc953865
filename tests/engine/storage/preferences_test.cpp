/*
 * Checks that saved values outlive restarts, damaged files, refused writing, a full disk and a
 * killed process. Most tests change values through the fixture's Preferences, store them with
 * Commit or Flush, and open the same folder again to see what a next run would find. Others tamper
 * with the database or its log between Close and Reopen. Where a process has to die or give up its
 * rights, a child does the work and the parent judges by its output or by the folder it leaves. An
 * open Preferences holds its folder, so the fixture closes its own before a child opens the same
 * one.
 */
#include "engine/storage/preferences.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/files.h"
#include "fixtures/base/fixtures.h"

namespace tobrin::engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// While it lives, no file of this process can be written past the given size.
class FullDisk {
 public:
  // Ignoring SIGXFSZ turns a write past the limit into a failed call; by default the signal would
  // end the process. The signal stays ignored after the object is gone.
  explicit FullDisk(rlim_t bytes = 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &before);
    // Only the soft limit is lowered. The hard one stays as it was, since a process without
    // privileges could not raise it again in the destructor.
    const rlimit limit{bytes, before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() { setrlimit(RLIMIT_FSIZE, &before); }

 private:
  rlimit before{};
};

// The order of the members matters. The preferences are destroyed before the folder that holds
// their files, and the diagnostics exist before the first Open, so they catch its warnings too.
class PreferencesTest : public testing::Test {
 protected:
  PreferencesTest() { preferences.Open(folder.path); }

  // Stands for a new run of the game. It may be called while the preferences are open, and changes
  // not yet committed are still there afterwards.
  void Reopen() { preferences.Open(folder.path); }

  std::string Content(const char* name) const {
    std::ifstream file(folder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  CapturedDiagnostics diagnostics;
  TemporaryFolder folder;
  Preferences preferences;
};

TEST_F(PreferencesTest, KeepsEachKindOfValueAcrossRuns) {
  // The length is given because the text holds a zero byte, at which a plain literal would end
  // after the a. The quote and the SQL behind it would break a statement pasted together from
  // text.
  const std::string bytes("a\0\xff'); DROP TABLE preferences; --", 33);
  preferences.SetInt("int", -2147483647);
  preferences.SetFloat("float", 0.1f);
  preferences.SetFloat("whole float", 3);
  preferences.SetString("digits", "12");
  preferences.SetString("empty", "");
  preferences.SetString(bytes, bytes);
  preferences.SetInt("deleted", 1);
  preferences.Commit();
  // No Commit follows, so the deletion reaches the next run only if reopening saves what is
  // pending.
  preferences.DeleteKey("deleted");
  Reopen();

  EXPECT_EQ(preferences.GetInt("int"), -2147483647);
  EXPECT_EQ(preferences.GetFloat("float"), 0.1f);
  EXPECT_EQ(preferences.GetFloat("whole float"), 3);
  EXPECT_EQ(preferences.GetString("digits"), "12");
  // A value keeps its kind: the text "12" is not read as a number, and the caller's default of 7
  // comes back.
  EXPECT_EQ(preferences.GetInt("digits", 7), 7);
  EXPECT_EQ(preferences.GetString("empty", "absent"), "");
  EXPECT_EQ(preferences.GetString(bytes), bytes);
  EXPECT_FALSE(preferences.HasKey("deleted"));

  // Setting a value that is already stored counts as no change, so it causes no write.
  preferences.SetString("digits", "12");
  EXPECT_FALSE(preferences.HasUnsavedChanges());
  preferences.DeleteAll();
  Reopen();
  EXPECT_FALSE(preferences.HasKey("int"));
  EXPECT_TRUE(diagnostics.all.empty());
}

TEST_F(PreferencesTest, RefusesASecondCopyOnTheSameFolder) {
  Preferences second;
  EXPECT_THROW(second.Open(folder.path), DataFolderInUseError);
  // Closing gives up the hold on the folder, and the object that was refused can then open it.
  preferences.Close();
  EXPECT_NO_THROW(second.Open(folder.path));
}

TEST_F(PreferencesTest, MovesDamagedDatabasesAsideUnchanged) {
  // Offset 0 destroys the header at the start of the file, and 4096 leaves it whole but spoils
  // what comes a page later. The second file set aside gets the number 2 because the first is
  // still there.
  const std::pair<std::streamoff, const char*> damages[] = {{0, "preferences.damaged-1.db"},
                                                            {4096, "preferences.damaged-2.db"}};
  for (const auto& [offset, aside] : damages) {
    preferences.SetInt("coins", 5);
    preferences.Close();
    // A log left beside the database could supply good pages in place of the damaged ones.
    std::filesystem::remove(folder / "preferences.db-wal");
    // Opening for both reading and writing keeps the rest of the file, where writing alone would
    // empty it.
    std::fstream(folder / "preferences.db", std::ios::in | std::ios::out).seekp(offset) << std::string(200, 'x');
    const auto damaged = Content("preferences.db");

    Reopen();
    EXPECT_FALSE(preferences.HasKey("coins"));
    EXPECT_EQ(Content(aside), damaged);
    EXPECT_THAT(diagnostics.Messages(Severity::Warning), testing::Contains(HasSubstr(aside)));
  }
  preferences.SetInt("coins", 6);
  Reopen();
  EXPECT_EQ(preferences.GetInt("coins"), 6);
}

TEST_F(PreferencesTest, ALogThatIsNotOneIsMovedAsideAndTheDatabaseKeepsItsValues) {
  preferences.SetInt("coins", 5);
  // Puts the value into the database itself, so it does not depend on the log that is about to be
  // replaced.
  preferences.Flush();
  // The first text is longer than the 32 bytes of a log's header but has the wrong content; the
  // second is too short to hold a header at all.
  for (const char* garbage : {"not a log at all, but as long as a header of one", "7"}) {
    preferences.Close();
    WriteFile(folder / "preferences.db-wal", garbage);
    Reopen();
    EXPECT_EQ(preferences.GetInt("coins"), 5);
  }
  EXPECT_EQ(ReadFile(folder / "preferences.damaged-1.db-wal"), "not a log at all, but as long as a header of one");
  EXPECT_EQ(ReadFile(folder / "preferences.damaged-2.db-wal"), "7");
  EXPECT_THAT(diagnostics.Messages(Severity::Warning),
              ElementsAre(HasSubstr("is not a log of the preference database. It has been moved to"),
                          HasSubstr("preferences.damaged-2.db-wal")));
}

TEST_F(PreferencesTest, ADatabaseThatCannotBeReadStopsTheStartWithItsNameAndIsKept) {
  preferences.Close();
  std::filesystem::remove(folder / "preferences.db-wal");
  std::filesystem::remove(folder / "preferences.db");
  std::filesystem::create_directory(folder / "preferences.db");  // unreadable for root too

  try {
    Reopen();
    ADD_FAILURE() << "opened";
  } catch (const IoError& error) {
    EXPECT_THAT(error.what(), HasSubstr((folder / "preferences.db").string() + " cannot be read."));
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "preferences.db"));
  // A database that cannot be read is not taken for a damaged one, so nothing is moved and no
  // empty one takes its place.
  EXPECT_FALSE(std::filesystem::exists(folder / "preferences.damaged-1.db"));
}

// Either the start stops and says why, or a change made after it is there at the next start.
std::string StartAndPlay(const std::filesystem::path& folder) {
  try {
    Preferences preferences;
    preferences.Open(folder);
    preferences.SetInt("coins", 6);
    preferences.Commit();
    preferences.Close();
    preferences.Open(folder);
    return fmt::format("started, and a restart has {} coins", preferences.GetInt("coins"));
  } catch (const IoError& error) {
    return error.what();
  }
}

TEST_F(PreferencesTest, AFolderOrDatabaseThatRefusesWritingStopsTheStartWithWhatRefuses) {
  using enum std::filesystem::perms;
  preferences.SetInt("coins", 5);
  preferences.Close();
  // The side files are created empty so that there is something whose permissions can be taken
  // away.
  WriteFile(folder / "preferences.db-wal", "");
  WriteFile(folder / "preferences.db-shm", "");
  const TemporaryFolder fresh;
  const auto database = folder / "preferences.db";
  const auto log = folder / "preferences.db-wal";
  const auto shared = folder / "preferences.db-shm";
  const auto denied = [](const std::filesystem::path& refusing) {
    return "The saved game cannot be written. " + refusing.string() +
           " cannot be opened for reading and writing: Permission denied.";
  };
  const struct {
    std::filesystem::path data, refusing;
    std::string outcome;
  } cases[] = {
      {folder.path, folder.path, "The data folder " + folder.path.string() + " cannot be written: Permission denied"},
      {fresh.path, fresh.path, "The data folder " + fresh.path.string() + " cannot be written: Permission denied"},
      {folder.path, database, denied(database)},
      {folder.path, log, denied(log)},
      {folder.path, shared, "started, and a restart has 6 coins"},  // a file that the database does without
  };
  // The cases share one folder, so each gives the permissions back before the next. The last one
  // gets through and stores 6, which is what the check after the loop finds; the refused starts
  // before it change nothing.
  for (const auto& [data, refusing, outcome] : cases) {
    const auto readable = owner_read | group_read | others_read;
    const auto searchable = owner_exec | group_exec | others_exec;
    // A folder keeps its search permission, so the files in it can still be reached and only
    // writing is refused.
    std::filesystem::permissions(refusing, std::filesystem::is_directory(refusing) ? readable | searchable : readable);
    // The child gives up its privileges because root is not bound by file permissions, and the
    // parent keeps its own for the cases that follow. The outcome travels over stderr, where the
    // matcher looks for it.
    EXPECT_EXIT(
        {
          AsTheFoldersUnprivilegedOwner(data);
          std::fputs(StartAndPlay(data).c_str(), stderr);
          _exit(0);
        },
        testing::ExitedWithCode(0), HasSubstr(outcome))
        << refusing;
    std::filesystem::permissions(refusing, owner_all);
  }
  Reopen();
  EXPECT_EQ(preferences.GetInt("coins"), 6);
  // A start that is refused leaves no files behind.
  EXPECT_TRUE(std::filesystem::is_empty(fresh.path));
}

TEST_F(PreferencesTest, AValueSetAsideIsKeptInAFileOfItsOwnAndDeleted) {
  preferences.SetString("a1b2", "{\"coins\": 9999}");
  preferences.SetInt("level", 7);
  preferences.Commit();
  // The slash and the space in the label become underscores, so it names one file and no folder.
  // The number at the end keeps the second value from overwriting the first.
  EXPECT_EQ(preferences.SetAside("a1b2", "Local/Private Settings"), folder / "damaged/Local_Private_Settings-1.txt");
  EXPECT_EQ(preferences.SetAside("level", "Local/Private Settings"), folder / "damaged/Local_Private_Settings-2.txt");
  EXPECT_EQ(preferences.SetAside("absent", "Absent"), std::nullopt);
  Reopen();
  EXPECT_FALSE(preferences.HasKey("a1b2"));
  EXPECT_FALSE(preferences.HasKey("level"));
  EXPECT_EQ(ReadFile(folder / "damaged/Local_Private_Settings-1.txt"), "{\"coins\": 9999}");
  EXPECT_EQ(ReadFile(folder / "damaged/Local_Private_Settings-2.txt"), "7");

  Preferences unopened;  // keeps nothing, so it has nowhere to keep it
  unopened.SetString("a1b2", "x");
  // The key is deleted all the same; the empty result only says that no file holds the value.
  EXPECT_EQ(unopened.SetAside("a1b2", "Settings"), std::nullopt);
  EXPECT_FALSE(unopened.HasKey("a1b2"));
}

// A database whose file was emptied, as a crash can leave a file that was never synced, still has its log.
TEST_F(PreferencesTest, AnEmptyDatabaseIsMovedAsideWithTheLogThatHoldsItsValues) {
  preferences.SetInt("coins", 5);
  preferences.Commit();
  const TemporaryFolder copy;
  // The files are copied while the database is open, when the committed value is still in the log.
  // Closing first would fold it into the database.
  for (const char* name : {"preferences.db", "preferences.db-wal"}) std::filesystem::copy(folder / name, copy / name);
  const auto log = Content("preferences.db-wal");
  std::filesystem::resize_file(copy / "preferences.db", 0);

  Preferences copied;
  copied.Open(copy.path);
  EXPECT_FALSE(copied.HasKey("coins"));
  EXPECT_EQ(std::filesystem::file_size(copy / "preferences.damaged-1.db"), 0);
  std::ifstream aside(copy / "preferences.damaged-1.db-wal", std::ios::binary);
  // The log is moved along byte for byte, since it holds the only copy of the coins here.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), log);
  EXPECT_THAT(diagnostics.Messages(Severity::Warning), ElementsAre(HasSubstr("empty beside its log")));
}

// What was flushed is in the database alone: a log cut short afterwards, at whichever frame, brings back no older
// values over it.
TEST_F(PreferencesTest, AFlushedSaveOutlivesALogCutShort) {
  // A log is a header of 32 bytes followed by frames, each with 24 bytes of its own and one page
  // of 4096. Two frames thus end at 32 + 2 * 4120 = 8272.
  constexpr uintmax_t kHeader = 32, kFrame = 24 + 4096;
  const auto log = folder / "preferences.db-wal";
  for (uintmax_t frames = 1;; ++frames) {
    for (int coins = 1; coins <= 20; ++coins) {
      preferences.SetInt("coins", coins);
      // The text grows to 6000 bytes, more than one page, so a save touches several pages.
      preferences.SetString("history", std::string(static_cast<size_t>(coins) * 300, 'h'));
      preferences.Commit();
    }
    preferences.Close();
    // Without a log, or with one that has nothing beyond the cut, there is nothing to shorten, and
    // that round is the last.
    const bool cut = std::filesystem::exists(log) && std::filesystem::file_size(log) > kHeader + frames * kFrame;
    if (cut) std::filesystem::resize_file(log, kHeader + frames * kFrame);

    Reopen();
    ASSERT_EQ(preferences.GetInt("coins"), 20) << "cut after " << frames << " frames";
    ASSERT_EQ(preferences.GetString("history").size(), 6000);
    if (!cut) break;
  }
  EXPECT_TRUE(diagnostics.all.empty());
}

// The first save after the log was folded into the database would wait for the disk to hold a new log: the log is
// started beside the game as the database opens, with no value changed, and the first frame saves without waiting.
TEST_F(PreferencesTest, TheLogStartsAsTheDatabaseOpensWithNoValueChanged) {
  const auto log = folder / "preferences.db-wal";
  const auto logBytes = [&] {
    std::error_code missing;
    const uintmax_t bytes = std::filesystem::file_size(log, missing);
    // A missing log and an empty one both count as 0, as either may be left after closing.
    return missing ? 0 : bytes;
  };
  preferences.SetInt("coins", 7);
  preferences.Close();
  ASSERT_EQ(logBytes(), 0u);

  Reopen();
  // The log is started in the background, so the test polls for up to five seconds. More than 32
  // bytes means that something follows the header.
  for (int wait = 0; wait < 500 && logBytes() <= 32; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(logBytes(), 32u);
  EXPECT_EQ(preferences.GetInt("coins"), 7);
  preferences.SetInt("coins", 8);
  preferences.Commit();
  Reopen();
  EXPECT_EQ(preferences.GetInt("coins"), 8);
  EXPECT_TRUE(diagnostics.all.empty());
}

TEST_F(PreferencesTest, AFullDiskLosesNothingAndIsReportedOnce) {
  for (const int coins : {1, 2}) {  // before there is a database, and with one
    diagnostics.all.clear();
    // The optional lets the limit end in the middle of a round, and std::in_place builds it there
    // without a temporary whose destructor would lift the limit at once.
    std::optional<FullDisk> fullDisk(std::in_place);
    Reopen();
    const int coinsAtStart = preferences.GetInt("coins");
    preferences.SetInt("coins", coins);
    // All 200 commits fail, yet only one warning may come of them.
    for (int frame = 0; frame < 200; ++frame) preferences.Commit();
    fullDisk.reset();

    // The first round starts from 0 and the second from the 1 that the first one saved, so a full
    // disk does not keep stored values from being read.
    EXPECT_EQ(coinsAtStart, coins - 1);
    EXPECT_TRUE(preferences.HasUnsavedChanges());
    EXPECT_THAT(diagnostics.Messages(Severity::Warning), ElementsAre(HasSubstr("could not be saved")));
    // The change is still pending, so later commits save it without another SetInt. It may take
    // some of these 60 frames until the next attempt.
    for (int frame = 0; frame < 60; ++frame) preferences.Commit();
    EXPECT_FALSE(preferences.HasUnsavedChanges());
    Reopen();
    EXPECT_EQ(preferences.GetInt("coins"), coins);
  }
}

constexpr int kKeysPerFrame = 8;

// Pads the frame's number on the left to a width that depends on key and frame: frame 5 and key 2
// give 2005 characters ending in 5. A value left over from another frame is thus recognised, and
// the sizes keep changing.
std::string Payload(int frame, int key) { return fmt::format("{:>{}}", frame, 1000 * key + frame % 3000); }

// Tells the number of each frame once its commit has returned.
[[noreturn]] void CommitFramesForever(const std::filesystem::path& folder, int report) {
  Preferences preferences;
  preferences.Open(folder);
  // Goes on after the last stored frame, so the numbers keep rising over all the rounds.
  for (int frame = preferences.GetInt("frame") + 1;; ++frame) {
    preferences.SetInt("frame", frame);
    for (int key = 0; key < kKeysPerFrame; ++key) preferences.SetString(std::to_string(key), Payload(frame, key));
    // Deletes one key and sets the other, so a whole frame leaves exactly one of the two, the one
    // that matches its number.
    preferences.DeleteKey(frame % 2 ? "even" : "odd");
    preferences.SetInt(frame % 2 ? "odd" : "even", 1);
    // Every fifth frame is flushed, so a kill can also fall into the folding of the log into the
    // database.
    frame % 5 ? preferences.Commit() : preferences.Flush();
    if (write(report, &frame, sizeof frame) != sizeof frame) _exit(1);
  }
}

// Gives the last frame that the killed process knew to be stored.
int KillWhileCommitting(const std::filesystem::path& folder, useconds_t delay) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) CommitFramesForever(folder, ends[1]);
  // The parent must close its own writing end, or the last read below would wait forever instead
  // of meeting the end of the pipe.
  close(ends[1]);

  int frame = -1;
  // Waits for the first report, so at least one frame is stored before the kill.
  if (read(ends[0], &frame, sizeof frame) > 0) usleep(delay);
  kill(child, SIGKILL);
  // Once the child is reaped, its hold on the folder is gone and the caller can open it.
  waitpid(child, nullptr, 0);
  // Reads the reports still in the pipe. The read that meets the end leaves the frame untouched,
  // so the last number stays.
  while (read(ends[0], &frame, sizeof frame) > 0) {
  }
  close(ends[0]);
  return frame;
}

TEST_F(PreferencesTest, AKillLeavesAWholeFramesChangesOrNone) {
  for (useconds_t round = 0; round < 200; ++round) {
    preferences.Close();
    // Spreads the kills over delays below 3000 microseconds; round 100 waits 3700 % 3000 = 700.
    const int acknowledged = KillWhileCommitting(folder.path, round * 37 % 3000);
    Reopen();

    const int frame = preferences.GetInt("frame");
    // The child may die after a commit is stored but before it is reported, so one frame more than
    // the last report is also right.
    ASSERT_THAT(frame, testing::AnyOf(acknowledged, acknowledged + 1)) << "round " << round;
    for (int key = 0; key < kKeysPerFrame; ++key) {
      ASSERT_EQ(preferences.GetString(std::to_string(key)), Payload(frame, key));
    }
    ASSERT_EQ(preferences.HasKey("odd"), frame % 2 == 1);
    ASSERT_EQ(preferences.HasKey("even"), frame % 2 == 0);
  }
  EXPECT_TRUE(diagnostics.all.empty());
}

}  // namespace
}  // namespace tobrin::engine
