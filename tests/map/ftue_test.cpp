/*
 * Checks two edges of the first-look manager's life: a run with no map to play on still signals
 * its end, and no instance exists until one is created. The instance is shared by the whole
 * process, so the tests depend on the fixture to remove it.
 */
#include <gmock/gmock.h>

#include "boot/fibers/fiber.h"
#include "engine/scene/scene.h"
#include "fixtures/ui/ui_fixture.h"
#include "level/story/first_play_animation.h"
#include "level/story/first_time_user_experience.h"
#include "level/types.h"
#include "map/types.h"
#include "puzzle/types.h"

namespace tobrin::map {
namespace {

class FirstLook : public UiFixture {
 protected:
  // The last test expects no instance, so one left over from here would break it in the same
  // process.
  ~FirstLook() override { level::FirstTimeUserExperienceManager::ResetInstance(); }
};

// The dots and doodads that hid for the run wait for its end, which comes even when there is no run.
TEST_F(FirstLook, WithoutAMapToRunOnTheFirstLookEndsAtOnceAndLeavesNothingBehind) {
  puzzle::RegisterPuzzleTypes(TypeRegistry::Global());
  level::RegisterLevelTypes(TypeRegistry::Global());
  RegisterMapTypes(TypeRegistry::Global());
  level::FirstTimeUserExperienceManager& manager = *level::FirstTimeUserExperienceManager::CreateInstance();
  // Set by hand, so that finding it false afterwards proves that the run cleared it.
  manager.IsRunning = true;
  int ends = 0;
  // Subscribed before the run starts and counted, so that a missing end and a doubled one both
  // fail.
  const Subscription ended = level::FirstPlayAnimation::OnCompleted.Subscribe([&ends] { ++ends; });
  boot::Fiber fiber(boot::FiberBucket::Manual);
  fiber.Start(manager.RunMapLevelsAnimation(12, 4, .2f));
  fiber.StepUntilTerminated();
  EXPECT_FALSE(manager.IsRunning);
  EXPECT_EQ(ends, 1);
  Step();
  EXPECT_FALSE(Scene::Current().Find("FirstPlayAnimation"));
}

TEST(FirstTimeUserExperienceManager, ExistsOnceAndOnlyOnceCreated) {
  EXPECT_FALSE(level::FirstTimeUserExperienceManager::HasInstance());
  EXPECT_THROW(level::FirstTimeUserExperienceManager::Instance(), InvalidOperationError);
}

}  // namespace
}  // namespace tobrin::map
