/*
 * Checks which entries a synchronization runs, in which order their data is delivered, and when it
 * is dropped. Entries write to one shared trace, so a single string shows the starts and the
 * deliveries in sequence. Synchronize only collects data, and Deliver hands it out later.
 */
#include "boot/fibers/fiber.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/engine/frames.h"

namespace tobrin::cloud {
namespace {

using enum AuthenticationMode;
using enum SynchronizationFrequency;

// Writes its name down as it starts, and again in brackets when its data is delivered.
struct Entry : CloudSynchronizable<std::string> {
  AuthenticationMode GetAuthenticationMode() const override { return mode; }
  SynchronizationFrequency GetSynchronizationFrequency() const override { return frequency; }

  Routine Synchronize(EnumeratorResult<std::optional<std::string>> result) override {
    *trace += name;
    // The pause between start and result lets a test end the run or change the user while data is
    // on its way.
    co_yield kNextFrame;
    // Without data the result stays unset, and nothing is delivered for the entry.
    if (hasData) result.Set("[" + name + "]");
  }

  void OnNewData(const std::string& data) override {
    *trace += data;
    if (onDelivery) onDelivery();
  }

  std::string name;
  AuthenticationMode mode = None;
  SynchronizationFrequency frequency = NewSession;
  std::string* trace = nullptr;
  bool hasData = true;
  std::function<void()> onDelivery;
};

struct Synchronizer : testing::Test {
  Entry& Add(std::string name, AuthenticationMode mode, SynchronizationFrequency frequency = NewSession,
             int priority = 0) {
    const auto entry = std::make_shared<Entry>();
    std::tie(entry->name, entry->mode, entry->frequency, entry->trace) = std::tuple(name, mode, frequency, &trace);
    synchronizer.RegisterCloudSynchronizable(entry, priority);
    return *entry;
  }

  // Declared before the fake cloud and so destroyed after it, because the entries hold a pointer
  // to it.
  std::string trace;
  FakeCloud fake;
  CloudSynchronizer& synchronizer = fake.synchronizer;
};

TEST_F(Synchronizer, RunsWhatIsDueByPriorityAndDeliversLaterInOrder) {
  Add("a", Device);
  Add("b", User, Resume);
  Add("c", None, Resume).hasData = false;
  Add("d", Device, Resume, 10);
  // The new session runs d first for its priority, then a and c; b needs a user and there is none.
  // The second run is no new session, so a is left out and "dc" follows.
  RunToEnd(synchronizer.Synchronize({}, true));
  RunToEnd(synchronizer.Synchronize({}, false));
  EXPECT_EQ(trace, "dacdc");
  synchronizer.Deliver();
  // The first delivery hands out everything, one item for each run that brought data, so the
  // second adds nothing.
  synchronizer.Deliver();
  EXPECT_EQ(trace, "dacdc[d][a][d]");
}

TEST_F(Synchronizer, RefusesASecondRunUntilTheFirstIsOverInAnyWay) {
  Add("a", None);
  Fiber first(synchronizer.Synchronize({}, true));
  const EnumeratorResult<bool> tookPlace;
  RunToEnd(synchronizer.Synchronize(tookPlace, true));
  EXPECT_FALSE(tookPlace.Value());
  first.Terminate();
  RunToEnd(synchronizer.Synchronize(tookPlace, true));
  EXPECT_TRUE(tookPlace.Value());
  // One a is from the run that was ended and one from the last run. The refused run started no
  // entry.
  EXPECT_EQ(trace, "aa");
}

TEST_F(Synchronizer, AnEntryThatThrowsHoldsUpNeitherOthersNorLaterDeliveries) {
  const CapturedDiagnostics diagnostics;
  Add("a", None).onDelivery = [] { throw FormatError("does not fit"); };
  Add("b", None);
  fake.SynchronizeAndDeliver();
  // The data of a was taken off the list although its handler threw, so it is not delivered again
  // and there is just one warning.
  synchronizer.Deliver();
  EXPECT_EQ(trace, "ab[a][b]");
  EXPECT_EQ(diagnostics.Messages(Severity::Warning).size(), 1);
}

TEST_F(Synchronizer, AChangeOfUserDropsTheirDataWhetherOnItsWayOrBeingDelivered) {
  fake.hasUser = true;
  Entry& first = Add("d", Device);
  Add("u", User);
  const Fiber run(synchronizer.Synchronize({}, true));
  synchronizer.DiscardUserData();
  StepUntil([&] { return run.IsTerminated(); });
  synchronizer.Deliver();
  EXPECT_EQ(std::exchange(trace, ""), "du[d]");

  // The delivery of d now drops the user's data while that of u is still waiting its turn in the
  // same round.
  first.onDelivery = [&] { synchronizer.DiscardUserData(); };
  fake.SynchronizeAndDeliver();
  EXPECT_EQ(trace, "du[d]");
}

}  // namespace
}  // namespace tobrin::cloud
