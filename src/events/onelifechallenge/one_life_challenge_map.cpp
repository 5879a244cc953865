/*
 * Runs the challenge's own map: its startup sequence, its check for time running out, and the view
 * that shows the run's result after a level. On opening, the map first shows the last win or loss,
 * then opens the next level, claims the prize or ends a challenge whose time is up. The result
 * view reads the outcome from the manager while loading, so the manager must keep a failed level
 * until that view has closed. Two fibers can lead to the timeout check, the startup sequence and
 * the one started on returning to the foreground, and they must not overlap.
 */
#include "events/onelifechallenge/one_life_challenge_map.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "events/onelifechallenge/one_life_challenge_views.h"
#include "level/flow/game_flow.h"
#include "level/hud/goal_texts.h"
#include "map/streaming/map_streamer.h"
#include "platform/database/database.h"
#include "platform/facade/puzzle_game.h"
#include "platform/sound/game_music_manager.h"
#include "progression/levels/level_metadata.h"
#include "shop/lives/no_more_lives_view.h"
#include "ui/common/serialize_property.h"
#include "ui/controls/ui_button.h"
#include "ui/scrolling/ui_scrollable_panel.h"
#include "views/animation/transition_animation.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events {

using progression::LevelProxy;
using views::L;
using views::UIViewManager;

// ---------------------------------------------------------------------------------------------------------------------
// OneLifeChallengeMapView

void OneLifeChallengeMapView::Describe(TypeBuilder<OneLifeChallengeMapView>& type) {
  type.FullName("OneLifeChallengeMapView").Base<FeatureLevelMapView>();
}

// The result can be null, and the callers here test for that before using it.
std::shared_ptr<OneLifeChallengeManager> OneLifeChallengeMapView::Manager() {
  return FindFeatureHandler<OneLifeChallengeManager>();
}

// Lives come from the inventory manager when there is one, otherwise from the player state. With 0
// lives the level's start view stays closed.
void OneLifeChallengeMapView::StartNextLevel(const LevelProxy& next) {
  const auto* inventory = economy::InventoryManager::Instance();
  if ((inventory ? inventory->Lives() : PuzzleGame::PlayerState().Lives()) < 1) {
    ShowNoMoreLivesView();
  } else {
    ShowLevelStartView(next);
  }
}

// Answers false when the handler or the feature manager is missing, so a check made then leaves
// the map as it is.
bool OneLifeChallengeMapView::ShouldEndFeature() {
  const auto challenge = Manager();
  auto* features = ManagerRepository::Find<liveops::IFeatureManager>();
  return challenge && features && features->ShouldDeactivateFeature(*challenge);
}

// The instance is deactivated before the popup is shown, so it has ended even if the fiber is
// stopped while the popup is open. The local shared pointer keeps the handler alive across the
// wait.
Routine OneLifeChallengeMapView::DoTimeoutCheck() {
  if (!ShouldEndFeature()) co_return;
  const auto challenge = Manager();
  challenge->DeactivateFeature();
  co_yield challenge->ShowEndPopup();
  challenge->SwitchToMainMapView();
}

void OneLifeChallengeMapView::StartDoTimeoutCheck() {
  // StartupSequence makes the same check itself, so starting another during it could end the
  // challenge twice and show two end popups.
  if (timeCheckFiber.IsTerminated() && startupSequenceFiber.IsTerminated()) timeCheckFiber.Start(DoTimeoutCheck());
}

void OneLifeChallengeMapView::ViewWillDisappear() {
  // Stopped first, so that a check still waiting on its popup cannot go on to switch maps after
  // this view has left.
  timeCheckFiber.Terminate();
  FeatureLevelMapView::ViewWillDisappear();
}

