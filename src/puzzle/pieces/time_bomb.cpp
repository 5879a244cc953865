#include "puzzle/pieces/time_bomb.h"

#include "base/type_builder.h"
#include "puzzle/board/game_board.h"
#include "puzzle/game_constants.h"
#include "ui/text/ui_label.h"

namespace tobrin::puzzle {

void TimeBomb::Describe(TypeBuilder<TimeBomb>& type) {
  type.Base<Piece>().Field("counterLabel", &TimeBomb::counterLabel);
}

void TimeBomb::OnSpawned() {
  Piece::OnSpawned();
  SetTurnsLeft(gameBoard ? gameBoard->GetLevel().bombTime : 0);
}

void TimeBomb::SetTurnsLeft(int turns) {
  turnsLeft = turns;
  if (counterLabel) counterLabel->SetText(std::to_string(turns));
}

void TimeBomb::SetPieceColor(PieceColor color) { Piece::SetPieceColor(color); }

Routine TimeBomb::PlayParticles() { return Piece::PlayParticles(); }

int TimeBomb::GetPoints(HitCause) const { return GameConstants::kPointsForBombs; }

}  // namespace tobrin::puzzle
