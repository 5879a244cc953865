#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "puzzle/effects/spawned_effect.h"
#include "puzzle/level/piece_type.h"

// The game's effects by name. Each appears at the x and y of `worldPos`, in front of the board; texts are shown as
// given.
namespace tobrin::puzzle::EffectManager {

Ref<SpawnedEffect> SpawnEffect(std::string_view name, Vec3 worldPos, int layer, EffectParameters parameters = {});
void DespawnEffect(const Ref<SceneObject>& obj);

void SpawnDriftingLabel(Vec3 worldPos, int layer, int points, PieceColor color, PieceType type);
void SpawnDriftingLabel(Vec3 worldPos, int layer, std::string text, PieceColor color, PieceType type);
void SpawnGameMessage(Vec3 worldPos, int layer, std::string line1, std::string line2);
void SpawnAwesomeMessage(Vec3 worldPos, int layer, std::string line1);
void SpawnPresentMessage(Vec3 worldPos, int layer, std::string line1, std::string line2);

void SpawnBlast(Vec3 worldPos, int layer, PieceColor color, PieceType type);
void SpawnPowerBlast(Vec3 worldPos, int layer);
void SpawnRockBlast(Vec3 worldPos, int layer);
void SpawnWaffleBlast(Vec3 worldPos, int layer);
void SpawnIceBlast(Vec3 worldPos, int layer);
void SpawnCoffeeBlast(Vec3 worldPos, int layer);
void SpawnKetchupBlast(Vec3 worldPos, int layer);
void SpawnFlowerExplosion(Vec3 worldPos, int layer);
void SpawnToppingExplosion(Vec3 worldPos, int layer);

void SpawnBigStars(Vec3 worldPos, int layer);
void SpawnConfettiLevelDot(Vec3 worldPos, int layer);
void SpawnStarGet(Vec3 worldPos, int layer);
void SpawnFireworks(Vec3 worldPos, int layer);

// `movesCounter` tells where the moves counter is, as an `AddedMoveEffect` asks it.
Ref<SpawnedEffect> SpawnAddMove(Vec3 worldPos, int layer, std::function<std::optional<Vec3>()> movesCounter);
Ref<SpawnedEffect> SpawnCollectedPiece(Vec3 worldPos, int layer, PieceColor color, Vec3 endPosition);

}  // namespace tobrin::puzzle::EffectManager
