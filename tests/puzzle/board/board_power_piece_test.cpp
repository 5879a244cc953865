#include <set>

#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "fixtures/engine/frames.h"
#include "puzzle/board/board_fixture.h"
#include "puzzle/pieces/power_piece.h"

namespace tobrin::puzzle {
namespace {

// A red power piece pointing up at (4, 3), between two red snacks, in stripes of green and blue.
const std::string kPowerInTheMiddle = UnderStripes(
    {"g b g b r b g b g", "b g b g R g b g b", "g b g b r b g b g", "b g b g b g b g b", "g b g b g b g b g"}, "",
    "gb");

using CellSet = std::set<const Hex*>;

CellSet CascadedCells(const GameBoard& board) {
  CellSet cells;
  for (const Ref<Hex>& cell : board.BoardCells()) {
    if (cell->hitState.wasCascaded) cells.insert(cell.Get());
  }
  return cells;
}

CellSet Axis(const Ref<Hex>& from, Direction dir) {
  CellSet cells{from.Get()};
  for (const Ref<Hex>& cell : from->GetRowOfNeighboors(dir)) cells.insert(cell.Get());
  for (const Ref<Hex>& cell : from->GetRowOfNeighboors(Opposite(dir))) cells.insert(cell.Get());
  return cells;
}

class PowerPieceTest : public BoardTest {
 protected:
  void SetUp() override {
    Load(kPowerInTheMiddle);
    cell = At(4, 3);
    ASSERT_TRUE(cell->HasPieceOfType(PieceType::PowerPiece));
    power = cell->piece->Owner().GetComponent<PowerPiece>();
    ASSERT_EQ(power->direction, Direction::Up);
  }

  void Tap() { Drag({cell}); }

  // The cells that the piece would blast, as the preview of a chain that ends on it computes them.
  CellSet Blasted() {
    board->ResetHitStates();
    board->CalculateAllHitsFromChain({cell}, true);
    CellSet cells = CascadedCells(*board);
    cells.insert(cell.Get());
    board->ResetHitStates();
    return cells;
  }

  Ref<Hex> cell;
  Ref<PowerPiece> power;
};

TEST_F(PowerPieceTest, ATapTurnsOnlyARotatablePieceAndItKeepsTheAxisThePlayerChose) {
  Tap();
  EXPECT_EQ(power->direction, Direction::Up) << "a tap on a piece the rotator has not touched does nothing";
  EXPECT_EQ(Blasted(), Axis(cell, Direction::Up));

  RunToEnd(board->ActivateRotatorBee(nullptr, nullptr));
  ASSERT_TRUE(power->CanBeRotated());
  for (const Direction expected : {Direction::UpRight, Direction::UpLeft, Direction::Up, Direction::UpRight}) {
    Tap();
    EXPECT_EQ(power->direction, expected);
  }
  EXPECT_FALSE(board->IsResolving()) << "a tap is no move";
  // Hit states come and go with every drag; the axis that the player turned to stays.
  board->ResetHitStates();
  EXPECT_EQ(Blasted(), Axis(cell, Direction::UpRight));

  // Fired, it blasts along that axis, and the next piece in its place can be turned no more.
  ForgetEvents();
  Play({"4,2", "4,3", "4,4"});
  EXPECT_EQ(std::ranges::count(EventTypes(), GameEventType::PowerPieceCascaded), 1);
  EXPECT_FALSE(power->CanBeRotated());
}

// A special idle now and then, by real time: never two within ten seconds, and all three before one comes again.
TEST(PowerPieceAnimationHelperTest, ShowsEachSpecialIdleOnceATurnAndAtMostOneEveryTenSeconds) {
  PowerPieceAnimationHelper helper;
  EXPECT_EQ(helper.GetNextIdleAnimationForPowerBee(), "Idle") << "the first ask starts the clock";
  Time::Skip(9.9);
  EXPECT_EQ(helper.GetNextIdleAnimationForPowerBee(), "Idle");
  std::set<std::string> turn;
  for (int i = 0; i < 3; ++i) {
    Time::Skip(10.2);
    const std::string action = helper.GetNextIdleAnimationForPowerBee();
    EXPECT_TRUE(action == "Idle_blink" || action == "Idle_crazy" || action == "Idle_laugh") << action;
    turn.insert(action);
    Time::Skip(5);
    EXPECT_EQ(helper.GetNextIdleAnimationForPowerBee(), "Idle") << "one every ten seconds at most";
  }
  EXPECT_EQ(turn.size(), 3u) << "each of the three once before any comes again";
  Time::Skip(10.2);
  EXPECT_NE(helper.GetNextIdleAnimationForPowerBee(), "Idle") << "then the list fills again";
}

}  // namespace
}  // namespace tobrin::puzzle
