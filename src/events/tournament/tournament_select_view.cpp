/*
 * Runs the popup in which a player picks a tournament rank and pays a ticket to join. Refresh asks
 * the service for its status and either closes the view with 1, shows the failure pivot or hands
 * over to PeriodDisplay, which polls the period each frame and picks the pivot. Rank taps come
 * from the grid to HandleRankSelected, which redraws the labels and lets the parent view change
 * its background. JoinTournament runs in a fiber of its own, through ticket shop, service call and
 * ticket flight. The fibers share the cached manager pointers and `rank`, and end together in
 * ViewWillDisappear.
 */
#include "events/tournament/tournament_select_view.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/scene_object.h"
#include "events/tournament/ticket_shop.h"
#include "events/tournament/tournament_info_view.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament/tournament_notices.h"
#include "events/tournament/tournament_rank_grid.h"
#include "events/tournament/tournament_sprites.h"
#include "events/tournament/tournament_view.h"
#include "platform/database/database.h"
#include "ui/common/shown.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_font_style.h"
#include "ui/text/ui_label.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"
#include "views/wiring/ui_systems.h"

namespace tobrin::events {
namespace {

using views::L;
using views::UIViewManager;

std::string_view EnumName(TournamentRank rank) {
  switch (rank) {
    case TournamentRank::Silver: return "Silver";
    case TournamentRank::Gold: return "Gold";
    default: return "Bronze";
  }
}

}  // namespace

void TournamentSelectView::Describe(TypeBuilder<TournamentSelectView>& type) {
  using T = TournamentSelectView;
  type.Base<views::UIView>()
      .Field("rankName", &T::rankName)
      .Field("rankIcon", &T::rankIcon)
      .Field("timerCountdown1", &T::timerCountdown1)
      .Field("timerCountdown2", &T::timerCountdown2)
      .Field("rankCostIcon", &T::rankCostIcon)
      .Field("ticketPanel", &T::ticketPanel)
      .Field("ticketPanelAnchor", &T::ticketPanelAnchor, MayBeEmpty())
      .Field("rankGridButtons", &T::rankGridButtons)
      .Field("rankFontStyles", &T::rankFontStyles)
      .Field("ticketAnimationCurve", &T::ticketAnimationCurve)
      .Field("unjoinablePivot", &T::unjoinablePivot)
      .Field("unjoinableUserWillBeNotifiedPivot", &T::unjoinableUserWillBeNotifiedPivot)
      .Field("joinablePivot", &T::joinablePivot)
      .Field("loadingPivot", &T::loadingPivot)
      .Field("loadingFailedPivot", &T::loadingFailedPivot)
      .Field("tournamentRankRoot", &T::tournamentRankRoot)
      .Field("rankSwitchAnimationDuration", &T::rankSwitchAnimationDuration)
      .Handler("RetryClicked", &T::RetryClicked)
      .Handler("DismissClicked", &T::DismissClicked)
      .Handler("JoinButtonClicked", &T::JoinButtonClicked)
      .Handler("TicketPanelClicked", &T::TicketPanelClicked)
      .Handler("TournamentInfoButtonClicked", &T::TournamentInfoButtonClicked)
      .Handler("NotifyMeWhenTournamentIsJoinalbe", &T::NotifyMeWhenTournamentIsJoinalbe);
}

// The managers are found before Refresh starts, because it reads the cloud manager; parentView is
// set before the grid is set up, since a reported rank is passed on to it. Without a
// TournamentView in the first parameter parentView stays empty and rank changes fade nothing.
void TournamentSelectView::ViewLoad(const views::ViewParameters& parameters) {
  views::PlaceForScreen(Owner());
  tournamentManager = ManagerRepository::Find<TournamentManager>();
  tournamentCloudManager = ManagerRepository::Find<TournamentCloudManager>();
  refreshFiber.Start(Refresh());
  if (parameters.Has(0)) parentView = parameters[0].TryAs<Ref<TournamentView>>().value_or(nullptr);
  ShowHighestJoinableTournament();
}

// No fiber may resume against a view on its way out: a join still waiting stops here, so neither
// its ticket flight nor its Close(1) follows.
void TournamentSelectView::ViewWillDisappear() {
  refreshFiber.Terminate();
  updateFiber.Terminate();
  joinFiber.Terminate();
}

void TournamentSelectView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

void TournamentSelectView::OnDestroy() { ViewWillDisappear(); }

// Pivots exclude each other: the one given is shown and the other four are hidden. The rank choice
// sits outside them and follows the joinable pivot alone.
void TournamentSelectView::EnablePivot(const Ref<SceneObject>& pivot) {
  for (const Ref<SceneObject>& each :
       {unjoinablePivot, unjoinableUserWillBeNotifiedPivot, joinablePivot, loadingPivot, loadingFailedPivot}) {
    SetShown(each, each == pivot);
  }
  SetShown(tournamentRankRoot, pivot == joinablePivot);
}

// PeriodDisplay calls this each frame, so the switch is made just when the pivot is not up yet. It
// looks at the one pivot and relies on EnablePivot having hidden the rest.
void TournamentSelectView::ShowPivotOnce(const Ref<SceneObject>& pivot) {
  if (!pivot->IsActiveSelf()) EnablePivot(pivot);
}

// Tickets count before height: with Gold and Silver unlocked and a ticket for Silver alone, the
// result is Silver. With no ticket at all the same player gets Gold. Without a manager both tests
// fail and Bronze remains.
TournamentRank TournamentSelectView::ShowHighestJoinableTournament() {
  const auto* manager = tournamentManager;
  const auto playable = [manager](TournamentRank candidate) {
    return manager && manager->HasTicketsForTournament(1, candidate) && manager->IsTournamentRankUnlocked(candidate);
  };
  const auto open = [manager](TournamentRank candidate) {
    return manager && manager->IsTournamentRankUnlocked(candidate);
  };
  TournamentRank initial = TournamentRank::Bronze;
  if (playable(TournamentRank::Gold)) {
    initial = TournamentRank::Gold;
  } else if (playable(TournamentRank::Silver)) {
    initial = TournamentRank::Silver;
  } else if (playable(TournamentRank::Bronze)) {
    // Bronze is the default already, but this branch keeps a playable Bronze ahead of a higher
    // rank that is merely unlocked.
    initial = TournamentRank::Bronze;
  } else if (open(TournamentRank::Gold)) {
    initial = TournamentRank::Gold;
  } else if (open(TournamentRank::Silver)) {
    initial = TournamentRank::Silver;
  }
  // The grid keeps these callbacks, so the first holds a Ref and does nothing once the view is
  // gone. A rank the test refuses is still reported, and HandleRankSelected then explains the
  // lock.
  rankGridButtons->Init(
      [self = Ref(this)](TournamentRank chosen) {
        if (self) self->HandleRankSelected(chosen);
      },
      initial, [manager](TournamentRank candidate) { return manager && manager->IsTournamentRankUnlocked(candidate); });
  ticketPanel->Init(rank);
  rankName->SetText(TournamentManager::GetRankAsString(rank));
  return initial;
}

// A locked rank opens its notice and leaves `rank` and the display as they were. For Gold the icon
// key becomes "TicketGold" and the style key "TournamentGold".
void TournamentSelectView::HandleRankSelected(TournamentRank chosen) {
  if (!tournamentManager || !tournamentManager->IsTournamentRankUnlocked(chosen)) {
    UIViewManager::Instance().ShowView<TournamentLockedView>(chosen);
    return;
  }
  if (chosen != rank && parentView) parentView->ChangeTournamentRank(chosen, rankSwitchAnimationDuration);
  rank = chosen;
  rankName->SetText(TournamentManager::GetRankAsString(rank));
  ShowTournamentSprite(*rankIcon, TournamentManager::GetRankMedalSpriteName(rank));
  ShowTournamentSprite(*rankCostIcon, "Ticket" + std::string(EnumName(rank)));
  ApplyRankStyle(*rankName, rankFontStyles, "Tournament" + std::string(EnumName(rank)));
  ticketPanel->Init(rank);
}

void TournamentSelectView::RetryClicked() { refreshFiber.Start(Refresh()); }

void TournamentSelectView::JoinButtonClicked() {
  // A second tap while the first join runs does nothing.
  if (IsJoining() || IsClosing()) return;
  joinFiber.Start(JoinTournament());
}

void TournamentSelectView::TicketPanelClicked() { UIViewManager::Instance().ShowView<TicketShopView>(rank); }

void TournamentSelectView::HandleRankInfoRequested() { UIViewManager::Instance().ShowView<TournamentInfoView>(rank); }

void TournamentSelectView::NotifyMeWhenTournamentIsJoinalbe() {
  if (tournamentManager) tournamentManager->NotifyUserWhenTournamentIsJoinable();
}

// Negative time shows as 00:00:00 and fractions are cut. 191043 seconds give 191043 / 3600 = 53
// hours, 3184 % 60 = 4 minutes and 3 seconds, so 53:04:03; the hours are not wrapped into days.
std::string TournamentSelectView::CountdownText(double secondsLeft) {
  const auto seconds = static_cast<int64_t>(std::max(0.0, secondsLeft));
  return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

Routine TournamentSelectView::Refresh() {
  // The period display stops first, or its next frame could replace the loading pivot while the
  // answer is pending.
  updateFiber.Terminate();
  EnablePivot(loadingPivot);
  auto* cloud = tournamentCloudManager;
  if (!cloud) {
    EnablePivot(loadingFailedPivot);
    co_return;
  }
  // Shared with the callback, so that an answer arriving after this fiber was terminated still
  // writes to live memory.
  const auto failed = std::make_shared<std::optional<std::string>>();
  co_yield cloud->UpdateStatus([failed](const std::optional<std::string>& error) { *failed = error; });
  if (*failed || !cloud->TournamentValid()) {
    EnablePivot(loadingFailedPivot);
    co_return;
  }
  if (cloud->TournamentJoined()) {
    Close(1);
    co_return;
  }
  updateFiber.Start(PeriodDisplay());
}

Routine TournamentSelectView::PeriodDisplay() {
  while (true) {
    auto* cloud = tournamentCloudManager;
    if (!cloud) co_return;
    if (cloud->TournamentOpen()) {
      ShowPivotOnce(joinablePivot);
    } else if (cloud->TournamentEnded()) {
      // The next period has begun: ask the service for it.
      if (refreshFiber.IsTerminated()) {
        refreshFiber.Start(Refresh());
      } else {
        // A refresh still running is not started again; the failure pivot with its retry shows
        // instead.
        EnablePivot(loadingFailedPivot);
      }
      co_return;
    } else {
      const bool notified = tournamentManager && tournamentManager->UserWillBeNotifiedWhenTournamentIsJoinable;
      ShowPivotOnce(notified ? unjoinableUserWillBeNotifiedPivot : unjoinablePivot);
      const std::string left = CountdownText((cloud->TournamentUtcEndTime() - DateTime::UtcNow()).TotalSeconds());
      timerCountdown1->SetText(left);
      timerCountdown2->SetText(left);
    }
    co_yield kNextFrame;
  }
}

Routine TournamentSelectView::JoinTournament() {
  auto* manager = tournamentManager;
  if (!manager) co_return;
  const TournamentRank joining = rank;
  if (!manager->HasTicketsForTournament(1, joining)) {
    co_yield UIViewManager::Instance().ShowView<TicketShopView>(joining).WaitForClose();
    // The shop may have been open for long, so the manager is looked up again and the ticket
    // counted again; leaving the shop without one ends the join quietly and the selection stays
    // open.
    manager = ManagerRepository::Find<TournamentManager>();
    if (!manager || !manager->HasTicketsForTournament(1, joining)) co_return;
  }
  const Ref<views::UIView> progress =
      views::SpinnerViewController(UIViewManager::Instance()).ShowSpinnerView(L::Get("Joining Tournament"));
  const auto failed = std::make_shared<std::optional<std::string>>();
  co_yield manager->Join(joining, [failed](const std::optional<std::string>& error) { *failed = error; });
  if (progress) {
    progress->Close(0);
    while (progress) co_yield kNextFrame;
  }
  if (*failed) {
    co_yield UIViewManager::Instance()
        .ShowView<views::MessageBoxView>(
            L::Get("Unable to join"),
            L::Get("It was not possible to join the tournament right now. Please try again later."), L::Get("Ok"))
        .WaitForClose();
    co_return;
  }
  // The ticket was taken as the joined tournament was stored; it only flies now.
  co_yield FlyTicket();
  Close(1);
}

Routine TournamentSelectView::FlyTicket() {
  // A missing template costs just the animation; JoinTournament still closes with 1.
  const auto prefab = Resources::Load<Template>(TicketPanel::TicketTemplate(rank));
  if (!prefab) co_return;
  // As a child of this view the ticket goes with it if the fiber is terminated before the Destroy
  // below.
  const Ref<SceneObject> ticket = prefab->Instantiate(Ref<SceneObject>(&Owner()));
  ticket->SetLayerRecursively(Owner().Layer());
  Vec3 from = ticketPanel->GetTicketPositionForRank(rank);
  from.z -= 5;
  Vec3 to = rankCostIcon->Owner().Position();
  to.z -= 5;
  ticket->SetPosition(from);
  platform::Database::Sounds().boosterReceived.Play();
  co_yield boot::FiberHelper::RunParallel(
      boot::FiberAnimation::MoveTransform(ticket, from, to, ticketAnimationCurve, kTicketFlightSeconds),
      boot::FiberAnimation::ScaleTransform(ticket, {1, 1, 1}, {1, 1, 1}, ticketAnimationCurve, kTicketFlightSeconds));
  if (ticket) ticket->Destroy();
}

}  // namespace tobrin::events
