/*
 * Plays an analytics client against a local collector service and compares what the collector
 * stored with the event files left in the client's data folder. Start builds a client, and Restart
 * ends it and builds another on the same folder, which stands for the next run. The collector
 * keeps its rows across a Restart, so later counts include the earlier arrivals, while the lists
 * of logged names and records begin anew. Most waits ask for the arrivals and for idle uploaders
 * together, because a record can be stored before the client has dealt with the answer and deleted
 * the file.
 */
#include <limits>

#include "analytics/client/standard_events.h"
#include "analytics_fixture.h"
#include "base/files.h"
#include "engine/storage/preferences.h"
#include "engine/system/application.h"
#include "platform/lifecycle/activity_manager.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::analytics {
namespace {

using namespace testing;
using enum service::Fault::Kind;

// Drops the first names, so that a test can look at what a later run added. The clamp keeps the
// erase inside the list: with four names and a start of six the result is empty.
std::vector<std::string> Tail(std::vector<std::string> names, size_t from) {
  names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(std::min(from, names.size())));
  return names;
}

// Adds one required and one optional parameter to those of the base event. The record does not use
// the field names: Coins arrives as i_param1 and Booster as s_param3.
struct LevelWonEvent : BasicEvent {
  static void Describe(TypeBuilder<LevelWonEvent>& type) {
    type.Base<BasicEvent>()
        .Mark(EventAttribute{"levelWon"})
        .Field("Coins", &LevelWonEvent::Coins)
        .Field("Booster", &LevelWonEvent::Booster);
  }
  RequiredParam<int> Coins;
  OptionalParam<std::string> Booster;
};

TEST_F(AnalyticsTest, EventsArriveOnceAndSignedAndTheirFilesGo) {
  Start();
  EXPECT_EQ(FilesOnDisk(), 1u);  // written at once, sent a frame later
  // A start alone brings three events, which the later totals in these tests build on.
  server.StepUntil([&] { return Arrived().size() == 3 && Idle(); });
  EXPECT_THAT(Arrived(), ElementsAre("newPlayer", "gameStarted", "clientDevice"));
  EXPECT_EQ(FilesOnDisk(), 0u);

  LevelWonEvent won;
  won.SetUserLevel(4);
  won.SetInventoryManagerParameters(5);
  won.Coins = 30;
  // An optional parameter set to an empty string differs from one never set: this one is sent, and
  // an unset one has no key in the record.
  won.Booster = "";
  analytics->LogEvent(won);
  server.StepUntil([&] { return Arrived().size() == 4 && Idle(); });
  // The extra frames give a second sending of the same file time to show up as a repeated name.
  StepFrames(3);
  EXPECT_THAT(Arrived(), ElementsAre("newPlayer", "gameStarted", "clientDevice", "levelWon"));

  // This is the record as the client announced it to the listener, not the row that the collector
  // stored.
  const Hashtable record = records.back();
  EXPECT_EQ(record["i_param1"].AsInt(), 30);  // Coins sorts before the base's ConfigVersion
  EXPECT_EQ(record["i_param3"].AsInt(), 4);
  EXPECT_EQ(record["i_param4"].AsInt(), 5);
  EXPECT_EQ(record["s_param3"].AsString(), "");  // set but empty, so sent
  EXPECT_FALSE(record.Contains("i_param2"));     // the unset configuration version is left out
  EXPECT_EQ(record["platform"].AsString(), "ANDROID");
  EXPECT_EQ(record["versionCode"].AsInt(), 12);
  EXPECT_EQ(record["eventSchemaHash"].AsString().size(), 32u);
}

TEST_F(AnalyticsTest, WithTheServiceDownEventsWaitOnDiskAndArriveLater) {
  // Without a number of times the fault lasts until ClearFaults, so it also covers the second run.
  server.AddFault({.kind = Fail, .path = "/collect/"});
  Start();
  // The upload begins a frame after the write, so asking for Idle at once could be answered before
  // anything was tried.
  StepFrames(10);
  server.StepUntil([&] { return Idle(); });
  EXPECT_THAT(Arrived(), IsEmpty());
  EXPECT_EQ(FilesOnDisk(), 1u);

  Restart();  // the next run
  server.StepUntil([&] { return Idle(); });
  EXPECT_THAT(Arrived(), IsEmpty());
  server.ClearFaults();
  // Seven arrivals are the three of the first run, the gameEnded, gameStarted and clientDevice of
  // the second, and this event. The order shows that older files go first.
  analytics->LogEvent(ClientErrorEvent{.errorName = "Test", .stackTrace = "here"});
  server.StepUntil([&] { return Arrived().size() == 7 && Idle(); });
  EXPECT_THAT(Arrived(), ElementsAre("newPlayer", "gameStarted", "clientDevice", "gameEnded", "gameStarted",
                                     "clientDevice", "clientError"));
  EXPECT_EQ(FilesOnDisk(), 0u);
}

