/*
 * Checks how scene objects and their components behave over time: which hooks run and when, how
 * destruction, routines, messages and frame phases interleave, and what transforms and animation
 * curves compute. Probe components write lines to one shared journal from their hooks, and a test
 * compares it with the order it expects. A probe can also run a reaction from inside a hook, which
 * changes the scene while the engine is still walking it.
 */
#include "engine/scene/scene.h"

#include "engine/scene/animation_curve.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"

namespace tobrin {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Global, so it outlives a test. Several tests leave lines in it, which is why the fixture clears
// it.
std::vector<std::string> journal;

// Empties the journal as it reads it, so a second check in the same test sees only later lines.
std::vector<std::string> TakeJournal() { return std::exchange(journal, {}); }

struct Probe : Component {
  static void Describe(TypeBuilder<Probe>& type) {
    type.Base<Component>().Handler("Note", &Probe::Note).Handler("Count", &Probe::Count);
  }

  // The line is recorded before the reaction runs, so it is already there if the reaction throws
  // or destroys the owner. Set trigger and reaction together: calling an empty std::function
  // throws.
  void Note(const std::string& what) {
    journal.push_back(Owner().name + " " + what);
    if (what == trigger) reaction();
  }
  // Has no end of its own; it records one number per resumption until something stops it.
  Routine Count() {
    for (int step = 0;; ++step) {
      Note(std::to_string(step));
      co_yield kNextFrame;
    }
  }

  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }

  std::string trigger;
  std::function<void()> reaction;
};

struct Ticker : Probe {
  void OnFirstFrame() override { Note("first"); }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
};

// Adding the component to an active object records create and enable at once, so the journal is
// cleared afterwards. That also drops earlier lines, so spawn before recording anything a test
// needs.
template <class T = Probe>
Ref<T> Spawn(std::string name, const Ref<SceneObject>& parent = nullptr) {
  const Ref<T> probe = SceneObject::Create(std::move(name), parent)->AddComponent<T>();
  journal.clear();
  return probe;
}

// Each starts with an empty journal.
class SceneTest : public EmptySceneTest {
 protected:
  SceneTest() { journal.clear(); }
};
using TransformTest = EmptySceneTest;

void ExpectNear(Vec3 actual, Vec3 expected) { EXPECT_LT(glm::distance(actual, expected), 1e-3f); }

TEST_F(SceneTest, HooksRunInsideTheCallThatActivatesParentsFirst) {
  const auto parent = SceneObject::CreateInactive("parent");
  // Disabled before its first activation, so the child later gets create without enable, and
  // destroy without disable.
  SceneObject::Create("child", parent)->AddComponent<Probe>()->SetEnabled(false);
  parent->AddComponent<Probe>();
  EXPECT_THAT(journal, IsEmpty());

  parent->SetActive(true);
  EXPECT_THAT(TakeJournal(), ElementsAre("parent create", "parent enable", "child create"));
  // Takes effect when the frame is stepped; until then the handle still tests true.
  parent->Destroy();
  EXPECT_TRUE(parent);
  StepFrames();
  EXPECT_THAT(journal, ElementsAre("parent disable", "parent destroy", "child destroy"));
  EXPECT_THROW(parent->Path(), NullError);
  EXPECT_EQ(Scene::Current().ObjectCount(), 0);
}

TEST_F(SceneTest, AFrameHasItsOrder) {
  const auto ticker = Spawn<Ticker>("a");
  // Subscribed out of order, so the expected order can come only from the phases.
  for (const auto& [phase, name] : {std::pair{FramePhase::Commit, "commit"},
                                    {FramePhase::Layout, "layout"},
                                    {FramePhase::Fibers, "fibers"},
                                    {FramePhase::Input, "input"}}) {
    Scene::Current().On(phase).Add(ticker.Get(), [name] { journal.push_back(name); });
  }
  // The routine runs to its first yield inside this call, which puts "a 0" ahead of the
  // first-frame hook.
  ticker->StartRoutine(ticker->Count());
  StepFrames();
  EXPECT_THAT(journal,
              ElementsAre("a 0", "a first", "input", "a update", "a 1", "fibers", "a late", "layout", "commit"));
}

TEST_F(SceneTest, AHookMayFailOrDestroyWhatIsBeingWalked) {
  const CapturedDiagnostics diagnostics;
  const auto first = Spawn<Ticker>("first");
  const auto second = Spawn<Ticker>("second");
  Spawn<Ticker>("third");
  // Uses up the first-frame hooks, leaving only update and late lines for the frames below.
  StepFrames();
  first->trigger = "update";
  first->reaction = [&] {
    first->Owner().DestroyImmediate();
    second->DestroyComponentImmediate();
    // Drops the lines recorded up to here, so what remains is what the third ticker adds after the
    // throw.
    journal.clear();
    throw Error("oops");
  };
  StepFrames(2);
  EXPECT_THAT(journal, ElementsAre("third update", "third late", "third update", "third late"));
  EXPECT_EQ(diagnostics.Messages().size(), 1u);
}

