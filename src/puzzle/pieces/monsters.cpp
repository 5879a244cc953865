#include "puzzle/pieces/monsters.h"

namespace tobrin::puzzle {

void Monster::OnSpawned() {
  Piece::OnSpawned();
  CurrentCell = nullptr;
}

}  // namespace tobrin::puzzle
