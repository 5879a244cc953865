#include "level/game/game_flow_views.h"

#include "level/game/game_view.h"
#include "level/gates/gate_views.h"
#include "level/screens/level_result_views.h"
#include "level/screens/level_start_view.h"
#include "puzzle/effects/board_art.h"
#include "views/animation/transition_animation.h"
#include "views/manager/ui_view_manager.h"
#include "views/view/ui_view.h"

namespace tobrin::level {
namespace {

// Shows a view with the flow's parameters and hands back its closing result once it has gone. It comes up in this
// step, over the screen that asked for it: a frame between would let a tap there open another view first.
template <class View>
Routine ShowAndWait(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) {
  const views::UIViewState state = views::UIViewManager::Instance().ShowView<View>(std::move(data));
  co_yield state.WaitForClose();
  closing.Set(state.ClosingResult());
}

// The screen goes under the clouds of the change to the map that follows it. The view may come a few frames later,
// once the level's screen has gone.
template <class View>
Routine ShowUntilCovered(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) {
  const views::UIViewStateGeneric<View> state = views::UIViewManager::Instance().ShowView<View>(std::move(data));
  while (!state.View() && !state.IsClosed()) co_yield kNextFrame;
  if (const Ref<View> view = state.View()) view->CoverScreenOnClose();
  co_yield state.WaitForClose();
  closing.Set(state.ClosingResult());
}

}  // namespace

Routine GameFlowViews::ShowLevelStartView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) {
  return ShowAndWait<LevelStartView>(std::move(data), std::move(closing));
}

Routine GameFlowViews::PlayLevel(std::shared_ptr<LevelFlowParameters> data, std::function<void()> start,
                                 EnumeratorResult<Any> closing) {
  // The clouds cover the change of screen; the level opens once they have drawn back, with the board's art whole,
  // which comes back meanwhile if it rested on the map.
  puzzle::ReadyBoardArt();
  co_yield views::TransitionAnimation::AnimateIn();
  views::UIViewManager& manager = views::UIViewManager::Instance();
  manager.CloseAll();
  if (start) start();
  const auto game = manager.ShowView<GameView>(data);
  while (!puzzle::BoardArtIsReady()) co_yield kNextFrame;
  co_yield views::TransitionAnimation::AnimateOut(true);
  if (const Ref<GameView> view = game.View()) view->Init();
  co_yield game.WaitForClose();
  closing.Set(game.ClosingResult());
}

// The result leaves with the stars that are new on the clouds.
Routine GameFlowViews::ShowLevelResultView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) {
  return ShowUntilCovered<LevelResultView>(std::move(data), std::move(closing));
}

Routine GameFlowViews::ShowGateResultView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) {
  return ShowUntilCovered<GateResultView>(std::move(data), std::move(closing));
}

Routine GameFlowViews::ShowLevelFailedView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) {
  return ShowUntilCovered<LevelFailedView>(std::move(data), std::move(closing));
}

void GameFlowViews::TransitionToMap(std::optional<MapViewInitData> initData) {
  views::TransitionAnimation::TransitionToView(ViewNamed(std::string(kMainMapView)),
                                               views::ViewParameters(std::move(initData)));
}

}  // namespace tobrin::level
