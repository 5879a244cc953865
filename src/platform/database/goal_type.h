#pragma once

#include "base/type.h"

namespace tobrin::platform {

// What a level asks of the player. Levels store these numbers, and the database's lists are indexed by them.
enum class GoalType {
  Points,
  CollectDropPieces,
  RemoveWaffles,
  UNUSED_RemoveRocks,
  UNUSED_RemoveWeb,
  FreePieces,
  CollectPieces,
  RemoveJumperMonsters,
  Gate,
  HitPowerPieceByOtherPowerPiece,
  ConnectPowerPieces,
};
void Describe(TypeBuilder<GoalType>& type);

enum class LevelDifficulty { Unspecified, Normal, Hard };

}  // namespace tobrin::platform
