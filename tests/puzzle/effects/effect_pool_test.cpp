#include "puzzle/effects/effect_pool.h"

#include "base/routine_stack.h"
#include "engine/assets/resources.h"
#include "puzzle/effects/effect_manager.h"

namespace tobrin::puzzle {
namespace {

TEST(EffectPool, AnEffectWithoutATemplateShowsNothingAndIsNotWaitedFor) {
  Resources::SetLibrary(std::make_shared<FolderLibrary>(std::filesystem::path("/nonexistent/content")));
  EffectPool& pool = EffectPool::Instance();
  EXPECT_FALSE(EffectManager::SpawnEffect("NoSuchEffect", {1, 2, 3}, 0));
  EXPECT_FALSE(EffectManager::SpawnAddMove({0, 0, 0}, 0));
  EffectManager::SpawnBlast({0, 0, 0}, 0, PieceColor::Red, PieceType::Normal);
  EXPECT_FALSE(pool.AnyEffectsPlaying());
  EXPECT_TRUE(pool.EnumerateAllPooledEffectNames().empty());
  RoutineStack stack;
  stack.Push(pool.WaitForNoEffectWithNamePlaying("NoSuchEffect"));
  EXPECT_FALSE(stack.Step());
}

}  // namespace
}  // namespace tobrin::puzzle
