/*
 * Runs MapPopupManager on a fiber with scripted popups and compares the log they write with the
 * expected order. A test adds popup objects with their configuration entries, may raise a new
 * session, and runs the manager; it asks the objects for popups, then shows these around the walk
 * of the map's progress. Popups, silent actions, questions and the walk all write to one shared
 * log, so their order in it is the order of the run. The manager exists once per process, so the
 * fixtures reset it after each test.
 */
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "base/json.h"
#include "boot/fibers/fiber.h"
#include "core/json/json_serializer.h"
#include "fixtures/base/throws_with.h"
#include "map/popups/map_popup_manager.h"
#include "map/types.h"
#include "platform/configuration/configuration_update_controller.h"

namespace tobrin::map {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using Log = std::shared_ptr<std::vector<std::string>>;

// Holds no pending sessions. What the tests use is the NewSessionStarted event that it inherits,
// which PopupRun::NewSession raises.
struct FakeSessions final : IGameSessionManager {
  bool HasPendingSessionForRecipient(const void*) const override { return false; }
  void ConsumeSessionForRecipient(const void*) override {}
};

// Records the walk, and hands out the configuration that the test sets.
struct Provider final : IPopupManagerProvider {
  // The record is taken by value into an object of the provider's own, so changing the test's
  // configuration later does not reach a run that has begun. The type is written map::PopupConfig
  // because the method of that name hides it inside this struct.
  Provider(Log log, map::PopupConfig record)
      : log(std::move(log)), config(std::make_shared<map::PopupConfig>(std::move(record))) {}
  Routine AnimateProgress() override { return Walk(log); }
  std::shared_ptr<const map::PopupConfig> PopupConfig() const override { return config; }
  // Static and given the log by value: the coroutine keeps its own share of the log and does not
  // depend on the provider. The yield makes the walk last past its first step, so a manager that
  // failed to wait for it would log things out of order.
  static Routine Walk(Log log) {
    co_yield kNextFrame;
    log->push_back("walk");
  }
  Log log;
  std::shared_ptr<map::PopupConfig> config;
};

// A feature that wants to show `popups` popups, named after it, and to do `silent` things quietly.
class Scripted : public views::IMapPopup {
 public:
  Scripted(Log log, std::string name, int popups, int silent = 0)
      : log(std::move(log)), name(std::move(name)), popups(popups), silent(silent) {}
  // Logs the question before adding anything, so being asked shows even when nothing is shown.
  // With the name Alpha and two popups the log later gets Alpha1 and Alpha2; a silent action logs
  // "quiet Alpha" without a number.
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& flow) override {
    log->push_back("ask " + name + " " + std::to_string(unlockedLevelIndex));
    // The action captures copies of the log and the name and not this object, so it can run after
    // this call has returned.
    for (int i = 0; i < silent; ++i)
      flow.AddSilentAction([log = log, name = name] { log->push_back("quiet " + name); });
    for (int i = 0; i < popups; ++i) flow.AddPopup(Show(log, name + std::to_string(i + 1)));
  }
  // Waits a frame before it logs, so a popup that is started and then stopped in the same step
  // leaves no line.
  static Routine Show(Log log, std::string popup) {
    co_yield kNextFrame;
    log->push_back(popup);
  }
  Log log;
  std::string name;
  int popups;
  int silent;
};
// The manager accepts one object per class, so tests that need several popups at once need several
// classes, even though these add nothing to Scripted.
struct Alpha final : Scripted {
  using Scripted::Scripted;
};
struct Beta final : Scripted {
  using Scripted::Scripted;
};
struct Gamma final : Scripted {
  using Scripted::Scripted;
};
struct Delta final : Scripted {
  using Scripted::Scripted;
};

// The defaults describe a plain entry: enabled, not urgent, priority 0, blocking nothing. Tests
// that go through PopupRun::Add pass an empty name, which Add fills in.
PopupConfigData Entry(std::string name, PopupLocation location, PopupType type = PopupType::Normal, bool urgent = false,
                      int priority = 0, bool enabled = true) {
  return {.PopupClassName = std::move(name),
          .Enabled = enabled,
          .IsUrgent = urgent,
          .Priority = priority,
          .PopupLocation = location,
          .PopupType = type};
}

