/*
 * Runs routines on fibers and follows them mostly through one shared journal: helper routines
 * append words as they step, and a test compares the whole text, which checks order and number of
 * calls at once. A fiber given a routine takes its first step within the constructor or Start;
 * later steps come from StepFrames or, in the Manual bucket, from explicit calls. Since the
 * journal is global, a listener empties it before each test. The last tests measure waits in
 * frames and animations by the values they set.
 */
#include "boot/fibers/fiber.h"

#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/fibers/fiber_runner.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"

namespace tobrin {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

std::string journal;

// Empties the journal while returning it, so that the next check sees only what came after.
std::string TakeJournal() { return std::exchange(journal, {}); }

// Each test of the program starts as in a new process: no fiber of another test running, an empty scene at the game's
// own pace, and an empty journal.
struct EmptyJournal : testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    FiberCtrl::TerminateAll();
    Scene::Current().Clear();
    Time::SetTimeScale(1);
    journal.clear();
  }
};
// The initializer runs before main and so before the tests; the comma expression only gives it a
// value to store. GoogleTest takes ownership of the listener.
const bool kJournalEmptied = (testing::UnitTest::GetInstance()->listeners().Append(new EmptyJournal), true);

std::function<void()> Note(std::string text) {
  return [text] { journal += text + " "; };
}

// Takes its text by value, so the coroutine frame owns it across the pauses. The default count is
// more steps than the tests take, which makes the routine endless for them.
Routine Repeat(std::string text, int times = 1000) {
  for (; times > 0; --times) {
    Note(text)();
    co_yield kNextFrame;
  }
}

// Runs `inner` with every handler noting its call.
Routine Watched(std::string name, Routine inner) {
  // Yielding a handler only registers it and goes on within the same step, so `inner` starts in
  // the step that starts this routine.
  co_yield Fiber::OnExit{Note(name + ".exit")};
  co_yield Fiber::OnTerminate{Note(name + ".terminate")};
  co_yield Fiber::OnLeave{Note(name + ".leave")};
  co_yield Fiber::OnEnter{Note(name + ".enter")};
  co_yield inner;
}

// Pauses, calls `action`, and then uses a local of its frame, which ASan would catch if the frame were gone.
Routine PauseThen(std::function<void()> action) {
  const std::string survivor = "a text long enough to live on the heap";
  co_yield kNextFrame;
  action();
  Note(survivor.substr(2, 4))();
  co_yield Repeat("after", 1);
}

template <class Marker>
Routine Yield(Marker marker) {
  co_yield marker;
}

void Fail() { throw Error("boom"); }

TEST(Fiber, HandlersRunInnermostFirst) {
  Fiber fiber(Watched("a", Watched("b", Repeat("c", 1))));
  // "leave" is noted when a routine hands over to an inner one, "enter" when control comes back to
  // it.
  EXPECT_EQ(TakeJournal(), "a.leave b.leave c ");
  StepFrames();
  // One frame ends the whole chain: no pause lies between the end of the inner routine and the
  // exits around it.
  EXPECT_EQ(TakeJournal(), "b.enter b.exit a.enter a.exit ");

  fiber.Start(Watched("a", Watched("b", Repeat("c"))));
  TakeJournal();
  // Starting a running fiber first terminates what it ran, then takes the first step of the new
  // routine; the second "d" is from the frame.
  fiber.Start(Repeat("d"));
  StepFrames();
  EXPECT_EQ(journal, "b.enter b.exit b.terminate a.enter a.exit a.terminate d d ");
}

TEST(Fiber, GotoReplacesTheRoutineWithinTheStep) {
  const Fiber fiber(Watched("a", Yield(Fiber::Goto{Repeat("b")})));
  EXPECT_EQ(journal, "a.leave a.enter b ");
  // The two are the watching routine and the Repeat, which took the place of the routine that
  // yielded the Goto.
  EXPECT_EQ(fiber.Count(), 2);
}

TEST(Fiber, ARunnableStartsAStepLaterAndIsToldOfItsEnd) {
  struct Errand : IFiberRunnable {
    Routine Run() override { return Repeat("run"); }
    void OnExit() override { Note("exit")(); }
  };
  Fiber fiber;
  fiber.Start(std::make_shared<Errand>());
  EXPECT_EQ(journal, "");
  StepFrames();
  fiber.Terminate();
  EXPECT_EQ(journal, "run exit ");
}

