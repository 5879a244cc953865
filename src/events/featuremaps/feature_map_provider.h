#pragma once

#include <string>

#include "boot/fibers/fiber.h"
#include "map/views/map_view.h"
#include "platform/facade/puzzle_game.h"
#include "views/animation/transition_animation.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events {

// The game's side of an event with a map of its own, as the hunt and the challenge share it: both switches of maps
// through the clouds of the screen transition, whose cover is the moment to switch themes; the info view at the start
// (false) and at a visit's start (true), whose Continue leads onto the map itself; the end message; the local save.
template <class Interface, class FeatureMap, class InfoView>
class FeatureMapProvider : public Interface {
 public:
  void SwitchToFeatureMapView() override { views::TransitionAnimation::TransitionToView<FeatureMap>(); }
  void SwitchToMainMapView() override { views::TransitionAnimation::TransitionToView<map::MapView>(); }
  Routine ShowFeatureStartView(EnumeratorResult<bool> viewClosingResult) override {
    return ShowInfoView(false, viewClosingResult);
  }
  Routine ShowFeatureStartSessionView(EnumeratorResult<bool> viewClosingResult) override {
    return ShowInfoView(true, viewClosingResult);
  }
  void Save() override { PuzzleGame::UserSettings().SaveLocal(); }

 protected:
  static Routine ShowEndMessage(std::string title, std::string message) {
    const views::UIViewState view =
        views::UIViewManager::Instance().ShowView<views::MessageBoxView>(title, message, views::L::Get("Ok"));
    co_yield view.WaitForClose();
  }

 private:
  static Routine ShowInfoView(bool atVisitStart, EnumeratorResult<bool> viewClosingResult) {
    const views::UIViewState view = views::UIViewManager::Instance().ShowView<InfoView>(atVisitStart);
    co_yield view.WaitForClose();
    viewClosingResult.Set(view.ClosingResult().TryAs<int>().value_or(0) == 1);
  }
};

}  // namespace tobrin::events
