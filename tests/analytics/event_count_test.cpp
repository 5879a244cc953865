/*
 * Follows event counts from logging to the count service: events are counted, counts are grouped
 * into packages, and packages are uploaded and then dropped. The tests with a server compare the
 * rows it stored with what is left in the client, and use faults to show that a failed upload
 * loses nothing. The last two need no server and check the grouping and the age limit directly.
 */
#include "analytics/client/standard_events.h"
#include "analytics/verification/event_count_logger.h"
#include "analytics_fixture.h"

namespace tobrin::analytics {
namespace {

using namespace testing;
using enum service::Fault::Kind;

// Flattens the rows in the order they were stored, so a package with two counts gives two strings
// and the border between packages is not visible in the result.
std::vector<std::string> Counted(RunningService& server) {
  std::vector<std::string> counts;
  for (const Hashtable& row : server.service.Inspect("SELECT counts FROM analytics_counts ORDER BY rowid")) {
    for (const JsonValue& count : ParseJson(row["counts"].AsString())["eventCounts"].AsList()) {
      counts.push_back(fmt::format("{}={}", count["eventName"].AsString(), count["eventCount"].AsInt()));
    }
  }
  return counts;
}

TEST_F(AnalyticsTest, EachDaysCountsArriveOnceTheyArePackaged) {
  Start();
  // Waits for the upload to end as well as for the rest to fall idle, since counts still on their
  // way would make the checks below depend on timing.
  server.StepUntil([&] { return !analytics->Counter().Uploader().IsUploading() && Idle(); });
  // The first event went at once; the two after it were counted while it was on its way, and follow once it is in.
  analytics->LogEvent(GameEndedEvent{});
  server.StepUntil([&] { return !analytics->Counter().Uploader().IsUploading() && Idle(); });
  EXPECT_THAT(Counted(server), ElementsAre("newPlayer=1", "gameStarted=1", "clientDevice=1", "gameEnded=1"));
  EXPECT_TRUE(analytics->Counter().Packages().IsEmpty());
  EXPECT_TRUE(analytics->Counter().Counts().IsEmpty());
}

TEST_F(AnalyticsTest, ABusyCountCollectorKeepsThePackageForTheNextEvent) {
  // The request does get an answer here, so this covers a refusal told in the body and not a lost
  // connection.
  server.AddFault({.kind = Answer, .path = "/count/", .body = R"({"rc":-1000})"});
  Start();
  server.StepUntil([&] { return !analytics->Counter().Uploader().IsUploading() && Idle(); });
  EXPECT_FALSE(analytics->Counter().Packages().IsEmpty());
  EXPECT_FALSE(analytics->Counter().Counts().IsEmpty());  // counted, not packaged while a package waits
  server.ClearFaults();
  // The new event gives the waiting package another try, and the counts held behind it follow once
  // that package is in.
  analytics->LogEvent(GameEndedEvent{});
  server.StepUntil([&] { return !analytics->Counter().Uploader().IsUploading() && Idle(); });
  // Three of the counts were collected together while the package waited, so their order is left
  // open.
  EXPECT_THAT(Counted(server), UnorderedElementsAre("newPlayer=1", "gameStarted=1", "clientDevice=1", "gameEnded=1"));
  EXPECT_TRUE(analytics->Counter().Packages().IsEmpty());
}

TEST_F(AnalyticsTest, AStalledCountCollectorGivesUpAndTheCountsWait) {
  server.AddFault({.kind = Stall, .path = "/count/"});
  Start();
  analytics->Counter().Uploader().requestTimeout = std::chrono::milliseconds(300);
  analytics->LogEvent(GameEndedEvent{});  // the first package is on its way already, at the full time-out
  StepFrames(2);
  server.ClearFaults();  // lets the first answer come
  StepForReal([&] { return !analytics->Counter().Uploader().IsUploading(); });
  server.AddFault({.kind = Stall, .path = "/count/"});
  analytics->LogEvent(GameEndedEvent{});
  // Nothing answers this time, so the upload ends only when the 300 ms have run out, and the
  // package must still be there.
  StepForReal([&] { return !analytics->Counter().Uploader().IsUploading(); });
  EXPECT_FALSE(analytics->Counter().Packages().IsEmpty());
  server.ClearFaults();
  // The short time-out was for the stall only: a busy machine may take longer than that to answer.
  analytics->Counter().Uploader().requestTimeout = EventsUploader::kRequestTimeout;
  analytics->LogEvent(GameEndedEvent{});
  server.StepUntil([&] { return !analytics->Counter().Uploader().IsUploading() && Idle(); });
  EXPECT_TRUE(analytics->Counter().Packages().IsEmpty());
}

TEST(EventCounts, PackagesGroupByDayAndVersion) {
  Hashtable counts;
  counts.Set(EventStorageKeys{"h1", "levelStarted", 512, "1.40.2", "2026-03-01"}.ToKey(), 3);
  counts.Set(EventStorageKeys{"h2", "levelWon", 512, "1.40.2", "2026-03-02"}.ToKey(), 1);
  counts.Set(EventStorageKeys{"h1", "levelStarted", 513, "1.40.3", "2026-03-01"}.ToKey(), 2);
  counts.Set(EventStorageKeys{"h2", "levelWon", 512, "1.40.2", "2026-03-01"}.ToKey(), 4);
  const auto packages = CreatePackages({"user", "ANDROID"}, counts);
  // Four keys make three packages: the first and the last share day and version, so levelStarted=3
  // and levelWon=4 go together. The second key differs by its day and the third by its version
  // code 513. Packages stand in the order in which their first key was added.
  ASSERT_THAT(packages, SizeIs(3));
  EXPECT_EQ(packages[0].EventDate, "2026-03-01");
  EXPECT_THAT(packages[0].EventCounts, SizeIs(2));
  EXPECT_EQ(packages[1].EventDate, "2026-03-02");
  EXPECT_EQ(packages[2].VersionCode, 513);
  EXPECT_NE(packages[0].PackageId, packages[1].PackageId);
  EXPECT_EQ(EventStorageKeys::FromKey("h|levelStarted|512|1.40.2|2026-03-01"),
            (EventStorageKeys{"h", "levelStarted", 512, "1.40.2", "2026-03-01"}));
  // The third part has to be a number, and a key that breaks this gives no value instead of an
  // exception.
  EXPECT_EQ(EventStorageKeys::FromKey("h|levelStarted|x|1.40.2|2026-03-01"), std::nullopt);
}

TEST(EventCounts, ThirtyDaysAreKeptAndNoMore) {
  const CacheControl cache;
  const auto daysAgo = [](int days) { return DateTime::UtcNow().AddDays(-days).ToString("yyyy-MM-dd"); };
  // The limit is inclusive: 30 days old is kept and 31 is not. Text that is no date counts as
  // expired.
  EXPECT_FALSE(cache.IsExpired(daysAgo(30)));
  EXPECT_TRUE(cache.IsExpired(daysAgo(31)));
  EXPECT_TRUE(cache.IsExpired("not a day"));
}

}  // namespace
}  // namespace tobrin::analytics
