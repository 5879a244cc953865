#pragma once

#include "base/type.h"

namespace tobrin::puzzle {

// Levels store these numbers, and the piece database's lists are indexed by them.
enum class PieceType {
  Unknown,
  Normal,
  PowerPiece,
  DropPiece,
  Obstacle,
  JumperMonsterObstacle,
  ColorDestroyer,
  BombRadiusDestroyer,
  TimeBomb,
  FrozenPiece,
  JumperMonster,
  Present,
  Coffee,
  UNUSED_ExtraMove,
  Muffin,
  StompMonster,
  StompMonsterObstacle,
  Fridge,
};
void Describe(TypeBuilder<PieceType>& type);

// In a level, `Unknown` asks for a random colour of the level's pool.
enum class PieceColor { Red, Green, Blue, Yellow, Pink, Unknown };
void Describe(TypeBuilder<PieceColor>& type);

inline namespace PieceTypeExtensions {

constexpr bool HasColor(PieceType type) {
  using enum PieceType;
  return type == Normal || type == PowerPiece || type == TimeBomb || type == FrozenPiece || type == Present;
}

}  // namespace PieceTypeExtensions

// A level stores a cell's piece as one number.
constexpr int GetPieceId(PieceType type, PieceColor color) {
  return static_cast<int>(type) * 10 + static_cast<int>(color);
}
constexpr PieceType GetPieceType(int fromId) { return static_cast<PieceType>(fromId / 10); }
constexpr PieceColor GetPieceColor(int fromId) { return static_cast<PieceColor>(fromId % 10); }

}  // namespace tobrin::puzzle
