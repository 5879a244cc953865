/*
 * Plays moves on 9 by 9 boards written out as text and checks where the pieces end up and which
 * events and points come of it. A typical test loads a level through the fixture, takes hold of
 * the pieces or cells it will follow, makes a move with Play or with separate press and drag
 * calls, and then compares identities, since a piece that stayed and one that replaced it can look
 * alike. Coordinates are column, then row counted from the bottom, while the level text lists the
 * top row first.
 */
#include <set>

#include "fixtures/engine/frames.h"
#include "puzzle/board/board_fixture.h"
#include "puzzle/board/piece_spawner.h"
#include "puzzle/game_constants.h"
#include "puzzle/pieces/fill_spot.h"
#include "puzzle/pieces/monsters.h"
#include "puzzle/pieces/muffin.h"

namespace tobrin::puzzle {
namespace {

using testing::Contains;
using testing::Not;

// Stripes of blue and yellow, with the first column from the bottom as given, and its fill.
std::string Level(std::string_view column0, std::string_view fill0 = "", std::string_view colours0 = "") {
  // The three strings index from the bottom, but rows are written from the top, so y counts down.
  // Level("rfr", ".5.", ".r.") puts r, f, r at rows 0 to 2 of column 0 and gives row 1 the fill 5
  // and the colour r. Row 3 is past the end of column0, so it gets the stripe letter y, because 0
  // + 3 is odd. A short fill0 or colours0 is padded with dots.
  std::string board = "board: |\n", fill = "fill: |\n", colours = "colours: |\n";
  for (int y = 8; y >= 0; --y) {
    board += " ";
    fill += " ";
    colours += " ";
    for (int x = 0; x < 9; ++x) {
      const size_t at = static_cast<size_t>(y);
      const bool mine = x == 0 && at < column0.size();
      board += ' ';
      board += mine ? column0[at] : (x + y) % 2 == 0 ? 'b' : 'y';
      fill += ' ';
      fill += mine && at < fill0.size() ? fill0[at] : '.';
      colours += ' ';
      colours += mine && at < colours0.size() ? colours0[at] : '.';
    }
    board += '\n';
    fill += '\n';
    colours += '\n';
  }
  return board + fill + colours;
}

TEST_F(BoardTest, AFrozenPieceTakesAHitForEachCellOfTheChain) {
  // The chain has three cells, so the ice goes from 5 to 5 - 3 = 2. The 400 points are 200 for
  // each of the two red cells.
  Load(Level("rfr", ".5.", ".r."));
  const Ref<Piece> frozen = At(0, 1)->piece;
  const auto turnsLeft = [&] { return frozen->Owner().GetComponent<FillSpot>()->TurnsLeft(); };
  Play({"0,0", "0,1", "0,2"});
  EXPECT_EQ(At(0, 1)->piece, frozen);  // it neither clears nor falls
  EXPECT_EQ(turnsLeft(), 2);
  EXPECT_THAT(EventTypes(), Contains(GameEventType::HitPiece));
  EXPECT_EQ(PointsGiven(), 400);  // its own cell scores nothing until the ice breaks

  // The two cleared cells hold new pieces of whatever colour came down, so they are painted red to
  // make the same chain playable again. This time three hits meet the 2 that are left and the ice
  // breaks, which brings the score for the chain to 3 x 200 = 600 plus the bonus.
  for (const auto& [x, y] : {std::pair{0, 0}, {0, 2}}) At(x, y)->piece->SetPieceColor(PieceColor::Red);
  // Without this, events of the first move could satisfy the check on the second.
  ForgetEvents();
  Play({"0,0", "0,1", "0,2"});
  EXPECT_NE(At(0, 1)->piece, frozen);
  EXPECT_THAT(EventTypes(), Contains(GameEventType::ClearedFrozenPiecesInOneMove));
  EXPECT_EQ(PointsGiven(), 600 + GameConstants::kPointsFillSpot);
}

TEST_F(BoardTest, SplashLeavesAFrozenPieceAlone) {
  // The frozen piece sits right above the chain's last cell but is not part of it, so its count
  // must stay at the 2 it was loaded with.
  Load(Level("rrrf", "...2", "...b"));
  const Ref<Piece> frozen = At(0, 3)->piece;
  Play({"0,0", "0,1", "0,2"});
  EXPECT_EQ(frozen->Owner().GetComponent<FillSpot>()->TurnsLeft(), 2);
  EXPECT_THAT(EventTypes(), Not(Contains(GameEventType::HitPiece)));
}

TEST_F(BoardTest, AMuffinPaintsItsNeighboursInTheChainsColourAndRests) {
  Load(Level("rmb", ".2."));
  const Ref<Piece> muffin = At(0, 1)->piece;
  // It cannot start a chain.
  board->OnPress(true);
  board->DragOver(At(0, 1));
  EXPECT_TRUE(board->DraggedCellChain().empty());
  board->DragOver(At(0, 0));
  board->DragOver(At(0, 1));
  EXPECT_EQ(At(0, 2)->piece->GetPieceColor(), PieceColor::Red);
  // Going back off it gives the neighbours their colours back.
  board->DragOver(At(0, 0));
  EXPECT_EQ(At(0, 2)->piece->GetPieceColor(), PieceColor::Blue);
  board->DragOver(At(0, 1));
  // This cell was loaded blue and can join a red chain because the muffin has painted it. The
  // chain is then red, muffin, painted snack.
  board->DragOver(At(0, 2));
  board->OnPress(false);
  // Releasing the press starts the move, and the checks below need it finished.
  WaitForMove();
  EXPECT_EQ(At(0, 1)->piece, muffin);  // it stays
  EXPECT_FALSE(muffin->IsDraggable());
  EXPECT_EQ(muffin->Owner().GetComponent<Muffin>()->MovesUntilReady, 2);
}

TEST_F(BoardTest, AChainWithoutAColourPaintsNothing) {
  Load(Level("xm"));
  const PieceColor above = At(0, 2)->piece->GetPieceColor();
  const PieceColor beside = At(1, 1)->piece->GetPieceColor();
  board->OnPress(true);
  board->DragOver(At(0, 0));
  board->DragOver(At(0, 1));
  // Stops the test if the muffin did not join, as the unchanged colours below would then prove
  // nothing.
  ASSERT_EQ(board->DraggedCellChain().size(), 2u);
  EXPECT_EQ(At(0, 2)->piece->GetPieceColor(), above);
  EXPECT_EQ(At(1, 1)->piece->GetPieceColor(), beside);
  // Changing the screen mid-drag takes the muffin off the chain as going back would.
  board->ClearSelection();
  EXPECT_TRUE(board->DraggedCellChain().empty());
  EXPECT_FALSE(At(0, 1)->piece->Selected());
}

// A screen change mid-drag takes the chain apart as going back over it does, so a muffin's paint comes off again.
TEST_F(BoardTest, AChainClearedMidDragLeavesNoPaintOrMarkBehind) {
  Load(Level("rmb", ".2."));
  board->OnPress(true);
  board->DragOver(At(0, 0));
  board->DragOver(At(0, 1));
  // The paint has to be on before the chain is cleared, or finding blue afterwards would show
  // nothing.
  ASSERT_EQ(At(0, 2)->piece->GetPieceColor(), PieceColor::Red);
  board->ClearSelection();
  EXPECT_TRUE(board->DraggedCellChain().empty());
  EXPECT_EQ(At(0, 2)->piece->GetPieceColor(), PieceColor::Blue);
  // Goes over the whole board rather than the two dragged cells, so a mark left on a painted
  // neighbour is found too.
  for (const Ref<Hex>& cell : board->BoardCells()) {
    EXPECT_FALSE(cell->Selected() || cell->ShowBusyBeeForming()) << "cell " << cell->Index();
  }
}

// The first three strings are the bottom rows, each starting with r, which gives the red chain in
// column 0 that the tests play away from the belts. The belts form a ring of six cells around
// (4,4) and a pair in the top right corner, at (7,8) and (8,8). The waffle of 2 lies on the ring
// at (4,5).
const std::string kBelts = UnderStripes({"r y b y b y b y b", "r b y b y b y b y", "r y b y b y b y b"}, R"(belts: |
  . . . . . . . 3 9
  . . . . . . . . .
  . . . . . . . . .
  . . . . 3 . . . .
  . . . 9 . 2 . . .
  . . . 8 7 1 . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
waffles: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . 2 . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
)");

TEST_F(BoardTest, ALoopOfBeltsTurnsByOneCellAMove) {
  Load(kBelts);
  // The order is the direction of travel, because the check below expects each piece on the next
  // entry.
  const std::vector<std::pair<int, int>> ring{{4, 5}, {5, 4}, {5, 3}, {4, 3}, {3, 3}, {3, 4}};
  std::vector<Ref<Piece>> before;
  for (const auto& [x, y] : ring) before.push_back(At(x, y)->piece);
  Play({"0,0", "0,1", "0,2"});
  for (size_t i = 0; i < ring.size(); ++i) {
    // The modulo closes the loop: the piece from the last entry, (3,4), must arrive at the first,
    // (4,5).
    const auto& [x, y] = ring[(i + 1) % ring.size()];
    EXPECT_EQ(At(x, y)->piece, before[i]) << x << "," << y;
  }
  EXPECT_EQ(At(5, 4)->HoneyAmount(), 2);  // the waffle rides along
  EXPECT_EQ(At(4, 5)->HoneyAmount(), 0);
}

TEST_F(BoardTest, WhatABeltCarriesOffTheBoardLeavesIt) {
  Load(kBelts);
  const Ref<Piece> following = At(7, 8)->piece;
  const size_t waiting = static_cast<size_t>(board->Spawner().PiecesWaiting());
  Play({"0,0", "0,1", "0,2"});
  EXPECT_EQ(At(8, 8)->piece, following);
  // The chain's three and the one that left went back to the pool, and four came out of it again.
  EXPECT_EQ(static_cast<size_t>(board->Spawner().PiecesWaiting()), waiting);
  EXPECT_NE(At(7, 8)->piece, nullptr);  // filled from above
  // One piece for each of the 9 x 9 cells, so the one carried off is no longer counted.
  EXPECT_EQ(board->GetAllPieces().size(), 81u);
}

// The left edge is one belt running down, whose bottom cell is a portal to its top one; a slug rides on it.
const std::string kPortal =
    "enabledColours: [Red, Yellow, Blue]\nboard: |\n"
    "  y y b y b y b y b\n  k b y b y b y b y\n  b y b y b y b y b\n"
    "  y b y b y b y b y\n  b y b y b y b y b\n  y b y b y b y b y\n"
    "  b y b y b y b y r\n  y b y b y b y b r\n  b y b y b y b y r\n" +
    SameRows("belts", "2 . . . . . . . .") + "at:\n  \"0,0\": {portal: \"0,8\"}\n";

TEST_F(BoardTest, APortalsSnackLeavesOverTheEdgeAndComesInAtTheFarEnd) {
  Load(kPortal);
  const Ref<Hex> portal = At(0, 0), target = At(0, 8);
  for (const Ref<Piece>& piece : board->GetAllPieces()) piece->Owner().SetLocalScale(Vec3(1));  // as after the entrance
  const Ref<Piece> rider = portal->piece;
  const Vec3 rest = rider->Owner().LocalPosition();
  const float middle = At(0, 4)->LocalPosition().y;
  // Both start from the resting values and can only fall, so they keep the extremes of a trip that
  // is over by the time the checks run.
  float lowest = rest.y, smallest = 1;
  bool acrossTheBoard = false;
  // The red chain is in column 8, at the far side from the belt, so its clearing and refilling do
  // not disturb the rider's column.
  Drag({At(8, 0), At(8, 1), At(8, 2)});
  StepUntil(
      [&] {
        const Vec3 at = rider->Owner().LocalPosition();
        lowest = std::min(lowest, at.y);
        smallest = std::min(smallest, rider->Owner().LocalScale().x);
        // A straight slide to the far end would pass the middle of the column.
        if (std::abs(at.y - middle) < GameBoard::kCellSize) acrossTheBoard = true;
        return !board->IsResolving();
      },
      60);
  EXPECT_EQ(target->piece, rider);
  EXPECT_FALSE(acrossTheBoard);
  EXPECT_LT(lowest, rest.y - GameBoard::kCellSize) << "it leaves over the bottom edge";
  EXPECT_NEAR(smallest, 0.5f, 0.05f) << "shrinking as it goes";
  EXPECT_LT(glm::distance(rider->Owner().LocalPosition(), Vec3(Vec2(target->LocalPosition()), rest.z)), 1e-3f)
      << "it comes to rest on the far cell, at its own depth";
  EXPECT_EQ(rider->Owner().LocalScale(), Vec3(1));
  ASSERT_EQ(board->allCoffees.size(), 1u);
  const Ref<Coffee> slug = board->allCoffees[0];
  EXPECT_LT(glm::distance(Vec2(slug->Owner().LocalPosition()), Vec2(slug->CurrentCell->LocalPosition())), 1e-3f)
      << "the slug rode along with its cell";
}

// The s monsters stand at (0,4) and (6,4). The R at (0,1) is in the middle of the red chain and
// its blast reaches the first monster, which leaves the one at (6,4) to act.
std::string GolemLevel(int spawnWebAmount) {
  return "spawnWebAmount: " + std::to_string(spawnWebAmount) + R"(
board: |
  b y b y b y b y b
  y b y b y b y b y
  b y b y b y b y b
  y b y b y b y b y
  s y b y b y s y b
  y b y b y b y b y
  r y b y b y b y b
  R b y b y b y b y
  r y b y b y b y b
)";
}

TEST_F(BoardTest, AStompMonsterCracksAsManyCellsAsTheLevelSaysAndNeverOneTwice) {
  // Five stains are expected after the move: the two that lie under the monsters from the start
  // and the three new ones.
  Load(GolemLevel(3));
  ASSERT_EQ(board->allDestroyerMonsters.size(), 2u);
  Play({"0,0", "0,1", "0,2"});  // the blast up the first column beats the monster there
  EXPECT_EQ(board->allDestroyerMonsters.size(), 1u);
  EXPECT_THAT(EventTypes(), Contains(GameEventType::RemovedStomperMonster));
  // The other made three cracks, each in a cell of its own, and each became a stain.
  EXPECT_EQ(board->GetCellsWithPieceType(PieceType::StompMonsterObstacle).size(), 2u + 3u);
  std::set<const Piece*> inCells;
  for (const Ref<Hex>& cell : board->BoardCells()) {
    if (cell->piece) EXPECT_TRUE(inCells.insert(cell->piece.Get()).second);
  }
  // Monsters are counted among all pieces but are not the piece of any cell, so they are added
  // separately.
  EXPECT_EQ(board->GetAllPieces().size(), inCells.size() + board->allDestroyerMonsters.size());
}

TEST_F(BoardTest, AStainThatNoMonsterRefreshesDriesUpInTwoMoves) {
  // With an amount of 0 the remaining monster makes no cracks, so the stain under it gets nothing
  // to renew it.
  Load(GolemLevel(0));
  const Ref<Hex> under = At(6, 4);
  Play({"0,0", "0,1", "0,2"});
  EXPECT_TRUE(under->HasPieceOfType(PieceType::StompMonsterObstacle));
  for (const auto& [x, y] : {std::pair{0, 0}, {0, 1}, {0, 2}}) At(x, y)->piece->SetPieceColor(PieceColor::Red);
  Play({"0,0", "0,1", "0,2"});
  EXPECT_FALSE(under->HasPieceOfType(PieceType::StompMonsterObstacle));
}

// The first letter lands at (1,4), beside the red chain in column 0, rows 2 to 4, and the second
// at (6,6), well out of its reach.
std::string MonsterLevel(char monster, char other) {
  std::string level = R"(
board: |
  b y b y b y b y b
  y b y b y b y b y
  b y b y b y X y b
  y b y b y b y b y
  r M b y b y b y b
  r b y b y b y b y
  r y b y b y b y b
  y b y b y b y b y
  b y b y b y b y b
)";
  // The placeholders are capitals so that find cannot stop at a stripe letter. Both must occur in
  // the text, since the result of find is used as an index unchecked.
  level[level.find('M')] = monster;
  level[level.find('X')] = other;
  return level;
}

