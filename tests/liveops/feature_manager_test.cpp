/*
 * Drives the feature manager through a test world with a fake cloud, content store, scheduler and
 * analytics. A typical test builds the world with its handlers, applies a list of schedule
 * records, activates or ends instances, and then reads the manager's answers, the stored state and
 * what the fakes recorded. Time is in seconds: the manager continues from the last server answer
 * on a fixed wall clock, while the stabilized time follows only on a fade to black. Preferences
 * outlive a world within one test, so a second world there stands for a restart of the game with
 * the same save.
 */
#include <gmock/gmock.h>

#include "core/json/json_serializer.h"
#include "feature_world.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/base/throws_with.h"
#include "fixtures/engine/frames.h"
#include "liveops/composition/feature_manager_system.h"
#include "liveops/data/meta_data_reader.h"
#include "playerdata/settings/settings_provider.h"

namespace tobrin::liveops {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
constexpr int kNow = FeatureWorld::kNow;

// Pins the wall clock, which is shared by the whole process, so that time passes only where a test
// advances it; the destructor gives the clock back so that no later test inherits it.
class FeatureManagerTest : public testing::Test {
 protected:
  FeatureManagerTest() { WallClock::Set(DateTime(2027, 1, 4, 10, 0, 0, DateTimeKind::Utc)); }
  ~FeatureManagerTest() override { WallClock::Reset(); }

  FreshPreferences freshPreferences;  // each test starts on a new device

