/*
 * Checks when a timer bound to a scene object begins and stops ticking.
 */
#include "boot/fibers/ui_safe_timer.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "fixtures/engine/frames.h"

namespace tobrin {
namespace {

TEST(UISafeTimer, TicksFromTheNextPassUntilItsOwnerIsDestroyed) {
  const auto owner = SceneObject::Create("Owner");
  int slow = 0, fast = 0;
  UISafeTimer(owner, [&] { ++slow; }).Run();
  UISafeTimer(owner, [&] { ++fast; }, 0).Run();
  EXPECT_EQ(slow, 0);
  StepFrames(150);
  owner->DestroyImmediate();
  StepFrames(150);
  // The second 150 frames add nothing, since the owner is already destroyed.
  EXPECT_EQ(slow, 3);
  EXPECT_EQ(fast, 150);
}

}  // namespace
}  // namespace tobrin