TEST_F(AnalyticsTest, AnAnswerWithoutACodeMovesToTheOtherCollectorAndKeepsTheFile) {
  // The request itself succeeds, but its body has no rc, and ReturnCodeOfAnswer gives -20000 for
  // an object without one. Only the first request gets this answer.
  server.AddFault({.kind = Answer, .path = "/collect/", .body = R"({"ok":true})", .times = 1});
  Start();
  // One request and then idleness shows that the pass ended without trying the file again by
  // itself.
  server.StepUntil([&] { return server.RequestCount("/collect/") == 1 && Idle(); });
  EXPECT_EQ(FilesOnDisk(), 1u);
  analytics->LogEvent(GameEndedEvent{});
  server.StepUntil([&] { return Arrived().size() == 4 && Idle(); });
  EXPECT_EQ(FilesOnDisk(), 0u);
}

TEST_F(AnalyticsTest, ARefusedFileStaysUntilTheNextRunWhileLaterFilesGo) {
  server.AddFault({.kind = Answer, .path = "/collect/", .body = R"({"rc":-5})", .times = 1});
  Start();
  server.StepUntil([&] { return server.RequestCount("/collect/") == 1 && Idle(); });
  analytics->LogEvent(GameEndedEvent{});  // into a new file, as the refused one stays locked
  // The one arrival is the later event, while the three start events remain in the refused file.
  server.StepUntil([&] { return Arrived().size() == 1 && Idle(); });
  EXPECT_THAT(Arrived(), ElementsAre("gameEnded"));
  EXPECT_EQ(FilesOnDisk(), 1u);
  Restart();
  // Seven are the gameEnded that already arrived, the three events of the refused file, and the
  // three that the restart adds.
  server.StepUntil([&] { return Arrived().size() == 7 && Idle(); });
  EXPECT_EQ(FilesOnDisk(), 0u);
}

// A stalled collector neither stops the frames nor the writing, and the pass gives up in time.
TEST_F(AnalyticsTest, AServiceThatNeverAnswersHoldsBackNothing) {
  server.AddFault({.kind = Stall, .path = "/collect/"});
  Start();
  // Set before the first frame is stepped, so that the request already leaves with the short
  // limit. It lies far below the ten seconds after which StepForReal gives up.
  analytics->Uploader().requestTimeout = std::chrono::milliseconds(300);
  StepFrames(2);
  ASSERT_TRUE(analytics->Uploader().IsUploading());
  for (int event = 0; event < 5; ++event) analytics->LogEvent(GameEndedEvent{});
  EXPECT_EQ(FilesOnDisk(), 2u);  // the stalled file, and a new one for the later events
  // The timeout runs on real time, so stepping frames alone would not bring it about.
  StepForReal([&] { return !analytics->Uploader().IsUploading(); });
  server.ClearFaults();
  analytics->LogEvent(GameEndedEvent{});
  // Nine are the three start events, the five logged during the stall and the last one, so the
  // timeout lost nothing.
  server.StepUntil([&] { return Arrived().size() == 9 && Idle(); });
  EXPECT_EQ(FilesOnDisk(), 0u);
}

// A disk that takes nothing loses the events, and only them.
TEST_F(AnalyticsTest, AFullDiskDropsTheEventsAndTheGameGoesOn) {
  // The same path that FilesOnDisk looks into. That helper is not used here, because a directory
  // iterator throws on a plain file.
  const auto folder = data.path / "QuorvelAnalytics" / "production" / "PersistedEvents";
  std::filesystem::create_directories(folder.parent_path());
  WriteFile(folder, "a file where the folder should be");
  CapturedDiagnostics diagnostics;
  Start();
  for (int event = 0; event < 3; ++event) analytics->LogEvent(GameEndedEvent{});
  server.StepUntil([&] { return Idle(); });
  // Tied to MAX_TRIES, so that the wait stays longer than two rounds of tries, at one a frame, if
  // that constant changes.
  StepFrames(EventsUploader::MAX_TRIES * 2 + 5);
  EXPECT_THAT(diagnostics.Messages(Severity::Exception), IsEmpty());
  EXPECT_THAT(Arrived(), IsEmpty());
  // The obstacle goes while the same client lives on, so the next event must find its folder anew.
  // One arrival in total proves that the three start events and the three logged here were
  // dropped, not held in memory.
  std::filesystem::remove(folder);
  analytics->LogEvent(GameEndedEvent{});
  server.StepUntil([&] { return Arrived().size() == 1 && Idle(); });
}

