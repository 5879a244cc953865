#pragma once

#include <vector>

#include "base/event.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "events/tournament/tournament_rank.h"
#include "map/effects/map_tutorial_message.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
class UISprite;
}  // namespace tobrin::ui

namespace tobrin::map {
class MapAvatar;
class FlashAtCurrentLevel;
}  // namespace tobrin::map

namespace tobrin::events {

class TournamentDot;
class TournamentMapAvatarToBeat;
class TournamentManager;
class TournamentCloudManager;

// The tournament's own screen in place of the map: the arena of the joined rank, the six levels on their path and
// the player at the first one without a score. Each time it appears it works out what the player sees first: the
// end of the tournament and its claim, a score still to send, the choice of a tournament, the notice that all levels
// are played, the tutorial, and last the level that was asked for.
class TournamentView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<TournamentView>& type);

  static constexpr std::string_view PREFS_COMPLETED_SHOWN = "TournamentManagetHasTournamentCompletedViewBeenShown";
  static constexpr int kNoLevel = -1;

  void ChangeBackground();
  void SetUpLevelDots();
  void UpdateAvatarsFromFacebook();
  void UpdatePlayerAvatar(int overrideId);
  void DotClicked(const ui::UIEvent& e);
  void ChangeTournamentRank(TournamentRank newRank, float duration);
  void SetTutorialText();
  void UpdateLevelIcons();
  // Starts the tournament level of that dot, unless a level is being played.
  static void StartLevel(int index);

  static bool HasTournamentCompletedViewBeenShown();
  static void SetHasTournamentCompletedViewBeenShown(bool shown);

  TournamentRank Rank() const { return rank; }
  int LevelToShowAtStartup() const { return levelToShowAtStartup; }

  std::vector<Ref<SceneObject>> backgrounds;
  Ref<SceneObject> dotPool;
  std::vector<Ref<SceneObject>> levelDotsPositions;
  std::shared_ptr<Template> dotPrefab;
  Ref<map::MapAvatar> avatar;
  Ref<map::FlashAtCurrentLevel> flashAtCurrentLevel;
  Ref<ui::UISprite> transitionBlackness;
  std::vector<map::MapTutorialStep> tutorial;
  bool showTutorial = false;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewDidAppear() override;
  void ViewWillDisappear() override;
  void ScreenSizeChanged() override;
  void OnDestroy() override;

 private:
  void Initialize();
  void TournamentStateUpdatedHandler();
  void TournamentEndedHandler();
  Routine StartupSequence();
  Routine EndedStep(std::shared_ptr<bool> goOn);
  Routine SubmitStep(std::shared_ptr<bool> goOn);
  Routine SelectionStep(std::shared_ptr<bool> goOn);
  Routine RankChangeFade(float duration);
  Routine RestartSequence();
  void LeaveForMap();

  std::vector<Ref<TournamentDot>> levelDots;
  TournamentRank rank = TournamentRank::None;
  int levelToShowAtStartup = kNoLevel;
  Ref<views::UIView> buttons;
  std::vector<Subscription> subscriptions;
  boot::Fiber tournamentFiber{boot::FiberBucket::Update};
  boot::Fiber animationFiber{boot::FiberBucket::Update};
};

// Over the tournament screen: the time left, the player's points, the next player to overtake, the prizes, the
// standings, the tournament's lives and the way back to the map.
class TournamentViewButtons final : public views::UIView {
 public:
  static void Describe(TypeBuilder<TournamentViewButtons>& type);

  void GoToMapView();
  void BackToMapViewClicked() { GoToMapView(); }
  void LivesClicked();
  void ShowRankRewardsClicked();
  void TournamentLeaderboardButtonClicked();
  void UpdateNextPlayerToBeatInfo();

  Ref<ui::UILabel> countdown;
  Ref<ui::UILabel> totalScore;
  Ref<ui::UISprite> rewardsButtonIcon;
  Ref<TournamentMapAvatarToBeat> nextPlayerToBeat;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewWillDisappear() override { subscription = {}; }
  void OnUpdate() override;

 private:
  Routine ShowLeaderboard();

  TournamentManager* tournamentManager = nullptr;
  TournamentCloudManager* tournamentCloudManager = nullptr;
  Subscription subscription;
  boot::Fiber showViewFiber{boot::FiberBucket::Update};
};

// The first visit's four messages, with the part of the screen that each tells of cut out of the dark.
class TournamentTutorialMessage final : public map::MapTutorialMessage {
 public:
  static void Describe(TypeBuilder<TournamentTutorialMessage>& type);

  static constexpr std::string_view kMaskLayer = "TutorialMessage";

  void ChangeStep(const map::MapTutorialStep& step, std::function<void()> dismissCallback) override;
  void Close() override;
};

}  // namespace tobrin::events
