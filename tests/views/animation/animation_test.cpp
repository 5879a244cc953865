/*
 * Runs view animations frame by frame on small scenes built from YAML and checks where they start,
 * what they look like on the way and what they leave behind. Most tests wrap an animation routine
 * in a Fiber, step the loop, then compare transforms or colours. A recurring rule is that an
 * animation hands its object back in its resting state, whether it ends by itself, is terminated
 * or is disabled. Frame counts assume sixty steps a second.
 */
#include <set>

#include <gmock/gmock.h>

#include "base/files.h"
#include "boot/fibers/fiber_animation.h"
#include "engine/render/camera.h"
#include "fixtures/engine/test_content.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_font_style.h"
#include "ui/text/ui_label.h"
#include "views/animation/camera_shaker.h"
#include "views/animation/small_animations.h"
#include "views/animation/transition_animation.h"
#include "views/animation/view_animators.h"
#include "views/dialogs/stock_views.h"
#include "views/view_fixture.h"

namespace tobrin {
namespace {

using namespace views;

using Animators = ViewFixture;

// Registers the template with the test content under the given name. The cast is to a reference,
// so it throws std::bad_cast if the resource library is not a TestContent.
std::shared_ptr<Template> AddView(const std::string& name, const std::string& yaml) {
  const auto prefab = dynamic_cast<TestContent&>(Resources::Library()).AddTemplate(name, yaml);
  return prefab;
}

TEST_F(Animators, AFadedViewIsAsOpaqueAtEveryShowing) {
  Manager().AddNewViewToPool(AddView("Faded", R"(
size: [640, 1136]
UIView: {poolingAmount: 1}
children:
  Veil: {size: 100, sprite: {name: White, color: "#FFFFFFCC"}, ViewAnimatorAlpha: {duration: 0.2}}
)"));
  // The alpha byte CC is 204 of 255, or 0.8. The second round matters: closing fades the veil out,
  // and a fade that took its target from the alpha left behind would miss 0.8 at the next showing.
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing);
    const UIViewState state = Manager().ShowView("Faded");
    const UISprite& veil = *state.View()->Owner().Find("Veil")->GetComponent<UISprite>();
    StepUntilIdle();
    EXPECT_NEAR(veil.Alpha(), 0.8f, 0.001f);
    state.View()->Close();
    StepUntil([&] { return state.IsClosed(); });
  }
}

TEST_F(Animators, ASlideStartsBeyondTheScreenAndPopsItsButtonsInAlongTheDiagonal) {
  const Ref<SceneObject> panel = Build(R"(
size: 400
ViewAnimatorSlideIn: {mode: Down, delay: 0.5}
children:
  Right: {size: 50, position: [100, 0], button: {}, AnimatedButton: {constantWobble: false}}
  Left: {size: 50, position: [-100, 0], button: {}, AnimatedButton: {constantWobble: false}}
)");
  // The message comes before the animation, as it does for a shown view, and the buttons must be
  // at scale zero once the slide has begun.
  panel->BroadcastMessage("ViewWillAppear");
  // A Fiber runs its routine up to the first yield while it is being constructed, so the starting
  // position can be checked before any Step.
  Fiber slide(Get<ViewAnimatorSlideIn>().AnimateIn());
  EXPECT_NEAR(panel->LocalPosition().y, -(Screen::Height() + 100), 0.001f);
  EXPECT_EQ(panel->Find("Left")->LocalScale().x, 0);

  // The left one pops 0.1 s after the delay, the right one 0.05 s later.
  int frames = 0;
  // The delay of 0.5 s is 30 frames and the further 0.1 s is 6, so the left button shows at about
  // frame 37. The cap of 60 makes a button that never pops fail the test instead of hanging it.
  for (; panel->Find("Left")->LocalScale().x == 0 && frames < 60; ++frames) Step();
  EXPECT_NEAR(frames, 37, 2);
  EXPECT_EQ(panel->Find("Right")->LocalScale().x, 0);
  // The lag of 0.05 s is 3 frames, so 4 steps are enough for the right button to have started
  // while it is still smaller than the left one.
  Step(4);
  EXPECT_GT(panel->Find("Right")->LocalScale().x, 0);
  EXPECT_GT(panel->Find("Left")->LocalScale().x, panel->Find("Right")->LocalScale().x);
  StepUntil([&] { return slide.IsTerminated(); });
  EXPECT_EQ(panel->LocalPosition(), Vec3(0));
}

TEST_F(Animators, AViewTallerThanTheScreenSlidesAsFarAsItIsTall) {
  const Ref<SceneObject> view = Build(R"(
size: [640, 3000]
UIView: {}
children:
  Panel: {size: 400, ViewAnimatorSlideIn: {mode: Up}}
)");
  // The distance comes from the enclosing view and not from the panel of 400: 3000 plus a margin
  // of 100. Sideways the screen's width decides, as the view is not wider than the screen.
  EXPECT_NEAR(Get<ViewAnimatorSlideIn>("Panel").GetDestination(SlideMode::Up).y, 3100, 0.001f);
  EXPECT_NEAR(Get<ViewAnimatorSlideIn>("Panel").GetDestination(SlideMode::Left).x, -(Screen::Width() + 100), 0.001f);
  const auto layerSlide = std::make_shared<ViewLayerSlideInAnimation>();
  // The layer's slide takes the same view height without the margin, so it gives 3000 where the
  // panel's animator gives 3100.
  EXPECT_NEAR(layerSlide->GetDestination(SlideMode::Down, Get<UIView>()).y, -3000, 0.001f);
  EXPECT_NEAR(layerSlide->GetDestination(SlideMode::Right, Get<UIView>()).x, 1000, 0.001f);
  (void)view;
}

TEST_F(Animators, AScaleStoppedHalfWayLeavesItsObjectWhole) {
  const Ref<SceneObject> panel = Build("{size: 400, ViewAnimatorScaleIn: {}}");
  Fiber scale(Get<ViewAnimatorScaleIn>().AnimateIn());
  EXPECT_EQ(panel->LocalScale(), Vec3(0));
  Step(5);
  // No Step follows, so the full scale has to be restored by the termination itself and not by a
  // later frame.
  scale.Terminate();
  EXPECT_EQ(panel->LocalScale(), Vec3(1));
}

// Star is queued first because it is listed in elementsFirstInQueue, even though it lies furthest
// right; Play and Coin follow from left to right. Star has no wobble component in the YAML, and
// the animator gives it one. The second round would show any element queued twice.
TEST_F(Animators, AWobbleQueuesItsElementsOnceAndInTheSameOrderEachTime) {
  const Ref<SceneObject> panel = Build(R"(
size: 400
ViewAnimatorWobble: {elementsFirstInQueue: [Star]}
children:
  Star: {size: 50, position: [100, 100]}
  Play: {size: 50, position: [-100, 0], button: {}, AnimatedButton: {constantWobble: false}}
  Coin: {size: 50, position: [0, 0], ViewAnimationWobbleInOut: {}}
)");
  ViewAnimatorWobble& wobble = Get<ViewAnimatorWobble>();
  const auto order = [&] {
    std::vector<std::string> names;
    for (const Ref<IWobbleAnimated>& element : wobble.animatedElements) names.push_back(element->Transform().name);
    return names;
  };
  for (int showing = 0; showing < 2; ++showing) {
    Fiber in(wobble.AnimateIn());
    StepUntil([&] { return in.IsTerminated(); });
    EXPECT_THAT(order(), testing::ElementsAre("Star", "Play", "Coin"));
    // Gives the elements a second to finish their own pops, since the routine may end before they
    // do.
    Step(60);
  }
  EXPECT_TRUE(panel->Find("Star")->GetComponent<ViewAnimationWobbleInOut>());
  EXPECT_EQ(panel->Find("Coin")->LocalScale(), Vec3(1));
}

// A backdrop across the screen keeps its size while its popup grows and shrinks, and shows nothing while the popup has
// no size at all.
TEST_F(Animators, AWobblesStillPartsKeepTheirSizeWhileTheViewGrows) {
  const Ref<SceneObject> panel = Build(R"(
size: 400
ViewAnimatorWobble: {standsStill: [Backdrop]}
children:
  Backdrop: {size: 2000, scale: 2}
  Play: {size: 50, button: {}, AnimatedButton: {constantWobble: false}}
)");
  ViewAnimatorWobble& wobble = Get<ViewAnimatorWobble>();
  SceneObject& backdrop = *panel->Find("Backdrop");
  // The scale on screen is the product of both. With the panel at 0.5 the backdrop has to stand at
  // 4 for the product to stay 2.
  const auto seenScale = [&] { return panel->LocalScale().x * backdrop.LocalScale().x; };
  panel->BroadcastMessage("ViewWillAppear");
  Fiber in(wobble.AnimateIn());
  bool grew = false;
  while (!in.IsTerminated()) {
    Step();
    // At a panel scale of zero no backdrop scale can make up for it, so the product can only be 0.
    if (panel->LocalScale().x == 0) {
      EXPECT_EQ(seenScale(), 0);
    } else {
      // Makes sure the loop really saw the panel small; at a constant scale of 1 the other check
      // would pass without proving anything.
      grew |= panel->LocalScale().x < 0.9f;
      EXPECT_NEAR(seenScale(), 2, 1e-4) << "at the view's scale " << panel->LocalScale().x;
    }
  }
  EXPECT_TRUE(grew);
  EXPECT_EQ(backdrop.LocalScale().x, 2);

  Fiber out(wobble.AnimateOut());
  Step(2);
  EXPECT_NE(panel->LocalScale().x, 1);
  EXPECT_NEAR(seenScale(), 2, 1e-4);
  StepUntil([&] { return out.IsTerminated(); });
  // After this message both objects are back at the scales they were built with, 1 and 2, so
  // another showing would start from the same state.
  panel->BroadcastMessage("ViewDidDisappear");
  EXPECT_EQ(panel->LocalScale().x, 1);
  EXPECT_EQ(backdrop.LocalScale().x, 2);
}

TEST_F(Animators, TheLayerScaleTakesATenthOfASecond) {
  const Ref<SceneObject> view = Build("{size: 640, UIView: {}}");
  const auto animation = std::make_shared<ViewLayerScaleAnimation>();
  Fiber in(animation->AnimateIn(Get<UIView>()));
  // Starts at 1 because constructing the Fiber has already run the first part. A limit of 8 thus
  // allows 7 steps: 6 for the tenth of a second and one more.
  int frames = 1;
  for (; !in.IsTerminated(); ++frames) Step();
  EXPECT_LE(frames, 8);  // a tenth of a second, and the frame in which it passes
  EXPECT_EQ(view->LocalScale(), Vec3(1));
}

TEST_F(Animators, AShakeAlwaysPutsTheCamerasBackWhereTheyAreNow) {
  SceneObject& lens = camera->Owner();
  const Vec3 rest = lens.LocalPosition();
  Fiber shake(CameraShaker::ShakeDecreasing(0.3f, 10, 20, 0, false));
  EXPECT_TRUE(CameraShaker::isShaking);
  EXPECT_NE(lens.LocalPosition(), rest);
  StepUntil([&] { return shake.IsTerminated(); });
  EXPECT_EQ(lens.LocalPosition(), rest);
  EXPECT_FALSE(CameraShaker::isShaking);

  // A screen change moves the cameras between shakes.
  lens.SetLocalPosition(rest + Vec3(100, 0, 0));
  // The resting place is taken anew when each shake starts. A position remembered from the first
  // shake would pull the camera back by 100 here. Terminating early restores it just as a full run
  // does.
  Fiber again(CameraShaker::ShakeDecreasing(0.3f, 10, 20, 0, false));
  Step(3);
  again.Terminate();
  EXPECT_EQ(lens.LocalPosition(), rest + Vec3(100, 0, 0));

  // One destroyed meanwhile is left alone.
  const Ref<UICamera> extra = AddCamera(1, kAllLayers);
  Fiber third(CameraShaker::ShakeDecreasing(0.3f, 10, 20, 0, true));
  extra->Owner().Destroy();
  StepUntil([&] { return third.IsTerminated(); });
  EXPECT_EQ(lens.LocalPosition(), rest + Vec3(100, 0, 0));
}

TEST_F(Animators, APulseGivesItsWidgetsColourBackWhenItStops) {
  const Ref<SceneObject> lamp = Build(R"({size: 50, sprite: {name: White, color: "#FF0000"}, UIColorPulsator: {}})");
  Step(15);
  EXPECT_NE(Get<UISprite>().GetColor(), Color(1, 0, 0, 1));
  // Disabling gives the colour back at once, with no Step in between.
  Get<UIColorPulsator>().SetEnabled(false);
  EXPECT_EQ(Get<UISprite>().GetColor(), Color(1, 0, 0, 1));
  (void)lamp;
}

TEST_F(Animators, AStepRotatorTicksInWholeDegrees) {
  const Ref<SceneObject> hand = Build("{StepRotator: {speed: 60, steps: 7}}");
  Step(60);
  // Seven steps of a full turn are 360 / 7 = 51.43 degrees each. After one second at speed 60 the
  // hand has taken one of them, cut to 51.
  EXPECT_NEAR(ToEuler(hand->LocalRotation()).z, 51, 0.01f);
}

TEST_F(Animators, APageCurlShowsEachFrameInTurnAndTellsOnce) {
  const Ref<SceneObject> book = Build(R"(
PageCurl: {steps: [A, B, C, D], overallSpeed: 1}
children: {A: {}, B: {}, C: {}, D: {}}
)");
  Step();
  EXPECT_FALSE(book->Find("A")->IsActiveSelf());
  int completed = 0;
  PageCurl& curl = Get<PageCurl>();
  curl.OnComplete.Add(&curl, [&] { ++completed; });
  Fiber turn(curl.AnimationLogic(false));
  EXPECT_TRUE(book->Find("A")->IsActiveSelf());
  Step(17);
  EXPECT_FALSE(book->Find("A")->IsActiveSelf());
  EXPECT_TRUE(book->Find("B")->IsActiveSelf());
  StepUntil([&] { return turn.IsTerminated(); });
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(book->Find("D")->IsActiveSelf());
  Fiber again(curl.AnimationLogic(false));
  StepUntil([&] { return again.IsTerminated(); });
  // The second turn runs to its end but leaves the count at 1: the listener hears of the first
  // completion and not of the next.
  EXPECT_EQ(completed, 1);
}

TEST_F(Animators, ABounceThatEndsRestsWhereItStarted) {
  const Ref<SceneObject> ball = Build("{position: [5, 5], BounceAnimation: {endless: false, bouncesLeft: 2}}");
  Step(30);
  EXPECT_GT(ball->LocalPosition().y, 5.5f);
  Step(100);
  // Compared exactly, so the end position must be set to the starting point and not merely eased
  // close to it.
  EXPECT_EQ(ball->LocalPosition(), Vec3(5, 5, 0));
}

TEST_F(Animators, StarsCircleTheirElementEvenlyFromTheTop) {
  const Ref<SceneObject> head = Build("{size: [200, 100], DizzyStars: {spriteName: IconStar, numStars: 5, speed: 0}}");
  DizzyStars& stars = Get<DizzyStars>();
  stars.Initialize();
  Step();
  ASSERT_EQ(stars.sprites.size(), 5u);
  // The ellipse follows the element's size: 200 by 100 gives a height of 50 above the centre,
  // where the first star stands. A speed of 0 keeps the stars from moving on during the Step.
  EXPECT_TRUE(Near(Vec2(stars.sprites[0]->Owner().LocalPosition()), {0, 50}));
  EXPECT_NEAR(stars.sprites[0]->Owner().LocalPosition().z, 0.1f, 1e-5f);
  EXPECT_EQ(head->Find("3")->LocalScale(), Vec3(50));
}

TEST_F(Animators, AColourChangerEasesOntoEachNewColour) {
  const Ref<SceneObject> lamp = Build(R"(
size: 50
sprite: White
ColourChanger: {colours: ["#00FF00"], transitionTime: 0.2, pauseBetweenTansitions: 0.1, animationCurve: [[0, 0], [1, 1]]}
)");
  // Pause and transition take 0.1 + 0.2 s, or 18 frames, so 40 steps cover a whole change. With a
  // single colour in the list, later rounds aim at the same green.
  Step(20);
  EXPECT_EQ(Get<ColourChanger>().targetColour, Color(0, 1, 0, 1));
  Step(20);
  EXPECT_EQ(Get<UISprite>().GetColor(), Color(0, 1, 0, 1));
  (void)lamp;
}

TEST_F(Animators, TheCloudsCoverTheScreenUntilTheyAreCleared) {
  Manager().ShowView<MessageBoxView>("Below", "", "OK");
  StepUntilIdle();
  const Ref<TransitionAnimation> transition = TransitionAnimation::Instance();
  ASSERT_TRUE(transition);
  int covered = 0;
  transition->OnTransitionIn.Add(transition.Get(), [&] { ++covered; });

  Fiber cover(TransitionAnimation::AnimateIn());
  EXPECT_NEAR(transition->clouds->LocalPosition().x, -(Screen::Width() + 1000), 0.001f);
  StepUntil([&] { return cover.IsTerminated(); });
  EXPECT_EQ(transition->clouds->LocalPosition(), Vec3(0));
  EXPECT_EQ(covered, 1);
  // With TOBRIN_SHOTS set to a folder, a picture of the covered screen is saved there; without it
  // the test writes nothing.
  if (const char* folder = std::getenv("TOBRIN_SHOTS")) {
    WriteFile(std::filesystem::path(folder) / "transition.png", loop.Screenshot().EncodePng(),
              Durability::SurvivesCrash);
  }

  // Until it is cleared, another cover does nothing.
  Fiber again(TransitionAnimation::AnimateIn());
  EXPECT_TRUE(again.IsTerminated());
  Fiber uncover(TransitionAnimation::AnimateOut(true));
  StepUntil([&] { return uncover.IsTerminated(); });
  EXPECT_FALSE(transition->IsRunning);
  EXPECT_FALSE(transition->Owner().IsActiveSelf());
  EXPECT_EQ(covered, 1);
}

TEST_F(Animators, ASwitchUnderTheCloudsReplacesEveryView) {
  const auto old = Manager().ShowView<MessageBoxView>("Old", "", "OK");
  StepUntilIdle();
  TransitionAnimation::TransitionToView<LoadingDialogueView>("Loading...");
  TransitionAnimation::TransitionToView<MessageBoxView>("Ignored while the first runs");
  // Waits for both conditions because the new view can be found before the old one has finished
  // closing.
  StepUntil([&] { return Manager().FindView<LoadingDialogueView>() && old.IsClosed(); });
  EXPECT_THAT(Manager().GetViewNameStack(), testing::ElementsAre("LoadingDialogueView"));
  // The views are swapped while the clouds still cover the screen, so the transition is still
  // running here. That flag is also what a second request meets, which is why the other box never
  // appears in the stack.
  EXPECT_TRUE(TransitionAnimation::Instance()->IsRunning);
}

TEST_F(Animators, PraiseTakesOneOfTheFirstFiveStylesAndGrowsFromNothing) {
  const Ref<SceneObject> message = Build(R"(
size: 300
children:
  Root: {size: 300}
  Text: {size: 300, label: {text: "Nomwick!"}}
)");
  const Ref<AwesomeMessageStyle> style = message->AddComponent<AwesomeMessageStyle>();
  // The component is added in code, so its root has to be assigned by hand before AnimationLogic
  // scales it.
  style->animatedRoot = message->Find("Root");
  for (int index = 0; index < 7; ++index) style->awesomeMessageFontStyle.push_back(std::make_shared<UIFontStyle>());
  UILabel& text = *message->Find("Text")->GetComponent<UILabel>();
  std::set<const UIFontStyle*> drawn;
  // If the five styles are equally likely, the chance that 200 draws miss one of them is about 5 *
  // 0.8^200, or 2e-19. The two spare styles are there to show up in the set if the choice ever
  // reaches past the fifth.
  for (int draw = 0; draw < 200; ++draw) {
    style->assignStyle(text);
    drawn.insert(text.FontStyle().get());
  }
  std::set<const UIFontStyle*> firstFive;
  for (int index = 0; index < 5; ++index) firstFive.insert(style->awesomeMessageFontStyle[index].get());
  EXPECT_EQ(drawn, firstFive);

  Fiber growing(style->AnimationLogic());
  Step();
  EXPECT_LT(style->animatedRoot->LocalScale().x, 0.1f);
  StepUntil([&] { return growing.IsTerminated(); });
  EXPECT_EQ(style->animatedRoot->LocalScale(), Vec3(1));
}

}  // namespace
}  // namespace tobrin