// What "ask" lines a run added are left out: the tests look at what was shown.
std::vector<std::string> Shown(const std::vector<std::string>& log) {
  std::vector<std::string> shown;
  for (const std::string& line : log) {
    if (!line.starts_with("ask ")) shown.push_back(line);
  }
  return shown;
}

// Keeps one manager, one log and one configuration per test, with a fiber that the test steps
// itself. The sessions are declared before the manager that is created from them, so they outlive
// the fixture's hold on it.
struct PopupRun : testing::Test {
  // Without the reset the next test's CreateInstance would throw, as there may be only one
  // instance.
  ~PopupRun() override { MapPopupManager::ResetInstance(); }

  FakeSessions sessions;
  std::shared_ptr<MapPopupManager> manager = MapPopupManager::CreateInstance(sessions);
  Log log = std::make_shared<std::vector<std::string>>();
  PopupConfig config{.MaxPopupSequence = 10};
  boot::Fiber fiber{boot::FiberBucket::Manual};

  // Makes a T just to read its class name, then uses that name for the entry and for the log
  // lines, so the entry matches its object and the expected lines can be written from the type.
  // The order of the Add calls is the order of registration, which decides between equal entries.
  template <class T>
  void Add(int popups, PopupConfigData entry, int silent = 0) {
    entry.PopupClassName = PopupClassName(T(log, "", 0));
    config.PopupConfigDatas.push_back(entry);
    manager->RegisterPopupObject(std::make_shared<T>(log, entry.PopupClassName, popups, silent));
  }
  // Builds a provider from the configuration as it stands at this call and steps the run to its
  // end. An index of -1 stands for no progress and leaves the walk out; 0 is a real level and
  // walks. The result is returned by reference, not as a copy.
  const PopupResult& Run(bool willShowLevelStartView, int levelUnlockedIndex) {
    fiber.Start(manager->Run(std::make_shared<Provider>(log, config), willShowLevelStartView, levelUnlockedIndex));
    fiber.StepUntilTerminated();
    EXPECT_FALSE(manager->IsPopupFlowRunning());
    return *manager->popupResult();
  }
  // Marks the next run as a session's start. The mark is used up by that run, so a test that wants
  // it has to call this before Run.
  void NewSession() { sessions.NewSessionStarted.Raise(); }
};

TEST_F(PopupRun, OutsideANewSessionSessionStartObjectsAreNotEvenAsked) {
  Add<Alpha>(1, Entry("", PopupLocation::SessionStart));
  // An urgent BlockFlow popup would cancel the start view if it were shown, so the true at the end
  // also shows that it had no effect.
  Add<Beta>(2, Entry("", PopupLocation::SessionStart, PopupType::BlockFlow, true));
  const PopupResult& result = Run(false, 4);
  EXPECT_THAT(*log, ElementsAre("walk"));
  EXPECT_EQ(result.numPopupsShowed, 0);
  EXPECT_FALSE(result.AnyPopupsShowed());
  EXPECT_TRUE(result.shouldShowLevelStartView());
}

TEST_F(PopupRun, ANewSessionAsksEveryoneRunsTheLocationsInOrderAndIsConsumed) {
  Add<Alpha>(1, Entry("", PopupLocation::PostProgress));
  Add<Beta>(1, Entry("", PopupLocation::SessionStart));
  Add<Gamma>(1, Entry("", PopupLocation::PreProgress));
  Add<Delta>(1, Entry("", PopupLocation::Custom));
  NewSession();
  const PopupResult& result = Run(false, 7);
  // The questions follow the order of registration, the popups that of the locations:
  // SessionStart, PreProgress, the walk, PostProgress. Delta at Custom is asked but not shown,
  // hence three popups from four objects.
  EXPECT_THAT(*log, ElementsAre("ask Alpha 7", "ask Beta 7", "ask Gamma 7", "ask Delta 7", "Beta1", "Gamma1", "walk",
                                "Alpha1"));
  EXPECT_EQ(result.numPopupsShowed, 3);
  EXPECT_FALSE(manager->IsNewSession());

  log->clear();
  Run(false, -1);  // no progress, no walk; and the session start is over
  EXPECT_THAT(*log, ElementsAre("ask Alpha -1", "ask Gamma -1", "ask Delta -1", "Gamma1", "Alpha1"));
}

