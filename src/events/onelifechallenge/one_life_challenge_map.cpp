#include "events/onelifechallenge/one_life_challenge_map.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "events/onelifechallenge/one_life_challenge_views.h"
#include "level/flow/game_flow.h"
#include "level/screens/goal_texts.h"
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
  type.FullName("OneLifeChallengeMapView")
      .Base<map::FeatureMapView>()
      .Handler("ReturnToMainMapClicked", &OneLifeChallengeMapView::ReturnToMainMapClicked);
}

std::shared_ptr<OneLifeChallengeManager> OneLifeChallengeMapView::Manager() {
  return FindFeatureHandler<OneLifeChallengeManager>();
}

LevelProxy OneLifeChallengeMapView::FarthestUnlockedLevel() const {
  const auto challenge = Manager();
  return challenge ? challenge->GetNextLevel() : LevelProxy::Invalid();
}

LevelProxy OneLifeChallengeMapView::FarthestCompletedLevel() const {
  const auto challenge = Manager();
  const auto database = OneLifeChallengeManager::LevelDatabase();
  return challenge && database ? LevelProxy(*database, {challenge->FarthestCompletedLevel()}) : LevelProxy::Invalid();
}

void OneLifeChallengeMapView::OnAndroidBackButton() {
  const Ref<views::TransitionAnimation> transition = views::TransitionAnimation::Instance();
  if (transition && transition->IsRunning) return;
  if (const auto challenge = Manager()) challenge->SwitchToMainMapView();
}

void OneLifeChallengeMapView::ReturnToMainMapClicked(const UIEvent&) { OnAndroidBackButton(); }

void OneLifeChallengeMapView::HandleScrollPanelClicked(map::MapDotBase& mapDot) {
  const auto challenge = Manager();
  if (!challenge) return;
  const LevelProxy next = challenge->GetNextLevel();
  if (mapDot.LevelId() != next.Index()) return;
  const auto* inventory = economy::InventoryManager::Instance();
  if ((inventory ? inventory->Lives() : PuzzleGame::PlayerState().Lives()) < 1) {
    ShowNoMoreLivesView();
  } else {
    ShowLevelStartView(next);
  }
}

void OneLifeChallengeMapView::ShowLevelStartView(const LevelProxy& levelProxy) {
  auto parameters = std::make_shared<level::LevelFlowParameters>();
  parameters->levelProxy = levelProxy;
  parameters->levelIndex = levelProxy.Index();
  parameters->levelType = level::LevelType::OneLifeChallenge;
  parameters->titleText = L::Get("Level ") + levelProxy.DisplayName();
  level::GameFlow::StartNewGameFlow(std::move(parameters));
}

bool OneLifeChallengeMapView::ShouldEndFeature() {
  const auto challenge = Manager();
  auto* features = ManagerRepository::Find<liveops::IFeatureManager>();
  return challenge && features && features->ShouldDeactivateFeature(*challenge);
}

Routine OneLifeChallengeMapView::DoTimeoutCheck() {
  if (!ShouldEndFeature()) co_return;
  const auto challenge = Manager();
  challenge->DeactivateFeature();
  co_yield challenge->ShowEndPopup();
  challenge->SwitchToMainMapView();
}

void OneLifeChallengeMapView::StartDoTimeoutCheck() {
  if (timeCheckFiber.IsTerminated() && startupSequenceFiber.IsTerminated()) timeCheckFiber.Start(DoTimeoutCheck());
}

void OneLifeChallengeMapView::ViewWillDisappear() {
  timeCheckFiber.Terminate();
  FeatureMapView::ViewWillDisappear();
}

Routine OneLifeChallengeMapView::AnimatePlayerAvatarIfProgress() {
  if (!didProgress) co_return;
  const LevelProxy& reached = levelToShowAtStartup.IsValid() ? levelToShowAtStartup : levelToFocus;
  if (!reached.IsValid()) co_return;
  co_yield MovePlayerAvatar(reached.PreviousLevel().Index(), reached.Index());
}

