/*
 * Picks what the fridge delivers next and carries it into the cell before its door.
 * GetPieceToSpawn comes first: it finds that cell, remembers it in targetCell and draws a type by
 * weight. AnimatePieceTravel then takes the finished piece, flies it there and leaves it to
 * PutInPlace to hand it over to the cell. The travel uses targetCell without a null test, so it
 * may only follow a draw that gave a type.
 */
#include "puzzle/pieces/fridge.h"

#include <fmt/format.h>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/pieces/monsters.h"
#include "puzzle/pieces/piece_board.h"
#include "ui/common/shown.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::puzzle {

using namespace FiberAnimation;
using namespace FiberHelper;

void Fridge::Describe(TypeBuilder<Fridge>& type) {
  type.Base<FixedPiece>()
      .Field("lights", &Fridge::lights)
      .Field("smoke", &Fridge::smoke)
      .Field("spawnLocation", &Fridge::spawnLocation)
      .Field("travelCurve", &Fridge::travelCurve)
      .Field("scaleCurve", &Fridge::scaleCurve);
}

void Fridge::UpdateFromCellInfo(const Level::CellInfo& cellInfo) {
  spawnList = cellInfo.spawnList;
  spawnProbabilities = cellInfo.spawnProbabilities;
  spawnDirection = cellInfo.spawnDirection;
  maxAllowedOnBoard = cellInfo.maxAllowedForSpawn;
  // Both calls below choose by spawnDirection, so it has to be set before them.
  AnimateLights(1, 1);
  SetAnimation("idle", true, false);
}

void Fridge::SetAnimation(std::string_view animationName, bool loop, bool addAnimation) {
  // Each direction has its own animation, numbered from 1: "idle" with direction value 2 becomes
  // "idle_3". A rig without it keeps what it is playing.
  const std::string name = fmt::format("{}_{}", animationName, static_cast<int>(spawnDirection) + 1);
  if (!HasAnimation(name)) return;
  if (addAnimation) {
    RigExtensions::AddAnimationInQueue(*Rig(), 0, name, loop);
  } else {
    RigExtensions::PlayAnimation(*Rig(), 0, name, loop);
  }
}

void Fridge::AnimateLights(float, float) {
  for (size_t i = 0; i < lights.size(); ++i) {
    SetShown(lights[i], i == static_cast<size_t>(spawnDirection));
  }
}

PieceType Fridge::GetPieceToSpawn(Hex& cell, IPieceBoard& board) {
  targetCell = cell.GetActiveNeighboor(spawnDirection);
  if (!targetCell || targetCell->piece) return PieceType::Unknown;
  std::vector<PieceType> types;
  std::vector<float> weights;
  float total = 0;
  for (size_t i = 0; i < spawnList.size(); ++i) {
    const int cap = i < maxAllowedOnBoard.size() ? maxAllowedOnBoard[i] : 0;
    // A type at its cap leaves the draw, and the others share its chance: with a cap of 2 and two
    // on the board it cannot come up.
    if (cap > 0 && static_cast<int>(board.GetCellsWithPieceType(spawnList[i]).size()) >= cap) continue;
    // An entry with no probability counts as 0 and is never drawn.
    const float weight = i < spawnProbabilities.size() ? spawnProbabilities[i] : 0;
    if (weight <= 0) continue;
    types.push_back(spawnList[i]);
    weights.push_back(weight);
    total += weight;
  }
  if (types.empty()) return PieceType::Unknown;
  // Walks the weights until the draw falls inside one. With weights 2, 1 and 3 the total is 6; a
  // draw of 2.5 is past the first, leaves 0.5, and lands in the second. The last type is preset in
  // case rounding carries the draw past them all.
  float draw = Random::Range(0.0f, total);
  PieceType drawn = types.back();
  for (size_t i = 0; i < types.size(); ++i) {
    if (draw < weights[i]) {
      drawn = types[i];
      break;
    }
    draw -= weights[i];
  }
  if (drawn != PieceType::Unknown) AnimateLights(3, 1);
  return drawn;
}

Routine Fridge::AnimatePieceTravel(Ref<Piece> piece) {
  const Ref<Hex> target = targetCell;
  SetAnimation("shot", false, false);
  SetAnimation("idle", true, true);
  co_yield Wait(0.3f);
  PlaySound(&SoundDatabase::freezerSpawnPiece);
  if (smoke) smoke->Play();
  piece->ShowChildren();
  const Ref<SceneObject> moved(&piece->Owner());
  const Vec3 door = spawnLocation ? spawnLocation->Position() : Owner().Position();
  const Vec3 to = target->Position();
  co_yield RunParallel(MoveTransform(moved, door - Vec3(0, 5, 0), {to.x, to.y, -5}, travelCurve, 0.3f),
                       ScaleTransform(moved, {0, 0, 0}, {1, 1, 1}, scaleCurve, 0.3f));
  PutInPlace(piece);
  co_yield Wait(0.2f);
  AnimateLights(1, 1);
}

void Fridge::PutInPlace(const Ref<Piece>& piece) {
  const Vec3 at = piece->Owner().LocalPosition();
  // The flight ends at depth -5, in front of the board, so the piece is set back to 0. For a
  // monster this is the last change to its position here.
  piece->Owner().SetLocalPosition({at.x, at.y, 0});
  const Ref<Hex> target = targetCell;
  // A monster does not become the cell's piece. It notes the cell as its own, and the cell is
  // either trapped, for coffee, or given the obstacle that belongs under the monster.
  if (const Ref<Monster> monster = piece->Owner().GetComponent<Monster>()) {
    monster->CurrentCell = target;
    if (piece->Type == PieceType::Coffee) {
      target->SetTrapped(true);
    } else {
      const PieceType under =
          piece->Type == PieceType::JumperMonster ? PieceType::JumperMonsterObstacle : PieceType::StompMonsterObstacle;
      gameBoard->SpawnPieceAt(target, under, PieceColor::Red, Direction::Up)->Owner().SetLocalScale({1, 1, 1});
    }
    return;
  }
  target->piece = piece;
  piece->Owner().SetLocalPosition(target->LocalPosition());
}

}  // namespace tobrin::puzzle
