/*
 * Gives the flow's parameter and result types their registered names, and the two enums a text for
 * each value. It only describes; the data is filled and read elsewhere.
 */
#include "level/session/level_flow_parameters.h"

#include "base/type_builder.h"

namespace tobrin::level {

// The pairs are written by hand, so a new enumerator needs its own entry here to have a name.
void Describe(TypeBuilder<LevelType>& type) {
  using enum LevelType;
  type.FullName("TobrinNomwick.GameFlow.LevelType")
      .Values({{"None", None},
               {"Normal", Normal},
               {"DailyQuest", DailyQuest},
               {"Gate", Gate},
               {"Tournament", Tournament},
               {"TreasureHunt", TreasureHunt},
               {"OneLifeChallenge", OneLifeChallenge}});
}

void LevelFlowParameters::Describe(TypeBuilder<LevelFlowParameters>& type) {
  type.FullName("TobrinNomwick.GameFlow.LevelFlowParameters");
}

// The parent is stated explicitly, mirroring the C++ inheritance, and has to change along with it.
void NormalGameFlowData::Describe(TypeBuilder<NormalGameFlowData>& type) {
  type.FullName("TobrinNomwick.GameFlow.NormalGameFlowData").Base<LevelFlowParameters>();
}

void GameResult::Describe(TypeBuilder<GameResult>& type) { type.FullName("TobrinNomwick.GameView.GameResult"); }

void Describe(TypeBuilder<GameResult::ResultType>& type) {
  using enum GameResult::ResultType;
  type.FullName("TobrinNomwick.GameView.GameResult.ResultType").Values({{"Won", Won}, {"Lost", Lost}, {"Quit", Quit}});
}

}  // namespace tobrin::level