Routine OneLifeChallengeMapView::StartupSequence() {
  co_yield OpenMap();
  const auto challenge = Manager();
  if (!challenge) co_return;
  if (didProgress) {
    co_yield challenge->Provider().ShowLevelResultView();
    co_yield AnimatePlayerAvatarIfProgress();
  } else if (challenge->LevelFailed()) {
    co_yield challenge->Provider().ShowLevelResultView();
    // Cleared only after the result view has closed, because that view reads the failed level as
    // it loads. Left set, the same loss would be shown again the next time the map opens.
    challenge->FailedLevelProxy = LevelProxy::Invalid();
  }
  // The last index is one less than the number of levels: with 5 levels the run is complete when
  // the farthest level is 4. The custom data is null without an instance, which counts as not
  // completed.
  const bool completed = challenge->InstanceCustomData() && challenge->EventCompleted();
  if (challenge->SecondsLeft() >= 1 && !completed && levelToShowAtStartup.IsValid()) {
    // After a win the next level's start view opens at once.
    ShowLevelStartView(levelToShowAtStartup);
    // Used up here, so that the same level is not opened a second time from this field.
    levelToShowAtStartup = LevelProxy::Invalid();
    co_yield DoTimeoutCheck();
  } else if (completed && challenge->IsActive()) {
    // Won in a row, also when the time ran out during the last level: marked before anything shows, and saved in the
    // frame in which the rewards go in.
    challenge->InstanceCustomData()->RewardClaimed = true;
    // The claimed flag makes IsActive false, so a later pass through this sequence falls to the
    // timeout check and does not grant the prize again.
    challenge->Save();
    co_yield challenge->ClaimReward();
    challenge->SwitchToMainMapView();
  } else {
    co_yield DoTimeoutCheck();
  }
}

views::UIViewState OneLifeChallengeMapView::ShowMapButtonView() {
  return UIViewManager::Instance().ShowView<OneLifeChallengeMapButtonView>();
}

// ---------------------------------------------------------------------------------------------------------------------
// Dot and buttons

void OneLifeChallengeLevelDot::Describe(TypeBuilder<OneLifeChallengeLevelDot>& type) {
  type.FullName("OneLifeChallengeLevelDot").Base<FeatureMapDot>();
  // The dot has a second base beside FeatureMapDot, and its fields are described by this separate
  // call.
  FeatureLevelDotParts::Describe(type);
}

void OneLifeChallengeMapButtonView::Describe(TypeBuilder<OneLifeChallengeMapButtonView>& type) {
  type.FullName("OneLifeChallengeMapButtonView").Base<FeatureMapButtonView>();
}

void OneLifeChallengeMapButton::Describe(TypeBuilder<OneLifeChallengeMapButton>& type) {
  type.FullName("OneLifeChallengeMapButton").Base<map::MapFeatureSideButton>();
}

// ---------------------------------------------------------------------------------------------------------------------
// OneLifeChallengeLevelResultView

void OneLifeChallengeLevelResultDot::Describe(TypeBuilder<OneLifeChallengeLevelResultDot>& type) {
  using T = OneLifeChallengeLevelResultDot;
  type.FullName("OneLifeChallengeLevelResultDot")
      .Base<Component>()
      .Field("completedRoot", &T::completedRoot)
      .Field("otherRoot", &T::otherRoot)
      .Field("levelNumber", &T::levelNumber)
      .Field("checkmark", &T::checkmark)
      .Field("failmark", &T::failmark);
}

// Sets the resting state before any animation. The failmark starts hidden on every dot, since only
// AnimateMark turns it on.
void OneLifeChallengeLevelResultDot::SetDotRoot(int number, bool completed, bool showCompletedMark) {
  levelNumber->SetText(std::to_string(number));
  completedRoot->SetActive(completed);
  otherRoot->SetActive(!completed);
  checkmark->SetActive(showCompletedMark);
  failmark->SetActive(false);
}

