/*
 * Drives an exception through the whole crash path: the report is written to the crashlogs folder,
 * uploaded from there, deleted once it is accepted, and followed by a notice whose answer quits
 * the application. The fixture wires the real classes to a folder of its own and a local service.
 * Tests then break one step at a time, such as the disk, the network or the reading of a file, and
 * check that the notice still comes or that the report stays for later. The last two tests use the
 * report builder and the store without the service.
 */
#include "analytics/crashes/crash_capture.h"
#include "base/files.h"
#include "base/hash.h"
#include "engine/overlay/system_overlay.h"
#include "engine/system/application.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/running_service.h"
#include "platform/constants/constants.h"
#include "sdk/crashes/desktop_crashes.h"

namespace tobrin::analytics {
namespace {

using namespace testing;
using namespace CrashReports;
using enum service::Fault::Kind;

// Puts the persistent data into the test's folder and can make one file there unreadable while it
// still exists on disk.
struct FolderFileSystem : core::FileSystem {
  explicit FolderFileSystem(std::filesystem::path folder) : folder(std::move(folder)) {}
  Path PersistentDataPath() override { return folder; }
  std::optional<std::string> ReadAllBytesNoThrow(const Path& path) override {
    // Compares the bare file name, so the name can be taken straight from StoredFiles.
    if (unreadable && path.filename() == *unreadable) return std::nullopt;
    return core::FileSystem::ReadAllBytesNoThrow(path);
  }
  std::filesystem::path folder;
  std::optional<std::string> unreadable;  // the name of a file that gives nothing
};

// Moves the time that the store sees and leaves the process-wide clock alone. Without a change it
// tells the present time.
struct MovableClock : core::IQuorvelDateTime {
  DateTime UtcNow() const override { return DateTime::UtcNow() + ahead; }
  TimeSpan ahead;
};

// A decorator whose contribution a test can choose. With no data its name must not appear in the
// attachment.
struct Extra : ICrashLogDecorator {
  std::string GetDecoratorName() const override { return "extra"; }
  std::optional<Hashtable> GetExtraData() const override { return data; }
  std::optional<Hashtable> data;
};

// Fixed facts, so that the fields of a sent report can be compared exactly: 640 and 1136 become
// 640x1136, and the offset is sent as the text -330.
const CrashDeviceFacts kDevice{.versionCode = "12",
                               .packageName = "com.vashtor.tobrinnomwick",
                               .versionName = "1.4.0",
                               .operatingSystem = "Android OS 12 / API-31",
                               .screenWidth = 640,
                               .screenHeight = 1136,
                               .timezoneOffsetMinutes = -330};

// The crash module as the boot puts it together, on a folder of its own, sending to the local service.
struct CrashTest : Test {
  // The members below are already built and wired here. The user id is set before the reporter
  // starts, so even the first report carries it.
  CrashTest() {
    plugin->SetUserId("device-7");
    reporter->Start();
  }
  ~CrashTest() override {
    // A notice that a test left unanswered would stand in for the next test's own.
    while (const auto sheet = SystemOverlay::CurrentSheet()) SystemOverlay::Dismiss(sheet);
    // The shutdown state belongs to the process, not to the fixture. It has to be forgotten
    // afterwards, or the next test would begin with an application that is already quitting.
    Application::Shutdown();
    Application::ForgetShutdown();
  }

