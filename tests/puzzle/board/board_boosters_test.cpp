/*
 * Checks what the board's boosters leave behind: the pieces on the cells, the moves that the host
 * counts and the events sent. The tests load a level drawn in characters through the fixture, run
 * a booster's routine to its end, then read the board, the host and the event log. Load makes a
 * new host and board, so settings on either come after it. ForgetEvents parts a booster's events
 * from those of a move played before it.
 */
#include "fixtures/engine/frames.h"
#include "puzzle/board/board_fixture.h"
#include "puzzle/game_constants.h"
#include "puzzle/pieces/chain_rules.h"

namespace tobrin::puzzle {
namespace {

using testing::Contains;
using testing::Each;

// Rows run from the top down, so the last one is y = 0 and its three reds are the chain "0,0",
// "1,0", "2,0". The colour destroyer `c` is at (4, 4).
constexpr const char* kStripes = R"(
enabledColours: [Blue, Yellow]
board: |
  b y b y b y b y b
  y b y b y b y b y
  b y b y b y b y b
  y b y b y b y b y
  b y b y c y b y b
  y b y b y b y b y
  b y b y b y b y b
  y b y b y b y b y
  r r r y b y b y b
)";

TEST_F(BoardTest, TheBombIsAMoveOfItsOwnThatLeavesNoHitBehind) {
  Load(kStripes);
  Play({"0,0", "1,0", "2,0"});
  // Without this the chain's own DraggedChain, tile count and points would mix with those of the
  // blast.
  ForgetEvents();
  const int moves = host->movesUsed;
  RunToEnd(board->DetonateBomberBee(At(6, 6)));

  EXPECT_EQ(host->movesUsed, moves);
  const std::vector<GameEventType> types = EventTypes();
  EXPECT_THAT(types, Contains(GameEventType::DraggedChain));
  EXPECT_EQ(types.back(), GameEventType::TurnResolved);
  // Seven cells, and none of the chain's three counted again.
  const auto tiles =
      std::ranges::find_if(events, [](const GameEvent& e) { return e.type == GameEventType::ClearedTilesInOneMove; });
  ASSERT_NE(tiles, events.end());
  EXPECT_EQ(tiles->value, 7);
  EXPECT_EQ(PointsGiven(), 0);  // the blast has no power behind it
  for (const Ref<Hex>& cell : board->BoardCells()) EXPECT_FALSE(cell->hitState.NeedResolving()) << cell->Index();
  EXPECT_EQ(board->GetAllPieces().size(), 81u);
}

TEST_F(BoardTest, AColourDestroyerThatTheBombSetsOffTakesAColourOfTheBoard) {
  std::string withoutRed = kStripes;
  // Five characters take the place of five, so the row keeps its nine columns.
  withoutRed.replace(withoutRed.find("r r r"), 5, "y b y");
  Load(withoutRed);
  std::vector<PieceColor> cleared;
  Subscription log = eventManager->OnGameEvent.Subscribe([&](const GameEvent& event) {
    if (event.type == GameEventType::ClearedPiece)
      cleared.push_back(event.context.As<ClearedPieceArgs>().piece->GetPieceColor());
  });
  // (4, 5) is right above the destroyer at (4, 4), which puts it among the seven cells of the
  // blast.
  RunToEnd(board->DetonateBomberBee(At(4, 5)));
  // Far more than the seven cells of the blast: a whole colour of the board, and never the red that it has not.
  EXPECT_GT(cleared.size(), 20u);
  EXPECT_EQ(std::ranges::count(cleared, PieceColor::Red), 0);
}

TEST_F(BoardTest, PressesAreIgnoredWhileABoosterWaitsForItsCell) {
  Load(kStripes);
  board->IsSelectingCellToBomb = true;
  // The first test plays these same reds as a legal chain, so here it is the flag that stops them.
  // Drag does not wait, so a move that had started would still be resolving.
  Drag({At(0, 0), At(1, 0), At(2, 0)});
  EXPECT_FALSE(board->IsResolving());
  EXPECT_EQ(host->movesUsed, 0);
}

TEST_F(BoardTest, BoostersTurnSnacksIntoSpecialPieces) {
  Load(kStripes);
  RunToEnd(board->ActivatePowerPiecesBooster(2, nullptr));
  EXPECT_EQ(board->GetCellsWithPieceType(PieceType::PowerPiece).size(), 2u);
  RunToEnd(board->ActivateColorDestroyer(nullptr));
  // One was drawn in the level, and the booster adds the second.
  EXPECT_EQ(board->GetCellsWithPieceType(PieceType::ColorDestroyer).size(), 2u);

  bool used = false;
  const PieceColor first = At(0, 0)->piece->GetPieceColor();  // the first colour that the painter meets
  RunToEnd(board->ActivatePiecePainter(nullptr, [&](bool answer) { used = answer; }));
  EXPECT_TRUE(used);
  for (const Ref<Hex>& cell : board->BoardCells()) {
    if (cell->piece && cell->piece->Type == PieceType::Normal) EXPECT_NE(cell->piece->GetPieceColor(), first);
  }
  RunToEnd(board->ActivateRotatorBee(nullptr, [&](bool answer) { used = answer; }));
  EXPECT_TRUE(used);
  EXPECT_EQ(board->GetAllPieces().size(), 81u);
}

TEST_F(BoardTest, AWonMoveEndsAfterTheWinAndTheLeftoverPowerPiecesFire) {
  Load(R"(
board: |
  b y b y b y b y b
  y b y b y b y b y
  b y b y b y b y b
  y b y b Y b y b y
  b y b y b y b y b
  y b y b y b y b y
  b y b y b y b y b
  y b y b y b y B y
  r r r y b y b y b
)");
  host->goalReached = true;
  Play({"0,0", "1,0", "2,0"});
  EXPECT_TRUE(board->AfterWin);
  ForgetEvents();
  RunToEnd(board->ResolveRemainingBeesOfType(PieceType::PowerPiece));
  EXPECT_TRUE(board->GetCellsWithPieceType(PieceType::PowerPiece).empty());
  // The capitals in the level: Y at (4, 5) and B at (7, 1).
  EXPECT_EQ(std::ranges::count(EventTypes(), GameEventType::PowerPieceCascaded), 2);
  EXPECT_EQ(board->GetAllPieces().size(), 81u);
}

TEST_F(BoardTest, TwoBonusPiecesNeverAimAtOnePiece) {
  Load(UnderChocolate({"r r o o o o o o o", "r r o o o o o o o"}));
  Replacements bees;
  board->CreateNewPieces(PieceType::BombRadiusDestroyer, bees, true, 6);
  ASSERT_EQ(bees.size(), 4u);  // one for each snack, and none for the fifth and sixth
  RunToEnd(board->AttachBees(bees));
  // Had two of them aimed at one snack, fewer than four would stand here.
  EXPECT_EQ(board->GetCellsWithPieceType(PieceType::BombRadiusDestroyer).size(), 4u);
  EXPECT_EQ(board->GetAllPieces().size(), 81u);
}

}  // namespace
}  // namespace tobrin::puzzle
