#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/component.h"
#include "events/competitions/competition_views.h"
#include "events/leaderboards/leaderboard_item_base.h"
#include "events/leveldash/level_dash_manager.h"
#include "map/popups/map_popup_manager.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
class UISprite;
class UITextureQuad;
class UIListPanel;
class UIFlowLayout;
}  // namespace tobrin::ui

namespace tobrin::views {
class Instantiator;
}

namespace tobrin::engine {
class ParticleSystem;
}

namespace tobrin::shop {
class CurrencyOverlay;
}

// Level dash's screens, the flows that open them, and its popups on the map.
namespace tobrin::events::leveldash {

using TextSource = std::function<std::string()>;

// What the dash is about, with the level that it started at; or, as a reminder, that it still runs. Its button gives
// 1 the first time (the standings follow) and 0 as a reminder; the close gives 0.
class LevelDashStartView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<LevelDashStartView>& type);

  void Init(bool isReminder, TextSource getTimeRemainingFunc, int levelDashStartLevel);
  void BeginClicked() { Close(isReminder ? 0 : 1); }
  void Dismiss() { Close(0); }

  Ref<ui::UILabel> timerLabel;
  Ref<ui::UILabel> descriptionLabel;
  Ref<views::Instantiator> buttonInstantiator;

 protected:
  // Shown alone, with "true" for the reminder and the start level.
  void ViewLoad(const views::ViewParameters& parameters) override;
  void OnUpdate() override;

 private:
  bool isReminder = false;
  TextSource getTimeRemainingFunc;
};

// One competitor: place, portrait, first name, the levels completed since the start, and the prize of the first places.
class LevelDashLeaderboardItem final : public LeaderboardItemBase {
 public:
  static void Describe(TypeBuilder<LevelDashLeaderboardItem>& type);

  void Init(int rank, const Entry& entry, const cloud::CloudUser* user, bool isMe, int rewardsCount,
            int levelProgression);

  Ref<ui::UITextureQuad> prizeTextureQuad;
  Ref<ui::UISprite> leaderIconSprite;
  Ref<ui::UISprite> backgroundSprite;
  std::vector<std::string> leaderSpriteNames;
  std::vector<std::string> backgroundSpriteNames;  // the player's own, then everyone else's
  std::vector<std::string> prizeTexturesPathes;

 private:
  std::optional<float> nameHeight;  // the template's, above the count of levels
};

using RowMaker = std::function<Ref<SceneObject>(const Entry& entry, const std::vector<Entry>& entries,
                                                const std::shared_ptr<Template>& rowTemplate)>;

// The group, farthest first, scrolled to the player's row.
class LevelDashLeaderboardView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<LevelDashLeaderboardView>& type);

  void Init(TextSource getRemainingTimeFunc, std::vector<Entry> entries, RowMaker instantiateCellItemFunc,
            std::function<void()> onInfoButtonClickedCallback, int rankFrom, int rankTo);
  void UpdateList(const std::vector<Entry>& entries);
  void OnInfoButtonClicked();
  void OnCloseClicked() { Close(0); }

  Ref<ui::UIListPanel> itemList;
  Ref<ui::UILabel> timerLabel;
  std::shared_ptr<Template> rowTemplate;
  AnimationCurve cellScaleCurve;
  AnimationCurve cellTranslationCurve;

 protected:
  // Shown alone: the stored standing.
  void ViewLoad(const views::ViewParameters& parameters) override;
  void OnUpdate() override;

 private:
  Routine Focus(int index);
  Routine MoveToPlace(int from, int to);

  TextSource getRemainingTimeFunc;
  RowMaker instantiateCellItemFunc;
  std::function<void()> onInfoButtonClickedCallback;
  int rankFrom = -1;
  int rankTo = -1;
  RoutineHandle animation;
};

// The prize of the final place, already in the inventory: the claim flies it into the counter.
class LevelDashRewardView final : public competitions::CompetitionRewardView {
 public:
  static void Describe(TypeBuilder<LevelDashRewardView>& type);

  void Init(const LevelDashConfig::Reward& reward);
  void ClaimClicked();

  Ref<ui::UIFlowLayout> flowLayout;
  Ref<engine::ParticleSystem> puff;  // where the unlimited lives pop

 protected:
  // Shown alone, with the place as text: the configured prize of that place.
  void ViewLoad(const views::ViewParameters& parameters) override;
  // The counter shows the coins without the prize's, which only its flight counts in.
  void ViewWillAppear() override;

 private:
  Routine AnimateItems();

  LevelDashConfig::Reward reward;
  int coinsAmount = 0;
};

// The dash is over: OK (1) asks for the result, the close (0) leaves it for later.
class LevelDashEndedView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<LevelDashEndedView>& type);
  void OnOKButtonClicked() { Close(1); }
  void OnCloseButtonClicked() { Close(0); }
};

// The game's side of the dash over the inventory, the main progression and the level events.
class LevelDashDataProvider final : public ILevelDashDataProvider {
 public:
  LevelDashDataProvider(ConfigGetter<LevelDashConfig> configGetter, IAnalytics* analytics);

