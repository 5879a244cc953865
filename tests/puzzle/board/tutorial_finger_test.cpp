#include "puzzle/board/tutorial_finger.h"

#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "fixtures/engine/frames.h"
#include "fixtures/engine/test_content.h"
#include "puzzle/board/board_fixture.h"
#include "puzzle/level/level_file.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::puzzle {
namespace {

const Vec3 kA{0, 0, -15}, kB{100, 0, -15}, kC{100, 100, -15};

// The finger alone, with no content to draw it from.
class TutorialFingerTest : public testing::Test {
 protected:
  ~TutorialFingerTest() override { Scene::Current().Clear(); }

  const InstalledLibrary noContent{NoContent()};
};

Ref<TutorialFinger> MakeFinger() {
  const Ref<SceneObject> object = SceneObject::Create("Finger");
  const Ref<TutorialFinger> finger = object->AddComponent<TutorialFinger>();
  finger->sprite = SceneObject::Create("Hand", object)->AddComponent<ui::UISprite>();
  object->SetActive(false);
  return finger;
}

// Where the finger is and how much of it shows, some time after the previous look.
struct Look {
  float after;  // seconds
  Vec3 at;
  float alpha;
};

void ExpectLooks(const TutorialFinger& finger, std::initializer_list<Look> looks) {
  float time = 0;
  for (const auto& [after, at, alpha] : looks) {
    StepSeconds(after);
    time += after;
    SCOPED_TRACE(testing::Message() << "at " << time << " s");
    EXPECT_NEAR(glm::distance(finger.Owner().Position(), at), 0, 8);
    EXPECT_NEAR(finger.sprite->Alpha(), alpha, 0.12f);
  }
}

TEST_F(TutorialFingerTest, FadesInAtTheStartSlidesAlongThePathFadesOutAndStartsAgain) {
  const Ref<TutorialFinger> finger = MakeFinger();
  finger->paused = true;
  finger->StartAnimation({kA, kB, kC});
  EXPECT_TRUE(finger->Owner().IsActiveSelf());
  EXPECT_FALSE(finger->paused) << "a new path starts unpaused";
  ExpectLooks(*finger, {
                           {.after = 0.5f, .at = kA, .alpha = 0},                // a second's rest, unseen
                           {.after = 0.65f, .at = kA, .alpha = 0.5f},            // fading in over 0.3 s
                           {.after = 0.33f, .at = (kA + kB) / 2.f, .alpha = 1},  // 0.35 s a cell
                           {.after = 0.35f, .at = (kB + kC) / 2.f, .alpha = 1},
                           {.after = 0.32f, .at = kC, .alpha = 0.5f},  // fading out at the end
                           {.after = 0.35f, .at = kA, .alpha = 0},     // back at the start
                           {.after = 0.7f, .at = kA, .alpha = 0},      // resting again
                           {.after = 0.25f, .at = kA, .alpha = 0.5f},
                       });
  finger->StopAnimation();
  EXPECT_FALSE(finger->Owner().IsActiveSelf());
  const Vec3 stopped = finger->Owner().Position();
  StepSeconds(1);
  EXPECT_EQ(finger->Owner().Position(), stopped) << "a stopped finger moves no more";
  finger->Owner().DestroyImmediate();
}

TEST_F(TutorialFingerTest, APressCutsTheRunShortAndHoldsTheFingerAtTheStartUntilItEnds) {
  const Ref<TutorialFinger> finger = MakeFinger();
  finger->StartAnimation({kA, kB, kC});
  StepSeconds(1.45f);
  finger->paused = true;  // the player touches the board during the first slide
  ExpectLooks(*finger, {
                           {.after = 0.2f, .at = kB, .alpha = 1},      // the slide ends, and no other follows
                           {.after = 0.15f, .at = kB, .alpha = 0.5f},  // it fades out where it is
                           {.after = 2, .at = kA, .alpha = 0},         // and waits unseen
                       });
  finger->paused = false;
  ExpectLooks(*finger, {{.after = 0.2f, .at = kA, .alpha = 0.5f}});
  finger->Owner().DestroyImmediate();
}

TEST_F(TutorialFingerTest, OnePointOnlyFadesInAndOutThereAndNoPointIsAnError) {
  const Ref<TutorialFinger> finger = MakeFinger();
  EXPECT_THROW(finger->StartAnimation({}), ArgumentError);
  finger->StartAnimation({kB});
  ExpectLooks(*finger, {{.after = 1.15f, .at = kB, .alpha = 0.5f}, {.after = 0.3f, .at = kB, .alpha = 0.5f}});
  finger->Owner().DestroyImmediate();
}

// The board's tutorial drives the finger along the step's chain, a little in front of the cells.
class TutorialFingerOnTheBoard : public BoardTest {
 protected:
  void LoadWithFinger(const std::string& yaml) {
    finger = MakeFinger();
    Load(yaml);
    // The board takes its finger from the screen's template; here it is given one, and starts again.
    board->tutorialFinger = finger;
    board->Initialize({.levelAsset = ReadLevel(ContentNode::Decode(BakedYaml(yaml, "levels/Test.yaml")))}, host);
  }

  ~TutorialFingerOnTheBoard() override {
    if (finger) finger->Owner().DestroyImmediate();
  }

  Ref<TutorialFinger> finger;
};

TEST_F(TutorialFingerOnTheBoard, PointsAlongEachStepsChainPausesForAPressAndGoesWithTheStep) {
  LoadWithFinger(UnderStripes({"g b g b g b g b g", "b g b g b g b g b", "g b g r r r g b g"},
                              R"(tutorialSteps:
  - {activeCells: ["3,0", "4,0", "5,0"], fingerStart: "3,0", message: "Drag across three of a kind!"}
  - {message: "Well done!", dismissType: TapToContinue}
)",
                              "gb"));
  EXPECT_FALSE(finger->Owner().IsActiveSelf()) << "no finger before the first step";
  board->Tutorial().ApplyTutorialStep();
  ASSERT_TRUE(finger->IsAnimating());
  ASSERT_EQ(board->Tutorial().TutorialChain().size(), 3u);
  const Vec3 first = At(3, 0)->Position() + Vec3(0, 0, -15);
  StepSeconds(0.5f);
  EXPECT_NEAR(glm::distance(finger->Owner().Position(), first), 0, 1);

  board->OnPress(true);
  EXPECT_TRUE(finger->paused) << "it holds still while the player touches the board";
  board->OnPress(false);
  EXPECT_FALSE(finger->paused) << "a chain that is dropped lets it go on";

  Play({"3,0", "4,0", "5,0"});
  EXPECT_FALSE(finger->IsAnimating()) << "an accepted chain puts it away";
  EXPECT_FALSE(finger->Owner().IsActiveSelf());
  board->Tutorial().ApplyTutorialStep();
  EXPECT_FALSE(finger->Owner().IsActiveSelf()) << "a step without a chain shows no finger";
  board->Tutorial().ApplyTutorialStep();
  EXPECT_FALSE(finger->Owner().IsActiveSelf());
}

}  // namespace
}  // namespace tobrin::puzzle
