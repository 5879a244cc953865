/*
 * Offers the hard levels' views on the map and records their outcome in the shared activation
 * object. Each TryShowPopup looks up the farthest unlocked or completed level, tests the state of
 * its range, and queues a view followed by a callback that marks or deactivates that level. The
 * started and the reminder popup exclude each other through HasShowedStartedPopup.
 * HardLevelsPopups owns the four popups and answers their CanShowPopups question, so they hold a
 * reference back to it.
 */
#include "map/popups/hard_levels_popups.h"

#include <functional>

#include "base/type_builder.h"

namespace tobrin::map {
namespace {

// Shows a view, then hands its level to what follows the view.
Routine ShowThen(std::shared_ptr<progression::IHardLevelsViewController> controller, std::function<void()> then) {
  // The controller and the callback are taken by value, so the coroutine keeps both alive while
  // the view is open.
  co_yield controller->Run();
  // Reached only once the view's routine has ended; until then the activation object has not been
  // told anything.
  then();
}

}  // namespace

void MainMapHardLevelsReachedPopup::Describe(TypeBuilder<MainMapHardLevelsReachedPopup>& type) {
  type.FullName("QuorvelModules.HardLevels.Popups.MainMapHardLevelsReachedPopup");
}

void MainMapHardLevelsReachedPopup::TryShowPopup(int, PopupFlow& popupFlow) {
  levelProxy = mainProgression.GetFarthestUnlockedLevelProxy();
  if (!popups.CanShowPopups(levelProxy, progression::RangeMatchFilter::Any)) return;
  activation->RefreshFeatures();
  // Fetched after RefreshFeatures, so that the check below sees the refreshed state.
  const auto data = activation->GetActivationDataForLevelInRange(levelProxy, progression::RangeMatchFilter::Any);
  if (!data || data->HasShowedStartedPopup()) return;
  // The callback copies the level, because levelProxy is overwritten by the next TryShowPopup,
  // which may come before the view closes.
  popupFlow.AddPopup(
      ShowThen(controllersFactory->CreateHardLevelsStartedViewController(),
               [activation = activation, level = levelProxy] { activation->MarkHardlLevelAsActivated(level); }));
}

void MainMapHardLevelsReminderPopup::Describe(TypeBuilder<MainMapHardLevelsReminderPopup>& type) {
  type.FullName("QuorvelModules.HardLevels.Popups.MainMapHardLevelsReminderPopup");
}

void MainMapHardLevelsReminderPopup::TryShowPopup(int, PopupFlow& popupFlow) {
  levelProxy = mainProgression.GetFarthestUnlockedLevelProxy();
  const auto data = activation->GetActivationDataForLevelInRange(levelProxy, progression::RangeMatchFilter::Any);
  // Needs the started view to have been seen, the opposite of the test in
  // MainMapHardLevelsReachedPopup, and leaves a range that is due to end alone.
  if (!data || !data->HasShowedStartedPopup() || activation->ShouldDeactivate(levelProxy)) return;
  popupFlow.AddPopup(
      ShowThen(controllersFactory->CreateHardLevelsReminderViewController(),
               [activation = activation, level = levelProxy] { activation->MarkHardlLevelAsActivated(level); }));
}

void MainMapHardLevelsCompletedPopup::Describe(TypeBuilder<MainMapHardLevelsCompletedPopup>& type) {
  type.FullName("QuorvelModules.HardLevels.Popups.MainMapHardLevelsCompletedPopup");
}

void MainMapHardLevelsCompletedPopup::TryShowPopup(int, PopupFlow& popupFlow) {
  // Goes by the farthest completed level, not the unlocked one as the other popups do, since the
  // range counts as done only when its last level is won.
  levelProxy = mainProgression.GetFarthestCompletedLevelProxy();
  if (!popups.CanShowPopups(levelProxy, progression::RangeMatchFilter::End)) return;
  const auto data = activation->GetActivationDataForLevelInRange(levelProxy, progression::RangeMatchFilter::End);
  // With a range that ends at human number 40, a farthest completed level of 39 returns here,
  // while 40 goes on to the popup.
  if (!data || mainProgression.GetFarthestCompletedLevelHumanNumber() < data->GetLevelRange().ToHumanNumber) return;
  popupFlow.AddPopup(ShowThen(controllersFactory->CreateHardLevelsCompletedViewController(),
                              [activation = activation, level = levelProxy] {
                                activation->DeactivateHardLevels(level, progression::EventState::Completed);
                              }));
}

void MainMapHardLevelsExpiredPopup::Describe(TypeBuilder<MainMapHardLevelsExpiredPopup>& type) {
  type.FullName("QuorvelModules.HardLevels.Popups.MainMapHardLevelsExpiredPopup");
}

void MainMapHardLevelsExpiredPopup::TryShowPopup(int, PopupFlow& popupFlow) {
  levelProxy = mainProgression.GetFarthestUnlockedLevelProxy();
  // Refreshed first, so that expiry is judged on current state.
  activation->RefreshFeatures();
  if (!activation->IsFeatureExpired(levelProxy)) return;
  // Shared by both branches below: an expired range is deactivated whether or not its view may be
  // shown.
  auto expire = [activation = activation, level = levelProxy] {
    activation->DeactivateHardLevels(level, progression::EventState::Expired);
  };
  if (popups.CanShowPopups(levelProxy, progression::RangeMatchFilter::Any)) {
    popupFlow.AddPopup(ShowThen(controllersFactory->CreateHardLevelsExpiredViewController(), expire));
  } else {
    popupFlow.AddSilentAction(expire);
  }
}

HardLevelsPopups::HardLevelsPopups(progression::IMainProgression& mainProgression,
                                   ConfigGetter<DifficultyConfig> configGetter,
                                   std::shared_ptr<progression::IHardLevelsActivation> activation,
                                   std::shared_ptr<progression::IControllersFactory> controllersFactory)
    : configGetter(configGetter), activation(activation) {
  // The popups keep *this by reference, so this object must outlive them. The activation parameter
  // was copied into the member, not moved, because it is still handed to each popup here.
  popups = {
      std::make_shared<MainMapHardLevelsCompletedPopup>(mainProgression, *this, activation, controllersFactory),
      std::make_shared<MainMapHardLevelsExpiredPopup>(mainProgression, *this, activation, controllersFactory),
      std::make_shared<MainMapHardLevelsReachedPopup>(mainProgression, *this, activation, controllersFactory),
      std::make_shared<MainMapHardLevelsReminderPopup>(mainProgression, *this, activation, controllersFactory),
  };
}

bool HardLevelsPopups::CanShowPopups(const progression::LevelProxy& level, progression::RangeMatchFilter filter) {
  const auto config = configGetter.Get();
  // Without a config, or with ShowLevelDifficulty off, the answer is false for every level and the
  // activation data is not consulted.
  if (!config || !config->ShowLevelDifficulty) return false;
  const auto data = activation->GetActivationDataForLevelInRange(level, filter);
  return data && data->ShouldShownInfoViews();
}

HardLevelsPopupsSystem HardLevelsPopupsSystemBuilder::Build(
    progression::IMainProgression& mainProgression, IConfigurationManager& configuration,
    std::shared_ptr<progression::IHardLevelsActivation> activation,
    std::shared_ptr<progression::IControllersFactory> controllersFactory, IMapPopupManager& mapPopupManager) {
  auto popups = std::make_shared<HardLevelsPopups>(mainProgression, ConfigGetter<DifficultyConfig>(configuration),
                                                   std::move(activation), std::move(controllersFactory));
  // Registration follows the order of the list built in the constructor.
  for (const auto& popup : popups->Popups()) mapPopupManager.RegisterPopupObject(popup);
  // The caller must hold on to the returned system while the registered popups can still run,
  // because they refer back to this object without owning it.
  return {.popups = popups};
}

}  // namespace tobrin::map