TEST_F(AnalyticsTest, SessionsEndWithTheLastActivityAndACrashIsToldOnTheColdStartOnly) {
  Start();
  const std::string firstSession = analytics->SessionId();
  server.StepUntil([&] { return Arrived().size() == 3 && Idle(); });
  Application::OnPause.Raise(true);
  const double paused = QuorvelAnalytics::GetCurrentTimestamp();
  WallClock::Advance(TimeSpan::FromMinutes(5));
  // Set before the resume, although a resume must not tell of a crash: the six arrivals below
  // contain no gameCrashedLastSession, and only the restart brings it.
  crashReporter->crashed = true;
  ActivityManager::OnResumeEvent().Raise();
  server.StepUntil([&] { return Arrived().size() == 6 && Idle(); });
  EXPECT_THAT(Arrived(),
              ElementsAre("newPlayer", "gameStarted", "clientDevice", "gameEnded", "gameStarted", "clientDevice"));
  std::vector<Hashtable> events = ArrivedRecords();
  EXPECT_EQ(events[3]["sessionId"].AsString(), firstSession);
  // The end of the session carries the time of the pause, not that of the resume five minutes
  // later.
  EXPECT_NEAR(events[3]["eventTimestamp"].AsDouble(), paused, 1);
  EXPECT_TRUE(events[1]["b_param1"].AsBool());   // a cold boot
  EXPECT_TRUE(events[1]["b_param2"].AsBool());   // the first session
  EXPECT_FALSE(events[4]["b_param1"].AsBool());  // back from the background
  EXPECT_FALSE(events[4]["b_param2"].AsBool());
  EXPECT_NE(events[4]["sessionId"].AsString(), firstSession);

  // Read before Restart, which replaces the client and with it the session.
  const std::string crashedSession = analytics->SessionId();
  Restart();
  server.StepUntil([&] { return Arrived().size() == 10 && Idle(); });
  EXPECT_THAT(Tail(Arrived(), 6), ElementsAre("gameEnded", "gameCrashedLastSession", "gameStarted", "clientDevice"));
  events = ArrivedRecords();
  // Six events came before the restart, so index 6 is gameEnded and index 7 the crash event, which
  // names the session that crashed and not the new one.
  EXPECT_EQ(events[7]["s_param1"].AsString(), crashedSession);
}

TEST_F(AnalyticsTest, ANewDeviceIdIsANewPlayerAndTheOldSdksPlayerIsKnown) {
  // Both values must be there before Start, as the client decides while starting whether the
  // player is new.
  Preferences::Instance().SetInt("DDSDK_FIRST_RUN", 0);
  Preferences::Instance().SetString("DDSDK_USER_ID", "device-7");
  Start();
  server.StepUntil([&] { return Arrived().size() == 3 && Idle(); });
  EXPECT_THAT(Arrived(), ElementsAre("newPlayerAlreadyRegisteredDDNA", "gameStarted", "clientDevice"));
  EXPECT_EQ(ArrivedRecords()[0]["i_param1"].AsInt(), 0);
  // Restart passes the phone's present id to the new client, so this change plays a different
  // device on the old data.
  phone->deviceId = "device-8";
  Restart();
  server.StepUntil([&] { return Arrived().size() == 8 && Idle(); });
  EXPECT_THAT(Tail(Arrived(), 3),
              ElementsAre("gameEnded", "newPlayer", "userIdChanged", "gameStarted", "clientDevice"));
  const std::vector<Hashtable> events = ArrivedRecords();
  // Index 5 is userIdChanged and carries the id from before. Index 6 is gameStarted, which counts
  // as a first session again for the new id.
  EXPECT_EQ(events[5]["s_param1"].AsString(), "device-7");
  EXPECT_TRUE(events[6]["b_param2"].AsBool());
}

TEST_F(AnalyticsTest, AnUnsetRequiredParameterIsReportedFirstAndLeftOut) {
  Start();
  // Emptied so that the indexes below count from the LevelWonEvent and not from the start.
  logged.clear();
  records.clear();
  analytics->LogEvent(LevelWonEvent{});
  // Coins is the only required parameter that LevelWonEvent adds, so the other two reports come
  // from its base. The event itself still follows, without the missing values.
  EXPECT_THAT(logged, ElementsAre("requiredParamMissing", "requiredParamMissing", "requiredParamMissing", "levelWon"));
  EXPECT_EQ(records[0]["s_param1"].AsString(), "levelWon");
  EXPECT_EQ(records[0]["s_param3"].AsString(), "Coins");
  EXPECT_FALSE(records[3].Contains("i_param1"));
  // Its own parameters are unset too. A report about the report would go on without end, so just
  // one name is added, four becoming five.
  analytics->LogEvent(RequiredParamMissing{});  // does not report itself
  EXPECT_EQ(logged.back(), "requiredParamMissing");
  EXPECT_EQ(logged.size(), 5u);
}

