/*
 * Decides at which levels the player is asked to allow notifications, shows the question and acts
 * on the answer. The routine takes the farthest unlocked level, checks it against the
 * configuration and the stored history, opens the view and polls it each frame. The view's buttons
 * merely set flags; the routine reads them, passes a yes to the model and then closes the view.
 * The builder wires the parts together and registers the routine with the placements.
 */
#include "support/notifications/ask_for_notification.h"

#include "base/error.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::support::AskForNotification {
namespace {

using Prefs = QuorvelPlayerPrefs;

}  // namespace

void AskForNotificationConfig::Describe(TypeBuilder<AskForNotificationConfig>& type) {
  type.Mark(ConfigProvider{"AskForNotifications"})
      .Json("LevelRequired", &AskForNotificationConfig::LevelRequired)
      .Json("RepeatStep", &AskForNotificationConfig::RepeatStep);
}

bool PersistedNotificationData::GetUserAcceptedNotification() const { return Prefs::GetBool(kAcceptedKey); }

void PersistedNotificationData::SetUserAcceptedNotification(bool accepted) { Prefs::SetBool(kAcceptedKey, accepted); }

int PersistedNotificationData::GetLastLevelUsedForNotification() const { return Prefs::GetInt(kLastLevelKey); }

void PersistedNotificationData::SetLastLevelUsedForNotification(int level) { Prefs::SetInt(kLastLevelKey, level); }

int AskForNotifications::LevelRequired() const {
  const auto record = config.Get();
  // Without a configuration record both numbers are 0, and a step of 0 makes ShouldShow refuse, so
  // the question does not come.
  return record ? record->LevelRequired : 0;
}

int AskForNotifications::RepeatStep() const {
  const auto record = config.Get();
  return record ? record->RepeatStep : 0;
}

void AskForNotifications::UserNotificationAcceptance() {
  // The stored yes is what ShouldShow checks first, so the question stays away whatever the
  // registration that follows leads to.
  data->SetUserAcceptedNotification(true);
  push.RegisterForPush();
}

void AskForNotificationView::Describe(TypeBuilder<AskForNotificationView>& type) {
  using T = AskForNotificationView;
  type.Base<views::UIView>()
      .FullName("QuorvelModules.PuzzleGames.AskForNotification.AskForNotificationView")
      .Handler("AcceptClicked", &T::AcceptClicked)
      .Handler("DismissClicked", &T::DismissClicked);
}

void AskForNotificationView::AcceptClicked() {
  // Ends the wait in Run, which reads the answer and closes the view; the handler does not close
  // it itself.
  isRunning = false;
  accepted = true;
}

void AskForNotificationView::DismissClicked() {
  isRunning = false;
  accepted = false;
}

void AskForNotificationView::CloseView() {
  // Something else may have begun closing the view already, and Close must not be called a second
  // time then.
  if (!IsClosing()) Close(0);
}

views::UIViewStateGeneric<AskForNotificationView> AskForNotificationsViewFactory::CreateView(
    std::shared_ptr<shop::Placements::IPlacementViewMediator> mediator) {
  return mediator->ShowViewFromPrefab<AskForNotificationView>(*Resources::Require<Template>(std::string(kTemplate)));
}

// With a required level of 10 and a step of 5 the question comes at 10, 15 and 20. Level 12 gives
// (12 - 10) % 5 = 2, so the answer is no, though 12 is remembered. Level 7 is turned away earlier
// and not remembered.
bool AskForNotificationController::ShouldShow(int level) {
  if (model->HasUserAcceptedNotifications() || model->IsRegisteredForNotifications()) return false;
  const int required = model->LevelRequired();
  const int step = model->RepeatStep();
  // The check on the step also keeps the remainder below from dividing by zero.
  if (level < required || step < 1) return false;
  // The placement can run many times while the player stays on one level; this limits the question
  // to the first of them.
  if (level == model->GetLastLevelUsedForNotification()) return false;
  model->SetLastLevelUsedForNotification(level);
  return (level - required) % step == 0;
}

std::optional<int> AskForNotificationController::FarthestLevelNumber() const {
  const int farthest = mainLevels.GetFarthestUnlockedLevelIndex();
  if (farthest < 0) return std::nullopt;
  try {
    return mainLevels.GetHumanNumberFromLevelIndex(farthest);
  } catch (const IndexError&) {
    // Past the last level of the map.
    return std::nullopt;
  }
}

Routine AskForNotificationController::Run(std::shared_ptr<shop::Placements::IPlacementViewMediator> mediator) {
  const std::optional<int> level = FarthestLevelNumber();
  // ShouldShow has stored the level by the time the view opens, so a dismissed question does not
  // return at this level.
  if (!level || !ShouldShow(*level)) co_return;
  const auto shown = viewFactory->CreateView(mediator);
  const Ref<AskForNotificationView> view = shown.View();
  // A view that something else closed is a dismissal.
  while (view && view->ViewIsRunning()) co_yield kNextFrame;
  // The view was destroyed during the wait, so there are no flags to read and nothing to close.
  if (!view) co_return;
  if (view->UserAcceptedNotifications()) model->UserNotificationAcceptance();
  view->CloseView();
  // Holds the routine until the view has finished closing, so that it does not end with the
  // question still on screen.
  co_yield shown.WaitForClose();
}

AskForNotificationSystem AskForNotificationSystemBuilder::Build(
    progression::IMainLevels& mainLevels, IConfigurationGetterFactory& configurationGetterFactory,
    shop::Placements::IPlacementRunnableRegistry& placementRunnableRegistry,
    platform::IPushNotification& pushNotification) {
  // One model serves both the controller and the returned system, so both work on the same stored
  // answer.
  const auto model =
      std::make_shared<AskForNotifications>(configurationGetterFactory.GetConfiguration<AskForNotificationConfig>(),
                                            std::make_shared<PersistedNotificationData>(), pushNotification);
  const auto controller = std::make_shared<AskForNotificationController>(
      model, mainLevels, std::make_shared<AskForNotificationsViewFactory>());
  placementRunnableRegistry.RegisterRunnable(controller, shop::Placements::PlacementIdentifier::PreAnimateAvatar,
                                             shop::Placements::PlacementBehavior::Unskippable);
  return {std::make_shared<AskForNotificationFactory>(controller), model};
}

}  // namespace tobrin::support::AskForNotification
