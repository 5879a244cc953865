/*
 * Plays a small test rig and checks the helpers and components that drive it: event lookups,
 * waiting routines, setups, scaling and slot colours. The fixture steps the scene and then its own
 * fiber frame by frame, so a routine resumes after the scene has had its step. Progress is read
 * from the position of the root bone, colours from the slots.
 */
#include "engine/scene/scene.h"
#include "fixtures/engine/test_rig.h"
#include "ui/elements/ui_element.h"
#include "views/instantiator/instantiator.h"
#include "views/rigs/rig_colors.h"
#include "views/rigs/rig_components.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::views {
namespace {

using namespace RigExtensions;
using testing::ElementsAre;

class Rigs : public testing::Test {
 protected:
  // Rounds to whole frames. The fiber is stepped by hand after the scene.
  void Run(float seconds) {
    for (int frame = RoundToInt(seconds / Time::kFrame); frame > 0; --frame) {
      Scene::Current().Step();
      fiber.Step();
    }
  }

  void Start(Routine routine) {
    fiber.Start(std::move(routine));
    // Runs the routine up to its first wait before a frame has passed, so what it does on starting
    // can be checked at once.
    fiber.Step();
  }

  // How far into "slide" the pose is.
  float Shown() { return rig->GetSkeleton().FindBone("root")->Pose().position.x / 100; }
  Color SlotColor(std::string_view name) { return rig->GetSkeleton().FindSlot(name)->GetColor(); }