// Alpha and Gamma differ from Beta and Delta only in urgency, one pair on each side of the walk.
// The walk itself takes place all the same.
TEST_F(PopupRun, BeforeALevelStartViewOnlyUrgentFlowsAreShown) {
  Add<Alpha>(1, Entry("", PopupLocation::PreProgress));
  Add<Beta>(1, Entry("", PopupLocation::PreProgress, PopupType::Normal, true));
  Add<Gamma>(1, Entry("", PopupLocation::PostProgress));
  Add<Delta>(1, Entry("", PopupLocation::PostProgress, PopupType::Normal, true));
  // The comma operator finishes the run before the log is read; as two separate arguments their
  // order would be open. Other tests here use the same form.
  EXPECT_THAT(Shown(*(Run(true, 2), log)), ElementsAre("Beta1", "walk", "Delta1"));
}

// Each row: the blocking type of the one popup shown at a location, and what the run then shows.
struct Blocking {
  PopupLocation at;
  PopupType type;
  std::vector<std::string> shown;
  bool startView;
};

class BlockingTypes : public PopupRun, public testing::WithParamInterface<Blocking> {};

// Alpha's priority of 10 would put it before Beta with 5 at the same location, so Beta coming
// first shows that the blocking type outweighs priority. Gamma and Delta stand on either side of
// the walk to show how far a block reaches.
TEST_P(BlockingTypes, StopWhatTheyBlockAndNothingElse) {
  const Blocking& row = GetParam();
  Add<Alpha>(1, Entry("", row.at, row.type, false, 10));
  Add<Beta>(1, Entry("", row.at, PopupType::Normal, false, 5));
  Add<Gamma>(1, Entry("", PopupLocation::PreProgress, PopupType::Normal, false, 0));
  Add<Delta>(1, Entry("", PopupLocation::PostProgress));
  NewSession();
  const PopupResult& result = Run(false, 3);
  EXPECT_EQ(Shown(*log), row.shown);
  EXPECT_EQ(result.shouldShowLevelStartView(), row.startView);
}

// The rows tell the two strong types apart: after BlockOtherPopups at the session's start the walk
// still comes, while BlockFlow before the walk stops that too. A start view survives only the
// Normal row, though BlockStartView lets all popups through.
INSTANTIATE_TEST_SUITE_P(
    MapPopupManager, BlockingTypes,
    testing::Values(
        // Normal and BlockStartView block no popups; BlockOtherPopups sorts last, so Beta still goes first.
        Blocking{PopupLocation::SessionStart, PopupType::Normal, {"Alpha1", "Beta1", "Gamma1", "walk", "Delta1"}, true},
        Blocking{PopupLocation::SessionStart,
                 PopupType::BlockStartView,
                 {"Alpha1", "Beta1", "Gamma1", "walk", "Delta1"},
                 false},
        Blocking{PopupLocation::SessionStart, PopupType::BlockOtherPopups, {"Beta1", "Alpha1", "walk"}, false},
        Blocking{PopupLocation::PreProgress, PopupType::BlockFlow, {"Beta1", "Gamma1", "Alpha1"}, false},
        Blocking{PopupLocation::PostProgress,
                 PopupType::BlockOtherPopups,
                 {"Gamma1", "walk", "Beta1", "Delta1", "Alpha1"},
                 false}));

// Silent actions go ahead of the popups of their own flow, not of the whole run: "quiet Alpha"
// comes after Beta1. With only Beta1 counted and the flow unbroken, the walk still takes place.
TEST_F(PopupRun, SilentActionsRunFirstAndNeverCountOrBlock) {
  Add<Alpha>(0, Entry("", PopupLocation::PreProgress, PopupType::BlockFlow, false, 9), 2);
  Add<Beta>(1, Entry("", PopupLocation::PreProgress), 1);
  const PopupResult& result = Run(false, 1);
  // The blocking flow sorts last, and having shown no popup it blocks nothing.
  EXPECT_THAT(Shown(*log), ElementsAre("quiet Beta", "Beta1", "quiet Alpha", "quiet Alpha", "walk"));
  EXPECT_EQ(result.numPopupsShowed, 1);
  EXPECT_FALSE(result.flowBroken);
}

