#pragma once

#include <string_view>
#include <vector>

#include "puzzle/pieces/obstacles.h"

namespace tobrin::engine {
class ParticleSystem;
}

namespace tobrin::puzzle {

// Shoots a new piece into the cell before its door whenever a move leaves that empty.
class Fridge final : public FixedPiece {
 public:
  static void Describe(TypeBuilder<Fridge>& type);

  void UpdateFromCellInfo(const Level::CellInfo& cellInfo) override;
  bool CanBeHit(HitCause) const override { return false; }
  bool Removable() const override { return false; }

  // Unknown when it has nothing to deliver. `cell` is its own.
  PieceType GetPieceToSpawn(Hex& cell, IPieceBoard& board);
  // Brings the piece that the board has made for that answer, hidden, into its cell.
  Routine AnimatePieceTravel(Ref<Piece> piece);

 private:
  void UpdateSprites() override { SetAnimation("idle", true, false); }

  void AnimateLights(float speed, float power);
  void SetAnimation(std::string_view animationName, bool loop, bool addAnimation);
  void PutInPlace(const Ref<Piece>& piece);

  std::vector<Ref<SceneObject>> lights;  // by direction, each with a ColorPulsator
  Ref<ParticleSystem> smoke;
  std::vector<PieceType> spawnList;
  std::vector<float> spawnProbabilities;
  std::vector<int> maxAllowedOnBoard;  // no cap where missing or below 1
  Direction spawnDirection = Direction::Up;
  Ref<SceneObject> spawnLocation;
  AnimationCurve travelCurve, scaleCurve;
  Ref<Hex> targetCell;
};

}  // namespace tobrin::puzzle
