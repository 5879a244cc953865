/*
 * Fills the events hub and offers a popup to players who have run out of levels. The hub caches
 * nothing: Refresh asks the tournament and quest managers anew on each call, picks the open or the
 * locked buttons, and writes the status lines and titles. The static text methods need no view and
 * cope with a manager that is not registered. The last-level view leads into the hub through
 * GoToEventsView.
 */
#include "features/eventshub/events_view.h"

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "events/tournament/tournament_cloud_manager.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament/tournament_notices.h"
#include "events/tournament/tournament_view.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "platform/database/database.h"
#include "progression/main/main_progression.h"
#include "ui/common/shown.h"
#include "ui/controls/animated_button.h"
#include "ui/input/ui_camera.h"
#include "views/animation/transition_animation.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {
namespace {

// Translates the title here, which is why the title methods return source strings. A button
// without an AnimatedButton keeps the title it has.
void SetTitle(const Ref<SceneObject>& button, std::string_view title) {
  if (!button) return;
  if (const Ref<ui::AnimatedButton> animated = button->GetComponent<ui::AnimatedButton>()) {
    animated->SetTitle(L::Get(title));
  }
}

}  // namespace

void EventsView::Describe(TypeBuilder<EventsView>& type) {
  using T = EventsView;
  type.FullName("EventsView")
      .Base<views::UIView>()
      .Field("tournamentTimer", &T::tournamentTimer)
      .Field("tournamentEnabledButton", &T::tournamentEnabledButton)
      .Field("tournamentDisabledButton", &T::tournamentDisabledButton)
      .Field("dailyQuestTimer", &T::dailyQuestTimer)
      .Field("dailyQuestEnabledButton", &T::dailyQuestEnabledButton)
      .Field("dailyQuestDisabledButton", &T::dailyQuestDisabledButton)
      .Handler("TournamentButtonClicked", &T::TournamentButtonClicked)
      .Handler("DailyQuestButtonClicked", &T::DailyQuestButtonClicked)
      .Handler("Dismiss", &T::Dismiss);
}

std::string EventsView::DailyQuestStatusText() {
  const auto* quests = ManagerRepository::Find<DailyQuestManager>();
  if (!quests) return {};
  if (quests->IsReadyToPlay()) {
    // The same remaining time serves both cases: after today's quest it is the wait for the next
    // one, before that the time left to play.
    return L::Get(quests->HasQuestBeenCompletedToday() ? "Cooldown: " : "Ends in: ") + quests->GetSecondsLeftTodayStr();
  }
  // The level shown is two above the configured number: 9 gives "Unlocks at level 11".
  return Format(L::Get("Unlocks at level {0}"), quests->Config()->LevelRequiredForDailyQuests + 2);
}

std::string EventsView::TournamentStatusText() {
  const auto* tournament = ManagerRepository::Find<events::TournamentManager>();
  if (!tournament) return {};
  if (!tournament->IsTournamentRankUnlocked(events::TournamentRank::Bronze)) {
    return Format(L::Get("Unlocks at level {0}"), tournament->Config()->LevelNrRequiredForTournament);
  }
  const events::TournamentCloudManager& cloud = tournament->CloudManager();
  if (cloud.TournamentJoined() && !cloud.TournamentEnded()) {
    return L::Get("Ends in: ") + tournament->GetTimeRemainingForTournamentAsString();
  }
  // Reached when no joined tournament is running. One that has ended without a ready result leaves
  // the line blank.
  return cloud.IsTournamentResultReady() ? L::Get("Claim Reward!") : std::string();
}

std::string_view EventsView::TournamentButtonTitle() {
  const auto* tournament = ManagerRepository::Find<events::TournamentManager>();
  if (!tournament) return L::Source("Join");
  const events::TournamentCloudManager& cloud = tournament->CloudManager();
  if (cloud.TournamentJoined() && !cloud.TournamentEnded()) return L::Source("Play");
  // A joined tournament that has ended reads "Claim" even before its result is ready. A ready
  // result is also enough by itself, without the joined flag.
  return cloud.TournamentJoined() || cloud.IsTournamentResultReady() ? L::Source("Claim") : L::Source("Join");
}

