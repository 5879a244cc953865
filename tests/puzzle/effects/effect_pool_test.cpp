#include "puzzle/effects/effect_pool.h"

#include <gmock/gmock.h>

#include "base/routine_stack.h"
#include "engine/app/first_screen.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/engine/test_content.h"
#include "fixtures/puzzle/board_types.h"
#include "platform/assets/settings_assets.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/types.h"
#include "views/types.h"

namespace tobrin::puzzle {
namespace {

TEST(EffectPool, AnEffectWithoutATemplateShowsNothingAndIsNotWaitedFor) {
  const InstalledLibrary noContent(NoContent());
  EffectPool& pool = EffectPool::Instance();
  EXPECT_FALSE(EffectManager::SpawnEffect("NoSuchEffect", {1, 2, 3}, 0));
  EXPECT_FALSE(EffectManager::SpawnAddMove({0, 0, 0}, 0, nullptr));
  EffectManager::SpawnBlast({0, 0, 0}, 0, PieceColor::Red, PieceType::Normal);
  EXPECT_FALSE(pool.AnyEffectsPlaying());
  EXPECT_TRUE(pool.EnumerateAllPooledEffectNames().empty());
  RoutineStack stack;
  stack.Push(pool.WaitForNoEffectWithNamePlaying("NoSuchEffect"));
  EXPECT_FALSE(stack.Step());
  Scene::Current().Clear();  // a pool without content would keep what it did not find
}

class ShippedEffects : public FrameTest {
 protected:
  ShippedEffects() { RegisterBoardTypes(); }

  // The copies of that template that wait in the pool.
  static int Idle(const EffectPool& pool, std::string_view name) {
    int idle = 0;
    for (const Ref<SceneObject>& copy : pool.PoolObject()->ChildRefs()) {
      if (copy->name == name && !copy->IsActiveSelf()) ++idle;
    }
    return idle;
  }
};

// A big cascade needs more blasts than the pool prewarms; once the level is over the pool is as it was after the
// boot, and the next level's blasts are the same copies again.
TEST_F(ShippedEffects, ALevelsEndTrimsThePoolBackToItsPrewarmedCopiesWhichServeAgain) {
  EffectPool& pool = *EffectPool::CreateInstance(true);
  const int prewarmed = Idle(pool, EffectPool::BlastEffect);
  ASSERT_GT(prewarmed, 1);
  ASSERT_EQ(Idle(pool, EffectPool::GameMessage), 1);
  const int afterBoot = Scene::Current().ObjectCount();

  for (int i = 0; i < prewarmed + 6; ++i) EffectManager::SpawnBlast({0, 0, 0}, 0, PieceColor::Red, PieceType::Normal);
  for (int i = 0; i < 3; ++i) EffectManager::SpawnGameMessage({0, 0, 0}, 0, "Sweet!", "");
  ASSERT_TRUE(StepUntil([&] { return !pool.AnyEffectsPlaying(); }));
  EXPECT_EQ(Idle(pool, EffectPool::BlastEffect), prewarmed + 6);
  EXPECT_EQ(Idle(pool, EffectPool::GameMessage), 3);

  // One still plays as the level ends, and is left alone.
  EffectManager::SpawnBlast({0, 0, 0}, 0, PieceColor::Red, PieceType::Normal);
  pool.TrimIdleEffects();
  Step();
  EXPECT_EQ(Idle(pool, EffectPool::BlastEffect), prewarmed);
  EXPECT_EQ(Idle(pool, EffectPool::GameMessage), 1);
  ASSERT_TRUE(StepUntil([&] { return !pool.AnyEffectsPlaying(); }));
  EXPECT_EQ(Idle(pool, EffectPool::BlastEffect), prewarmed + 1);
  pool.TrimIdleEffects();
  Step();
  EXPECT_EQ(Scene::Current().ObjectCount(), afterBoot);

  for (int i = 0; i < prewarmed; ++i) EffectManager::SpawnBlast({0, 0, 0}, 0, PieceColor::Blue, PieceType::Normal);
  EXPECT_EQ(Scene::Current().ObjectCount(), afterBoot) << "the blasts were the waiting copies";
  EXPECT_EQ(Idle(pool, EffectPool::BlastEffect), 0);
}

// The start needs no effect: a boot's pools fill once its first screen has shown, or at the first effect asked for
// before that, and only once.
TEST_F(ShippedEffects, ABootsPoolsFillOnceTheFirstScreenHasShownOrAtTheFirstEffectBefore) {
  FirstScreen::Await();
  EffectPool& pool = *EffectPool::CreateInstance(true);
  EXPECT_EQ(Idle(pool, EffectPool::BlastEffect), 0);
  FirstScreen::Shown();
  const int prewarmed = Idle(pool, EffectPool::BlastEffect);
  EXPECT_GT(prewarmed, 1);

  FirstScreen::Await();
  EffectPool& early = *EffectPool::CreateInstance(true);
  ASSERT_TRUE(early.SpawnEffect(EffectPool::BlastEffect, {0, 0, 0}, 0));
  EXPECT_EQ(Idle(early, EffectPool::BlastEffect), prewarmed - 1);
  const int objects = Scene::Current().ObjectCount();
  FirstScreen::Shown();
  EXPECT_EQ(Scene::Current().ObjectCount(), objects);
}

// The shipped settings say where the templates are and how far in front of the board the effects show; each live
// effect lies a tenth nearer than the one before it.
TEST_F(ShippedEffects, EffectsShowAtTheSettingsDepthEachNearerThanTheOneBefore) {
  // The shipped settings come back for the tests after this one.
  struct ShippedSettingsAfter {
    ~ShippedSettingsAfter() { platform::EffectPoolSettings::SetInstance(nullptr); }
  } shippedAfter;
  const auto settings = std::make_shared<platform::EffectPoolSettings>();
  settings->placementInWorldZ = -20;
  platform::EffectPoolSettings::SetInstance(settings);
  EffectPool& pool = *EffectPool::CreateInstance(false);
  std::vector<float> depths;
  for (int i = 0; i < 3; ++i) {
    const Ref<SpawnedEffect> blast = pool.SpawnEffect(EffectPool::BlastEffect, {0, 0, 0}, 0);
    ASSERT_TRUE(blast);
    depths.push_back(blast->Owner().Position().z);
  }
  EXPECT_THAT(depths, testing::ElementsAre(testing::FloatEq(-20), testing::FloatEq(-20.1f), testing::FloatEq(-20.2f)));

  settings->effectPrefabsFolderAssetPath = "Assets/Resources/Elsewhere/";
  EXPECT_TRUE(EffectPool::EnumerateAllEffects().empty());
  EXPECT_FALSE(EffectPool(false).SpawnEffect(EffectPool::BlastEffect, {0, 0, 0}, 0));
}

}  // namespace
}  // namespace tobrin::puzzle
