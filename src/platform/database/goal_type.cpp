/*
 * Gives the type system a name for each GoalType value.
 */
#include "platform/database/goal_type.h"

#include "base/type_builder.h"

namespace tobrin::platform {

// A free function, since an enum cannot have a member Describe. The list covers each value of the
// enum, the UNUSED_ ones too, so a new goal needs an entry here.
void Describe(TypeBuilder<GoalType>& type) {
  using enum GoalType;
  type.FullName("TobrinNomwick.GoalType")
      .Values({
          {"Points", Points},
          {"CollectDropPieces", CollectDropPieces},
          {"RemoveWaffles", RemoveWaffles},
          {"UNUSED_RemoveRocks", UNUSED_RemoveRocks},
          {"UNUSED_RemoveWeb", UNUSED_RemoveWeb},
          {"FreePieces", FreePieces},
          {"CollectPieces", CollectPieces},
          {"RemoveJumperMonsters", RemoveJumperMonsters},
          {"Gate", Gate},
          {"HitPowerPieceByOtherPowerPiece", HitPowerPieceByOtherPowerPiece},
          {"ConnectPowerPieces", ConnectPowerPieces},
      });
}

}  // namespace tobrin::platform