TEST_F(AnalyticsTest, AShareOfUsersAlsoSendsToStaging) {
  Start(1);
  EXPECT_TRUE(analytics->SendToStagingEnvironment());
  server.StepUntil([&] { return Arrived("staging").size() == 3 && Arrived().size() == 3 && Idle(); });
  // Changes the running client: production rises to four while staging stays at three. Idle covers
  // both uploaders, so a staging upload under way would have been waited for.
  analytics->ConfigurationUpdated({.SendToStagingModulo = 0});
  analytics->LogEvent(GameEndedEvent{});
  server.StepUntil([&] { return Arrived().size() == 4 && Idle(); });
  EXPECT_EQ(Arrived("staging").size(), 3u);
}

// Its uploads hold what they send, not the client, which ends with its owner; the next client starts at once. The
// event is one that the next client's start cannot repeat: its end of the last session, told in the same microseconds,
// would be the same record, which the collector keeps once.
TEST_F(AnalyticsTest, TheClientEndsWithItsOwnerWhileItsUploadsRun) {
  Start();
  analytics->LogEvent(ClientErrorEvent{.errorName = "Test", .stackTrace = "here"});
  const std::weak_ptr<QuorvelAnalytics> first = analytics;
  // No frame has run since Start, so the uploads are still ahead. The weak pointer expires at once
  // only if nothing else holds the client.
  analytics.reset();
  EXPECT_TRUE(first.expired());
  Start();
  server.StepUntil([&] { return Arrived().size() == 7 && Idle(); });
}

TEST_F(AnalyticsTest, OldStoredEventsMoveIntoTheFiles) {
  // Stored before Start, which moves the events into files and removes the key. They arrive ahead
  // of newPlayer because they are older.
  QuorvelPlayerPrefs::SetSecuredString("QuorvelAnalyticsEvents", R"([{"eventName":"levelStarted"},{"eventName":"x"}])");
  Start();
  EXPECT_FALSE(QuorvelPlayerPrefs::HasKey("QuorvelAnalyticsEvents"));
  EXPECT_FALSE(QuorvelPlayerPrefs::HasKey("QuorvelAnalyticsEvents_production"));
  server.StepUntil([&] { return Arrived().size() == 5 && Idle(); });
  EXPECT_THAT(Arrived(), ElementsAre("levelStarted", "x", "newPlayer", "gameStarted", "clientDevice"));
}

TEST(UserIdHash, PicksTheSameCollectorForAUserEveryTime) {
  EXPECT_EQ(UserIdHashMagnitude("device-7"), UserIdHashMagnitude("device-7"));
  EXPECT_NE(UserIdHashMagnitude("device-7"), UserIdHashMagnitude("device-8"));
  // (5381 * 33) ^ 'a' for the first unit, the second accumulator untouched, wrapped at 32 bits.
  const auto hash = static_cast<int32_t>(((5381u * 33u) ^ 97u) + 5381u * 1566083941u);
  // Worked out, the first part is 177604 and the wrapped product 371851769, together 372029373,
  // which is positive, so abs leaves it as it is.
  EXPECT_EQ(UserIdHashMagnitude("a"), static_cast<uint32_t>(std::abs(hash)));
  CollectorLoadBalancer balancer("device-7", {"a", "b"});
  const std::string own = balancer.ActiveCollector();
  // With two collectors one step always lands on the other, and the reset returns to the user's
  // own.
  balancer.FailoverToNextCollector();
  EXPECT_NE(balancer.ActiveCollector(), own);
  balancer.ResetActiveCollector();
  EXPECT_EQ(balancer.ActiveCollector(), own);
  EXPECT_EQ(ReturnCodeOfAnswer(R"({"rc":-5})"), -5);
  // An rc counts only as a number inside an object: a quoted 0, a list, an empty body and broken
  // text all give the same code.
  for (const char* odd : {"", "[1]", "{}", R"({"rc":"0"})", "not json"}) EXPECT_EQ(ReturnCodeOfAnswer(odd), -20000);
  // A collector's number past the range of an int is held to it, never converted beyond it.
  EXPECT_EQ(ReturnCodeOfAnswer(R"({"rc":-1e30})"), std::numeric_limits<int>::min());
  EXPECT_EQ(ReturnCodeOfAnswer(R"({"rc":1e30})"), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace tobrin::analytics
