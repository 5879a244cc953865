/*
 * Tests the runner of the first-play animation in three layers: the choice of animation from the
 * sideways offset, the walk along a path by distance, and a whole run over four dots. The run is a
 * Fiber advanced one frame at a time, and it reports dots and completion through static events,
 * which the test subscribes to before starting it.
 */
#include "boot/fibers/fiber.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/puzzle/board_types.h"
#include "level/story/first_play_animation.h"
#include "level/types.h"
#include "puzzle/types.h"
#include "ui/input/ui_camera.h"
#include "views/types.h"

namespace tobrin::level {
namespace {

using testing::ElementsAre;

TEST(FirstPlay, TheRunnerTurnsTowardsTheNextDotOnlyBeyondItsLimits) {
  struct Case {
    float offset;
    const char* animation;
  };
  // The limits are probed from both sides: at 49 he still runs with his back to us, at 50 and -99
  // no animation is chosen, and at 100 or -100 he turns.
  for (const Case& next : {Case{100, "pipwick_running_right"}, Case{-100, "pipwick_running_left"}, Case{50, nullptr},
                           Case{-99, nullptr}, Case{49, "pipwick_running_back"}, Case{0, "pipwick_running_back"}}) {
    SCOPED_TRACE(next.offset);
    const char* chosen = FirstPlayAnimation::RunningAnimation(300 + next.offset, 300);
    // The null choice becomes an empty string, so that text is compared and not pointers.
    EXPECT_EQ(chosen ? std::string(chosen) : "", next.animation ? std::string(next.animation) : "");
  }
}

TEST(FirstPlay, APathIsWalkedByDistanceThroughEachOfItsPoints) {
  const SmoothPath path({{0, 0}, {0, 100}, {0, 300}});
  EXPECT_NEAR(path.FullLength(), 300, .5f);
  // The legs are 100 and 200 long. Giving each leg an equal share would put a third of the way
  // near y 67; by length it falls on the middle point.
  EXPECT_NEAR(path.PointAtDistance(100).y, 100, 1);
  // A distance beyond the end stays on the last point, and a path of one point returns that point.
  EXPECT_EQ(path.PointAtDistance(1000), Vec2(0, 300));
  EXPECT_EQ(SmoothPath({{5, 5}}).PointAtDistance(10), Vec2(5, 5));
}

class FirstPlayRun : public FrameTest {
 protected:
  FirstPlayRun() {
    TypeRegistry& types = TypeRegistry::Global();
    puzzle::RegisterBoardTypes(types);
    RegisterLevelTypes(types);
  }
};

TEST_F(FirstPlayRun, EveryDotIsReachedInTurnWhileInputIsBlocked) {
  const Ref<FirstPlayAnimation> run =
      Resources::Require<Template>("FTUE/FirstPlayAnimation")->Instantiate<FirstPlayAnimation>();
  EXPECT_FALSE(run->root->IsActiveSelf());
  std::vector<std::pair<int, int>> reached;  // the dot and the frame
  int frame = 0, completions = 0;
  // Both subscriptions are declared after the locals their callbacks refer to, so they are
  // destroyed first.
  const Subscription dots = FirstPlayAnimation::OnLevelDotReached.Subscribe([&](int dot, Ref<SceneObject> source) {
    EXPECT_TRUE(source);
    reached.emplace_back(dot, frame);
  });
  const Subscription done = FirstPlayAnimation::OnCompleted.Subscribe([&] { ++completions; });

  // The second and third dot are so close that the runner passes both in one frame.
  Fiber fiber(run->StartAnimation({{0, 0}, {150, 200}, {150, 201}, {40, 400}}, 12, 4, .25f));
  EXPECT_TRUE(run->root->IsActiveSelf());
  EXPECT_FLOAT_EQ(run->pipwickRig->timeScale, 2);
  EXPECT_TRUE(UICamera::InputDisabled());
  // The cap turns a run that never ends into a failed check and not an endless loop.
  while (!fiber.IsTerminated() && frame < 1000) {
    Step();
    ++frame;
  }
  ASSERT_EQ(reached.size(), 4u);
  EXPECT_EQ(reached[0].first, 1);
  EXPECT_EQ(reached[2].first, 3);
  // The two dots lie one unit apart, yet each gets a frame of its own.
  EXPECT_EQ(reached[2].second, reached[1].second + 1);
  EXPECT_EQ(completions, 1);
  // The last leg goes from x 150 to 40, an offset of -110 and so beyond the left limit.
  EXPECT_EQ(run->pipwickRig->AnimationName(), "pipwick_running_left");
  EXPECT_FALSE(UICamera::InputDisabled());
}

}  // namespace
}  // namespace tobrin::level
