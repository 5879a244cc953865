#pragma once

#include <memory>
#include <vector>

#include "base/date_time.h"
#include "base/event.h"
#include "base/routine.h"
#include "economy/inventory/inventory_item.h"
#include "economy/inventory/inventory_manager.h"
#include "map/popups/map_popup_manager.h"
#include "platform/configuration/configuration_manager.h"
#include "playerdata/settings/settings_provider.h"
#include "playerdata/settings/user_settings.h"
#include "progression/gates/gate_manager.h"
#include "progression/main/main_progression.h"
#include "puzzle/game_events.h"
#include "puzzle/level/start_booster_type.h"
#include "views/manager/ui_view_manager.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
}

// The welcome-back gift: a player who comes back to the map after days away gets the configured items, and either the
// gate they stand on opens, or the level they have reached starts with free extra moves until they complete it.
namespace tobrin::features {

// The record "ReengagementRewardsConfig".
struct ReengagementRewardsConfig {
  static void Describe(TypeBuilder<ReengagementRewardsConfig>& type);
  double DaysAwayRequired = 0;
  std::vector<economy::ItemAmount> Items;
};

// The save game's "rer".
struct ReengagementRewardsState final : playerdata::IPersistableStateOf<ReengagementRewardsState> {
  static void Describe(TypeBuilder<ReengagementRewardsState>& type);
  // The earlier visit, the larger level and a gift given on either side.
  void MergeFromOther(const ReengagementRewardsState& newest, const ReengagementRewardsState* last) override;
  bool DataEquals(const ReengagementRewardsState& other) const;

  DateTime LastDateVisitedMap;  // when the map last asked; the default time before the first visit
  int LevelIndex = -1;          // the level with the extra help; -1 none
  bool IsPopupShown = false;    // a gift on a normal level whose level is not yet completed
};

class IReengagementDataProvider {
 public:
  virtual ~IReengagementDataProvider() = default;
  Event<int> OnLevelComplete;  // the level's number, as the game's event carries it
  virtual std::shared_ptr<ReengagementRewardsState> PersistableState() const = 0;
  virtual ReengagementRewardsConfig Config() const = 0;
  virtual void Save() = 0;
  virtual void Reset() = 0;
  virtual void ClaimReward(const std::vector<economy::ItemAmount>& items) = 0;
  // Opens the current gate without the gate manager's notice; the celebration and the walk follow separately.
  virtual void UnlockCurrentGate() = 0;
  virtual void StartUnlockedGateProgression() = 0;
  virtual void UpdateGate(int levelIndex) = 0;
  virtual progression::LevelProxy GetCurrentGate() const = 0;
  virtual bool PlayerOnGate() const = 0;
};

class ReengagementProviderImplmentations final : public Object, public IReengagementDataProvider {
 public:
  static constexpr std::string_view kAnalyticsTag = "Reengagement";
  ReengagementProviderImplmentations(playerdata::IUserSettings& userSettings,
                                     IConfigurationManager& configurationManager, progression::IGateManager& gates,
                                     puzzle::GameEventManager& gameEvents, economy::IInventoryManager& inventory);
  std::shared_ptr<ReengagementRewardsState> PersistableState() const override;
  ReengagementRewardsConfig Config() const override;
  void Save() override { userSettings.SaveLocalSettings(); }
  void Reset() override;
  void ClaimReward(const std::vector<economy::ItemAmount>& items) override;
  void UnlockCurrentGate() override { gates.UnlockGateWithoutNotification(); }
  void StartUnlockedGateProgression() override;
  void UpdateGate(int) override { gates.UpdateGate(); }
  progression::LevelProxy GetCurrentGate() const override { return gates.GetCurrentGate(); }
  bool PlayerOnGate() const override { return gates.PlayerOnGate(); }

 private:
  playerdata::IUserSettings& userSettings;
  IConfigurationManager& configurationManager;
  progression::IGateManager& gates;
  economy::IInventoryManager& inventory;
  Subscription gameEvents;
};

class ReengagementRewardManager final : public Object {
 public:
  static void Describe(TypeBuilder<ReengagementRewardManager>& type);
  ReengagementRewardManager(progression::IMainProgression& mainProgression,
                            std::shared_ptr<IReengagementDataProvider> provider);

  std::shared_ptr<ReengagementRewardsState> State() const { return provider->PersistableState(); }
  // The map's start booster: free extra moves on the helped level.
  bool IsActiveOnLevel(int levelIndex) const;
  // The extra moves on a main level past the first two while the help is on it, as the map starts the level.
  std::vector<puzzle::StartBoosterType> LevelStartBoosters(int levelIndex) const;
  void UpdateState();
  // Once the farthest completed level has reached the helped one, the help is over and the visits count again.
  void EndHelpWhenCompleted();
  // The gift's lasting part, stored with its items in one save.
  void HandlePlayerOnGate();
  void HandlePlayerOnNormalLevel();

  Event<> OnReengagementActivated;

 private:
  progression::IMainProgression& mainProgression;
  std::shared_ptr<IReengagementDataProvider> provider;
  Subscription levelCompleted;
};

// Asked at every popup run of the map; a due gift is given in the first step of its popup.
class ReengagementRewardPopup final : public Object, public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<ReengagementRewardPopup>& type);
  ReengagementRewardPopup(std::shared_ptr<ReengagementRewardManager> manager,
                          std::shared_ptr<views::IUIViewManager> viewManager,
                          std::shared_ptr<IReengagementDataProvider> provider)
      : manager(std::move(manager)), viewManager(std::move(viewManager)), provider(std::move(provider)) {}
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
  // Whether a gift is due now; records the visit when it is not.
  bool IsDue();

 private:
  Routine ShowPopup();

  std::shared_ptr<ReengagementRewardManager> manager;
  std::shared_ptr<views::IUIViewManager> viewManager;
  std::shared_ptr<IReengagementDataProvider> provider;
};

// A returning player on a normal level: unlimited lives, and from level 4 on extra moves. Closes with 0.
class ReengagementRewardsView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<ReengagementRewardsView>& type);
  void OnButtonClicked() { Close(0); }
};

// On ReengagementRewardsView: the pictures and the text for the help that the player gets.
class ReengagementRewardsLevelFilter final : public Component {
 public:
  static void Describe(TypeBuilder<ReengagementRewardsLevelFilter>& type);
  // With fewer than three levels completed there are no extra moves.
  static bool WithExtraMoves(int farthestCompletedLevelIndex) { return farthestCompletedLevelIndex >= 3; }

  Ref<SceneObject> noExtraMovesPivot;
  Ref<SceneObject> withExtraMovesPivot;
  Ref<ui::UILabel> infoLabel;

 protected:
  void OnEnable() override;
};

struct ReengagementRewardsSystem {
  std::shared_ptr<ReengagementRewardManager> manager;
  std::shared_ptr<ReengagementRewardPopup> popup;
};

struct ReengagementRewardsSystemBuilder {
  static ReengagementRewardsSystem Build(playerdata::IUserSettings& userSettings,
                                         IConfigurationManager& configurationManager, progression::IGateManager& gates,
                                         puzzle::GameEventManager& gameEvents, economy::IInventoryManager& inventory,
                                         progression::IMainProgression& mainProgression,
                                         std::shared_ptr<views::IUIViewManager> viewManager,
                                         map::IMapPopupManager& mapPopups);
};

}  // namespace tobrin::features
