#include <gmock/gmock.h>

#include "boot/fibers/fiber.h"
#include "engine/scene/scene.h"
#include "fixtures/ui/ui_fixture.h"
#include "level/types.h"
#include "map/ftue/first_time_user_experience.h"
#include "map/types.h"
#include "puzzle/types.h"

namespace tobrin::map {
namespace {

using FirstLook = UiFixture;

TEST_F(FirstLook, WithoutAMapToRunOnTheFirstLookEndsAtOnceAndLeavesNothingBehind) {
  puzzle::RegisterPuzzleTypes(TypeRegistry::Global());
  level::RegisterLevelTypes(TypeRegistry::Global());
  RegisterMapTypes(TypeRegistry::Global());
  FirstTimeUserExperienceManager& manager = *FirstTimeUserExperienceManager::CreateInstance();
  manager.IsRunning = true;
  boot::Fiber fiber(boot::FiberBucket::Manual);
  fiber.Start(manager.RunMapLevelsAnimation(12, 4, .2f));
  fiber.StepUntilTerminated();
  EXPECT_FALSE(manager.IsRunning);
  Step();
  EXPECT_FALSE(Scene::Current().Find("FirstPlayAnimation"));
}

TEST(FirstTimeUserExperienceManager, ExistsOnceAndOnlyOnceCreated) {
  EXPECT_FALSE(FirstTimeUserExperienceManager::HasInstance());
  EXPECT_THROW(FirstTimeUserExperienceManager::Instance(), InvalidOperationError);
}

}  // namespace
}  // namespace tobrin::map
