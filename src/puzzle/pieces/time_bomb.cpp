/*
 * Keeps a piece's count of turns, its label and its idle animation in step, and picks its skin by
 * colour. Spawning runs the base setup first and then takes the starting count from the level
 * through SetTurnsLeft, so the three change together.
 */
#include "puzzle/pieces/time_bomb.h"

#include <array>

#include "base/type_builder.h"
#include "engine/skeleton/animated_rig.h"
#include "engine/skeleton/skeleton.h"
#include "puzzle/game_constants.h"
#include "puzzle/pieces/piece_board.h"
#include "ui/text/ui_label.h"

namespace tobrin::puzzle {

void TimeBomb::Describe(TypeBuilder<TimeBomb>& type) {
  type.Base<Piece>().Field("counterLabel", &TimeBomb::counterLabel);
}

void TimeBomb::OnSpawned() {
  Piece::OnSpawned();
  // A piece without a board starts at 0, which still goes through the label and animation update.
  SetTurnsLeft(gameBoard ? gameBoard->GetLevel().bombTime : 0);
}

void TimeBomb::SetTurnsLeft(int turns) {
  turnsLeft = turns;
  if (counterLabel) counterLabel->SetText(std::to_string(turns));
  // The well glows and shakes once three turns or fewer are left.
  if (animateAtSpawn) Loop(turns > 3 ? "idle_01" : "idle_03");
}

void TimeBomb::SetPieceColor(PieceColor color) {
  Piece::SetPieceColor(color);
  static constexpr std::array<std::string_view, 5> kSkins{"Bomb_Red", "Bomb_Green", "Bomb_Blue", "Bomb_Yellow",
                                                          "Bomb_Pink"};
  // The colour's number indexes the skins, so their order must match the enum. A number outside 0
  // to 4, or a missing rig, leaves the skin as it was.
  if (const auto at = static_cast<size_t>(color); at < kSkins.size() && Rig()) Rig()->GetSkeleton().SetSkin(kSkins[at]);
}

Routine TimeBomb::PlayParticles() { return Piece::PlayParticles(); }

int TimeBomb::GetPoints(HitCause) const { return GameConstants::kPointsForBombs; }

}  // namespace tobrin::puzzle
