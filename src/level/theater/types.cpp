/*
 * Adds the theater's actors, the stage, its positioner and the six goal scenes to the given
 * registry in a single Add call.
 */
#include "level/theater/types.h"

#include "level/theater/theater_scenes.h"

namespace tobrin::level {

void RegisterTheaterTypes(TypeRegistry& types) {
  types.Add<TheaterActor, TobrinActor, SideActor, PombleActor, DrummetActor, VelmiraActor, FizzetActor, PipwickActor,
            GameplayTheater, GameplayTheaterScene, TheaterPositioner, PointsTheaterScene, DropPieceTheaterScene,
            SpecialTilesTheaterScene, FreePiecesTheaterScene, CollectPiecesTheaterScene, JumperMonsterTheaterScene>();
}

}  // namespace tobrin::level
