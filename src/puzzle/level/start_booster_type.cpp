/*
 * Pairs each start booster with its text name, which has to match the enumerator because that name
 * also serves as an inventory id.
 */
#include "puzzle/level/start_booster_type.h"

#include "base/type_builder.h"

namespace tobrin::puzzle {

void Describe(TypeBuilder<StartBoosterType>& type) {
  using enum StartBoosterType;
  type.Values({
      {"None", None},
      {"ColorDestroyer", ColorDestroyer},
      {"PiecePainter", PiecePainter},
      {"PowerPieces", PowerPieces},
      {"RadiusDestroyer", RadiusDestroyer},
      {"ExtraMoves", ExtraMoves},
      {"Continue", Continue},
      {"ResetBombs", ResetBombs},
  });
}

}  // namespace tobrin::puzzle