  int FarthestCompletedLevelHumanNumber() const override;
  int MaxAvailableLevelHumanNumber() const override;
  std::shared_ptr<const LevelDashConfig> Config() const override { return configGetter.Get(); }
  void ClaimReward(const std::optional<LevelDashConfig::Reward>& reward) override;
  void Save() override;
  void LogStarted(const LevelDashStarted& event) override;
  void LogEnded(const LevelDashEnded& event) override;
  std::string GetTextForNotification(std::chrono::seconds timeSpan,
                                     const liveops::ActivatedFeatureInstanceData& instanceData) override;

 private:
  ConfigGetter<LevelDashConfig> configGetter;
  IAnalytics* analytics;
  Subscription gameEvents;
};

// Opens the prize screens and fills the standings rows.
class ILevelDashViewProvider {
 public:
  virtual ~ILevelDashViewProvider() = default;
  virtual Routine ShowRewardView(LevelDashConfig::Reward reward) = 0;
  virtual Routine ShowRewardViewForPreviousLevelDash(int rank, LevelDashConfig::Reward reward) = 0;
  virtual void InitializeLeaderboardItem(const Entry& entry, SceneObject& row) = 0;
};

class LevelDashViewProvider final : public ILevelDashViewProvider {
 public:
  explicit LevelDashViewProvider(std::shared_ptr<LevelDashManager> manager);

  Routine ShowRewardView(LevelDashConfig::Reward reward) override;
  Routine ShowRewardViewForPreviousLevelDash(int rank, LevelDashConfig::Reward reward) override;
  void InitializeLeaderboardItem(const Entry& entry, SceneObject& row) override;

 private:
  std::shared_ptr<LevelDashManager> manager;
};

// The standing with the entry at `from` taken out and put in again at `to`: how the board opens when the player's
// place has changed since it was last shown, before the row moves to where it now belongs.
std::vector<Entry> PlacedAt(std::vector<Entry> entries, int from, int to);

// Runs the flows that open the screens, and shows what the handler's sync found.
class LevelDashViewController final : public Object {
 public:
  static void Describe(TypeBuilder<LevelDashViewController>& type);
  // Without a view provider, the game's own.
  explicit LevelDashViewController(std::shared_ptr<LevelDashManager> manager,
                                   std::shared_ptr<ILevelDashViewProvider> viewProvider = nullptr);

  Routine ShowStartPopup(bool isReminder);
  Routine ShowLeaderboardView();
  Routine ShowResults();
  Routine HandleFeatureEnd(std::optional<LevelDashConfig::Reward> reward);
  Routine ShowResultsForPreviousLevelDash();
  Routine PerformEndFlow();
  Routine ShowErrorMessage(cloud::ReturnCode error);
  Routine OnSyncFinished(SyncResultView syncResultView, cloud::ReturnCode error);
  // With a progress view, which closes however the sync ends.
  void DoSyncStatus();
  void OnSideButtonClicked() { DoSyncStatus(); }
  std::string GetFeatureTimeRemainingAsString() const { return manager->GetTimeRemainingAsString(); }
  Ref<SceneObject> InstantiateLeaderboardCellItem(const Entry& entry, const std::shared_ptr<Template>& rowTemplate);
  void OnLeaderboardViewInfoButtonClicked();
  LevelDashManager& Manager() const { return *manager; }

 private:
  Routine Sync();
  Routine MessageBox(std::string title, std::string message, bool endFeatureAfterOpening);

  std::shared_ptr<LevelDashManager> manager;
  std::shared_ptr<ILevelDashViewProvider> viewProvider;
  int myLastListIndex = -1;
  Subscription started, refreshed;
};

class LevelDashPopup : public views::IMapPopup {
 public:
  explicit LevelDashPopup(std::shared_ptr<LevelDashViewController> controller);

 protected:
  LevelDashManager& Manager() const { return controller->Manager(); }
  std::shared_ptr<LevelDashViewController> controller;
};

class LevelDashStartPopup final : public LevelDashPopup {
 public:
  static void Describe(TypeBuilder<LevelDashStartPopup>& type);
  using LevelDashPopup::LevelDashPopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
  bool ShouldShow() const;
  bool ShouldPerformSilentAction() const;

 private:
  Routine ShowPopup();
};

// Offered once a visit.
class LevelDashEndPopup final : public LevelDashPopup {
 public:
  static void Describe(TypeBuilder<LevelDashEndPopup>& type);
  LevelDashEndPopup(std::shared_ptr<LevelDashViewController> controller, IGameSessionManager* sessions);
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  Routine ShowPopup();

  bool isFirstsPopupAfterNewSession = true;
  Subscription newSession;
};

class LevelDashStartSessionPopup final : public LevelDashPopup {
 public:
  static void Describe(TypeBuilder<LevelDashStartSessionPopup>& type);
  using LevelDashPopup::LevelDashPopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
};

class LevelDashPreviousEndPopup final : public LevelDashPopup {
 public:
  static void Describe(TypeBuilder<LevelDashPreviousEndPopup>& type);
  using LevelDashPopup::LevelDashPopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
};

}  // namespace tobrin::events::leveldash