TEST_F(PopupRun, ADisabledEntrySilencesItsFlowWhollyAndEqualEntriesKeepTheirOrder) {
  Add<Alpha>(1, Entry("", PopupLocation::PostProgress, PopupType::Normal, false, 1), 1);
  // Beta would lead with priority 3 and block what follows, yet being disabled it loses even its
  // silent action. The other three share priority 1 and appear as registered, so the sort has to
  // be stable.
  Add<Beta>(1, Entry("", PopupLocation::PostProgress, PopupType::BlockFlow, false, 3, false), 1);
  Add<Gamma>(1, Entry("", PopupLocation::PostProgress, PopupType::Normal, false, 1));
  Add<Delta>(1, Entry("", PopupLocation::PostProgress, PopupType::Normal, false, 1));
  EXPECT_THAT(Shown(*(Run(false, -1), log)), ElementsAre("quiet Alpha", "Alpha1", "Gamma1", "Delta1"));
}

// Delta is urgent with priority 0 and goes before Beta with 7; Beta's 7 goes before Alpha's 1.
// Gamma is urgent with 100 and would lead, but its blocking type puts it behind all of them.
TEST_F(PopupRun, UrgencyThenPriorityOrderTheFlowsWithTheBlockingOnesLast) {
  Add<Alpha>(1, Entry("", PopupLocation::PostProgress, PopupType::BlockStartView, false, 1));
  Add<Beta>(1, Entry("", PopupLocation::PostProgress, PopupType::Normal, false, 7));
  Add<Gamma>(1, Entry("", PopupLocation::PostProgress, PopupType::BlockFlow, true, 100));
  Add<Delta>(1, Entry("", PopupLocation::PostProgress, PopupType::Normal, true, 0));
  EXPECT_THAT(Shown(*(Run(false, -1), log)), ElementsAre("Delta1", "Beta1", "Alpha1", "Gamma1"));
}

// Of three places the urgent Alpha takes two. Beta has two popups for the one place left and loses
// its first, so Beta2 is shown and not Beta1; Gamma finds no place.
TEST_F(PopupRun, TheSessionStartBudgetTrimsTheFirstPopupsOfTheLastAdmittedFlow) {
  config.MaxPopupSequence = 3;
  Add<Alpha>(2, Entry("", PopupLocation::SessionStart, PopupType::Normal, true));
  Add<Beta>(2, Entry("", PopupLocation::SessionStart));
  Add<Gamma>(1, Entry("", PopupLocation::SessionStart));
  NewSession();
  const PopupResult& result = Run(false, -1);
  EXPECT_THAT(Shown(*log), ElementsAre("Alpha1", "Alpha2", "Beta2"));
  EXPECT_EQ(result.numPopupsShowed, 3);
}

// Five popups appear under a limit of three: Alpha's are urgent, and Gamma's belong to a later
// location, where the limit does not trim them. Beta is neither and is dropped.
TEST_F(PopupRun, PopupsStillToComeInTheRunUseUpTheBudgetButNeverStopUrgentOnes) {
  config.MaxPopupSequence = 3;
  Add<Alpha>(3, Entry("", PopupLocation::SessionStart, PopupType::Normal, true));
  Add<Beta>(1, Entry("", PopupLocation::SessionStart));
  Add<Gamma>(2, Entry("", PopupLocation::PreProgress));
  Add<Delta>(1, Entry("", PopupLocation::PostProgress, PopupType::Normal, false, 0, false));  // counted all the same
  NewSession();
  EXPECT_THAT(Shown(*(Run(false, -1), log)), ElementsAre("Alpha1", "Alpha2", "Alpha3", "Gamma1", "Gamma2"));
}