Routine OneLifeChallengeMapView::StartupSequence() {
  if (auto* music = ManagerRepository::Find<GameMusicManager>()) {
    music->SetBackgroundMusic(platform::Database::Sounds().MenuMusic);
  }
  co_yield views::TransitionAnimation::AnimateOut(true);
  const auto challenge = Manager();
  if (!challenge) co_return;
  if (didProgress) {
    co_yield challenge->Provider().ShowLevelResultView();
    co_yield AnimatePlayerAvatarIfProgress();
  } else if (challenge->LevelFailed()) {
    co_yield challenge->Provider().ShowLevelResultView();
    challenge->FailedLevelProxy = LevelProxy::Invalid();
  }
  const bool completed = challenge->InstanceCustomData() && challenge->EventCompleted();
  if (challenge->SecondsLeft() >= 1 && !completed && levelToShowAtStartup.IsValid()) {
    // After a win the next level's start view opens at once.
    ShowLevelStartView(levelToShowAtStartup);
    levelToShowAtStartup = LevelProxy::Invalid();
    co_yield DoTimeoutCheck();
  } else if (completed && challenge->IsActive()) {
    // Won in a row, also when the time ran out during the last level: marked before anything shows, and saved in the
    // frame in which the rewards go in.
    challenge->InstanceCustomData()->RewardClaimed = true;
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

std::shared_ptr<const map::MapAvatarController::IDataRetriever> OneLifeChallengeMapView::GetMapAvatarDataRetriever() {
  return std::make_shared<MapAvatarDataRetriever>(Ref<OneLifeChallengeMapView>(this));
}

views::UIViewState OneLifeChallengeMapView::ShowNoMoreLivesView() {
  return UIViewManager::Instance().ShowView<shop::NoMoreLivesView>();
}

Ref<SceneObject> OneLifeChallengeMapView::MapAvatarDataRetriever::GetAvatarRoot() const {
  return mapViewBase ? Ref<SceneObject>(mapViewBase->ScrollPanel().ScrollRoot()) : nullptr;
}

int OneLifeChallengeMapView::MapAvatarDataRetriever::GetFarthestUnlockedLevel() const {
  const auto challenge = Manager();
  return challenge ? challenge->GetNextLevel().Index() : 0;
}

AnimationCurve OneLifeChallengeMapView::MapAvatarDataRetriever::GetMovementCurve() const {
  return platform::Database::Curves().MapAvatarMovementCurve;
}

Vec3 OneLifeChallengeMapView::MapAvatarDataRetriever::GetDotPosition(int dotIndex) const {
  Vec3 position(0, 0, -9999);
  if (mapViewBase && mapViewBase->mapStreamer) mapViewBase->mapStreamer->TryGetDotPosition(dotIndex, position);
  return position;
}

// ---------------------------------------------------------------------------------------------------------------------
// OneLifeChallengeLevelDot

void OneLifeChallengeLevelDot::Describe(TypeBuilder<OneLifeChallengeLevelDot>& type) {
  using T = OneLifeChallengeLevelDot;
  type.FullName("OneLifeChallengeLevelDot")
      .Base<map::MapDotBase>()
      .Property("LevelId", &T::LevelId, &T::SetLevelId, ui::SerializeProperty{})
      .Field("lvlNumber", &T::lvlNumber)
      .Field("enabledRoot", &T::enabledRoot)
      .Field("disabledRoot", &T::disabledRoot)
      .Field("completedRoot", &T::completedRoot)
      .Field("objectiveIcon", &T::objectiveIcon);
}

void OneLifeChallengeLevelDot::SetLevelId(int value) {
  levelId = value;
  if (IsActiveAndEnabled()) UpdateUI();
}

LevelProxy OneLifeChallengeLevelDot::Level() const {
  const auto challenge = OneLifeChallengeMapView::Manager();
  return challenge ? challenge->GetLevel(levelId) : LevelProxy::Invalid();
}

bool OneLifeChallengeLevelDot::IsUnlocked() const {
  const auto challenge = OneLifeChallengeMapView::Manager();
  return (challenge ? challenge->FarthestCompletedLevel() : -1) + 1 >= levelId;
}

bool OneLifeChallengeLevelDot::IsCompleted() const {
  const auto challenge = OneLifeChallengeMapView::Manager();
  return (challenge ? challenge->FarthestCompletedLevel() : -1) >= levelId;
}

void OneLifeChallengeLevelDot::UpdateUI() {
  const LevelProxy level = Level();
  const bool completed = IsCompleted(), unlocked = IsUnlocked();
  enabledRoot->SetActive(unlocked && !completed);
  completedRoot->SetActive(completed);
  disabledRoot->SetActive(!unlocked);
  lvlNumber->SetText(std::to_string(level.IsValid() ? level.HumanNumber() : levelId + 1));
  if (!level.IsValid()) return;
  const auto metaData = std::dynamic_pointer_cast<progression::NormalLevelMetaData>(level.LevelMetaData());
  if (!metaData) {
    throw InvalidCastError("The challenge's dot " + std::to_string(levelId) + " is no normal level.");
  }
  level::ShowGoalIcon(*objectiveIcon, metaData->goalType);
}

// ---------------------------------------------------------------------------------------------------------------------
// Buttons

void OneLifeChallengeMapButtonView::Describe(TypeBuilder<OneLifeChallengeMapButtonView>& type) {
  type.FullName("OneLifeChallengeMapButtonView")
      .Base<map::MapButtonView>()
      .Handler("ExitClicked", &OneLifeChallengeMapButtonView::ExitClicked);
}

void OneLifeChallengeMapButtonView::ExitClicked(const UIEvent&) {
  const Ref<views::TransitionAnimation> transition = views::TransitionAnimation::Instance();
  if (transition && transition->IsRunning) return;
  if (const auto challenge = OneLifeChallengeMapView::Manager()) challenge->SwitchToMainMapView();
}

void OneLifeChallengeMapButtonView::OnUpdate() {
  const auto challenge = OneLifeChallengeMapView::Manager();
  if (challenge && timeLeftLabel) timeLeftLabel->SetText(challenge->GetTimeLeftAsText());
}

void OneLifeChallengeMapButton::Describe(TypeBuilder<OneLifeChallengeMapButton>& type) {
  type.FullName("OneLifeChallengeMapButton").Base<map::MapFeatureSideButton>();
}

std::shared_ptr<map::MapFeatureHandler> OneLifeChallengeMapButton::FeatureHandler() const {
  if (!mapFeatureHandler) mapFeatureHandler = OneLifeChallengeMapView::Manager();
  return mapFeatureHandler;
}

bool OneLifeChallengeMapButton::VisibilityCheckerImplementor(const std::any&) const {
  const auto challenge = OneLifeChallengeMapView::Manager();
  const auto config = challenge ? challenge->Config() : nullptr;
  return config && config->FeatureEnabled && challenge->IsActive();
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

void OneLifeChallengeLevelResultDot::SetDotRoot(int number, bool completed, bool showCompletedMark) {
  levelNumber->SetText(std::to_string(number));
  completedRoot->SetActive(completed);
  otherRoot->SetActive(!completed);
  checkmark->SetActive(showCompletedMark);
  failmark->SetActive(false);
}

Routine OneLifeChallengeLevelResultDot::AnimateMark(bool completed, bool instantly) {
  const Ref<SceneObject> mark = completed ? checkmark : failmark;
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
  failed = challenge && challenge->LevelFailed();
  (failed ? levelFailedPivot : levelCompletedPivot)->SetActive(true);
  (failed ? platform::Database::Sounds().OneLifeChallengeLevelFail
          : platform::Database::Sounds().OneLifeChallengeLevelWin)
      .Play();
  titleLabel->SetText(failed ? L::Get("You Failed!") : L::Get("Well Done!"));
  confirmLabel->SetText(failed ? L::Get("Try Again!") : L::Get("Continue!"));
  confirmButton->SetActive(false);
  count = !challenge ? -1 : failed ? challenge->FailedLevelProxy.Index() : challenge->FarthestCompletedLevel();
  SetUpDotDefaults();
}

void OneLifeChallengeLevelResultView::SetUpDotDefaults() {
  for (int i = 0; i < static_cast<int>(progressDots.size()); ++i) {
    progressDots[i]->SetDotRoot(i + 1, failed ? i < count : i <= count, i < count);
  }
}

void OneLifeChallengeLevelResultView::ViewDidAppear() { animFiber.Start(AnimateProgress()); }

void OneLifeChallengeLevelResultView::ViewWillDisappear() { animFiber.Terminate(); }

Routine OneLifeChallengeLevelResultView::AnimateProgress() {
  if (count >= 0 && count < static_cast<int>(progressDots.size())) {
    co_yield progressDots[count]->AnimateMark(!failed, false);
  }
  confirmButton->SetActive(true);
}

void OneLifeChallengeLevelResultView::OnButtonClicked(const UIEvent&) { Close(0); }

}  // namespace tobrin::events
