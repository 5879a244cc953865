/*
 * Runs the two particle effects of a piece that falls through the board: smoke after the base
 * piece's own particles, and a trail that plays while it travels.
 */
#include "puzzle/pieces/drop_piece.h"

#include "base/type_builder.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/scene_object.h"
#include "ui/common/shown.h"

namespace tobrin::puzzle {

void DropPiece::Describe(TypeBuilder<DropPiece>& type) {
  type.Base<Piece>()
      .Field("smokeParticles", &DropPiece::smokeParticles)
      .Field("trailParticles", &DropPiece::trailParticles);
}

void DropPiece::OnSpawned() {
  Piece::OnSpawned();
  SetShown(trailParticles, false);
}

Routine DropPiece::PlayParticles() {
  co_yield Piece::PlayParticles();
  if (smokeParticles) smokeParticles->Play();
}

void DropPiece::OnStartDropTravel() {
  // The trail is hidden from spawning until the first drop. Finishing a drop only stops it and
  // does not hide it again.
  SetShown(trailParticles, true);
  ToggleTrailParticles(true);
}

void DropPiece::ToggleTrailParticles(bool emit) {
  if (!trailParticles) return;
  if (emit) {
    trailParticles->Play();
  } else {
    trailParticles->Stop();
  }
}

}  // namespace tobrin::puzzle
