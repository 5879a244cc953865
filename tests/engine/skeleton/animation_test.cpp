/*
 * Checks how an animation state poses a skeleton, raises events and hands over between animations,
 * and how the rig's mesh follows. The fixture's listeners gather event names and completions into
 * one list, in the order they are raised. Tests mostly advance the rig by hand with chosen steps,
 * so that times and positions can be worked out exactly; the mesh test steps a whole scene frame
 * instead.
 */
#include "engine/scene/scene.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"
#include "fixtures/engine/test_rig.h"

namespace tobrin::engine {
namespace {

using testing::ElementsAre;

// Its rig goes with the test: a later test's frames would raise its events to a fixture that has gone.
class Animation : public EmptySceneTest {
 protected:
  Animation() {
    state.OnEvent.Add(&rig, [this](TrackEntry&, const SkeletonEvent& event) { raised.push_back(event.name); });
    state.OnComplete.Add(&rig, [this](TrackEntry& entry) { raised.push_back(entry.animation->name + " done"); });
  }

  // The name must exist in the rig, since the bone found is used without a check.
  const BonePose& Pose(std::string_view bone) { return rig.GetSkeleton().FindBone(bone)->Pose(); }

  // Must stay declared before state, which is initialised from it.
  AnimatedRig& rig = *SceneObject::Create("Rig")->AddComponent<AnimatedRig>(TestRig());
  AnimationState& state = rig.State();
  std::vector<std::string> raised;
};

TEST_F(Animation, AFinishedEntryLeavesItsTrackAndHoldsItsPose) {
  const auto entry = state.SetAnimation(0, "slide", false);
  rig.Update(0);
  EXPECT_THAT(raised, ElementsAre());
  rig.Update(.5f);
  EXPECT_FLOAT_EQ(Pose("root").position.x, 50);
  rig.Update(5);
  // The track is empty by the end of this step, yet the root keeps its last position. The entry
  // held by the test can still be read.
  rig.Update(1);
  EXPECT_EQ(state.GetCurrent(0), nullptr);
  EXPECT_FLOAT_EQ(Pose("root").position.x, 200);
  EXPECT_GE(entry->time, entry->endTime);
  EXPECT_THAT(raised, ElementsAre("a_start", "tick", "tick", "a_end", "slide done"));
}

TEST_F(Animation, ALoopRaisesEachEventOnceARoundAndAJumpSkipsThem) {
  // Setting the time raises none of the events jumped over. Five quarter steps from 1.25 reach
  // 2.5, which is 0.5 into the second round of a two-second loop, so x is 50 again.
  state.SetAnimation(0, "slide", true)->time = 1.25f;
  for (int step = 0; step < 5; ++step) rig.Update(.25f);
  EXPECT_THAT(raised, ElementsAre("a_end", "slide done", "a_start", "tick"));
  EXPECT_FLOAT_EQ(Pose("root").position.x, 50);
}

TEST_F(Animation, AQueueHandsOverTheRestOfTheStepAndReleasesWhatWasKeyed) {
  state.SetAnimation(0, "turn", false);
  state.AddAnimation(0, "slide", false);
  state.AddAnimation(0, "lift", true, 3);
  // The turn takes 1 second, so the remaining 0.25 goes to the slide and puts x at 25. The slide
  // does not key the arm, which returns to 0.
  rig.Update(1.25f);
  EXPECT_FLOAT_EQ(Pose("root").position.x, 25);
  EXPECT_EQ(Pose("arm").rotation, 0);
  // The delay of 3 counts from the start of the slide: 0.25 + 2.5 = 2.75 is too early, and the
  // next quarter reaches it.
  rig.Update(2.5f);
  EXPECT_EQ(rig.AnimationName(), "slide");
  rig.Update(.25f);
  EXPECT_EQ(rig.AnimationName(), "lift");
}

TEST_F(Animation, TheUpperTrackOverridesOnlyWhatItKeys) {
  state.SetAnimation(0, "slide", true);
  state.SetAnimation(1, "turn", true);
  rig.Update(.5f);
  EXPECT_EQ(Pose("root").position, Vec2(50, 0));
  EXPECT_EQ(Pose("arm").rotation, 45);
  state.SetAnimation(1, "lift", true);
  // A step of zero applies the new pose without moving time on, so the slide underneath stays at
  // 0.5 and shows again once the track is cleared.
  rig.Update(0);
  EXPECT_EQ(Pose("root").position, Vec2(0, 5));
  state.ClearTrack(1);
  rig.Update(0);
  EXPECT_EQ(Pose("root").position, Vec2(50, 0));
}

TEST_F(Animation, AListenerMayStartAnotherAndAnUnknownNameChangesNothing) {
  CapturedDiagnostics diagnostics;
  // Replaces the entry on the very track whose completion is being raised.
  state.SetAnimation(0, "turn", false)->OnComplete.Add(&rig, [&] { state.SetAnimation(0, "lift", true); });
  // Names are case-sensitive. The failed call leaves the turn playing, and its completion below
  // still starts the lift.
  EXPECT_EQ(state.SetAnimation(0, "Turn", false), nullptr);
  EXPECT_EQ(diagnostics.Messages(Severity::Warning).size(), 1u);
  rig.Update(1);
  EXPECT_EQ(rig.AnimationName(), "lift");
}

TEST_F(Animation, TheMeshFollowsPoseSkinAndColoursWithinTheFrame) {
  ASSERT_EQ(rig.mesh.VertexCount(), 12);
  EXPECT_EQ(rig.mesh.SubMeshCount(), 1);
  // Makes the changes in the middle of the frame; the mesh must show them by the end of the same
  // step.
  const Subscription late = Scene::Current().On(FramePhase::Fibers).Subscribe([&] {
    state.SetAnimation(0, "lift", true);
    rig.GetSkeleton().SetSkin("big");
    rig.GetSkeleton().SetColor({1, 0, 1, 1});
    rig.GetSkeleton().FindSlot("2")->SetColor(Color::Clear());
  });
  Scene::Current().Step();
  // Asserted rather than expected, because the lines below index into the vertices.
  ASSERT_EQ(rig.mesh.VertexCount(), 8);
  EXPECT_EQ(rig.mesh.Vertices()[0].position, Vec3(0, -5, 0));
  EXPECT_EQ(rig.mesh.Vertices()[4].position, Vec3(9, 4, 0));
  EXPECT_EQ(rig.mesh.Vertices()[4].color, (Color32{255, 0, 255, 255}));
}

TEST(KeyCurve, EasesStepsAndOvershoots) {
  // With these control points x equals the curve parameter s and y equals s * s, so the curve is
  // exactly t squared: 0.25 at 0.5.
  const KeyCurve fall{KeyCurve::Kind::Bezier, {1 / 3.f, 0}, {2 / 3.f, 1 / 3.f}};
  for (const float t : {0.f, .1f, .5f, .93f, 1.f}) EXPECT_NEAR(fall.At(t), t * t, 1e-3f);
  EXPECT_EQ(KeyCurve{KeyCurve::Kind::Stepped}.At(.99f), 0);
  // A control point above 1 lifts the curve past its end value, and the result is not clamped.
  EXPECT_GT((KeyCurve{KeyCurve::Kind::Bezier, {.3f, 1.5f}, {.6f, 1}}.At(.6f)), 1);
}

}  // namespace
}  // namespace tobrin::engine