// Shown at the start, Alpha would block the urgent Beta that comes after the walk, so Alpha is the
// one left out. Index 0 counts as progress, which is why the walk is in the log.
TEST_F(PopupRun, ABlockingSessionStartFlowWaitsForNoUrgentFlowLaterInTheRun) {
  Add<Alpha>(1, Entry("", PopupLocation::SessionStart, PopupType::BlockOtherPopups));
  Add<Beta>(1, Entry("", PopupLocation::PostProgress, PopupType::Normal, true));
  NewSession();
  EXPECT_THAT(Shown(*(Run(false, 0), log)), ElementsAre("walk", "Beta1"));
}

TEST_F(PopupRun, AStoppedRunIsNoLongerRunningAndKeepsWhatItShowed) {
  Add<Alpha>(2, Entry("", PopupLocation::PreProgress));
  // Started by hand because Run would step to the end. The first step brings Alpha's first popup
  // to its yield, the second lets it log.
  fiber.Start(manager->Run(std::make_shared<Provider>(log, config), false, 5));
  fiber.Step();
  EXPECT_TRUE(manager->IsPopupFlowRunning());
  fiber.Step();  // the first popup has been shown, the second waits
  EXPECT_THAT(Shown(*log), ElementsAre("Alpha1"));
  // The run's code goes no further after this, so the running mark and the provider have to be
  // cleared while its coroutine is being destroyed.
  fiber.Terminate();
  EXPECT_FALSE(manager->IsPopupFlowRunning());
  EXPECT_EQ(manager->popupResult()->numPopupsShowed, 1);
  EXPECT_EQ(manager->popupManagerProvider(), nullptr);

  log->clear();
  Run(false, -1);  // the next run starts afresh
  EXPECT_THAT(Shown(*log), ElementsAre("Alpha1", "Alpha2"));
  EXPECT_EQ(manager->popupResult()->numPopupsShowed, 2);
}

TEST_F(PopupRun, APopupClassWithoutAnEntryFailsTheRunAndClearsTheRunningMark) {
  Add<Alpha>(1, Entry("", PopupLocation::PostProgress));
  // Registered past Add, so the object has no entry in the configuration. The error appears only
  // when the run is stepped, not at registration.
  manager->RegisterPopupObject(std::make_shared<Beta>(log, "Beta", 1));
  fiber.Start(manager->Run(std::make_shared<Provider>(log, config), false, -1));
  EXPECT_THAT([&] { fiber.StepUntilTerminated(); },
              ThrowsWith("No popup config object found for popup data with object type name: Beta"));
  fiber.Terminate();  // as the frame's fiber pass unwinds a fiber that failed
  EXPECT_FALSE(manager->IsPopupFlowRunning());
  EXPECT_EQ(manager->popupManagerProvider(), nullptr);
}

TEST_F(PopupRun, AClassRegistersOnceAndTheManagerExistsOnce) {
  Add<Alpha>(1, Entry("", PopupLocation::PostProgress));
  // Another object of the same class under another name is still refused, since the class is what
  // counts. The size of 1 at the end shows that the failed call added nothing.
  EXPECT_THAT([&] { manager->RegisterPopupObject(std::make_shared<Alpha>(log, "again", 1)); },
              ThrowsWith("Popup is already registered: "));
  EXPECT_THAT([&] { MapPopupManager::CreateInstance(sessions); },
              ThrowsWith("Instance of PopupManager already created!"));
  EXPECT_EQ(manager->PopupObjects().size(), 1u);
}

// A popup with one popup to show, made at `place`, which it leaves when its last holder lets go of it.
template <class T>
std::shared_ptr<views::IMapPopup> MadeAt(std::byte* place, Log log, std::string name) {
  // The deleter only calls the destructor, because the storage belongs to the caller and was not
  // allocated; the default one would try to free it. The shared pointer to the interface keeps
  // this deleter.
  return std::shared_ptr<T>(new (place) T(std::move(log), std::move(name), 1), [](T* popup) { popup->~T(); });
}