TEST_F(SceneTest, AnObjectThatHidesItselfWhileCreatedIsNotEnabled) {
  const auto object = SceneObject::CreateInactive("shy");
  const auto probe = object->AddComponent<Probe>();
  // Set while the object is inactive, because create has not run yet.
  probe->trigger = "create";
  probe->reaction = [&] { object->SetActive(false); };
  object->SetActive(true);
  EXPECT_THAT(journal, ElementsAre("shy create"));
}

TEST_F(SceneTest, OwnRoutinesStopWithTheirObjectButNotWithTheirComponent) {
  const auto probe = Spawn("a");
  const RoutineHandle counting = probe->StartRoutine(probe->Count());
  probe->SetEnabled(false);
  StepFrames();
  EXPECT_THAT(TakeJournal(), ElementsAre("a 0", "a disable", "a 1"));

  // The component is already disabled, so neither switch adds a line. Switching the object off
  // ends the routine, and switching it on does not resume it.
  probe->Owner().SetActive(false);
  probe->Owner().SetActive(true);
  StepFrames();
  EXPECT_FALSE(counting.IsRunning());
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(SceneTest, MessagesReachActiveObjectsAndStartRoutines) {
  const auto parent = Spawn("parent");
  const auto child = Spawn("child", parent->Owner());
  Spawn("hidden", parent->Owner())->Owner().SetActive(false);
  // Hiding the third object recorded its disable line.
  journal.clear();

  EXPECT_TRUE(parent->Owner().BroadcastMessage("Note", "hello"));
  // Starts the routine on the child, then on the parent. Both zeros appear without a frame being
  // stepped.
  EXPECT_TRUE(child->Owner().SendMessageUpwards("Count"));
  EXPECT_FALSE(child->Owner().SendMessage("Unheard"));
  EXPECT_THAT(journal, ElementsAre("parent hello", "child hello", "child 0", "parent 0"));
}

TEST_F(SceneTest, WhatIsPutUnderADestroyedObjectIsDestroyedToo) {
  const auto gone = SceneObject::Create("gone");
  gone->DestroyImmediate();
  SceneObject::Create("orphan", gone);
  StepFrames();
  EXPECT_EQ(Scene::Current().ObjectCount(), 0);
}

TEST_F(SceneTest, DelayedDestructionAndWaitsFollowTheTimeScale) {
  const auto object = SceneObject::Create("brief");
  Time::SetTimeScale(2);
  object->Destroy(1);
  // At scale 2, one second of game time passes in half an unscaled second: about 30 frames of 1/60
  // s.
  EXPECT_NEAR(StepUntil([&] { return !object; }), 31, 1);
  EXPECT_NEAR(RunToEnd(WaitForSeconds{1}.Loop()), 30, 1);
}

TEST_F(TransformTest, ReparentingKeepsThePlaceInTheWorld) {
  const auto parent = SceneObject::Create("parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalEulerAngles({0, 0, 90});
  parent->SetLocalScale(Vec3(2));
  const auto child = SceneObject::Create("child");
  child->SetPosition({10, 4, 0});

  child->SetParent(parent);
  // The world offset (0, 4, 0) turned back by 90 degrees is (4, 0, 0), and halved by the parent's
  // scale is (2, 0, 0).
  ExpectNear(child->LocalPosition(), {2, 0, 0});
  ExpectNear(child->TransformPoint({1, 0, 0}), {11, 4, 0});

  const uint32_t version = child->TransformVersion();
  parent->SetLocalPosition({});
  ExpectNear(child->Position(), {0, 4, 0});
  EXPECT_NE(child->TransformVersion(), version);
  EXPECT_THROW(parent->SetParent(child), ArgumentError);
}

TEST_F(TransformTest, AScaleOfZeroPoisonsNothing) {
  const auto flat = SceneObject::Create("flat");
  flat->SetLocalScale({0, 2, 0});
  const auto child = SceneObject::Create("child");
  child->SetPosition({3, 4, 5});
  child->SetParent(flat);
  // Dividing by the zero scales would give infinities; those axes become 0 instead, while y is 4 /
  // 2 = 2.
  ExpectNear(child->LocalPosition(), {0, 2, 0});
  ExpectNear(child->InverseTransformPoint({1, 4, 1}), {0, 0, 0});
}

TEST(AnimationCurve, IsHermiteBetweenItsKeysAndFlatBeyond) {
  // The keys are given out of order, and the infinite tangent holds 10 until the key at 3. At 0.5,
  // a quarter of the way from 0 to 2, flat tangents give 10 * (3/16 - 2/64) = 1.5625.
  const AnimationCurve curve{{2, 10, 0, INFINITY}, {0, 0, 0, 0}, {3, 20}};
  const std::pair<float, float> samples[] = {{-1, 0}, {0.5f, 1.5625f}, {1, 5}, {2.9f, 10}, {3, 20}, {9, 20}};
  for (const auto& [time, value] : samples) {
    EXPECT_FLOAT_EQ(curve.Evaluate(time), value) << time;
  }
  EXPECT_FLOAT_EQ(AnimationCurve::Linear(1, 1, 3, 0).Evaluate(1.5f), 0.75f);
}

}  // namespace
}  // namespace tobrin