TEST(Fiber, ARoutineMayTerminateItsOwnFiber) {
  Fiber fiber;
  fiber.Start(Watched("a", PauseThen([&] { fiber.Terminate(); })));
  StepFrames(3);
  // The handlers run inside Terminate, before it returns to the routine. The routine then goes on
  // to its next yield, whose "after" is not run.
  EXPECT_EQ(journal, "a.leave a.enter a.exit a.terminate text ");
}

TEST(Fiber, ARoutineMayRestartItsOwnFiber) {
  Fiber fiber;
  fiber.Start(PauseThen([&] { fiber.Start(Repeat("new")); }));
  StepFrames(2);
  // The first "new" is written inside Start, then the old routine finishes its step, and the next
  // frame steps only the new one.
  EXPECT_EQ(journal, "new text new ");
}

TEST(Fiber, TwoRunningFibersEndOnOneCallStack) {
  auto outer = std::make_unique<Fiber>();
  // The Manual bucket keeps the frames from stepping `inner`, so only the outer routine steps it,
  // from within its own step.
  auto inner = std::make_unique<Fiber>(FiberBucket::Manual);
  inner->Start(PauseThen([&] {
    // The exchange empties the pointer and the temporary deletes the fiber at the end of the
    // statement, while its routine is still on the call stack.
    std::exchange(outer, nullptr)->Terminate();
    std::exchange(inner, nullptr)->Terminate();
  }));
  outer->Start(PauseThen([&] { inner->StepUntilTerminated(); }));
  StepFrames(3);
  EXPECT_EQ(journal, "text text ");
  EXPECT_EQ(FiberCtrl::RunningCount(), 0);
}

TEST(Fiber, AMemberRoutineOutlivesItsObjectAndReachesItsSiblings) {
  struct Lamp : Component {
    bool lit = false;
  };
  struct Lighter : Component {
    Routine LightLater(EnumeratorResult<bool> lit) {
      // The wait puts the use of `lamp` after the object's destruction, so both components must
      // stay usable until then.
      co_yield FiberHelper::WaitForFrames(3);
      lamp->lit = true;
      lit.Set(lamp->lit);
    }
    Ref<Lamp> lamp;
  };
  const auto object = SceneObject::Create("lamp post");
  const auto lighter = object->AddComponent<Lighter>();
  lighter->lamp = object->AddComponent<Lamp>();
  // The routine receives a copy, which shares its value with this one.
  const EnumeratorResult<bool> lit;
  FiberCtrl::Pool().Run(lighter->LightLater(lit));

  object->Destroy();
  StepFrames();
  EXPECT_FALSE(object);
  StepUntil([&] { return lit.Value(); });
  // With the routine at its end, nothing holds the component any longer.
  EXPECT_FALSE(lighter.Lock());
}

TEST(FiberCtrl, StepsUpdateFibersThenThePoolIncludingThoseStartedMeanwhile) {
  FiberCtrl::Pool().Run(Repeat("pool"));
  // The inner Fiber is a local that is gone at once, yet its routine goes on running.
  const Fiber starter(FiberHelper::RunDelayed(0.001f, [] { const Fiber fiber(Repeat("new")); }));
  StepFrames();
  // "new" comes twice in one frame: from the constructor, and from the pass that was under way and
  // still reaches the new fiber.
  EXPECT_EQ(TakeJournal(), "new new pool ");
  EXPECT_EQ(FiberCtrl::ToShortStringStatic(), "Update:Repeat ");

  FiberCtrl::TerminateAll();
  StepFrames();
  // The update fiber is gone, while the pool's routine still takes its step.
  EXPECT_EQ(journal, "pool ");
}

TEST(FiberCtrl, AFailureEndsThePassAndThenOnlyTheFailedRoutine) {
  const CapturedDiagnostics diagnostics;
  const Fiber failing(Watched("a", PauseThen(Fail)));
  const Fiber other(Repeat("other"));
  TakeJournal();
  StepFrames(2);
  // "other" comes once in two frames, since the failure cut the first pass short. The watching
  // routine then exits normally, with no "a.terminate".
  EXPECT_EQ(journal, "a.enter a.exit other ");
  ASSERT_EQ(diagnostics.all.size(), 1u);
  const std::string report = diagnostics.all[0].message + diagnostics.all[0].trace;
  EXPECT_THAT(report, testing::AllOf(HasSubstr("boom"), HasSubstr("fiber_test.cpp"), HasSubstr("2: PauseThen")));
}