  // A missing folder counts as no files. The order is whatever the directory gives, so tests must
  // not rely on which report comes first.
  std::vector<std::string> StoredFiles() const {
    std::vector<std::string> names;
    if (!std::filesystem::exists(data / "crashlogs")) return names;
    for (const auto& entry : std::filesystem::directory_iterator(data / "crashlogs")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::vector<Hashtable> Received() {
    return server.service.Inspect("SELECT install, kind, report FROM crash_reports");
  }

  // Throws nothing at the caller: the error is wrapped and handed over as an uncaught one would
  // be.
  void Throw(std::string message) {
    ReportException(std::make_exception_ptr(InvalidOperationError(std::move(message))));
  }

  void StepForReal(FunctionRef<bool()> isDone) {
    // Ten seconds bound the wait. The assertion inside the loop leaves only this function, so
    // after a failure the calling test still runs on.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!isDone()) {
      ASSERT_LT(std::chrono::steady_clock::now(), limit);
      StepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // The order of these members matters. Each is built from those above it, such as the plugin and
  // the files from the folder, and they are destroyed in reverse, so the service and the folder
  // outlast their users.
  RunningService server;
  TemporaryFolder data;
  CapturedDiagnostics diagnostics;
  std::shared_ptr<sdk::DesktopCrashes> plugin = std::make_shared<sdk::DesktopCrashes>(data.path);
  std::shared_ptr<FolderFileSystem> files = std::make_shared<FolderFileSystem>(data.path);
  std::shared_ptr<Extra> extra = std::make_shared<Extra>();
  // The composite joins three decorators into one attachment, each under its own name. Device
  // facts and shutdown state are passed as functions, not as values fixed at this point.
  std::shared_ptr<CrashReportsStore> store = std::make_shared<CrashReportsStore>(
      "device-7", [] { return kDevice; }, files, std::make_shared<core::QuorvelDateTime>(),
      std::make_shared<CrashLogComposite>(std::vector<std::shared_ptr<ICrashLogDecorator>>{
          extra, std::make_shared<CrashLogShutdownDecorator>([] { return Application::IsQuitting(); }),
          std::make_shared<CrashLogPreferencesDecorator>(plugin)}));
  // Half a second limits each request, so a stalled service holds the notice back only that long,
  // well within the ten seconds of StepForReal.
  std::shared_ptr<PostRequestRunner> runner = std::make_shared<PostRequestRunner>(std::chrono::milliseconds(500));
  std::shared_ptr<CrashReportUploader> uploader =
      std::make_shared<CrashReportUploader>(Constants::Get("APP_CENTER_URL") + "/logs?Api-Version=1.0.0",
                                            Constants::Get("APP_CENTER_APP_SECRET"), runner, plugin);
  std::shared_ptr<ScriptExceptionObserver> observer = std::make_shared<ScriptExceptionObserver>();
  std::shared_ptr<ScriptExceptionCrashReporter> reporter = std::make_shared<ScriptExceptionCrashReporter>(
      observer, uploader, store, std::make_shared<Utilities::EngineApplication>());
};

TEST_F(CrashTest, AThrownErrorGivesTheNoticeAStoredReportAndItsUpload) {
  Throw("The gate has no keys.");
  // Comes before any frame has run, so the first failure is still being handled. It must add no
  // second file and no second upload.
  Throw("A second failure, while the first is handled.");
  EXPECT_THAT(StoredFiles(), SizeIs(1));
  server.StepUntil([&] { return SystemOverlay::CurrentSheet() != nullptr; });
  EXPECT_THAT(StoredFiles(), IsEmpty());  // sent, so deleted

  const std::vector<Hashtable> received = Received();
  ASSERT_THAT(received, SizeIs(1));
  EXPECT_EQ(received[0]["install"].AsString(), plugin->GetInstallId());
  EXPECT_THAT(received[0]["kind"].AsString(), HasSubstr("The gate has no keys."));
  const ArrayList logs = ParseJson(received[0]["report"].AsString())["logs"].AsList();
  EXPECT_EQ(logs[0]["type"].AsString(), "handledError");
  EXPECT_EQ(logs[0]["userId"].AsString(), "device-7");
  EXPECT_EQ(logs[0]["device"]["osName"].AsString(), "android");
  EXPECT_EQ(logs[0]["device"]["screenSize"].AsString(), "640x1136");
  EXPECT_EQ(logs[0]["device"]["timeZoneOffset"].AsString(), "-330");
  EXPECT_THAT(logs[0]["timestamp"].AsString(), EndsWith("Z"));
  // The second log is the attachment, tied to the error by its id. Its data is JSON in Base64,
  // with one entry for each decorator that had something to say.
  EXPECT_EQ(logs[1]["errorId"], logs[0]["id"]);
  const JsonValue attachment = ParseJson(*FromBase64(logs[1]["data"].AsString()));
  EXPECT_FALSE(attachment["shutdown-decorator"]["IsShuttingDown"].AsBool());
  EXPECT_TRUE(attachment["preference-decorator"]["standIn"].AsBool());
  EXPECT_FALSE(attachment.AsMap().Contains("extra"));  // it had nothing to add

  const auto sheet = SystemOverlay::CurrentSheet();
  EXPECT_EQ(sheet->title, "Unexpected Error");
  // Showing the notice does not quit the application; that waits for the answer, which the test
  // plays by calling the handler itself.
  EXPECT_FALSE(Application::IsQuitting());
  SystemOverlay::Dismiss(sheet);
  sheet->onAnswer(0);
  StepFrames(2);
  EXPECT_TRUE(Application::IsQuitting());
  // A new object on the same folder plays the next run. The first one finds the marker and uses it
  // up, so the second reports no crash.
  EXPECT_TRUE(sdk::DesktopCrashes(data.path).DidCrashInLastSession());
  EXPECT_FALSE(sdk::DesktopCrashes(data.path).DidCrashInLastSession());  // the marker is read once
}

TEST_F(CrashTest, AReportThatCannotBeStoredStillEndsInTheNotice) {
  // A plain file under the folder's name makes every write fail. The upload works from stored
  // files, so nothing is received, yet the notice must still appear.
  WriteFile(data / "crashlogs", "a file where the folder should be");
  Throw("The disk is full.");
  server.StepUntil([&] { return SystemOverlay::CurrentSheet() != nullptr; });
  EXPECT_THAT(Received(), IsEmpty());
}

TEST_F(CrashTest, AStalledCrashServiceDelaysTheNoticeOnlyBriefly) {
  server.AddFault({.kind = Stall, .path = "/logs"});
  Throw("Nobody answers.");
  // Needs real time, since the request ends by its timeout and not by an answer.
  StepForReal([&] { return SystemOverlay::CurrentSheet() != nullptr; });
  EXPECT_THAT(StoredFiles(), SizeIs(1));  // for the next start
  server.ClearFaults();
}

TEST_F(CrashTest, ReportsThatFailToSendStayAndTheOthersGo) {
  // A letter outside ASCII travels along in the attachment, so that sending is tried with such
  // text too.
  extra->data = Hashtable{{"note", "caf\u00e9"}};
  store->Write("First", "one", "a\n\nb");
  // Keeps the two reports apart in time.
  WallClock::Advance(TimeSpan::FromMilliseconds(5));
  store->Write("Second", "two", "");
  // Fails just the first request, whichever report that is. The checks therefore count files and
  // rows and name neither report.
  server.AddFault({.kind = Fail, .path = "/logs", .times = 1});
  server.RunToEnd(uploader->UploadCrashReports(store));
  EXPECT_THAT(StoredFiles(), SizeIs(1));
  ASSERT_THAT(Received(), SizeIs(1));
  // A second pass sends only what was left: two rows in total mean that the first success was not
  // repeated.
  server.RunToEnd(uploader->UploadCrashReports(store));
  EXPECT_THAT(StoredFiles(), IsEmpty());
  EXPECT_THAT(Received(), SizeIs(2));
  // The clock is shared by the whole process and this fixture's destructor does not set it back.
  WallClock::Reset();
}

TEST_F(CrashTest, AReportThatCannotBeReadIsSkippedAndKeptForALaterWalk) {
  store->Write("First", "one", "");
  WallClock::Advance(TimeSpan::FromMilliseconds(5));
  store->Write("Second", "two", "");
  // Either report will do, as the test remembers the name it picked.
  files->unreadable = StoredFiles().front();
  server.RunToEnd(uploader->UploadCrashReports(store));
  ASSERT_THAT(Received(), SizeIs(1));
  // The unreadable report neither stops the walk nor gets deleted as if it had been sent.
  EXPECT_THAT(StoredFiles(), ElementsAre(*files->unreadable));
  files->unreadable.reset();
  server.RunToEnd(uploader->UploadCrashReports(store));
  EXPECT_THAT(Received(), SizeIs(2));
  EXPECT_THAT(StoredFiles(), IsEmpty());
  WallClock::Reset();
}

TEST(CrashReportBuilder, FormatsTheTraceAndKeepsTheAttachmentAscii) {
  // The text is cut at line feeds and empty pieces are dropped. The carriage return stays with its
  // line, so b followed by both characters keeps them after the added prefix.
  EXPECT_EQ(CrashReportBuilder::FormatStackTrace("a\n\nb\r\n"), "  at a\n  at b\r\n");
  EXPECT_EQ(CrashReportBuilder::FormatStackTrace(""), "");

  Extra extra;
  // With no extra data the attachment log is still present, but its data is null rather than an
  // encoded empty text.
  const CrashReportBuilder bare("Kind", "message", "here", "user", kDevice, DateTime::UtcNow(), extra);
  EXPECT_FALSE(bare.Logs().Attachment.Data);
  EXPECT_TRUE(ParseJson(bare.GetCrashReportAsJson())["logs"].AsList()[1]["data"].IsNull());

  extra.data = Hashtable{{"name", "Tob\u00efn"}};
  const CrashReportBuilder decorated("Kind", "message", "here", "user", kDevice, DateTime::UtcNow(), extra);
  const std::string decoded = *FromBase64(*decorated.Logs().Attachment.Data);
  // The cast matters: where char is signed, a byte above 127 is negative and would pass the
  // comparison.
  EXPECT_TRUE(std::ranges::all_of(decoded, [](char letter) { return static_cast<unsigned char>(letter) < 128; }));
  EXPECT_EQ(decorated.Logs().Crash.Exception.StackTrace, "  at here\n");
  EXPECT_EQ(decorated.Logs().Attachment.FileName, "attachments.json");
}

TEST(CrashReportsStore, DeletesReportsOlderThanFifteenWholeDays) {
  TemporaryFolder data;
  const auto files = std::make_shared<FolderFileSystem>(data.path);
  const auto clock = std::make_shared<MovableClock>();
  const auto decorator = std::make_shared<Extra>();
  // The writing store is a temporary, and each check below makes another, so the reports are found
  // through the folder and not through memory.
  CrashReportsStore("user", [] { return kDevice; }, files, clock, decorator).Write("Kind", "message", "trace");
  WriteFile(data / "crashlogs" / "notes.txt", "not a report");
  // Fifteen days and 23 hours are 383 hours, still fifteen whole days, so the report is kept. A
  // little over sixteen days is past the limit, and Enumerate then deletes it.
  clock->ahead = TimeSpan::FromHours(15 * 24 + 23);
  EXPECT_THAT(CrashReportsStore("user", [] { return kDevice; }, files, clock, decorator).Enumerate(), SizeIs(1));
  clock->ahead = TimeSpan::FromDays(16.01);
  EXPECT_THAT(CrashReportsStore("user", [] { return kDevice; }, files, clock, decorator).Enumerate(), IsEmpty());
  // The cleaning touches only reports: the foreign file is never listed, and it outlives the
  // report beside it.
  EXPECT_TRUE(std::filesystem::exists(data / "crashlogs" / "notes.txt"));
}

}  // namespace
}  // namespace tobrin::analytics