// A manager keeps the entry that it first read for a class, whatever the configuration says later. A popup made where
// one of another class lay, once that one and its manager have gone, gets its own class's entry from the next manager.
TEST_F(PopupRun, AnEntryIsKeptForItsClassAndGoesWithTheManager) {
  // Beta has to fit Alpha's place exactly so that both objects get the same address. An entry
  // remembered by address alone would then be found for the wrong class.
  static_assert(sizeof(Alpha) == sizeof(Beta) && alignof(Alpha) == alignof(Beta));
  alignas(Alpha) static std::byte place[sizeof(Alpha)];
  manager->RegisterPopupObject(MadeAt<Alpha>(place, log, "Alpha"));
  config.PopupConfigDatas = {Entry("Alpha", PopupLocation::PreProgress)};
  EXPECT_THAT(Shown(*(Run(false, 2), log)), ElementsAre("Alpha1", "walk"));
  config.PopupConfigDatas = {Entry("Alpha", PopupLocation::PostProgress)};
  log->clear();
  // Under the changed entry the order would be the walk and then Alpha1. The unchanged order shows
  // that the entry from the first run is still used.
  EXPECT_THAT(Shown(*(Run(false, 2), log)), ElementsAre("Alpha1", "walk"));

  // The order matters: the reset makes room for a new instance, the assignment then releases the
  // old manager and with it Alpha, and only after that is the place free for Beta.
  MapPopupManager::ResetInstance();
  manager = MapPopupManager::CreateInstance(sessions);  // the last holder of the first popup lets go of it
  manager->RegisterPopupObject(MadeAt<Beta>(place, log, "Beta"));
  config.PopupConfigDatas = {Entry("Beta", PopupLocation::PostProgress)};
  log->clear();
  // Beta1 after the walk means Beta's own PostProgress entry; with the one kept for Alpha it would
  // come before.
  EXPECT_THAT(Shown(*(Run(false, 2), log)), ElementsAre("walk", "Beta1"));
}

// Uses no fixture, so no manager is made, and it relies on the other tests having reset theirs.
TEST(MapPopupManager, IsAnErrorBeforeItIsCreated) {
  EXPECT_THAT([] { MapPopupManager::Instance(); }, ThrowsWith("PopupManager not intialized yet!"));
}

// A class may be configured under a name of its own.
struct Renamed final : Scripted {
  using Scripted::Scripted;
  // Puts the identifier on the type's description, where it can be found once the type is added to
  // the registry. The test adds the type before it runs the manager.
  static void Describe(TypeBuilder<Renamed>& type) { type.Mark(MapPopupIdentifierAttribute{"SomethingElse"}); }
};

TEST_F(PopupRun, AnIdentifierMatchesWhereTheClassNameDoesNot) {
  TypeRegistry::Global().Add<Renamed>();
  // Entry and object are added separately because Add would write the class's name over the
  // identifier.
  config.PopupConfigDatas.push_back(Entry("SomethingElse", PopupLocation::PostProgress));
  manager->RegisterPopupObject(std::make_shared<Renamed>(log, "Renamed", 1));
  EXPECT_THAT(Shown(*(Run(false, -1), log)), ElementsAre("Renamed1"));
}

// The popups that a player who comes back every day meets at a visit's start, each under the shipped entry of the
// game's popup that it stands for.
struct Consents final : Scripted {
  using Scripted::Scripted;
};
struct UnlimitedLivesOffer final : Scripted {
  using Scripted::Scripted;
};
struct StarterPackReminder final : Scripted {
  using Scripted::Scripted;
};
struct ClubReminder final : Scripted {
  using Scripted::Scripted;
};
struct SendLivesPrompt final : Scripted {
  using Scripted::Scripted;
};
struct Survey final : Scripted {
  using Scripted::Scripted;
};
struct StarTournamentReminder final : Scripted {
  using Scripted::Scripted;
};

