/*
 * Decides on a map visit whether a returning player is owed a gift, gives it, and later ends the
 * help that came with it. The map's popup run reaches IsDue, which either records the visit or
 * lets ShowPopup hand over the gift through the manager. The manager keeps its progress in one
 * persisted state that it reaches through the provider, and it follows each change with a save. A
 * completed level or the next popup run clears the help.
 */
#include "features/engagement/reengagement_rewards.h"

#include <algorithm>

#include "boot/managers/manager_repository.h"
#include "level/gates/gate_views.h"
#include "ui/common/shown.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"

namespace tobrin::features {

void ReengagementRewardsConfig::Describe(TypeBuilder<ReengagementRewardsConfig>& type) {
  using T = ReengagementRewardsConfig;
  type.FullName("QuorvelModules.PuzzleGame.ReengagementRewards.Config")
      .Mark(ConfigProvider{"ReengagementRewardsConfig"})
      .Json("DaysAwayRequired", &T::DaysAwayRequired)
      .Json("Items", &T::Items);
}

void ReengagementRewardsState::Describe(TypeBuilder<ReengagementRewardsState>& type) {
  using T = ReengagementRewardsState;
  type.FullName("QuorvelModules.PuzzleGame.ReengagementRewards.PersistableState")
      .Base<playerdata::IPersistableState>()
      .Mark(playerdata::SettingsProvider{"rer", false})
      .Json("ldvm", &T::LastDateVisitedMap)
      .Json("li", &T::LevelIndex)
      .Json("ips", &T::IsPopupShown);
}

void ReengagementRewardsState::MergeFromOther(const ReengagementRewardsState& newest, const ReengagementRewardsState*) {
  // The earlier date wins: a visit on day 3 merged with one on day 8 keeps day 3, so an absence is
  // measured from the older visit.
  LastDateVisitedMap = std::min(LastDateVisitedMap, newest.LastDateVisitedMap);
  // As -1 stands for no help, the larger index keeps help that just one side has: -1 and 12 give
  // 12.
  LevelIndex = std::max(LevelIndex, newest.LevelIndex);
  IsPopupShown = IsPopupShown || newest.IsPopupShown;
}

bool ReengagementRewardsState::DataEquals(const ReengagementRewardsState& other) const {
  return LastDateVisitedMap == other.LastDateVisitedMap && LevelIndex == other.LevelIndex &&
         IsPopupShown == other.IsPopupShown;
}

ReengagementProviderImplmentations::ReengagementProviderImplmentations(playerdata::IUserSettings& userSettings,
                                                                       IConfigurationManager& configurationManager,
                                                                       progression::IGateManager& gates,
                                                                       puzzle::GameEventManager& gameEvents,
                                                                       economy::IInventoryManager& inventory)
    : userSettings(userSettings), configurationManager(configurationManager), gates(gates), inventory(inventory) {
  this->gameEvents = gameEvents.OnGameEvent.Subscribe([this](const puzzle::GameEvent& event) {
    if (event.type == puzzle::GameEventType::LevelComplete) OnLevelComplete.Raise(event.value);
  });
}

std::shared_ptr<ReengagementRewardsState> ReengagementProviderImplmentations::PersistableState() const {
  return userSettings.GetSettings<ReengagementRewardsState>();
}

ReengagementRewardsConfig ReengagementProviderImplmentations::Config() const {
  const auto config = configurationManager.GetConfig<ReengagementRewardsConfig>();
  // A missing config becomes a default one, with no items and zero days, so callers need no null
  // check.
  return config ? *config : ReengagementRewardsConfig();
}

void ReengagementProviderImplmentations::Reset() { userSettings.ResetSettings<ReengagementRewardsState>(); }

void ReengagementProviderImplmentations::ClaimReward(const std::vector<economy::ItemAmount>& items) {
  for (const economy::ItemAmount& item : items) {
    // Entries of zero or less are skipped. Nothing is saved here; the caller saves the items
    // together with its own state change.
    if (item.Amount > 0)
      inventory.Add(item.ItemId, item.Amount, std::string(kAnalyticsTag), std::nullopt, std::nullopt);
  }
}

void ReengagementProviderImplmentations::StartUnlockedGateProgression() {
  level::GateHelper::StartDoUnlockedProgression();
}

void ReengagementRewardManager::Describe(TypeBuilder<ReengagementRewardManager>& type) {
  type.FullName("QuorvelModules.PuzzleGame.ReengagementRewards.ReengagementRewardManager").Base<Object>();
}

// The parameter is called given so that provider in the body means the member; the parameter has
// been moved from by then.
ReengagementRewardManager::ReengagementRewardManager(progression::IMainProgression& mainProgression,
                                                     std::shared_ptr<IReengagementDataProvider> given)
    : mainProgression(mainProgression), provider(std::move(given)) {
  // The event's number is a human one of any kind of level: only the main map's progress tells.
  levelCompleted = provider->OnLevelComplete.Subscribe([this](int) { EndHelpWhenCompleted(); });
}

bool ReengagementRewardManager::IsActiveOnLevel(int levelIndex) const {
  const auto state = State();
  // The test for a negative index keeps the -1 of no help from matching a caller that asks about
  // level -1.
  return state && state->IsPopupShown && state->LevelIndex >= 0 && levelIndex == state->LevelIndex;
}

void ReengagementRewardManager::UpdateState() {
  State()->LastDateVisitedMap = DateTime::UtcNow();
  provider->Save();
}

void ReengagementRewardManager::EndHelpWhenCompleted() {
  const auto state = State();
  if (!state || !state->IsPopupShown || state->LevelIndex < 0) return;
  // Help on level 12 goes on while the farthest completed level is 11 and ends at 12 or anything
  // beyond.
  if (mainProgression.GetFarthestCompletedLevelIndex() < state->LevelIndex) return;
  provider->Reset();
  provider->Save();
}

void ReengagementRewardManager::HandlePlayerOnGate() {
  const auto state = State();
  provider->ClaimReward(provider->Config().Items);
  // Back to a new player's state, in the gift's own save: the next visit only records its date. A date of now would
  // lose to another device's older visit when the two merge, and the gift would come again.
  state->LastDateVisitedMap = DateTime();
  state->LevelIndex = -1;
  state->IsPopupShown = false;
  provider->UpdateGate(mainProgression.GetFarthestUnlockedLevelIndex());
  provider->UnlockCurrentGate();
  provider->Save();
}

void ReengagementRewardManager::HandlePlayerOnNormalLevel() {
  const auto state = State();
  provider->ClaimReward(provider->Config().Items);
  // While IsPopupShown is set, IsDue returns before it looks at this date, so no second gift comes
  // due until EndHelpWhenCompleted has cleared the flag.
  state->LastDateVisitedMap = DateTime::UtcNow();
  state->LevelIndex = mainProgression.GetFarthestUnlockedLevelIndex();
  state->IsPopupShown = true;
  provider->Save();
  // Raised after the state is set, so a listener that asks IsActiveOnLevel already gets the helped
  // level.
  OnReengagementActivated.Raise();
}

void ReengagementRewardPopup::Describe(TypeBuilder<ReengagementRewardPopup>& type) {
  type.FullName("ReengagementRewardPopup").Base<Object>();
}

bool ReengagementRewardPopup::IsDue() {
  // Finished help is cleared first, because its flag would make the check below return false. The
  // state is fetched afterwards so that it shows the outcome.
  manager->EndHelpWhenCompleted();
  const auto state = manager->State();
  if (!state || state->IsPopupShown) return false;
  const DateTime lastVisit = state->LastDateVisitedMap;
  const DateTime now = DateTime::UtcNow();
  // Sixty hours away meets a requirement of 2 days but not of 3. The default date means that no
  // visit is on record, so a first visit is not due.
  const bool due =
      lastVisit != DateTime() && (now - lastVisit).TotalHours() / 24 >= provider->Config().DaysAwayRequired;
  // A due gift leaves the date as it is until its popup gives it, so a run that drops the popup, or a kill, loses
  // nothing.
  if (!due) manager->UpdateState();
  return due;
}

void ReengagementRewardPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  // IsDue is more than a question: when nothing is due it writes the present time as the last
  // visit, which restarts the count of days away.
  if (IsDue()) popupFlow.AddPopup(ShowPopup());
}

