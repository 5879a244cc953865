#pragma once

#include <vector>

namespace tobrin::puzzle {
class GameBoard;
}
namespace tobrin::level {
class LevelSession;
}

namespace tobrin::drive {

// The level bot's choice of the next move: the indices of the cells to drag through, in order, or none when the board
// offers no chain. It aims at the level's goal and prefers long chains; a bot that means to lose takes the shortest.
std::vector<int> ChooseChain(const puzzle::GameBoard& board, const level::LevelSession& session, bool lose);

}  // namespace tobrin::drive
