/*
 * Keeps a standings list and a pinned copy of the player's row in step. BeginTable, FocusOn and
 * EndTable are meant to be called in that order while the table is filled: the first clears the
 * noted row, the second records it, and the third scrolls to it. The cell noted by FocusOn is also
 * what OnCellVisibilityChanged compares with to show or hide the pinned copy.
 */
#include "events/leaderboards/tournament_leaderboard_view_base.h"

#include "boot/managers/manager_repository.h"
#include "ui/common/shown.h"
#include "ui/elements/ui_element.h"
#include "ui/scrolling/list_panels.h"
#include "ui/text/ui_label.h"
#include "views/instantiator/instantiator.h"

namespace tobrin::events {

namespace {

constexpr float kScrollBackSeconds = 0.25f;

}  // namespace

void TournamentLeaderboardViewBase::Describe(TypeBuilder<TournamentLeaderboardViewBase>& type) {
  using T = TournamentLeaderboardViewBase;
  type.Base<views::UIView>()
      .Field("itemList", &T::itemList)
      .Field("timerLabel", &T::timerLabel)
      .Field("myItemObjectInstantiator", &T::myItemObjectInstantiator, MayBeEmpty())
      .Field("elementPrefab", &T::elementPrefab)
      .Field("loadingSpinner", &T::loadingSpinner, MayBeEmpty())
      .Handler("OnMyItemClicked", &T::OnMyItemClicked)
      .Handler("OnCloseClicked", &T::OnCloseClicked);
}

void TournamentLeaderboardViewBase::ViewLoad(const views::ViewParameters&) {
  cloudClient =
      ManagerRepository::Has<accounts::IAccount>() ? ManagerRepository::GetShared<accounts::IAccount>() : nullptr;
  // Subscribed before the table is filled, so that changes raised during the first fill are heard.
  itemList->OnCellVisibilityChanged.Add(this, &TournamentLeaderboardViewBase::OnCellVisibilityChanged);
  UpdateTable();
}

void TournamentLeaderboardViewBase::OnUpdate() { timerLabel->SetText(GetTimeRemainingAsString()); }

void TournamentLeaderboardViewBase::OnCellVisibilityChanged(ui::UIElement& element, bool enable) {
  // Cells are compared by address, so changes of other rows leave the pinned copy alone.
  if (!myCellElement || &element != myCellElement.Get() || !myItemObjectInstantiator) return;
  myItemObjectInstantiator->Owner().SetActive(!enable);
}

void TournamentLeaderboardViewBase::OnMyItemClicked() {
  if (!HasFocus()) return;
  StartRoutine(itemList->AnimateScrollToItem(focusIndex, kScrollBackSeconds, {}));
}

void TournamentLeaderboardViewBase::BeginTable() {
  itemList->BeginAdding();
  myCellElement = nullptr;
  focusPosition = focusSize = Vec2();
  // A negative index is what HasFocus reads as no row.
  focusIndex = -1;
}

void TournamentLeaderboardViewBase::FocusOn(int index, const Ref<ui::UIElement>& cell) {
  focusIndex = index;
  myCellElement = cell;
  focusSize = cell->Size();
  // Rows are taken to be equally tall: index 3 with a height of 80 gives y = 240.
  focusPosition = Vec2(cell->Owner().LocalPosition().x, focusSize.y * static_cast<float>(index));
  SetShown(myItemObjectInstantiator, false);
}

void TournamentLeaderboardViewBase::EndTable() {
  itemList->EndAdding();
  if (HasFocus()) {
    itemList->SetScrollToItem(focusIndex);
  } else if (myItemObjectInstantiator) {
    // A player who is not in the standings has no row to pin.
    myItemObjectInstantiator->Owner().SetActive(false);
  }
}

}  // namespace tobrin::events
