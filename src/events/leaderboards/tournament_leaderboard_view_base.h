#pragma once

#include <memory>
#include <string>

#include "accounts/account/account.h"
#include "base/math.h"
#include "engine/assets/template.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UIElement;
class UILabel;
class UIListPanel;
}  // namespace tobrin::ui

namespace tobrin::views {
class Instantiator;
}

namespace tobrin::events {

// A competition's standings: the rows in a scrolling list that starts on the player's own, a copy of the player's row
// pinned on screen while the real one is scrolled away (a tap on it scrolls back), the time left, and a close button.
// Each competition fills the list in its own UpdateTable.
class TournamentLeaderboardViewBase : public views::UIView {
 public:
  static void Describe(TypeBuilder<TournamentLeaderboardViewBase>& type);

  virtual std::string GetTimeRemainingAsString() const = 0;
  virtual void UpdateTable() = 0;

  void OnCellVisibilityChanged(ui::UIElement& element, bool enable);
  void OnMyItemClicked();
  void OnCloseClicked() { Close(0); }

  Ref<ui::UIListPanel> itemList;
  Ref<ui::UILabel> timerLabel;
  Ref<views::Instantiator> myItemObjectInstantiator;  // the pinned row
  std::shared_ptr<Template> elementPrefab;            // a row
  Ref<SceneObject> loadingSpinner;

 protected:
  // Parameters are not read.
  void ViewLoad(const views::ViewParameters& parameters) override;
  void OnUpdate() override;

  // Empties the list and forgets the player's row.
  void BeginTable();
  // Notes the player's row; the last one noted wins.
  void FocusOn(int index, const Ref<ui::UIElement>& cell);
  // Ends the list and shows it from the player's row, or from the top without one.
  void EndTable();
  bool HasFocus() const { return focusIndex >= 0; }

  std::shared_ptr<const accounts::IAccount> cloudClient;
  Ref<ui::UIElement> myCellElement;
  Vec2 focusPosition;
  Vec2 focusSize;
  int focusIndex = -1;
};

}  // namespace tobrin::events
