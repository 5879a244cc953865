/*
 * Enters the effect types in the registry it is handed, in two batches; the first opens with
 * SpawnedEffect, the abstract component that runs an effect's routine.
 */
#include "puzzle/effects/types.h"

#include "base/type_builder.h"
#include "puzzle/effects/decorations.h"
#include "puzzle/effects/effect_kinds.h"
#include "puzzle/effects/standalone_effects.h"

namespace tobrin::puzzle {

void RegisterSpawnedEffectTypes(TypeRegistry& types) {
  types
      .Add<SpawnedEffect, ParticleEffect, DriftingPointsEffect, GameMessageEffect, CollectedPieceEffect, GroupEffect>();
  types.Add<AddedMoveEffect, FireworksEffect, NextPageEffect, BeamSpammer, GrassUpdater, WaterUpdater>();
}

}  // namespace tobrin::puzzle
