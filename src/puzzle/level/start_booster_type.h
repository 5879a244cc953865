#pragma once

#include "base/type.h"

namespace tobrin::puzzle {

// The name of each is the id of its item in the inventory.
enum class StartBoosterType {
  None,
  ColorDestroyer,
  PiecePainter,
  PowerPieces,
  RadiusDestroyer,
  ExtraMoves,
  Continue,
  ResetBombs,
};
void Describe(TypeBuilder<StartBoosterType>& type);

}  // namespace tobrin::puzzle