Routine OneLifeChallengeLevelResultDot::AnimateMark(bool completed, bool instantly) {
  const Ref<SceneObject> mark = completed ? checkmark : failmark;
  // Read before the scale is changed, as both the animation's end and the restore on exit depend
  // on it.
  const Vec3 normal = mark->LocalScale();
  // However the pop ends, the mark keeps its own size.
  co_yield Fiber::OnExit{[mark, normal] {
    if (mark) mark->SetLocalScale(normal);
  }};
  if (instantly) {
    mark->SetActive(true);
    co_return;
  }
  co_yield boot::FiberHelper::Wait(0.2f);
  // Enlarged while still hidden, so the mark is never seen at its normal size before it drops. A
  // mark of scale 1 shrinks from 8 to 1 in 0.2 seconds, after the 0.2 second wait above.
  mark->SetLocalScale(normal * 8.f);
  mark->SetActive(true);
  co_yield boot::FiberAnimation::ScaleTransform(mark, normal * 8.f, normal, AnimationCurve::Linear(0, 0, 1, 1), 0.2f);
}

void OneLifeChallengeLevelResultView::Describe(TypeBuilder<OneLifeChallengeLevelResultView>& type) {
  using T = OneLifeChallengeLevelResultView;
  type.FullName("OneLifeChallengeLevelResultView")
      .Base<views::UIView>()
      .Field("levelCompletedPivot", &T::levelCompletedPivot)
      .Field("levelFailedPivot", &T::levelFailedPivot)
      .Field("confirmButton", &T::confirmButton)
      .Field("confirmLabel", &T::confirmLabel)
      .Field("progressDots", &T::progressDots)
      .Field("titleLabel", &T::titleLabel)
      .Handler("OnButtonClicked", &T::OnButtonClicked);
}

int OneLifeChallengeLevelResultView::Count() const { return count; }

void OneLifeChallengeLevelResultView::ViewLoad(const views::ViewParameters&) {
  const auto challenge = OneLifeChallengeMapView::Manager();
  levelCompletedPivot->SetActive(false);
  levelFailedPivot->SetActive(false);
  // Taken once and kept, so the texts, dots and animation agree even after the map clears the
  // failed level.
  failed = challenge && challenge->LevelFailed();
  (failed ? levelFailedPivot : levelCompletedPivot)->SetActive(true);
  (failed ? platform::Database::Sounds().OneLifeChallengeLevelFail
          : platform::Database::Sounds().OneLifeChallengeLevelWin)
      .Play();
  titleLabel->SetText(failed ? L::Get("You Failed!") : L::Get("Well Done!"));
  confirmLabel->SetText(failed ? L::Get("Try Again!") : L::Get("Continue!"));
  // Hidden until AnimateProgress has finished, so the player sees the mark land before going on.
  confirmButton->SetActive(false);
  // A loss puts the farthest level back to -1, so the failed level's own index is needed to show
  // how far the run had come. Without a handler the count is -1 and no dot is marked.
  count = !challenge ? -1 : failed ? challenge->FailedLevelProxy.Index() : challenge->FarthestCompletedLevel();
  SetUpDotDefaults();
}

void OneLifeChallengeLevelResultView::SetUpDotDefaults() {
  for (int i = 0; i < static_cast<int>(progressDots.size()); ++i) {
    // The dot at the count gets no checkmark yet, since its mark is animated later. With a count
    // of 2, a win fills dots 1 to 3 and a loss fills dots 1 and 2, while both put checkmarks on
    // dots 1 and 2 only.
    progressDots[i]->SetDotRoot(i + 1, failed ? i < count : i <= count, i < count);
  }
}

void OneLifeChallengeLevelResultView::ViewDidAppear() { animFiber.Start(AnimateProgress()); }

void OneLifeChallengeLevelResultView::ViewWillDisappear() { animFiber.Terminate(); }

Routine OneLifeChallengeLevelResultView::AnimateProgress() {
  // A count of -1, or one beyond the row of dots, skips the animation but still reveals the
  // button, so the view can be closed.
  if (count >= 0 && count < static_cast<int>(progressDots.size())) {
    co_yield progressDots[count]->AnimateMark(!failed, false);
  }
  confirmButton->SetActive(true);
}

// Closing ends the provider's wait in ShowLevelResultView, which lets the map's startup sequence
// continue.
void OneLifeChallengeLevelResultView::OnButtonClicked(const UIEvent&) { Close(0); }

}  // namespace tobrin::events
