#include "boot/managers/manager_repository.h"
#include "fixtures/engine/frames.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/configuration/records.h"
#include "puzzle/board/board_fixture.h"
#include "puzzle/game_constants.h"
#include "puzzle/pieces/time_bomb.h"
#include "ui/text/ui_label.h"

namespace tobrin::puzzle {
namespace {

using testing::Contains;
using testing::IsSupersetOf;
using testing::Not;

// A remote configuration with the preview of points switched on.
class PreviewPointsOn final : public IConfigurationManager {
 public:
  int GetVersion() const override { return 1; }

 protected:
  std::shared_ptr<const void> FindConfig(const std::type_info& record) const override {
    if (record != typeid(ExperienceConfig)) return nullptr;
    auto config = std::make_shared<ExperienceConfig>();
    config->ShowPreviewPoints = true;
    return config;
  }
};

TEST_F(BoardTest, ThePointsPreviewCountsEachHitOnce) {
  ManagerRepository repository;
  repository.Register<IConfigurationManager>(std::make_shared<PreviewPointsOn>());
  Load(UnderStripes({"r y b y b y b y b", "r b y b y b y b y", "r y b y b y b y b"}, R"(waffles: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  1 . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
)"));
  const Ref<Piece> last = At(0, 2)->piece;
  last->previewPoints = last->Owner().AddComponent<UILabel>();
  board->OnPress(true);
  board->DragOver(At(0, 0));
  board->DragOver(At(0, 1));
  board->DragOver(At(0, 2));
  EXPECT_EQ(last->previewPoints->Text(), std::to_string(600 + GameConstants::kPointsForHoney));
  // The hits that the chain shows are those of one computation: the waffle's points once.
  EXPECT_EQ(At(0, 2)->hitState.points, GameConstants::kBasePointsDragged + GameConstants::kPointsForHoney);
  board->OnPress(false);
  WaitForMove();
  EXPECT_EQ(PointsGiven(), 600 + GameConstants::kPointsForHoney);
}

TEST_F(BoardTest, AMoveThatEndsBeforeTheTickIsJudgedWithIt) {
  for (const bool won : {false, true}) {
    SCOPED_TRACE(won);
    Load(UnderChocolate({"t o o o o o o o o", "r r r o o o o o o"}, R"(bombTime: 1
)"));
    host->goalReached = won;
    // Only the bomb falls, a cell, after this chain: the move is over well before 0.8 s.
    Play({"0,0", "1,0", "2,0"});
    const Cells bombs = board->GetCellsWithPieceType(PieceType::TimeBomb);
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs[0]->piece->Owner().GetComponent<TimeBomb>()->TurnsLeft(), 0);
    EXPECT_EQ(board->AfterWin, won);
    if (won) {
      EXPECT_THAT(EventTypes(), Not(Contains(GameEventType::LevelFailed)));
      EXPECT_EQ(host->state, SessionState::Playing);
    } else {
      EXPECT_THAT(EventTypes(), Contains(GameEventType::LevelFailed));
      EXPECT_EQ(host->state, SessionState::BombsTimedOut);
    }
    // The move's one tick is spent: nothing counts the bomb down later.
    StepSeconds(1.0f);
    EXPECT_EQ(bombs[0]->piece->Owner().GetComponent<TimeBomb>()->TurnsLeft(), 0);
    ForgetEvents();
  }
}

// The bomb booster refills the board as a move does, and so it is judged as one: a board left without a chain fails the
// level, unless the blast won it.
TEST_F(BoardTest, ABombThatLeavesNoChainFailsTheLevelUnlessItWonIt) {
  for (const bool won : {false, true}) {
    SCOPED_TRACE(won);
    Load(UnderChocolate({"r o o o o o o o o", "r r o o o o o o o"}, SameRows("fill", "3 3 3 3 3 3 3 3 3")));
    host->goalReached = won;
    RunToEnd(board->DetonateBomberBee(At(0, 0)));
    EXPECT_EQ(board->GetAllPieces().size(), 78u) << "the chocolate keeps the refill out";
    if (won) {
      EXPECT_THAT(EventTypes(), Not(Contains(GameEventType::LevelFailed)));
      EXPECT_EQ(host->state, SessionState::Playing);
    } else {
      EXPECT_THAT(EventTypes(), IsSupersetOf({GameEventType::NoChainsAvailable, GameEventType::LevelFailed}));
      EXPECT_EQ(host->state, SessionState::NoMovesAvailable);
    }
  }
}

}  // namespace
}  // namespace tobrin::puzzle