  // The order matters: the rig is made from the object, and the fiber, declared last, is destroyed
  // before the references that its routine may use.
  Ref<SceneObject> object = SceneObject::Create("Rig");
  Ref<AnimatedRig> rig = object->AddComponent<AnimatedRig>(TestRig());
  Fiber fiber{FiberBucket::Manual};
};

TEST_F(Rigs, EventsAreFoundByNameAndJumpedTo) {
  EXPECT_THAT(GetEventTimings(*rig, "slide", "tick"), ElementsAre(.5f, 1));
  // An unknown animation gives -1 as the event time, not an error.
  EXPECT_EQ(GetEventTime(*rig, "none", "tick"), -1);
  EXPECT_EQ(GetRandomStartOfLoopEventName(*rig, "slide"), "a_start");
  EXPECT_EQ(GetEndOfLoopEventName(*rig, "slide", "a_start", true), "a_end");
  // An empty name means that no end was found for this start.
  EXPECT_EQ(GetEndOfLoopEventName(*rig, "slide", "b_start", true), "");
  // "slide" ticks at 0.5 and 1, and play starts from the later one.
  EXPECT_EQ(PlayStartingFromEvent(*rig, "slide", "tick"), 1);
  // "turn" has no such event, so the answer is 0, and the pose checked next is still at 1.
  EXPECT_EQ(PlayStartingFromEvent(*rig, "turn", "tick"), 0);
  EXPECT_EQ(Shown(), 1);
  SetToAnimationEndTimeInstantly(*rig, 0, "slide");
  // No frame is stepped after the call, so it must have brought the mesh up to date itself.
  EXPECT_EQ(rig->mesh.Vertices()[0].position.x, 209);
}

TEST_F(Rigs, WaitsEndAtTheirEventOrWhenItCanNoLongerCome) {
  // The tick comes at 0.5 s: the wait is still on at 0.45 and over at 0.55.
  Start(PlayUntilEvent(rig, "slide", "tick"));
  Run(.45f);
  EXPECT_FALSE(fiber.IsTerminated());
  Run(.1f);
  EXPECT_TRUE(fiber.IsTerminated());
  // A listener left on the track would go on reacting after its fiber had ended.
  EXPECT_FALSE(rig->State().GetCurrent(0)->OnEvent.HasListeners());

  float remaining = 0;
  Start(WaitUntilEvent(rig, "slide", "a_end", [&](float seconds) { remaining = seconds; }));
  // The slide is 0.55 s in and "a_end" lies at 1.5, so 0.95 s remain.
  EXPECT_NEAR(remaining, .95f, .001f);
  // Another animation replaces the slide, whose event can then no longer come.
  PlayAnimation(*rig, 0, "turn", true);
  Run(.1f);
  EXPECT_TRUE(fiber.IsTerminated());

  Start(WaitForEvent(rig, "never"));
  object->Destroy();
  Run(.1f);
  EXPECT_TRUE(fiber.IsTerminated());
}

TEST_F(Rigs, ALoopStaysBetweenItsEventsUntilItsFiberEnds) {
  Start(PlayLoopBetweenEvents(rig, "slide", "tick", "a_end", 0));
  for (int frame = 0; frame < 200; ++frame) {
    Run(Time::kFrame);
    // The loop runs from 1 to 1.5, that is 1.25 give or take 0.25, with 0.001 to spare.
    ASSERT_NEAR(Shown(), 1.25f, .251f);
  }
  fiber.Terminate();
  EXPECT_FALSE(rig->OnUpdateLocal.HasListeners());
}

TEST_F(Rigs, ATimelineIsScrubbedAndThenPlaysOnFromItsLastTime) {
  Start(PlayTimeline(rig, "slide", 1, 1.5f, 3, 3, {}));
  Run(1.5f);
  // After 1.5 of the 3 s the pose is halfway from 1 to 1.5.
  EXPECT_NEAR(Shown(), 1.25f, .02f);
  Run(1.7f);
  EXPECT_TRUE(fiber.IsTerminated());
  // At 3.2 s the scrubbing is 0.2 s past. The pose stands near 1.2 and not 1.7, so play goes on
  // from 1.
  EXPECT_NEAR(Shown(), 1.2f, .04f);
}

TEST_F(Rigs, ASetupPlaysItsListInTurnAndLoopsTheLast) {
  const auto setup = object->AddComponent<RigAnimationSetup>();
  // Set before the first frame is stepped, in time for the setup to start with this list.
  setup->initialAnimations = {"turn", "lift", "slide"};
  setup->playRandom = false;
  // The times add up: the checks fall at 0.5, 1.5 and 10.5 s.
  for (const auto& [seconds, name] : {std::pair{.5f, "turn"}, {1, "lift"}, {9, "slide"}}) {
    Run(seconds);
    EXPECT_EQ(rig->AnimationName(), name);
  }
}

TEST_F(Rigs, AnInstantiatorMaySetThePropsAnimationAndWhetherASetupPlaysOnStart) {
  object->AddComponent<RigAnimationSetup>();
  object->AddComponent<RigProps>()->RigAnimation = rig;
  std::vector<std::string> names;
  for (const auto& property : InstantiatorBase::GetSerializedProperties(*object)) {
    names.push_back(property.propertyInfo->name);
    // The name was pushed just before, so back() is the property being set.
    InstantiatorBase::SetPropertyFromString(*property.component, *property.propertyInfo,
                                            names.back() == "animation" ? "lift" : "false");
  }
  EXPECT_THAT(names, ElementsAre("playOnStart", "animation"));
  // No frame has run, so setting the property switches the animation directly.
  EXPECT_EQ(rig->AnimationName(), "lift");
  EXPECT_FALSE(object->GetComponent<RigAnimationSetup>()->PlayOnStart);
}

TEST_F(Rigs, AScalerSizesItsRigOnceToTheElementThatHoldsIt) {
  const Ref<SceneObject> holder = SceneObject::Create("Holder");
  const Ref<ui::UIElement> element = holder->AddComponent<ui::UIElement>(Vec2(400, 200));
  object->SetParent(holder, Keep::Local);
  const auto scaler = object->AddComponent<UIRigScaler>();
  scaler->originalParentHeight = 200;  // against its name, it divides the width
  scaler->originalParentWidth = 400;
  Run(Time::kFrame);
  // Width 400 / 200 gives 2, height 200 / 400 gives 0.5.
  EXPECT_EQ(object->LocalScale(), Vec3(2, 0.5f, 1));
  element->SetSize({800, 400});
  Run(Time::kFrame);
  // A second scaling to the doubled element would give 4 and 1.
  EXPECT_EQ(object->LocalScale(), Vec3(2, 0.5f, 1));
}

TEST_F(Rigs, APulseTouchesOnlyItsSlotsAndRestoresTheTint) {
  constexpr Color kRed{1, 0, 0, 1};
  object->AddComponent<RigColorizer>()->color = kRed;
  const auto pulsator = object->AddComponent<RigColorPulsator>();
  pulsator->SetSlotFilter([](const Slot& slot) { return slot.Data().name == "2"; });
  Run(Time::kFrame);
  // Channel by channel, this is midway between the opaque red and a white of alpha 0.
  EXPECT_EQ(SlotColor("2"), (Color{1, .5f, .5f, .5f}));
  Run(.25f);
  EXPECT_NEAR(SlotColor("2").a, 0, .001f);
  EXPECT_EQ(SlotColor("1"), kRed);
  pulsator->SetEnabled(false);
  // The slot returns to white because the red is back on the skeleton as a whole, where it would
  // otherwise be applied twice.
  EXPECT_EQ(SlotColor("2"), Color::White());
  EXPECT_EQ(rig->GetSkeleton().GetColor(), kRed);
}

// The rig has lights 1, 2 and 4. The gap at 3 ends the row, so 4 stays lit throughout.
TEST_F(Rigs, LightsChaseAlongTheUnbrokenRowOfNumbers) {
  const auto lights = object->AddComponent<RigLights>();
  // The red channel serves as the brightness.
  const auto brightness = [&] { return std::array{SlotColor("1").r, SlotColor("2").r, SlotColor("4").r}; };
  Run(.25f);
  // The dark light is the first at 0.25 s and the second at 0.75 s.
  EXPECT_THAT(brightness(), ElementsAre(0, 1, 1));
  Run(.5f);
  EXPECT_THAT(brightness(), ElementsAre(1, 0, 1));
  lights->mode = 1;
  Run(.25f);
  EXPECT_THAT(brightness(), ElementsAre(1, 0, 1));
  Run(1.45f);
  EXPECT_THAT(brightness(), ElementsAre(1, 1, 1));
}

}  // namespace
}  // namespace tobrin::views
