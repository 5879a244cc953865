#pragma once

#include "base/object.h"
#include "base/type.h"
#include "platform/database/goal_type.h"

namespace tobrin::progression {

// What a database knows of one of its entries without loading it. A stub names the kind by its full name.
class LevelMetaData : public Object {
 public:
  static void Describe(TypeBuilder<LevelMetaData>& type);
};

class NormalLevelMetaData : public LevelMetaData {
 public:
  static void Describe(TypeBuilder<NormalLevelMetaData>& type);

  NormalLevelMetaData() = default;
  NormalLevelMetaData(GoalType goalType, int numTutorialSteps)
      : goalType(goalType), numTutorialSteps(numTutorialSteps) {}

  GoalType goalType = GoalType::Points;
  int numTutorialSteps = 0;
};

// The entry of a gate between two chapters, which holds the gate's own quest levels.
class GateMetaData : public LevelMetaData {
 public:
  static void Describe(TypeBuilder<GateMetaData>& type);

  int gateIndex = 0;
  int levelCount = 0;
};

class DummyLevelMetaData : public LevelMetaData {
 public:
  static void Describe(TypeBuilder<DummyLevelMetaData>& type);
};

class RewardLevelMetaData : public LevelMetaData {
 public:
  static void Describe(TypeBuilder<RewardLevelMetaData>& type);
};

}  // namespace tobrin::progression
