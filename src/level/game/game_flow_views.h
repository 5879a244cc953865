#pragma once

#include "level/flow/game_flow.h"

namespace tobrin::level {

// The screens of the game, which the boot gives the flows: after a level, the main map comes in behind the clouds of
// the screen transition.
class GameFlowViews final : public IGameFlowViews {
 public:
  Routine ShowLevelStartView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) override;
  Routine PlayLevel(std::shared_ptr<LevelFlowParameters> data, std::function<void()> start,
                    EnumeratorResult<Any> closing) override;
  Routine ShowLevelResultView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) override;
  Routine ShowLevelFailedView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) override;
  Routine ShowGateResultView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) override;
  void TransitionToMap(std::optional<MapViewInitData> initData) override;
};

}  // namespace tobrin::level
