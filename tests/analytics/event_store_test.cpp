/*
 * Checks the queue of events on disk: each record is appended with a trailing comma, a new file
 * begins when the current one is full or locked, and the oldest file goes when there are too many.
 * Opening a folder also repairs what an interrupted write left behind. The comma after every
 * record is what the repair and the conversion to a JSON list rely on. The fixture stops the
 * clock, so files made in one test share the same instant.
 */
#include "analytics/events/events_store.h"
#include "base/files.h"
#include "base/routine_stack.h"
#include "fixtures/base/fixtures.h"

namespace tobrin::analytics {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

namespace fs = std::filesystem;

struct EventFiles : testing::Test {
  EventFiles() { WallClock::Set(DateTime(2027, 1, 4, 10, 0, 0, DateTimeKind::Utc)); }
  // Without this the stopped clock would carry over into later tests of the same process.
  ~EventFiles() override { WallClock::Reset(); }

  std::vector<std::string> Contents() const {
    std::vector<std::string> texts;
    // A second store reads the folder afresh, so the result is what reached the disk and not what
    // the test's own store remembers.
    const EventsStore store(folder.path);
    for (const auto& pool : store.Pools()) texts.push_back(pool->ReadText());
    return texts;
  }

  TemporaryFolder folder;
};

TEST_F(EventFiles, FilesOfOneClockTickGetNamesOfTheirOwn) {
  EventsStore store(folder.path);
  store.AddEvent(R"({"a":1})");
  store.LockNextReadableEventsPool();  // as an upload does, so the next record needs a new file
  store.AddEvent(R"({"b":2})");
  ASSERT_THAT(store.Pools(), SizeIs(2));
  EXPECT_EQ(store.Pools()[0]->Filename(), EventsStore::FileNameFor(DateTime::UtcNow()));
  EXPECT_NE(store.Pools()[0]->Filename(), store.Pools()[1]->Filename());
  // The second file must count as younger although the clock stood still, or the two could not be
  // put in order by age.
  EXPECT_LT(store.Pools()[0]->CreationTime(), store.Pools()[1]->CreationTime());
  EXPECT_THAT(Contents(), ElementsAre(R"({"a":1},)", R"({"b":2},)"));
}

TEST_F(EventFiles, AFileTakesRecordsUpToItsSizeAndTheOldestGoesPastTheCap) {
  EventsStore store(folder.path, 3);
  const std::string large(EventsPool::MAX_SIZE - 1, 'x');  // with its comma, exactly the limit
  store.AddEvent(large);
  store.AddEvent("1");  // still into the first file, which is now above the limit
  EXPECT_THAT(store.Pools(), SizeIs(1));
  store.AddEvent("2");
  // The size is checked before a record is added. The second file holds only "2," at this point,
  // so the large record still fits in and "3" is the one that opens a third file.
  store.AddEvent(std::string(EventsPool::MAX_SIZE, 'y'));
  store.AddEvent("3");
  ASSERT_THAT(store.Pools(), SizeIs(3));
  store.AddEvent(std::string(EventsPool::MAX_SIZE, 'z'));
  store.AddEvent("4");  // a fourth file, so the first leaves with its events
  ASSERT_THAT(store.Pools(), SizeIs(3));
  EXPECT_EQ(store.Pools()[0]->ReadText(), "2," + std::string(EventsPool::MAX_SIZE, 'y') + ",");
  EXPECT_EQ(store.Pools()[2]->ReadText(), "4,");
}

TEST_F(EventFiles, EmptyFilesAreDeletedAndTornOnesCutBackToTheirLastWholeRecord) {
  WriteFile(folder / "100.rawevents", "");
  // The comma in "x,y" lies inside a string and ends no record. The second record is cut off in
  // the middle and must go.
  WriteFile(folder / "200.rawevents", R"({"a":"x,y"},{"b":{"c":[1,2)");
  WriteFile(folder / "notes.txt", "not ours");
  EventsStore store(folder.path);
  ASSERT_THAT(store.Pools(), SizeIs(1));
  EXPECT_EQ(store.Pools()[0]->ReadText(), R"({"a":"x,y"},)");
  store.AddEvent(R"({"d":4})");
  EXPECT_EQ(EventsStore::ConvertToJsonList(store.Pools()[0]->ReadText()), R"([{"a":"x,y"},{"d":4}])");
  EXPECT_FALSE(fs::exists(folder / "100.rawevents"));
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
}

TEST(EventRecords, OnlyWholeRecordsCount) {
  // Each number is the length up to and including the comma after the last whole record. In the
  // third case the "}," inside the string ends at 8, but the record ends at 11. The fourth adds an
  // escaped quote, which must not close the string.
  const std::vector<std::pair<std::string, size_t>> cases{
      {"", 0},
      {"{},", 3},
      {R"({"a":"},"},)", 11},
      {R"({"a":"\"},"},{"b)", 13},
      {R"({"a":[{"b":1},{"c":2}]},{"d":)", 24},
      {"garbage", 0},
  };
  for (const auto& [text, whole] : cases) EXPECT_EQ(EventsStore::WholeRecordsLength(text), whole) << text;
  // The text is not parsed: the last comma goes and brackets are put around the rest.
  EXPECT_EQ(EventsStore::ConvertToJsonList("A,B,"), "[A,B]");
}

TEST_F(EventFiles, ReadingAFileTakesAFrameForEachKilobyteAndRepairsATornEnd) {
  // 2500 spaces, 8 characters of a whole record and 4 of a torn one make 2512, which is two full
  // kilobytes and a rest, hence three steps.
  WriteFile(folder / "300.rawevents", std::string(2500, ' ') + R"({"a":1},{"b")");
  const auto pool = std::make_shared<EventsPool>(folder / "300.rawevents");
  const auto read = std::make_shared<EventsReadResult>();
  RoutineStack stack;
  stack.Push(pool->ReadTextAsync(read));
  int steps = 0;
  while (stack.Step()) ++steps;
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(read->Data, std::string(2500, ' ') + R"({"a":1},)");
  EXPECT_EQ(pool->ReadText(), read->Data);
}

TEST(StorageFailures, AreToldApartFromOtherFailures) {
  EXPECT_TRUE(EventsStore::IsStorageException(std::make_exception_ptr(IoError("disk full"))));
  EXPECT_FALSE(EventsStore::IsStorageException(std::make_exception_ptr(KeyError("no such key"))));
  // A null pointer holds no exception and must not be rethrown to look at its type.
  EXPECT_FALSE(EventsStore::IsStorageException(nullptr));
}

}  // namespace
}  // namespace tobrin::analytics
