/*
 * Turns a call for a named effect into a request to the shared effect pool, which is created on
 * first use if there is none. The wrappers pack their arguments into a parameter list whose order
 * is a contract with the routine that reads it by index, so both must change together. Where a
 * reference comes back, it is empty if the pool could not supply the effect.
 */
#include "puzzle/effects/effect_manager.h"

#include "engine/effects/particle_system.h"
#include "engine/scene/scene_object.h"
#include "puzzle/databases/pieces_database.h"
#include "puzzle/effects/effect_pool.h"

namespace tobrin::puzzle::EffectManager {
namespace {

// The base of each snack's colour, as the art draws them.
Color BlastColor(PieceType type, PieceColor color) {
  // Tested first, so that the colour passed along with a colourless type has no influence.
  if (!PiecesDatabase::PieceHasColor(type)) return Color::White();
  switch (color) {
    case PieceColor::Red: return Color::FromRgb(0xF5333F);
    case PieceColor::Green: return Color::FromRgb(0x62CC2E);
    case PieceColor::Blue: return Color::FromRgb(0x2BA4F7);
    case PieceColor::Yellow: return Color::FromRgb(0xFFD824);
    case PieceColor::Pink: return Color::FromRgb(0xFF85CB);
    case PieceColor::Unknown: break;
  }
  // Reached by `Unknown` and by numbers outside the enum. The switch has no default, so compilers
  // that warn of unhandled enumerators can point here when a colour is added.
  return Color::White();
}

// Drops the reference, for wrappers whose callers have no further use for the effect.
void Spawn(std::string_view name, Vec3 worldPos, int layer, EffectParameters parameters = {}) {
  SpawnEffect(name, worldPos, layer, std::move(parameters));
}

}  // namespace

Ref<SpawnedEffect> SpawnEffect(std::string_view name, Vec3 worldPos, int layer, EffectParameters parameters) {
  return EffectPool::Instance().SpawnEffect(name, worldPos, layer, std::move(parameters));
}

void DespawnEffect(const Ref<SceneObject>& obj) { EffectPool::Instance().DespawnEffect(obj); }

void SpawnDriftingLabel(Vec3 worldPos, int layer, int points, PieceColor color, PieceType type) {
  SpawnDriftingLabel(worldPos, layer, std::to_string(points), color, type);
}

void SpawnDriftingLabel(Vec3 worldPos, int layer, std::string text, PieceColor color, PieceType type) {
  // `DriftingPointsEffect` reads the text at 0, the colour at 1 and the type at 2.
  Spawn(EffectPool::DriftingPoints, worldPos, layer, {std::move(text), color, type});
}

void SpawnGameMessage(Vec3 worldPos, int layer, std::string line1, std::string line2) {
  // Always two entries: an empty `line2` makes a `GameMessageEffect` clear its second label and
  // centre the first.
  Spawn(EffectPool::GameMessage, worldPos, layer, {std::move(line1), std::move(line2)});
}

void SpawnAwesomeMessage(Vec3 worldPos, int layer, std::string line1) {
  // One entry only, so a second label in the template would keep its own text.
  Spawn(EffectPool::AwesomeMessage, worldPos, layer, {std::move(line1)});
}

void SpawnPresentMessage(Vec3 worldPos, int layer, std::string line1, std::string line2) {
  Spawn(EffectPool::PresentCollected, worldPos, layer, {std::move(line1), std::move(line2)});
}

void SpawnBlast(Vec3 worldPos, int layer, PieceColor color, PieceType type) {
  const Ref<SpawnedEffect> effect = SpawnEffect(EffectPool::BlastEffect, worldPos, layer);
  if (!effect) return;
  // The colour is no parameter but is written to the particle system once the effect has started.
  // Only the one system that the lookup finds is tinted. Setting it at every blast keeps a reused
  // system from showing an earlier piece's colour.
  if (const Ref<ParticleSystem> particles = effect->Owner().GetComponentInChildren<ParticleSystem>()) {
    particles->startColor = BlastColor(type, color);
  }
}

// From here to `SpawnFireworks` the effects get an empty parameter list, so only name, place and
// layer tell one call from another.
void SpawnPowerBlast(Vec3 worldPos, int layer) { Spawn(EffectPool::PowerBlastEffect, worldPos, layer); }
void SpawnRockBlast(Vec3 worldPos, int layer) { Spawn(EffectPool::RockBlast, worldPos, layer); }
void SpawnWaffleBlast(Vec3 worldPos, int layer) { Spawn(EffectPool::WaffleBlast, worldPos, layer); }
void SpawnIceBlast(Vec3 worldPos, int layer) { Spawn(EffectPool::IceBlast, worldPos, layer); }
void SpawnCoffeeBlast(Vec3 worldPos, int layer) { Spawn(EffectPool::CoffeeBlast, worldPos, layer); }
void SpawnKetchupBlast(Vec3 worldPos, int layer) { Spawn(EffectPool::KetchupBlast, worldPos, layer); }
void SpawnFlowerExplosion(Vec3 worldPos, int layer) { Spawn(EffectPool::FlowerExplode, worldPos, layer); }
void SpawnToppingExplosion(Vec3 worldPos, int layer) { Spawn(EffectPool::ToppingBlast, worldPos, layer); }
void SpawnBigStars(Vec3 worldPos, int layer) { Spawn(EffectPool::BigStarsEffect, worldPos, layer); }
void SpawnConfettiLevelDot(Vec3 worldPos, int layer) { Spawn(EffectPool::ConfettiLevelDot, worldPos, layer); }
void SpawnStarGet(Vec3 worldPos, int layer) { Spawn(EffectPool::StarGet, worldPos, layer); }
void SpawnFireworks(Vec3 worldPos, int layer) { Spawn(EffectPool::Fireworks, worldPos, layer); }

Ref<SpawnedEffect> SpawnAddMove(Vec3 worldPos, int layer, std::function<std::optional<Vec3>()> movesCounter) {
  // The function is called throughout the flight, so what it captures must stay valid until the
  // effect has ended.
  return SpawnEffect(EffectPool::AddMove, worldPos, layer, {std::move(movesCounter)});
}

Ref<SpawnedEffect> SpawnCollectedPiece(Vec3 worldPos, int layer, PieceColor color, Vec3 endPosition) {
  // `CollectedPieceEffect` reads the colour at 0 and the end position at 1.
  return SpawnEffect(EffectPool::CollectedPieceEffect, worldPos, layer, {color, endPosition});
}

}  // namespace tobrin::puzzle::EffectManager
