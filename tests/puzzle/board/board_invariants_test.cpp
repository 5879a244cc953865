#include <cstdlib>
#include <set>

#include <fmt/format.h>

#include "base/content_node.h"
#include "engine/scene/random.h"
#include "fixtures/engine/frames.h"
#include "puzzle/board/board_fixture.h"
#include "puzzle/game_constants.h"
#include "puzzle/pieces/chain_rules.h"
#include "puzzle/pieces/monsters.h"

namespace tobrin::puzzle {
namespace {

// Boards that mix every kind of piece that the board plays, drawn from a seed.
std::string RandomLevel(RandomGenerator& random) {
  static constexpr std::string_view kPieces = "......................rgbyRGBYooo#*twcxffmsjwkh";
  std::string board = "board: |\n", fill = "fill: |\n", waffles = "waffles: |\n";
  for (int row = 0; row < 9; ++row) {
    board += " ";
    fill += " ";
    waffles += " ";
    for (int x = 0; x < 9; ++x) {
      const char piece = kPieces[static_cast<size_t>(random.Next(static_cast<int>(kPieces.size())))];
      board += fmt::format(" {}", piece);
      fill += fmt::format(" {}",
                          piece == 'o' || piece == 'f' || piece == 'm' ? static_cast<char>('1' + random.Next(3)) : '.');
      waffles +=
          fmt::format(" {}", piece != '#' && random.Next(6) == 0 ? static_cast<char>('1' + random.Next(2)) : '.');
    }
    board += "\n";
    fill += "\n";
    waffles += "\n";
  }
  return board + fill + waffles;
}

// Drags a random chain, cell by cell as a player would, and keeps the finger down; false when none was found.
bool DragRandomChain(GameBoard& board, RandomGenerator& random) {
  const Cells& cells = board.BoardCells();
  for (int attempt = 0; attempt < 200; ++attempt) {
    const Ref<Hex>& start = cells[static_cast<size_t>(random.Next(static_cast<int>(cells.size())))];
    if (!IsValidNextCell(start) || start->piece->Type == PieceType::Muffin) continue;
    board.OnPress(true);
    board.DragOver(start);
    const size_t length = static_cast<size_t>(3 + random.Next(10));
    while (board.DraggedCellChain().size() < length) {
      const Cells& chain = board.DraggedCellChain();
      Cells next;
      for (const Ref<Hex>& neighboor : chain.back()->GetNeighboors()) {
        if (IsValidNextCell(neighboor) && std::ranges::find(chain, neighboor) == chain.end() &&
            ArePiecesDragCompatible(chain.back()->piece, neighboor->piece)) {
          next.push_back(neighboor);
        }
      }
      if (next.empty()) break;
      const size_t before = chain.size();
      board.DragOver(next[static_cast<size_t>(random.Next(static_cast<int>(next.size())))]);
      EXPECT_EQ(board.DraggedCellChain().size(), before + 1) << "a legal next cell did not join the chain";
    }
    if (IsChainLongEnough(board.DraggedCellChain())) return true;
    board.ClearSelection();
    board.OnPress(false);
  }
  // Chance found nothing: try every start and two steps from it before saying that there is no chain.
  for (const Ref<Hex>& start : cells) {
    if (!IsValidNextCell(start) || start->piece->Type == PieceType::Muffin) continue;
    for (const Ref<Hex>& second : start->GetNeighboors()) {
      for (const Ref<Hex>& third : second->GetNeighboors()) {
        if (third == start) continue;
        board.OnPress(true);
        board.DragOver(start);
        board.DragOver(second);
        board.DragOver(third);
        if (IsChainLongEnough(board.DraggedCellChain())) return true;
        board.ClearSelection();
        board.OnPress(false);
      }
    }
  }
  return false;
}

// A cell that gravity or the top of its column would fill.
bool Fillable(const GameBoard& board, const Hex& cell) {
  if (cell.Disabled() || !cell.IsEmpty()) return false;
  const Ref<Hex> above = cell.GetActiveNeighboor(Direction::Up);
  if (!above && !cell.dontSpawn) {
    // The topmost cell of its column, unless only disabled cells lie above it and it has one beyond them.
    const Cells higher = cell.GetRowOfNeighboors(Direction::Up);
    if (std::ranges::none_of(higher, [](const Ref<Hex>& c) { return !c->Disabled(); })) return true;
  }
  for (const Direction from : {Direction::Up, Direction::UpLeft, Direction::UpRight}) {
    const Ref<Hex> feeder = cell.GetActiveNeighboor(from);
    if (feeder && feeder->piece && feeder->piece->HasGravity() && !feeder->Trapped() &&
        !board.IsSlugAtPiece(feeder->piece)) {
      return true;
    }
  }
  return false;
}

TEST_F(BoardTest, RandomMovesKeepTheBoardWhole) {
  const char* wanted = std::getenv("BOARD_MOVES");
  const int totalMoves = wanted ? std::atoi(wanted) : 1500;
  RandomGenerator random(20261228);
  int moves = 0;
  while (moves < totalMoves) {
    const std::string yaml = RandomLevel(random);
    try {
      if (board) board->Owner().DestroyImmediate();
      if (host) host->Owner().DestroyImmediate();
      Load(yaml);
    } catch (const ContentError&) {
      continue;  // a draw without a first chain
    }
    SCOPED_TRACE(yaml);
    for (int move = 0; move < 60 && moves < totalMoves; ++move, ++moves) {
      if (host->state != SessionState::Playing) break;
      if (!DragRandomChain(*board, random)) {
        EXPECT_FALSE(AnyChainsPossible(board->BoardCells())) << "the bot found no chain on a board that has one";
        break;
      }
      board->ResetHitStates();  // as the preview of the chain does before it counts
      const int preview = std::stoi(board->CalculateTotalPointsFromCurrentDrag());
      // The preview does not see ice break, which the real hits do; and a chain without a colour lets a colour
      // destroyer draw one, which the preview and the move draw apart.
      const bool icePreviewed = std::ranges::any_of(board->BoardCells(), [](const Ref<Hex>& cell) {
        return cell->HasPieceOfType(PieceType::FrozenPiece) && cell->hitState.hasBeenHit;
      });
      const bool colourDrawn = GetColorFromChain(board->DraggedCellChain()) == PieceColor::Unknown;
      ForgetEvents();
      board->OnPress(false);
      ASSERT_TRUE(board->IsResolving());
      WaitForMove();
      if (std::ranges::count(EventTypes(), GameEventType::RemovedJumperMonster) > 0) {
        StepSeconds(1.2f);  // a beaten jumper falls off the board before it leaves the pool
      }

      // Each piece that is out of the pool lies in one cell, and each piece in a cell is out of the pool.
      std::set<const Piece*> inCells;
      for (const Ref<Hex>& cell : board->BoardCells()) {
        if (!cell->piece) continue;
        EXPECT_TRUE(inCells.insert(cell->piece.Get()).second) << "a piece lies in two cells";
        EXPECT_FALSE(cell->Disabled());
      }
      const auto standing = [&](const auto& monsters) {
        for (const auto& monster : monsters) {
          EXPECT_TRUE(inCells.insert(monster.Get()).second) << "a monster lies in a cell";
          EXPECT_TRUE(monster->CurrentCell && !monster->CurrentCell->Disabled()) << "a monster stands nowhere";
        }
      };
      standing(board->allDestroyerMonsters);
      standing(board->allJumperMonsters);
      standing(board->allCoffees);
      std::set<const Piece*> out;
      for (const Ref<Piece>& piece : board->GetAllPieces()) out.insert(piece.Get());
      EXPECT_EQ(inCells, out) << "a piece is lost from its pool, or lies on the board without being out of it";
      for (const Ref<Hex>& cell : board->BoardCells()) {
        EXPECT_FALSE(Fillable(*board, *cell)) << "cell " << cell->Index() << " could be filled but is empty";
        EXPECT_FALSE(cell->hitState.NeedResolving()) << "cell " << cell->Index() << " keeps its hit";
      }
      // What the move gave is what the chain promised, and drop pieces that reached the bottom.
      // Monsters beaten by the move's hits earn their points; those that a crack beats later earn none.
      int dropsCollected = 0, monstersBeaten = 0;
      bool chainResolved = false;
      for (const GameEvent& event : events) {
        chainResolved = chainResolved || event.type == GameEventType::DraggedChain;
        if (!chainResolved &&
            (event.type == GameEventType::RemovedStomperMonster || event.type == GameEventType::RemovedJumperMonster ||
             event.type == GameEventType::RemovedSlug)) {
          ++monstersBeaten;
        }
        if (event.type == GameEventType::ClearedPiece &&
            event.context.As<ClearedPieceArgs>().piece->Type == PieceType::DropPiece) {
          ++dropsCollected;
        }
      }
      if (!icePreviewed && !colourDrawn) {
        EXPECT_EQ(PointsGiven(), preview + dropsCollected * GameConstants::kPointsForDropPiece +
                                     monstersBeaten * GameConstants::kPointsForJumperMonster);
      }
      EXPECT_EQ(std::ranges::count(EventTypes(), GameEventType::TurnResolved), 1);
      EXPECT_TRUE(AnyChainsPossible(board->BoardCells()) || host->state != SessionState::Playing);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace tobrin::puzzle
