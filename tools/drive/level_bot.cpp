#include "drive/level_bot.h"

#include <algorithm>

#include "level/session/level_session.h"
#include "puzzle/board/chain_rules.h"
#include "puzzle/board/game_board.h"
#include "puzzle/pieces/piece.h"

namespace tobrin::drive {
namespace {

using puzzle::Cells;
using puzzle::Hex;

constexpr size_t kLongestChain = 14;
constexpr int kSearchBudget = 40000;  // chains looked at per move, so that a big open board stays quick

struct Search {
  const level::LevelSession& session;
  bool lose;
  Cells chain;
  Cells best;
  int bestScore = 0;
  int budget = kSearchBudget;

  // What the goal gains from a cell of the chain: a colour still to collect, a waffle under it, a piece to bring down.
  int GoalValue(const Hex& cell) const {
    const auto level = session.Level();
    if (!level) return 0;
    switch (level->goalType) {
      case GoalType::CollectPieces: {
        const puzzle::PieceColor color = cell.piece ? cell.piece->GetPieceColor() : puzzle::PieceColor::Unknown;
        return session.GetRemainingToCollect(color) > 0 ? 6 : 0;
      }
      case GoalType::RemoveWaffles: return cell.HoneyAmount() > 0 ? 8 : 0;
      default: return 0;
    }
  }

  int Score() const {
    const int length = static_cast<int>(chain.size());
    if (lose) return 1000 - length;
    int score = length * 10;
    for (const Ref<Hex>& cell : chain) score += GoalValue(*cell);
    // The cells that touch the chain take splash hits: obstacles and hazards next to it count a little.
    for (const Ref<Hex>& cell : chain) {
      for (const Ref<Hex>& neighbour : cell->GetNeighboors()) {
        if (neighbour->piece && neighbour->piece->Type != puzzle::PieceType::Normal) score += 2;
      }
    }
    return score;
  }

  void Extend() {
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
    const Ref<Hex> last = chain.back();
    for (const Ref<Hex>& next : last->GetNeighboors()) {
      if (budget < 0) return;
      if (std::ranges::find(chain, next) != chain.end()) continue;
      if (!puzzle::IsValidNextCell(next) || !puzzle::AreCellsDragCompatible(last, next)) continue;
      chain.push_back(next);
      Extend();
      chain.pop_back();
    }
  }
};

}  // namespace

std::vector<int> ChooseChain(const puzzle::GameBoard& board, const level::LevelSession& session, bool lose) {
  Search search{.session = session, .lose = lose};
  const Cells& cells = board.BoardCells();
  // Each start gets its share of the budget, so that the last cells are looked at too.
  const int share = std::max(200, kSearchBudget / std::max(1, static_cast<int>(cells.size())));
  for (const Ref<Hex>& start : cells) {
    if (!puzzle::IsValidNextCell(start) || start->piece->Type == puzzle::PieceType::Muffin) continue;
    search.budget = share;
    search.chain = {start};
    search.Extend();
  }
  std::vector<int> indices;
  for (const Ref<Hex>& cell : search.best) indices.push_back(cell->Index());
  return indices;
}

}  // namespace tobrin::drive