Routine ReengagementRewardPopup::ShowPopup() {
  // Everything lasting happens here, in one save, before any view.
  const bool onGate = provider->PlayerOnGate();
  // The answer is taken before the gift, because HandlePlayerOnGate unlocks the gate and a later
  // question could be answered differently. The same value picks the view below.
  if (onGate) {
    manager->HandlePlayerOnGate();
  } else {
    manager->HandlePlayerOnNormalLevel();
  }
  // Without a view manager the gift has still been given and saved; just the view and the gate
  // progression are left out.
  if (!viewManager) co_return;
  if (onGate) {
    const auto view = viewManager->ShowView<level::ReengagementRewardsGateView>();
    co_yield view.WaitForClose();
    provider->StartUnlockedGateProgression();
  } else {
    const auto view = viewManager->ShowView<ReengagementRewardsView>();
    co_yield view.WaitForClose();
  }
}

void ReengagementRewardsView::Describe(TypeBuilder<ReengagementRewardsView>& type) {
  type.Base<views::UIView>()
      .FullName("QuorvelModules.ReengagementRewards.Views.ReengagementRewardsView")
      .Handler("OnButtonClicked", &ReengagementRewardsView::OnButtonClicked);
}

void ReengagementRewardsLevelFilter::Describe(TypeBuilder<ReengagementRewardsLevelFilter>& type) {
  using T = ReengagementRewardsLevelFilter;
  type.Base<Component>()
      .FullName("QuorvelModules.ReengagementRewards.Views.ReengagementRewardsLevelFilter")
      .Field("noExtraMovesPivot", &T::noExtraMovesPivot)
      .Field("withExtraMovesPivot", &T::withExtraMovesPivot)
      .Field("infoLabel", &T::infoLabel);
}