TEST_F(BoardTest, AJumperMonsterThatIsHitEscapesToAnotherWeb) {
  Load(MonsterLevel('j', 'w'));
  ASSERT_EQ(board->allJumperMonsters.size(), 1u);
  const Ref<JumperMonsterPiece> spider = board->allJumperMonsters[0];
  Play({"0,4", "0,3", "0,2"});
  EXPECT_EQ(spider->CurrentCell, At(6, 6));
  EXPECT_THAT(EventTypes(), Contains(GameEventType::SlapJumperMonster));
  EXPECT_THAT(EventTypes(), Not(Contains(GameEventType::RemovedJumperMonster)));
  EXPECT_EQ(spider->State(), MonsterPieceState::Dizzy);                      // escaped, and one spreading phase on
  EXPECT_FALSE(At(1, 4)->HasPieceOfType(PieceType::JumperMonsterObstacle));  // its web went with the hit
}

TEST_F(BoardTest, AJumperMonsterWithNoWebToRunToIsBeaten) {
  // The b simply continues the stripes at (6,6), so the board has no second web.
  Load(MonsterLevel('j', 'b'));
  Play({"0,4", "0,3", "0,2"});
  EXPECT_TRUE(board->allJumperMonsters.empty());  // at once, while it still falls
  EXPECT_THAT(EventTypes(), Contains(GameEventType::RemovedJumperMonster));
  // 600 for the three red cells, then one web and one monster.
  EXPECT_EQ(PointsGiven(), 600 + GameConstants::kPointsForObstacle + GameConstants::kPointsForJumperMonster);
}

