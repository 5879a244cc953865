/*
 * Registers the metadata classes with the type system, each under a full name and, for the
 * concrete kinds, with their base and JSON fields. A LevelStub names its metadata's class by such
 * a full name, so these strings have to agree with the authored data.
 */
#include "progression/levels/level_metadata.h"

#include "base/type_builder.h"

namespace tobrin::progression {

void LevelMetaData::Describe(TypeBuilder<LevelMetaData>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelDatabases.LevelMetaData");
}

void NormalLevelMetaData::Describe(TypeBuilder<NormalLevelMetaData>& type) {
  // The quoted keys belong to the authored JSON, so renaming a member must leave its key alone.
  type.FullName("QuorvelModules.PuzzleGame.LevelDatabases.NormalLevelMetaData")
      .Base<LevelMetaData>()
      .Json("goalType", &NormalLevelMetaData::goalType)
      .Json("numTutorialSteps", &NormalLevelMetaData::numTutorialSteps);
}

void GateMetaData::Describe(TypeBuilder<GateMetaData>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelDatabases.GateMetaData")
      .Base<LevelMetaData>()
      .Json("gateIndex", &GateMetaData::gateIndex)
      .Json("levelCount", &GateMetaData::levelCount);
}

void DummyLevelMetaData::Describe(TypeBuilder<DummyLevelMetaData>& type) {
  // Has no fields of its own: the class itself is all that the entry tells.
  type.FullName("QuorvelModules.PuzzleGame.LevelDatabases.DummyLevelMetaData").Base<LevelMetaData>();
}

void RewardLevelMetaData::Describe(TypeBuilder<RewardLevelMetaData>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelDatabases.RewardLevelMetaData").Base<LevelMetaData>();
}

}  // namespace tobrin::progression