void ReengagementRewardsLevelFilter::OnEnable() {
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  // Without a progression manager the variant with lives alone is shown. One flag drives the
  // pivots and the text, so they cannot disagree.
  const bool withExtraMoves = progression && WithExtraMoves(progression->GetFarthestCompletedLevelIndex());
  SetShown(noExtraMovesPivot, !withExtraMoves);
  SetShown(withExtraMovesPivot, withExtraMoves);
  if (infoLabel) {
    infoLabel->SetText(views::L::Get(withExtraMoves
                                         ? "Get back to picnic with unlimited lives and a helping hand from Fizzet!"
                                         : "Get back to picnic with unlimited lives!"));
  }
}

// Relies on IsActiveOnLevel, so the booster is there for each retry and stops once completing the
// level has cleared the help.
std::vector<puzzle::StartBoosterType> ReengagementRewardManager::LevelStartBoosters(int levelIndex) const {
  if (levelIndex > 2 && IsActiveOnLevel(levelIndex)) return {puzzle::StartBoosterType::ExtraMoves};
  return {};
}

ReengagementRewardsSystem ReengagementRewardsSystemBuilder::Build(
    playerdata::IUserSettings& userSettings, IConfigurationManager& configurationManager,
    progression::IGateManager& gates, puzzle::GameEventManager& gameEvents, economy::IInventoryManager& inventory,
    progression::IMainProgression& mainProgression, std::shared_ptr<views::IUIViewManager> viewManager,
    map::IMapPopupManager& mapPopups) {
  // The manager and the popup share this one provider. It keeps references to the services passed
  // in, so these must outlive the returned system.
  const auto provider = std::make_shared<ReengagementProviderImplmentations>(userSettings, configurationManager, gates,
                                                                             gameEvents, inventory);
  const auto manager = std::make_shared<ReengagementRewardManager>(mainProgression, provider);
  const auto popup = std::make_shared<ReengagementRewardPopup>(manager, std::move(viewManager), provider);
  mapPopups.RegisterPopupObject(popup);
  return {.manager = manager, .popup = popup};
}

}  // namespace tobrin::features
