#include "levelbot/level_bot.h"

#include <algorithm>
#include <set>

#include "level/session/level_session.h"
#include "puzzle/board/game_board.h"
#include "puzzle/level/hex_grid.h"
#include "puzzle/pieces/chain_rules.h"
#include "puzzle/pieces/fill_spot.h"
#include "puzzle/pieces/piece.h"
#include "puzzle/pieces/time_bomb.h"

namespace tobrin::levelbot {
namespace {

using puzzle::Cells;
using puzzle::Hex;
using puzzle::PieceType;

constexpr size_t kLongestChain = 14;
constexpr int kSearchBudget = 40000;  // chains looked at per move, so that a big open board stays quick

puzzle::Coord CoordOf(const Hex& cell) { return puzzle::HexGridUtils::GetCoordFromIndex(9, cell.Index()); }

// What the board holds that the goal or the danger on it asks for, worked out once a move.
struct Targets {
  explicit Targets(const puzzle::GameBoard& board, const level::LevelSession& session) : session(session) {
    const auto level = session.Level();
    goal = level ? level->goalType : GoalType::Points;
    for (const Ref<Hex>& cell : board.GetCellsWithPieceType(PieceType::DropPiece)) {
      const puzzle::Coord at = CoordOf(*cell);
      lowestDropAbove[at.x] = std::max(lowestDropAbove[at.x], at.y);
    }
    for (const Ref<Hex>& cell : board.GetCellsWithPieceType(PieceType::JumperMonster)) monsters.insert(cell->Index());
    for (const Ref<Hex>& cell : board.GetCellsWithPieceType(PieceType::Coffee)) slugs.insert(cell->Index());
  }

  // What the goal gains from a cell of the chain.
  int InChain(const Hex& cell) const {
    int value = 0;
    const Ref<puzzle::Piece>& piece = cell.piece;
    const PieceType type = piece ? piece->Type : PieceType::Unknown;
    switch (goal) {
      case GoalType::CollectPieces: {
        const puzzle::PieceColor color = piece ? piece->GetPieceColor() : puzzle::PieceColor::Unknown;
        if (session.GetRemainingToCollect(color) > 0) value += 6;
        break;
      }
      case GoalType::RemoveWaffles: value += cell.HoneyAmount() > 0 ? 9 : 0; break;
      case GoalType::CollectDropPieces: {
        // Clearing below a drop piece brings it down; the lower the cell, the more of the way.
        const puzzle::Coord at = CoordOf(cell);
        if (lowestDropAbove[at.x] > at.y) value += 6 + 2 * (lowestDropAbove[at.x] - at.y);
        break;
      }
      case GoalType::FreePieces: value += type == PieceType::FrozenPiece ? 20 : 0; break;
      default: break;
    }
    if (type == PieceType::FrozenPiece) value += 4;
    if (type == PieceType::PowerPiece || type == PieceType::ColorDestroyer || type == PieceType::BombRadiusDestroyer) {
      value += 14;
    }
    if (type == PieceType::TimeBomb) {
      const auto* bomb = dynamic_cast<const puzzle::TimeBomb*>(piece.Get());
      const int turns = bomb ? std::max(1, bomb->TurnsLeft()) : 5;
      value += 240 / turns;  // a bomb that goes off loses the level
    }
    if (cell.Trapped()) value += 3;  // coffee that the chain lifts
    return value;
  }

  // What a hit from the side does to a neighbour of the chain.
  int BesideChain(const Hex& cell) const {
    int value = 0;
    if (monsters.contains(cell.Index())) value += goal == GoalType::RemoveJumperMonsters ? 30 : 8;
    if (slugs.contains(cell.Index())) value += 6;
    const Ref<puzzle::Piece>& piece = cell.piece;
    if (!piece) return value;
    switch (piece->Type) {
      case PieceType::Normal:
      case PieceType::PowerPiece:
      case PieceType::Muffin:
      case PieceType::Fridge:
      case PieceType::DropPiece: break;
      case PieceType::FrozenPiece: value += goal == GoalType::FreePieces ? 10 : 3; break;
      case PieceType::JumperMonsterObstacle: value += goal == GoalType::RemoveJumperMonsters ? 5 : 3; break;
      default: value += 3; break;
    }
    return value;
  }

  const level::LevelSession& session;
  GoalType goal = GoalType::Points;
  std::array<int, 9> lowestDropAbove{-1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::set<int> monsters, slugs;
};

// Chains are looked for depth first. What a cell adds, in the chain or beside it, is worked out once a move, and the
// chain's score is kept up as cells join and leave it.
struct Search {
  struct CellFacts {
    Ref<Hex> cell;
    bool valid = false;  // may join a chain
    int inChain = 0, besideChain = 0;
    std::vector<int> neighbours;  // in the order of the directions
    std::vector<bool> leadsTo;    // whether a chain may go on from here to that neighbour
  };

