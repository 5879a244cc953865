#pragma once

#include <functional>
#include <vector>

#include "base/routine.h"

// What a feature gives the popups of the main map (map/popups/map_popup_manager.h), which show when the map comes into
// view: each feature registers one popup object, and on every run the object adds what it wants to show now to a fresh
// flow. The map places that flow in the run and ranks it by the configuration of the object's class.
namespace tobrin::views {

class PopupFlow;

// What a feature registers: asked on every run what it wants to show now. It shows nothing itself; the routines it adds
// run later in the order the manager chooses, and may not run at all.
class IMapPopup {
 public:
  virtual ~IMapPopup() = default;
  virtual void TryShowPopup(int unlockedLevelIndex, PopupFlow& popupFlow) = 0;
};

// One popup object's wishes for one run: popup routines, each showing a view and waiting for it, and silent actions,
// which run at the flow's turn before its popups and never count as shown.
class PopupFlow {
 public:
  explicit PopupFlow(IMapPopup& mapPopup) : mapPopup(&mapPopup) {}

  IMapPopup& MapPopup() const { return *mapPopup; }

  void AddPopup(Routine routine) { popupFlows.push_back(std::move(routine)); }
  void AddSilentAction(std::function<void()> callback) { silentActions.push_back(std::move(callback)); }
  const std::vector<Routine>& GetPopups() const { return popupFlows; }
  const std::vector<std::function<void()>>& GetSilentActions() const { return silentActions; }
  // Drops the first `number` popups, keeping the later ones.
  void DropPopups(int number);

  bool NeedsToRun() const { return !popupFlows.empty() || !silentActions.empty(); }
  bool AnythingToShow() const { return !popupFlows.empty(); }
  int NumberOfPopups() const { return static_cast<int>(popupFlows.size()); }

 private:
  IMapPopup* mapPopup;
  std::vector<Routine> popupFlows;
  std::vector<std::function<void()>> silentActions;
};

}  // namespace tobrin::views