TEST_F(BoardTest, ACoffeeSlugCrawlsOnAndTrapsASnackEachMove) {
  Load(MonsterLevel('k', 'b'));
  ASSERT_EQ(board->allCoffees.size(), 1u);
  const Ref<Coffee> slug = board->allCoffees[0];
  EXPECT_TRUE(At(1, 4)->Trapped());
  EXPECT_FALSE(At(1, 4)->piece->IsDraggable());
  // The level's own red chain lies next to the slug and would hit it, so another is painted in
  // column 7 to let it crawl undisturbed.
  for (const auto& [x, y] : {std::pair{7, 0}, {7, 1}, {7, 2}}) At(x, y)->piece->SetPieceColor(PieceColor::Red);
  Play({"7,0", "7,1", "7,2"});  // far from it
  const Ref<Hex> now = slug->CurrentCell;
  EXPECT_NE(now, At(1, 4));
  EXPECT_TRUE(now->Trapped());
  EXPECT_TRUE(At(1, 4)->Trapped());  // the goo stays behind
}

TEST_F(BoardTest, ASlugChasedOffBySplashAloneLeavesItsGoo) {
  Load(MonsterLevel('k', 'b'));
  const Ref<Hex> home = At(1, 4);
  Play({"0,4", "0,3", "0,2"});
  // The snack under it went with the splash; with nowhere trapped to run to, the slug is beaten.
  EXPECT_TRUE(board->allCoffees.empty());
  EXPECT_THAT(EventTypes(), Contains(GameEventType::RemovedSlug));
  EXPECT_TRUE(home->Trapped());
}