  Search(const Cells& cells, const Targets& targets, bool lose) : lose(lose), facts(cells.size()) {
    for (size_t i = 0; i < cells.size(); ++i) {
      CellFacts& fact = facts[i];
      fact.cell = cells[i];
      fact.valid = puzzle::IsValidNextCell(fact.cell);
      fact.inChain = targets.InChain(*fact.cell);
      fact.besideChain = targets.BesideChain(*fact.cell);
      for (const Ref<Hex>& neighbour : fact.cell->GetNeighboors()) {
        fact.neighbours.push_back(neighbour->Index());
        fact.leadsTo.push_back(puzzle::AreCellsDragCompatible(fact.cell, neighbour));
      }
    }
    inChain.assign(cells.size(), false);
    touched.assign(cells.size(), 0);
  }

  // Each neighbour is hit once, however many cells of the chain it touches.
  void Push(int index) {
    const CellFacts& fact = facts[static_cast<size_t>(index)];
    chain.push_back(fact.cell);
    inChain[static_cast<size_t>(index)] = true;
    inChainSum += fact.inChain;
    if (touched[static_cast<size_t>(index)] > 0) besideSum -= fact.besideChain;
    for (const int neighbour : fact.neighbours) {
      if (touched[static_cast<size_t>(neighbour)]++ == 0 && !inChain[static_cast<size_t>(neighbour)]) {
        besideSum += facts[static_cast<size_t>(neighbour)].besideChain;
      }
    }
  }

  void Pop(int index) {
    const CellFacts& fact = facts[static_cast<size_t>(index)];
    for (const int neighbour : fact.neighbours) {
      if (--touched[static_cast<size_t>(neighbour)] == 0 && !inChain[static_cast<size_t>(neighbour)]) {
        besideSum -= facts[static_cast<size_t>(neighbour)].besideChain;
      }
    }
    if (touched[static_cast<size_t>(index)] > 0) besideSum += fact.besideChain;
    inChainSum -= fact.inChain;
    inChain[static_cast<size_t>(index)] = false;
    chain.pop_back();
  }

  int Score() const {
    const int length = static_cast<int>(chain.size());
    if (lose) return 1000 - length;
    return length * 10 + inChainSum + besideSum;
  }

  void Extend(int last) {
    if (--budget < 0) return;
    if (puzzle::IsChainLongEnough(chain)) {
      const int score = Score();
      if (score > bestScore) {
        bestScore = score;
        best = chain;
      }
      if (lose) return;  // the shortest chain is as long as it gets
    }
    if (chain.size() >= kLongestChain) return;
    const CellFacts& fact = facts[static_cast<size_t>(last)];
    const puzzle::PieceColor color = puzzle::GetColorFromChain(chain);
    for (size_t k = 0; k < fact.neighbours.size(); ++k) {
      if (budget < 0) return;
      const int next = fact.neighbours[k];
      if (inChain[static_cast<size_t>(next)] || !facts[static_cast<size_t>(next)].valid || !fact.leadsTo[k]) continue;
      // The finger only picks up what goes with the chain's colour, even past a piece that goes with any.
      if (!puzzle::PassesColorFilter(*facts[static_cast<size_t>(next)].cell, color)) continue;
      Push(next);
      Extend(next);
      Pop(next);
    }
  }

  bool lose;
  std::vector<CellFacts> facts;
  std::vector<bool> inChain;
  std::vector<int> touched;
  Cells chain;
  Cells best;
  int inChainSum = 0, besideSum = 0;
  int bestScore = 0;
  int budget = kSearchBudget;
};

std::vector<int> Indices(const Cells& cells) {
  std::vector<int> indices;
  for (const Ref<Hex>& cell : cells) indices.push_back(cell->Index());
  return indices;
}

}  // namespace

std::vector<int> ChooseChain(puzzle::GameBoard& board, const level::LevelSession& session, bool lose) {
  // A tutorial step that shows a chain takes that chain, and no other.
  if (board.Tutorial().IsCurrentTutorialStep(puzzle::TutorialDismissType::ConnectAll) &&
      !board.Tutorial().TutorialChain().empty()) {
    return Indices(board.Tutorial().TutorialChain());
  }
  const Targets targets(board, session);
  const Cells& cells = board.BoardCells();
  Search search(cells, targets, lose);
  // Each start gets its share of the budget, so that the last cells are looked at too.
  const int share = std::max(200, kSearchBudget / std::max(1, static_cast<int>(cells.size())));
  for (const Ref<Hex>& start : cells) {
    if (!puzzle::IsValidNextCell(start) || start->piece->Type == PieceType::Muffin) continue;
    search.budget = share;
    search.Push(start->Index());
    search.Extend(start->Index());
    search.Pop(start->Index());
  }
  return Indices(search.best);
}

}  // namespace tobrin::levelbot