TEST(FiberCtrl, AFiberWhoseFirstStepFailsStillUnwinds) {
  Fiber fiber;
  // The first step runs inside Start, so its error reaches the caller instead of the diagnostics;
  // the next frame unwinds the rest.
  EXPECT_THROW(fiber.Start(Watched("a", FiberHelper::RunDelayed(0, Fail))), Error);
  StepFrames();
  EXPECT_TRUE(fiber.IsTerminated());
  EXPECT_THAT(journal, HasSubstr("a.exit"));
}

TEST(FiberPool, AReleasedFiberThatIsReusedAtOnceIsSteppedOnceAFrame) {
  std::optional<Fiber> fiber = FiberCtrl::Pool().AllocateFiber(FiberHelper::Wait(9));
  FiberCtrl::Pool().ReleaseFiber(fiber);
  FiberCtrl::Pool().Run(Repeat("x"));
  StepFrames(2);
  // Were the reused fiber listed twice, each frame would write two words and the journal would
  // hold four.
  EXPECT_EQ(journal, "x x ");
}

TEST(FiberPool, AnExitHandlerMayReleaseItsOwnFiber) {
  FiberPool& pool = FiberCtrl::Pool();
  std::optional<Fiber> fiber;
  // The callback is taken by value, so that the coroutine frame keeps it until the exit handler
  // runs.
  const auto releasing = [](std::function<void()> release) -> Routine {
    co_yield Fiber::OnExit{release};
    co_yield kNextFrame;
  };
  for (const bool endsByItself : {true, false}) {
    // The handler releases the same optional that the test may be releasing at that moment, so
    // ReleaseFiber has to bear being entered again.
    fiber = pool.AllocateFiber(releasing([&] { pool.ReleaseFiber(fiber); }));
    endsByItself ? StepFrames() : pool.ReleaseFiber(fiber);
    EXPECT_FALSE(fiber);
    // A fiber returned to the pool twice would come out of both calls and compare equal.
    EXPECT_NE(pool.AllocateFiber(), pool.AllocateFiber()) << "handed out twice";
  }
}

TEST(FiberRunner, StepsAndEndsItsFibersTogether) {
  FiberRunner runner(FiberBucket::Manual);
  runner.Run(Repeat("a", 1), true);
  runner.Run(Watched("b", Repeat("c")));
  runner.Step();
  // "a" has ended after this step, but "c" has more to do, so the runner is not done.
  EXPECT_FALSE(runner.IsDone());
  runner.Terminate();
  EXPECT_TRUE(runner.IsDone());
  EXPECT_EQ(journal, "a b.leave c b.enter b.exit b.terminate ");
}

TEST(FiberHelper, EachWaitTakesItsNumberOfFrames) {
  using namespace FiberHelper;
  struct Done : AsyncOperation {
    bool IsDone() const override { return true; }
  };
  // RunSerial adds up its parts, 2 + 0 + 5 = 7, while RunParallel takes one frame more than its
  // longest, 5 + 1 = 6. An operation that is already done still costs a frame, and a negative
  // count waits for none.
  const std::pair<Routine, int> cases[] = {
      {Wait(0), 0},
      {Wait(0.04f), 3},
      {Yield(Fiber::Wait{0}), 0},
      {Yield(Fiber::Wait{0.04f}), 3},
      {WaitForFrames(-1), 0},
      {WaitForFrames(4), 4},
      {WaitForRealtime(0.04f), 3},
      {Yield(std::make_shared<Done>()), 1},
      {RunParallel(), 1},
      {RunParallel(WaitForFrames(2), WaitForFrames(5)), 6},
      {RunSerial(), 0},
      {RunSerial(WaitForFrames(2), Wait(0), WaitForFrames(5)), 7},
      {RunWhile(WaitForFrames(2), [] { return true; }), 2},
      {RunWhile(WaitForFrames(2), [] { return false; }), 0},
  };
  for (const auto& [routine, frames] : cases) EXPECT_EQ(RunToEnd(routine), frames) << routine.Name();
}