TEST_F(BoardTest, AFridgeShootsItsPieceIntoTheCellBeforeItsDoor) {
  Load(R"(
board: |
  b y b y b y b y b
  y b y b r b y b y
  b y b y r y b y b
  y b y b r b y b y
  b y b y h y b y b
  y b y b y b y b y
  b y b y b y b y b
  y b y b y b y b y
  b y b y b y b y b
at:
  "4,4": {spawnList: [Obstacle], spawnProbabilities: [1], maxAllowedForSpawn: [0]}
)");
  // Clearing the column above the fridge empties (4,5), the cell before its door. The spawn list
  // holds a single type, so what lands there is not left to chance.
  Play({"4,5", "4,6", "4,7"});
  ASSERT_TRUE(At(4, 5)->HasPieceOfType(PieceType::Obstacle));
  EXPECT_EQ(At(4, 5)->piece->layers, 1);
  EXPECT_TRUE(At(4, 4)->HasPieceOfType(PieceType::Fridge));  // no hit touches it
  EXPECT_EQ(board->GetAllPieces().size(), 81u);
}

TEST_F(BoardTest, TheLastPieceOfAGoalIsCriticalNearItsEnd) {
  // The frozen piece has a fill of 3, and the two calls try the numbers on either side of the
  // limit: 3 meets it, 2 does not.
  Load(Level("rfr", ".3.", ".r."));
  EXPECT_TRUE(board->CheckIfCritialPointIsMet(PieceType::FrozenPiece, 3));
  EXPECT_FALSE(board->CheckIfCritialPointIsMet(PieceType::FrozenPiece, 2));
  EXPECT_FALSE(board->CheckIfCritialPointIsMet(PieceType::DropPiece, 9));  // there is none
}

}  // namespace
}  // namespace tobrin::puzzle
