#pragma once

#include <vector>

namespace tobrin::puzzle {
class GameBoard;
}
namespace tobrin::level {
class LevelSession;
}

namespace tobrin::levelbot {

// The level bot's choice of the next move: the indices of the cells to drag through, in order, or none when the board
// offers no chain. While a tutorial step asks for a chain it takes that one. Otherwise it aims at the level's goal
// (colours still to collect, waffles, pieces to bring down, frozen snacks, monsters, ticking bombs) and prefers long
// chains; a bot that means to lose takes the shortest.
std::vector<int> ChooseChain(puzzle::GameBoard& board, const level::LevelSession& session, bool lose);

}  // namespace tobrin::levelbot