TEST(FiberHelper, OnlyTheMarkerCountsTheFrameOfItsYield) {
  // Makes the current frame 0.3 seconds long. The marker counts it, which covers its 0.2 seconds,
  // while the helper counts only from the next, much shorter frame.
  Scene::Current().Step(0.3);
  const Fiber marker(Yield(Fiber::Wait{0.2f}));
  const Fiber helper(FiberHelper::Wait(0.2f));
  StepFrames();
  EXPECT_TRUE(marker.IsTerminated());
  EXPECT_FALSE(helper.IsTerminated());
}

TEST(FiberHelper, APressCutsShortTheWaitsThatAskForIt) {
  Input::Post(PointerButton{.down = true});
  // The posted press counts as happening in this frame only once the frame has begun.
  Input::BeginFrame();
  EXPECT_EQ(RunToEnd(FiberHelper::Wait(1, FiberHelper::WaitFlag::StopOnMouseDown)), 0);
  EXPECT_EQ(RunToEnd(Yield(Fiber::Wait{1, true})), 0);
  // This wait does not ask for presses and takes its two frames although the button is down.
  EXPECT_EQ(RunToEnd(FiberHelper::WaitForFrames(2)), 2);
}

TEST(FiberHelper, TerminationReachesTheSubFibers) {
  Fiber fiber(FiberHelper::RunParallel(Watched("a", Repeat("x")), FiberHelper::RunSerial(Watched("b", Repeat("y")))));
  TakeJournal();
  fiber.Terminate();
  // The branches end in the order they were given, and termination also reaches through the nested
  // RunSerial.
  EXPECT_EQ(journal, "a.enter a.exit a.terminate b.enter b.exit b.terminate ");
}

TEST(FiberAnimation, PlaysTheWholeCurveAndEndsExactlyOnItsEnd) {
  std::vector<float> values;
  const auto record = [&](float value) { values.push_back(value); };
  const auto curve = AnimationCurve::Linear(0, 0, 2, 8);
  Scene::Current().Step(0.25);

  Fiber(FiberAnimation::Animate(0.5f, curve, record), FiberBucket::Manual).StepUntilTerminated();
  // The curve's 2 seconds are fitted into 0.5, so steps of 0.25 read it at 0, 1 and 2, giving 0, 4
  // and 8; the last 8 is the closing call with the end value.
  EXPECT_THAT(std::exchange(values, {}), ElementsAre(0, 4, 8, 8));
  Fiber(FiberAnimation::Animate(0, curve, record), FiberBucket::Manual).StepUntilTerminated();
  // A duration of 0 plays the curve at its own length: 2 seconds in steps of 0.25 give nine
  // values, and the closing call makes ten.
  EXPECT_EQ(values.size(), 10u);

  // With time standing still no animation could progress, so only the fast-forward can bring this
  // one to its end value of 1. The flag serves a single animation and is then cleared.
  Time::SetTimeScale(0);
  StepFrames();
  FiberAnimation::FastForwardNextAnimation = true;
  EXPECT_EQ(RunToEnd(FiberAnimation::Animate(0, record)), 0);
  EXPECT_EQ(values.back(), 1);
  EXPECT_FALSE(FiberAnimation::FastForwardNextAnimation);
}

TEST(FiberAnimation, AShakeThatIsCutShortPutsItsObjectBack) {
  const auto object = SceneObject::Create("jelly");
  object->SetLocalPosition({5, 5, 0});
  Fiber fiber(FiberAnimation::ShakeDecreasingLocalPosition(object, 1, 10, 20, 0));
  // The constructor has already taken the first step, so the object is off its place before a
  // frame passes.
  EXPECT_EQ(object->LocalPosition(), Vec3(5 + std::sin(20.f) * 10, 5 + std::cos(12.f) * 10, 0));
  fiber.Terminate();
  EXPECT_EQ(object->LocalPosition(), Vec3(5, 5, 0));
}

TEST(FiberAnimation, ATweenOutlivesItsObject) {
  const auto object = SceneObject::Create("jelly");
  object->Destroy();
  // The tween still takes its frames on the destroyed object, instead of failing or ending at
  // once.
  EXPECT_GT(RunToEnd(FiberAnimation::MoveTransform(object, {}, {1, 1, 0}, {}, 0.1f)), 5);
}

}  // namespace
}  // namespace tobrin