  // The flag tells whether several instances of the type may run side by side. With false, one
  // running instance blocks every further activation, local ones included.
  std::shared_ptr<TestHandler> single = std::make_shared<TestHandler>("rush", false);
  std::shared_ptr<TestHandler> multi = std::make_shared<TestHandler>("offer", true);
};

TEST_F(FeatureManagerTest, TheStateKeepsWhatItCannotReadAndTrimsOnlyTheEndedIds) {
  FeatureWorld world({single});
  FeatureManagerPersistableState& state = world.State();
  // Stored data of a type with no handler here, naming a custom data class that cannot be found.
  // Its odd inner fields have to survive reading and writing unchanged.
  const std::string foreign = R"({"fhpsb":{"sv":3,"x":[1,2]},"cdt":"Gone.CustomData","afid":[]})";
  state.FeatureTypeDatas.Set("future", core::JsonSerializer::Decode<FeatureTypeData>(foreign));
  // Three more than the 50 that are written. The oldest go first, so old-0 to old-2 are dropped
  // and the written list begins with old-3.
  for (int i = 0; i < 53; ++i) state.DeactivatedFeatures.push_back("old-" + std::to_string(i));
  state.DeactivatedFeaturesPermanent = {"p-1", "p-2"};

  const Hashtable written =
      playerdata::WriteProvider(Instance::Of(world.game.store->GetSettings<FeatureManagerPersistableState>()));
  EXPECT_EQ(written["fid"]["future"].ToString(), ParseJson(foreign).ToString());
  EXPECT_EQ(written["df"].AsList().size(), 50u);
  EXPECT_EQ(written["df"].AsList()[0].AsString(), "old-3");
  EXPECT_EQ(written["dfp"].AsList().size(), 2u);
  // Registering the handler already created this type's data, so its class name is stored although
  // nothing was activated.
  EXPECT_EQ(written["fid"]["rush"]["cdt"].AsString(), StoredTypeName(TypeOf<Wins>()));

  const auto read = core::JsonSerializer::HashtableToObject<FeatureManagerPersistableState>(written);
  // The unknown class yields no object, yet the raw data behind it is kept: the last check writes
  // it out a second time and expects the same text.
  EXPECT_FALSE(read->Find("future")->GetFeatureTypeCustomData());
  EXPECT_TRUE(std::dynamic_pointer_cast<Wins>(read->Find("rush")->GetFeatureTypeCustomData()));
  EXPECT_EQ(WriteJson(playerdata::WriteProvider(Instance::Of(read))["fid"]["future"]), WriteJson(ParseJson(foreign)));
}

TEST_F(FeatureManagerTest, ANewStateIsEmpty) {
  const Hashtable written = playerdata::WriteProvider(Instance::Of(std::make_shared<FeatureManagerPersistableState>()));
  // Compares the whole text, so a renamed, added or reordered key shows up here before it can
  // change the format of saved games.
  EXPECT_EQ(WriteJson(written), R"({"sv":1,"fid":{},"df":[],"dfp":[],"st":0})");
}

TEST_F(FeatureManagerTest, ServerTimeRunsOnTheDeviceClockFromTheLastAnswer) {
  FeatureWorld world({single});
  EXPECT_EQ(world.manager->ServerTime(), kNow);
  WallClock::Advance(TimeSpan::FromSeconds(30));
  // The answer plus the 30 seconds that the device's clock has advanced since.
  EXPECT_EQ(world.manager->ServerTime(), kNow + 30);
  world.manager->ServerTimeUpdated(2'000'000'000);
  EXPECT_EQ(world.manager->ServerTime(), 2'000'000'000);
  EXPECT_EQ(FeatureManager::StabilizedTime::ServerTime(), kNow + 30);  // until the screen is next hidden
  // The fade copies the current server time into the stabilized one and also reaches each handler,
  // which counts it.
  world.manager->FadedToBlack();
  EXPECT_EQ(FeatureManager::StabilizedTime::ServerTime(), 2'000'000'000);
  EXPECT_EQ(single->fades, 1);

  // Setting the device's clock back moves no feature back; the next start continues from the stored time.
  WallClock::Advance(TimeSpan::FromDays(-3));
  EXPECT_GE(world.manager->ServerTime(), 2'000'000'000);
}

TEST_F(FeatureManagerTest, AvailabilityFollowsStartEndListDeactivationAssetsAndVersion) {
  FeatureWorld world({single, multi});
  // An unlisted record is still asked about below, but it is left out of the schedule that the
  // manager receives.
  struct Case {
    const char* name;
    FeaturePtr record;
    bool listed = true;
    AvailabilityState expected;
  };
  // After the end time come the maximum duration, the least time that must be left, and the meta
  // version. "Too little left" has 100 seconds where 200 are asked for, while "no end" asks for
  // 300 and passes because nothing closes it. The start is exclusive on both sides: a record that
  // starts exactly now is no longer upcoming and not yet available.
  const std::vector<Case> cases{
      {"starts in a second", Record("a", "offer", kNow + 1, kNow + 100), true, AvailabilityState::Upcoming},
      {"starts now", Record("b", "offer", kNow, kNow + 100), true, AvailabilityState::Unavailable},
      {"started", Record("c", "offer", kNow - 1, kNow + 100), true, AvailabilityState::Available},
      {"no end", Record("d", "offer", kNow - 1, 0, 0, 300), true, AvailabilityState::Available},
      {"too little left", Record("e", "offer", kNow - 10, kNow + 100, 0, 200), true, AvailabilityState::Unavailable},
      {"not listed", Record("f", "offer", kNow - 1, kNow + 100), false, AvailabilityState::Unavailable},
      {"too new", Record("g", "offer", kNow - 1, kNow + 100, 0, 0, 2), true, AvailabilityState::Unavailable},
      {"assets missing", Record("h", "offer", kNow - 1, kNow + 100), true, AvailabilityState::Unavailable},
  };
  // Apart from its id, "h" has the same record as the available "c", so the missing files alone
  // decide its case.
  world.content->missing = {"h"};
  FeatureList listed;
  for (const Case& c : cases) {
    if (c.listed) listed.push_back(c.record);
  }
  world.Apply(listed);
  for (const Case& c : cases) EXPECT_EQ(world.manager->GetAvailabilityForFeature(c.record), c.expected) << c.name;
  // A negative time left is the sign for a window that never closes, so callers must not take it
  // for one that is over.
  EXPECT_LT(world.manager->GetTimeLeftToFeatureActivationWindowClose(*cases[3].record), 0);
}

TEST_F(FeatureManagerTest, ACountdownNeverWrapsWhenTheClockIsBehindTheActivation) {
  FeatureWorld world({single});
  const InstancePtr local = world.manager->ActivateLocalFeature(single, 3600);
  ASSERT_TRUE(local);
  EXPECT_EQ(world.manager->GetTimeLeftToFeatureDurationEnd(*local), 3600);
  // The elapsed time becomes minus one, and 3600 less minus one gives 3601. Unsigned arithmetic
  // would turn it into a huge number and end the feature at once.
  world.manager->ServerTimeUpdated(kNow - 1);  // the server answers a second behind the stamp
  EXPECT_EQ(world.manager->GetTimeLeftToFeatureDurationEnd(*local), 3601);
  EXPECT_FALSE(world.manager->ShouldDeactivateFeature(*single));
  // The stabilized countdown has to be read after the fade; before it, the server's new answer
  // would not show there.
  world.manager->FadedToBlack();
  EXPECT_EQ(world.manager->GetStabilizedTimeLeftToFeatureDurationEnd(*single), 3601);
  // Exactly zero seconds are left now, which already counts as over.
  world.manager->ServerTimeUpdated(kNow + 3600);
  EXPECT_TRUE(world.manager->ShouldDeactivateFeature(*single));
}

TEST_F(FeatureManagerTest, ActivationNeedsServerTimeAndOneAvailableRecord) {
  {
    // The second argument leaves this world without a server time. The record's window is open,
    // yet neither a scheduled nor a local feature may start, since there is no time to stamp it
    // with.
    FeatureWorld world({single}, false);
    world.Apply({Record("r-1", "rush", kNow - 10, kNow + 1000)});
    EXPECT_FALSE(world.manager->CanActivateFeature(*single));
    EXPECT_FALSE(world.manager->CanActivateLocalFeature(*single));
  }
  FeatureWorld world({single});
  world.Apply({Record("r-1", "rush", kNow - 10, kNow + 1000), Record("r-2", "rush", kNow - 5, kNow + 1000)});
  EXPECT_THAT(world.manager->GetAllCloudAvailableFeatures(), IsEmpty());  // two at once: neither is offered

  // The first listed record has ended; the one that is available is activated.
  world.Apply({Record("r-1", "rush", kNow - 100, kNow - 10), Record("r-2", "rush", kNow - 5, kNow + 1000)});
  ASSERT_TRUE(world.manager->CanActivateFeature(*single));
  const InstancePtr activated = world.manager->ActivateFeature(single);
  ASSERT_TRUE(activated);
  EXPECT_EQ(activated->Id(), "r-2");
  EXPECT_EQ(activated->FeatureInstanceActivationData->ActivationServerTimeStamp, kNow);
  // The one running instance now fills the type's only place, for scheduled and local features
  // alike.
  EXPECT_FALSE(world.manager->CanActivateFeature(*single));
  EXPECT_FALSE(world.manager->ActivateLocalFeature(single, 60));
  // One event for the one start; the refused local attempt logs nothing.
  EXPECT_EQ(world.game.analytics.Logged<FeatureStartedEvent>().size(), 1u);
}

TEST_F(FeatureManagerTest, AnEndedIdGoesToThePermanentListOnlyWithoutEndAndWithALimit) {
  FeatureWorld world({multi});
  struct Case {
    int64_t end;
    int maxDuration;
    bool permanent;
  };
  // Two conditions have to meet for the permanent list: no positive end time and a positive
  // maximum duration. Zero, minus five and the named constant all count as no end; either
  // condition alone leaves the id in the ordinary list.
  const std::vector<Case> cases{{kNow + 100, 86400, false},
                                {FeatureData::kNoEndDate, 86400, true},
                                {FeatureData::kNoEndDate, 0, false},
                                {0, 86400, true},  // no end at all counts alike
                                {-5, 86400, true},
                                {0, 0, false}};
  FeatureList records;
  for (size_t i = 0; i < cases.size(); ++i) {
    records.push_back(Record("x-" + std::to_string(i), "offer", kNow - 10, cases[i].end, cases[i].maxDuration));
  }
  world.Apply(records);
  for (size_t i = 0; i < cases.size(); ++i) {
    const InstancePtr instance = world.manager->ActivateFeature(multi, records[i]);
    ASSERT_TRUE(instance) << i;
    // Ended before the next one starts, so each pass sees the effect of its own record on the
    // permanent list.
    world.manager->DeactivateFeature(*multi, instance);
    const auto& permanent = world.State().DeactivatedFeaturesPermanent;
    EXPECT_EQ(std::ranges::find(permanent, instance->Id()) != permanent.end(), cases[i].permanent) << i;
    EXPECT_FALSE(world.manager->ActivateFeature(multi, records[i])) << "ended ids never start again";
  }
  const InstancePtr local = world.manager->ActivateLocalFeature(multi, 3600);
  world.manager->DeactivateFeature(*multi, local);
  // Local instances have ids of their own, and ending one appends its id as the newest entry.
  EXPECT_EQ(world.State().DeactivatedFeatures.back(), local->Id());
}

TEST_F(FeatureManagerTest, RemindersComeOnlyWhileThereIsTimeAndAreAllCancelled) {
  FeatureWorld world({single});
  single->notifications = std::make_shared<FeatureNotificationSettings>();
  single->notifications->NotificationsEnabled = true;
  // Seconds before the end. With 7200 left, the reminder at 86400 would lie in the past and is not
  // scheduled; the other two are.
  single->notifications->NotificationTimes = {86400, 3600, 60};
  world.Apply({Record("r", "rush", kNow - 10, kNow + 7200)});
  const InstancePtr instance = world.manager->ActivateFeature(single);
  EXPECT_THAT(world.scheduler->scheduled, ElementsAre("r_expires_3600", "r_expires_60"));
  // Cancelling goes through all configured times, including the one that was never scheduled, so
  // it does not depend on how much time was left at activation.
  world.manager->DeactivateFeature(*single);
  EXPECT_THAT(world.scheduler->cancelled, ElementsAre("r_expires_86400", "r_expires_3600", "r_expires_60"));
}

TEST_F(FeatureManagerTest, OutdatedMetaDataIsUpgradedOrEndsItsInstance) {
  {
    // Stores three instances with meta version 1. The block ends this world, and the next one
    // loads what it left behind.
    FeatureWorld world({multi});
    world.Apply({Record("a", "offer", kNow - 10, kNow + 1000), Record("b", "offer", kNow - 10, kNow + 1000),
                 Record("c", "offer", kNow - 10, kNow + 1000)});
    for (const FeaturePtr& record : world.manager->GetAllCloudAvailableFeatures())
      world.manager->ActivateFeature(multi, record);
  }
  // Expects meta version 3, so every stored instance needs two upgrade steps, and the second of
  // them is refused.
  auto newer = std::make_shared<TestHandler>("offer", true, 3);
  newer->refuseUpgradeFrom = 2;  // a goes 1 → 2 and then cannot go on
  FeatureWorld world({newer});
  EXPECT_TRUE(world.manager->IsFeatureDeactivated("a"));
  EXPECT_TRUE(world.manager->IsFeatureDeactivated("b"));
  // One end event for each of the three: an instance that cannot be brought up to date is ended,
  // not kept in its old form.
  EXPECT_THAT(world.game.analytics.Logged<FeatureEndedEvent>().size(), 3u);
}

TEST_F(FeatureManagerTest, AScheduleSortsUpdatesAndReportsWhatDisappeared) {
  FeatureWorld world({multi});
  // Listed out of order on purpose: the manager sorts by start time, 300, 200 and 100 seconds ago.
  world.Apply({Record("late", "offer", kNow - 100, kNow + 1000), Record("early", "offer", kNow - 300, kNow + 1000),
               Record("mid", "offer", kNow - 200, kNow + 1000)});
  std::vector<std::string> order;
  for (const FeaturePtr& data : world.manager->GetAllCloudAvailableFeatures()) order.push_back(data->Id);
  EXPECT_THAT(order, ElementsAre("early", "mid", "late"));

  const InstancePtr early = world.manager->ActivateFeature(multi, world.manager->GetFeature(*multi, "early"));
  const InstancePtr mid = world.manager->ActivateFeature(multi, world.manager->GetFeature(*multi, "mid"));
  const InstancePtr local = world.manager->ActivateLocalFeature(multi, 600);
  // Marks the meta data that the running instance holds, so that the checks below can tell it from
  // the schedule's.
  early->FeatureData()->MetaData = Hashtable{{"title", "Old"}};

  // "early" is now unsupported, with a meta data of another version, and "mid" is gone.
  auto newerEarly = Record("early", "offer", kNow - 300, kNow + 5000, 0, 0, 2);
  newerEarly->MetaData = Hashtable{{"title", "New"}};
  // The fourth list takes the records that this build does not support. Such a record still
  // extends the end of a running instance, but its meta data, in the form of version 2, must not
  // replace data that the handler reads as version 1.
  world.Apply({}, {}, {}, {newerEarly});
  EXPECT_EQ(early->FeatureData()->EndUnixTime, kNow + 5000);
  EXPECT_EQ((*early->FeatureData()->MetaData)["title"].AsString(), "Old");
  EXPECT_EQ(early->FeatureData()->MetaVersion, 1);
  // The handler hears only of instances it was running. "Late" was never activated, so its
  // disappearance shows in the analytics alone.
  EXPECT_THAT(multi->removed, ElementsAre("mid"));  // the local one is never reported
  // One for each id when it first came; the changed record for "early" is an update, not a new
  // arrival.
  EXPECT_EQ(world.game.analytics.Logged<FeatureReceivedEvent>().size(), 3u);
  EXPECT_EQ(world.game.analytics.Logged<FeatureDisappearedEvent>().size(), 2u);  // "late" and "mid"

  // Back at version 1, the same as the instance's, so this time the meta data is taken over as
  // well.
  auto sameVersion = Record("early", "offer", kNow - 300, kNow + 5000);
  sameVersion->MetaData = Hashtable{{"title", "New"}};
  world.Apply({sameVersion});
  EXPECT_EQ(world.manager->GetFeatureInstanceMetaData<Banner>(*early->FeatureData())->title, "New");
  (void)local;
}

// A handler's meta data with numbers, which a text or a list cannot stand for.
struct Prize : FeatureMetaData {
  // Ties the JSON keys to the fields; reading checks each value against the field's type.
  static void Describe(TypeBuilder<Prize>& type) {
    type.Base<FeatureMetaData>().Json("coins", &Prize::coins).Json("tiers", &Prize::tiers);
  }
  int coins = 0;
  std::vector<int> tiers;
};

// The schedule is the service's: meta data that its handler cannot read reads as none, with a warning that names the
// feature, and the game goes on.
TEST_F(FeatureManagerTest, MetaDataThatDoesNotFitItsTypeReadsAsNone) {
  FeatureWorld world({multi});
  // Three ways not to fit: a list for a number, a map for a number, and a null among the numbers
  // of a list.
  const std::vector<std::string> unreadable{R"({"coins": [1]})", R"({"coins": {"a": 1}})", R"({"tiers": [2, null]})"};
  for (size_t index = 0; index < unreadable.size(); ++index) {
    // Created anew for each record, so the check below demands exactly one warning, and that for
    // this record's id.
    const CapturedDiagnostics diagnostics;
    const std::string id = "o-" + std::to_string(index);
    const auto record = Record(id, "offer", kNow - 10, kNow + 1000);
    record->MetaData = ParseJson(unreadable[index]).AsMap();
    world.Apply({record});
    const InstancePtr instance = world.manager->ActivateFeature(multi, world.manager->GetFeature(*multi, id));
    ASSERT_TRUE(instance) << unreadable[index];
    EXPECT_FALSE(world.manager->GetFeatureInstanceMetaData<Prize>(*instance->FeatureData())) << unreadable[index];
    EXPECT_THAT(diagnostics.Messages(Severity::Warning),
                ElementsAre(testing::HasSubstr("The meta data of the feature " + id + " is not a")))
        << unreadable[index];
  }
  const auto readable = Record("p", "offer", kNow - 10, kNow + 1000);
  readable->MetaData = ParseJson(R"({"coins": 250, "tiers": [1, 3]})").AsMap();
  // Reads without the manager, as the counterpart: well-formed data of the same type does arrive.
  const auto prize = ReadMetaData(*readable, TypeOf<Prize>()).As<Prize>();
  ASSERT_TRUE(prize);
  EXPECT_EQ(prize->coins, 250);
  EXPECT_THAT(prize->tiers, ElementsAre(1, 3));
}

TEST_F(FeatureManagerTest, ContentIsFetchedForEveryRunningInstanceAlsoWhenItIsHidden) {
  FeatureWorld world({multi});
  world.Apply({Record("a", "offer", kNow - 10, kNow + 1000)});
  world.manager->ActivateFeature(multi, world.manager->GetFeature(*multi, "a"));
  world.content->missing = {"a"};
  // Forgets the fetch made by the first schedule, so that the next check can be met only by the
  // second one.
  world.content->fetched.clear();
  world.Apply({Record("b", "offer", kNow - 10, kNow + 1000)});  // "a" runs on, outside the list, and lost a file
  EXPECT_TRUE(world.content->fetched.contains("a"));
  EXPECT_TRUE(world.content->cached.contains("a"));
  EXPECT_TRUE(world.content->kept["offer"].contains("a"));
  // Hidden, not ended: the filtered list leaves out an instance while its files are missing.
  EXPECT_THAT(world.manager->GetActivatedFeatures(*multi), IsEmpty());
  world.content->missing.clear();
  // The files are looked up at each call, so the instance returns without a new schedule.
  EXPECT_EQ(world.manager->GetActivatedFeatures(*multi).size(), 1u);
}

TEST_F(FeatureManagerTest, TheDummyHandlerTakesEveryDummyOnceAndEndsItWhenTheScheduleDropsIt) {
  FeatureWorld world;
  // The world is built without handlers of its own, and the record's meta version is 0 because
  // that is the dummy handler's version, as the last check shows.
  world.Apply({Record("d-1", "dummy", kNow - 10, kNow + 1000, 0, 0, 0)});
  // The same schedule again must not start a second instance, though the type is handled
  // automatically each time.
  world.Apply({Record("d-1", "dummy", kNow - 10, kNow + 1000, 0, 0, 0)});
  ASSERT_EQ(world.manager->GetAllActivatedFeatures().size(), 1u);
  EXPECT_EQ(world.manager->GetCommaSeperatedListOfActiveFeatureTypes(), "dummy");
  // Once its record is gone, the running dummy is ended and its id is remembered like any other.
  world.Apply({});
  EXPECT_THAT(world.manager->GetAllActivatedFeatures(), IsEmpty());
  EXPECT_THAT(world.State().DeactivatedFeatures, ElementsAre("d-1"));
  EXPECT_EQ(FeatureManagerCommandHandler::ListMetaDataVersions(), "dummy: 0\n");
}

TEST_F(FeatureManagerTest, AnUpdateOnDemandRunsOnceAtATimeAndPassesTheErrorOn) {
  FeatureWorld world;
  // Holds the answer back, so that the second call arrives while the first is still under way.
  world.cloud->stalled = true;
  std::vector<std::optional<std::string>> answers;
  world.manager->UpdateFeatureLists([&](std::optional<std::string> error) { answers.push_back(error); });
  // Joins no queue: this callback is dropped, and "second" would show up among the answers if it
  // were ever called.
  world.manager->UpdateFeatureLists([&](std::optional<std::string>) { answers.push_back("second"); });
  // Set before the answer is released, so the request already in flight ends with this error.
  world.cloud->error = "Failed to get upcoming features: down";
  world.cloud->stalled = false;
  StepUntil([&] { return !world.manager->IsUpdatingFeatureList(); });
  EXPECT_EQ(world.cloud->requests, 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], "Failed to get upcoming features: down");
}

TEST_F(FeatureManagerTest, RegistrationHappensOnceAndCleansStoredDataOfTheWrongClass) {
  {
    FeatureWorld world({single});
    world.Apply({Record("r", "rush", kNow - 10, kNow + 1000)});
    world.manager->ActivateFeature(single);
    // Leaves a stored class name that leads nowhere. The live object is removed as well, so the
    // saved data no longer has a valid one behind it.
    world.State().Find("rush")->SetCustomDataTypeName("Gone.Wins");
    world.State().Find("rush")->SetLive(nullptr);
  }
  FeatureWorld world({single});
  // Registration throws out the type's instances along with the unusable data, then puts a fresh
  // object of the right class in place and reports the repair once.
  EXPECT_THAT(*world.manager->GetActivatedFeaturesUnfiltered(*single), IsEmpty());
  EXPECT_TRUE(std::dynamic_pointer_cast<Wins>(world.manager->GetFeatureTypeCustomData(*single)));
  EXPECT_EQ(world.game.analytics.Logged<ErrorReportingFixedIncompatibleFeatureDataTypes>().size(), 1u);
  // Handlers are already registered by the world, so even an empty second list is refused.
  EXPECT_THROW(world.manager->RegisterFeatureHandlers({}), InvalidOperationError);
}

}  // namespace
}  // namespace tobrin::liveops
