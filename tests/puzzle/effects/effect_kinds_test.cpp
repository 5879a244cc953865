#include "puzzle/effects/effect_kinds.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/engine/test_content.h"
#include "fixtures/puzzle/board_types.h"
#include "puzzle/cosmetic_random.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/effects/decorations.h"
#include "puzzle/effects/effect_pool.h"
#include "puzzle/effects/standalone_effects.h"
#include "puzzle/types.h"
#include "views/types.h"

namespace tobrin::puzzle {
namespace {

class EffectKinds : public FrameTest {
 protected:
  EffectKinds() { RegisterBoardTypes(); }
};

TEST_F(EffectKinds, AnAddedMoveWithNoBoardToFlyToIsDoneAtOnce) {
  EffectPool& pool = EffectPool::Instance();
  const Ref<SpawnedEffect> effect = pool.SpawnEffect(EffectPool::AddMove, {10, 20, 0}, 0);
  ASSERT_TRUE(effect);
  EXPECT_FALSE(pool.AnyEffectsPlaying()) << "it went back to the pool in its first step";
  EXPECT_FALSE(effect->Owner().IsActiveSelf());
}

// Four frames in a fifth of a second: each shows alone in its turn, and the listeners hear the end once.
TEST_F(EffectKinds, AFlipBookShowsEachFrameAloneAndTellsItsEndOnce) {
  const auto book = TestContent::Install().AddTemplate("Test/Book", R"(
NextPageEffect: {steps: [A, B, C, D], overallSpeed: 0.2}
children: {A: {}, B: {}, C: {}, D: {}}
)");
  const Ref<NextPageEffect> pages = book->Instantiate<NextPageEffect>();
  Step();
  const auto shown = [&] {
    std::string names;
    for (const Ref<SceneObject>& child : pages->Owner().ChildRefs()) {
      if (child->IsActiveSelf()) names += child->name;
    }
    return names;
  };
  EXPECT_EQ(shown(), "") << "it starts with every frame hidden";
  int completed = 0;
  pages->OnComplete.Add(&pages->Owner(), [&] { ++completed; });
  Fiber leafing(pages->AnimationLogic());
  EXPECT_EQ(shown(), "A");
  std::string seen = shown();
  while (!leafing.IsTerminated()) {
    Step();
    if (!shown().empty() && shown() != std::string(1, seen.back())) seen += shown();
  }
  EXPECT_EQ(seen, "ABCD");
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(completed, 1);
  leafing.Start(pages->AnimationLogic());
  EXPECT_TRUE(StepUntil([&] { return leafing.IsTerminated(); }, 1));
  EXPECT_EQ(completed, 1) << "its listeners were told once, and forgotten";

  pages->SetOverallSpeed(0);
  EXPECT_FLOAT_EQ(pages->OverallSpeed(), 0.1f);
  pages->Owner().DestroyImmediate();
}

// The grass swings from one side to the other and back, and a stop and a start pick the swing up where it was.
TEST_F(EffectKinds, GrassSwingsBothWaysAndGoesOnWhereItStopped) {
  GrassUpdater::StartUpdate();
  float least = 0, most = 0;
  for (int frame = 0; frame < 200; ++frame) {
    Step();
    least = std::min(least, GrassUpdater::RotationAngle());
    most = std::max(most, GrassUpdater::RotationAngle());
  }
  EXPECT_LT(least, -15);
  EXPECT_GT(most, 15);
  GrassUpdater::StopUpdating();
  const float stoppedAt = GrassUpdater::RotationAngle();
  Step(30);
  EXPECT_EQ(GrassUpdater::RotationAngle(), stoppedAt);
  GrassUpdater::StartUpdate();
  EXPECT_NEAR(GrassUpdater::RotationAngle(), stoppedAt, 2);
  GrassUpdater::StopUpdating();
}

// An answer given while the resources hold no tables, as a rule test's, lasts only as long as they do; once read, the
// tables are kept. The first question of a process decides, so it is asked in a new one.
TEST_F(EffectKinds, TheTablesAreLookedForAgainUntilTheyAreFound) {
  InItsOwnProcess([] {
    {
      const InstalledLibrary noContent(NoContent());
      EXPECT_FALSE(GameDatabaseLoaded());
    }
    EXPECT_TRUE(GameDatabaseLoaded());
    const InstalledLibrary noContent(NoContent());
    EXPECT_TRUE(GameDatabaseLoaded());
  });
}

// A sound picks its variant and pitch at random, and the board plays many; none of that may change what the rules draw.
TEST_F(EffectKinds, SoundsLeaveTheRulesDrawsAlone) {
  ASSERT_TRUE(GameDatabaseLoaded());
  Random::Generator().Seed(11);
  const uint64_t rules = Random::Generator().State();
  const uint64_t cosmetic = CosmeticRandom().State();
  int played = 0;
  for (int i = 0; i < 4; ++i) {
    for (const auto sound : {&SoundDatabase::foodPop, &SoundDatabase::powerPieceRelease, &SoundDatabase::pieceJump}) {
      if (PlaySound(sound, ChainPitch(i))) ++played;
    }
    Step(10);  // past the cool-downs
  }
  EXPECT_GT(played, 0);
  EXPECT_EQ(Random::Generator().State(), rules);
  EXPECT_NE(CosmeticRandom().State(), cosmetic) << "the draws come from the cosmetic generator";
}

}  // namespace
}  // namespace tobrin::puzzle