std::string_view EventsView::DailyQuestButtonTitle() {
  const auto* quests = ManagerRepository::Find<DailyQuestManager>();
  // A waiting reward comes first, since after today's quest the next line would answer "Open" and
  // hide it.
  if (quests && quests->HasPendingReward()) return L::Source("Claim");
  return quests && quests->HasQuestBeenCompletedToday() ? L::Source("Open") : L::Source("Play");
}

void EventsView::Refresh() {
  const auto* tournament = ManagerRepository::Find<events::TournamentManager>();
  const bool tournamentOpen = tournament && tournament->IsTournamentRankUnlocked(events::TournamentRank::Bronze);
  if (tournamentTimer) tournamentTimer->SetText(TournamentStatusText());
  // One button of the pair is shown and the other hidden, and a missing manager counts as locked.
  // The title is set just for the open one.
  SetShown(tournamentEnabledButton, tournamentOpen);
  SetShown(tournamentDisabledButton, !tournamentOpen);
  if (tournamentOpen) SetTitle(tournamentEnabledButton, TournamentButtonTitle());
  const auto* quests = ManagerRepository::Find<DailyQuestManager>();
  const bool ready = quests && quests->IsReadyToPlay();
  if (dailyQuestTimer) dailyQuestTimer->SetText(DailyQuestStatusText());
  SetShown(dailyQuestEnabledButton, ready);
  SetShown(dailyQuestDisabledButton, !ready);
  if (ready) SetTitle(dailyQuestEnabledButton, DailyQuestButtonTitle());
}

void EventsView::TournamentButtonClicked() {
  if (ui::UICamera::InputDisabled()) return;
  const auto* tournament = ManagerRepository::Find<events::TournamentManager>();
  // The rank is checked again at the click instead of being inferred from the button shown, and a
  // missing manager leads to the locked view.
  if (tournament && tournament->IsTournamentRankUnlocked(events::TournamentRank::Bronze)) {
    views::TransitionAnimation::TransitionToView<events::TournamentView>();
  } else if (views::UIViewManager::HasInstance()) {
    views::UIViewManager::Instance().ShowView<events::TournamentLockedView>();
  }
}

void EventsView::DailyQuestButtonClicked() {
  if (auto* quests = ManagerRepository::Find<DailyQuestManager>()) quests->Show();
  Close(0);
}

void LastLevelCompletedManager::Describe(TypeBuilder<LastLevelCompletedManager>& type) {
  type.FullName("LastLevelCompletedManager");
}

bool LastLevelCompletedManager::ShouldShowPopup() const {
  // If the last available level is 200, having completed 199 is not enough and 200 is.
  return mainProgression.GetFarthestCompletedLevelIndex() >= mainProgression.MaxAvailableLevel();
}

void LastLevelCompletedManager::TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) {
  if (unlockedLevelIndex >= 0 && ShouldShowPopup()) popupFlow.AddPopup(ShowPopup());
}

Routine LastLevelCompletedManager::ShowPopup() {
  if (!views::UIViewManager::HasInstance()) co_return;
  // The routine is static and uses no member, so it does not depend on the manager that queued it.
  // The result of the close is ignored.
  co_yield views::UIViewManager::Instance().ShowView<LastLevelCompletedView>().WaitForClose();
}

void LastLevelCompletedView::Describe(TypeBuilder<LastLevelCompletedView>& type) {
  using T = LastLevelCompletedView;
  type.FullName("LastLevelCompletedView")
      .Base<views::UIView>()
      .Handler("Dismiss", &T::Dismiss)
      .Handler("GoToEventsView", &T::GoToEventsView);
}

// OnUpdate steps this fiber by hand and ViewWillDisappear ends it, so a view closed within the
// first quarter of a second plays no sound.
void LastLevelCompletedView::ViewDidAppear() { fiber.Start(Celebrate()); }

Routine LastLevelCompletedView::Celebrate() {
  co_yield boot::FiberHelper::Wait(0.25f);
  platform::Database::Sounds().resultScreenAfterStars.Play();
  co_yield boot::FiberHelper::Wait(0.25f);
}

void LastLevelCompletedView::GoToEventsView() {
  if (views::UIViewManager::HasInstance()) views::UIViewManager::Instance().ShowView<EventsView>();
  // The result 1 tells this way out from Dismiss, which closes with 0.
  Close(1);
}

}  // namespace tobrin::features