// Runs the scripted popups under entries read from the shipped configuration, so changing those
// entries can change the outcome. The parameter says whether an event's reminder takes part.
struct ShippedOrder : PopupRun, testing::WithParamInterface<bool> {
  ShippedOrder() {
    static const bool registered = (RegisterMapTypes(TypeRegistry::Global()), true);
    (void)registered;
    // The section is written back to JSON text and decoded from it into the typed record. Only its
    // limit is taken over here; entries follow one by one through AddAs, so the other shipped
    // popups stay out of the run.
    shipped =
        *core::JsonSerializer::Decode<PopupConfig>(WriteJson(platform::LoadShippedConfiguration()["PopupConfig"]));
    config.MaxPopupSequence = shipped.MaxPopupSequence;
  }
  // Copies the whole shipped entry, with its location, type, urgency and priority, while Add
  // replaces the name by that of T. The ASSERT keeps a missing entry from being dereferenced, but
  // it returns from this method only.
  template <class T>
  void AddAs(const std::string& gamePopup) {
    const auto entry = std::ranges::find(shipped.PopupConfigDatas, gamePopup, &PopupConfigData::PopupClassName);
    ASSERT_NE(entry, shipped.PopupConfigDatas.end()) << gamePopup;
    Add<T>(1, *entry);
  }
  PopupConfig shipped;
};

// The consents' check and the unlimited lives' offer, which come in every run, leave a visit's start one place: the
// survey takes it before the reminders and prompts that come back every visit, and waits while an event's reminder
// wants it.
TEST_P(ShippedOrder, AVisitsStartOffersTheSurveyOnceNoEventsReminderWantsItsPlace) {
  const bool eventReminder = GetParam();
  AddAs<Consents>("PlayerConsentPopup");
  AddAs<UnlimitedLivesOffer>("LivesManager");
  AddAs<StarterPackReminder>("SpecialOfferStartSessionPopup");
  AddAs<ClubReminder>("VipReminderPopup");
  AddAs<SendLivesPrompt>("SendLivesToFriendsManager");
  AddAs<Survey>("SurveyNormalPopup");
  if (eventReminder) AddAs<StarTournamentReminder>("StarTournamentStartSessionPopup");
  NewSession();
  // Three popups are shown however many are added. The consents and the offer come in both cases,
  // and the parameter decides only who takes the first line.
  EXPECT_THAT(Shown(*(Run(false, -1), log)),
              ElementsAre(eventReminder ? "StarTournamentReminder1" : "Survey1", "Consents1", "UnlimitedLivesOffer1"));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAnEventsReminder, ShippedOrder, testing::Bool());

struct PopupFlowTest : testing::Test {
  ~PopupFlowTest() override { MapPopupManager::ResetInstance(); }
};

// Removing two of three popups leaves the normal flow one, while the urgent flow keeps its three.
TEST_F(PopupFlowTest, RemovesTheFirstPopupsUnlessUrgent) {
  FakeSessions sessions;
  const auto manager = MapPopupManager::CreateInstance(sessions);
  const Log log = std::make_shared<std::vector<std::string>>();
  const auto alpha = std::make_shared<Alpha>(log, "Alpha", 0);
  const auto beta = std::make_shared<Beta>(log, "Beta", 1);
  manager->RegisterPopupObject(alpha);
  manager->RegisterPopupObject(beta);
  PopupConfig config;
  config.PopupConfigDatas = {Entry("Alpha", PopupLocation::PostProgress),
                             Entry("Beta", PopupLocation::PostProgress, PopupType::Normal, true)};
  // A run finds both entries, which the objects keep from then on.
  boot::Fiber fiber(boot::FiberBucket::Manual);
  fiber.Start(manager->Run(std::make_shared<Provider>(log, config), false, -1));
  fiber.StepUntilTerminated();

  // These flows are made directly on the registered objects, outside a run, so RemovePopups can be
  // tried without the manager's own trimming.
  views::PopupFlow normal(*alpha);
  views::PopupFlow urgent(*beta);
  for (views::PopupFlow* flow : {&normal, &urgent}) {
    for (int i = 0; i < 3; ++i) flow->AddPopup(Scripted::Show(log, std::to_string(i)));
    RemovePopups(*flow, 2);
  }
  EXPECT_EQ(normal.NumberOfPopups(), 1);
  EXPECT_EQ(urgent.NumberOfPopups(), 3);
  // Asking for more than the one popup left empties the flow and does no more. A flow without
  // popups still needs to run once it has a silent action.
  RemovePopups(normal, 5);
  EXPECT_FALSE(normal.AnythingToShow());
  EXPECT_FALSE(normal.NeedsToRun());
  normal.AddSilentAction([] {});
  EXPECT_TRUE(normal.NeedsToRun());
}

}  // namespace
}  // namespace tobrin::map
