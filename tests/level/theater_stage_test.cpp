/*
 * Brings up the whole theater from its template for six goal types, on an upright screen and on
 * the same screen turned, and checks that the scene on show belongs to the level's goal. Each pass
 * makes its own camera, session and theater, fills in the session before Initialize reads it, then
 * shows the objective and takes a screenshot. The event manager is made once, ahead of the loops,
 * and serves every pass.
 */
#include "engine/assets/resources.h"
#include "engine/render/screen.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/puzzle/board_types.h"
#include "level/theater/theater_scenes.h"
#include "level/theater_fakes.h"
#include "level/types.h"
#include "puzzle/pieces/hex.h"
#include "puzzle/types.h"
#include "views/types.h"

namespace tobrin::level {
namespace {

class Stage : public FrameTest {
 protected:
  Stage() {
    TypeRegistry& types = TypeRegistry::Global();
    puzzle::RegisterBoardTypes(types);
    RegisterLevelTypes(types);
  }
};

// With SHOTS=DIR each goal's stage is saved there, to be looked at beside the art.
TEST_F(Stage, EachGoalTypeBringsItsOwnSceneOntoTheBoardwalk) {
  const auto events = puzzle::GameEventManager::CreateInstance();
  for (const PixelSize screen : {PixelSize{640, 1136}, PixelSize{1136, 640}}) {
    Screen::SetWindowSize(screen);
    for (const GoalType goal : {GoalType::Points, GoalType::CollectDropPieces, GoalType::RemoveWaffles,
                                GoalType::FreePieces, GoalType::CollectPieces, GoalType::RemoveJumperMonsters}) {
      SCOPED_TRACE(static_cast<int>(goal));
      const Ref<Camera> camera = AddPixelCamera();
      const auto session = std::make_shared<FakeSession>();
      session->level->goalType = goal;
      session->level->goalAmount = 12;
      // The amounts add up to the goal of 12, so the parts of a collect goal agree with its total.
      session->level->amountPerColor = {3, 3, 3, 3, 0};
      const Ref<GameplayTheater> theater =
          Resources::Require<Template>("Theater/Theater")->Instantiate<GameplayTheater>();
      // Half the width, and 280 short of the full height: {320, 856} upright and {568, 360} on its
      // side.
      theater->Owner().SetLocalPosition(
          {static_cast<float>(screen.width) / 2, static_cast<float>(screen.height) - 280, 0});
      theater->Initialize(session);
      ASSERT_TRUE(theater->CurrentScene());
      EXPECT_EQ(theater->CurrentScene()->GetGoalType(), goal);
      EXPECT_TRUE(theater->Tobrin().GoalRig());
      // Laid out for 1136 by 640: neither of these screens stretches it.
      theater->GetComponent<TheaterPositioner>()->AdjustSizeAndPosition(static_cast<float>(screen.height) /
                                                                        static_cast<float>(screen.width));
      // The ratio handed over is height by width: 1136 / 640 = 1.775 upright, 640 / 1136 = 0.563
      // on its side.
      EXPECT_EQ(theater->Owner().LocalScale(), Vec3(1));
      Wait(.5);
      if (goal == GoalType::Points) {
        // The points are set before the event, because the points scene looks at the session when
        // a chain arrives.
        session->points = 12;
        events->Emit(puzzle::GameEventType::DraggedChain, Any(puzzle::Cells(3)));
        Wait(1);
      }
      theater->OnObjectiveSlideInShown(goal);
      Wait(.6);
      Screenshot();
      theater->Owner().Destroy();
      camera->Owner().Destroy();
      // Gives a frame to the destroyed theater and camera before the next pass builds its own.
      Step();
    }
  }
}

}  // namespace
}  // namespace tobrin::level
