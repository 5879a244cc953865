#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boot/fibers/fiber.h"
#include "engine/scene/animation_curve.h"
#include "events/competitions/competition_views.h"
#include "events/leaderboards/leaderboard_item_base.h"
#include "events/leaderboards/tournament_leaderboard_view_base.h"
#include "events/startournament/star_tournament_manager.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
class UISprite;
class UITextureQuad;
}  // namespace tobrin::ui

namespace tobrin::views {
class Instantiator;
}

namespace tobrin::shop {
class CurrencyOverlay;
}

// The star tournament's four screens and its standings row.
namespace tobrin::events::startournament {

// The trophy of a place: gold, silver, and bronze for every other.
std::string TrophyTexture(int rank);

// The started screen, or with true its reminder. Its button opens the standings, and closes with their view's state,
// so that whoever waits for it waits for them too; the reminder and the close give 0.
class StarTournamentStartView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<StarTournamentStartView>& type);

  void BeginClicked();
  void Dismiss() { Close(0); }

  Ref<ui::UILabel> timerLabel;
  Ref<views::Instantiator> buttonInstantiator;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewDidAppear() override;
  void OnUpdate() override;

 private:
  bool isReminder = false;
};

// One row: place, portrait, name, the farthest level, the stars, and the prize of the first places.
class StarTournamentLeaderboardItem final : public LeaderboardItemBase {
 public:
  static void Describe(TypeBuilder<StarTournamentLeaderboardItem>& type);

  void Init(int position, const Entry& entry, bool isMe);
  void SetPosition(int rank);

  Ref<ui::UILabel> levelLabel;
  Ref<ui::UITextureQuad> prizeSprite;
  Ref<ui::UILabel> prizeLabel;
  Ref<ui::UISprite> leaderIconSprite;
  Ref<ui::UISprite> backgroundSprite;
  std::vector<std::string> leaderSpriteNames;
  std::vector<std::string> backgroundSpriteNames;  // the player's own, then everyone else's
};

class StarTournamentLeaderboardView final : public TournamentLeaderboardViewBase {
 public:
  static void Describe(TypeBuilder<StarTournamentLeaderboardView>& type);

  std::string GetTimeRemainingAsString() const override;
  // The group that the tournament keeps, best first.
  void UpdateTable() override;
  // These participants, best first, and the player's row where `isOwn` says so; with `timeLeft`, the timer shows
  // its text in place of the tournament's.
  void ShowParticipants(const std::vector<Entry>& participants, const std::function<bool(const Entry&)>& isOwn,
                        std::function<std::string()> timeLeft = nullptr);
  void OnInfoButtonClicked();

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;

 private:
  Ref<StarTournamentLeaderboardItem> myItem;
  std::function<std::string()> timeLeft;
};

// The prize of the final place. With the prize and the place, or with the place alone as a text, whose prize the
// configuration gives. The claim pays the coins and ends the tournament in one step, then they fly.
class StarTournamentRewardView final : public competitions::CompetitionRewardView {
 public:
  static void Describe(TypeBuilder<StarTournamentRewardView>& type);

  void ClaimClicked();

  std::shared_ptr<Template> coinAnimationPrefab;
  float coinAnimationDuration = 0.1f;
  AnimationCurve travelCurve;
  AnimationCurve scaleCurve;
  float coinAmountAnimationDuration = 0.5f;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;

 private:
  Routine FlyCoins();
  Routine AnimateAmount();
  Routine ClaimAnimation();

  int coinsAmount = 0;
};

// The tournament is over: OK (1) asks for the result, the close (0) leaves it for later.
class StarTournamentEndedView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<StarTournamentEndedView>& type);

  void OnOKButtonClicked() { Close(1); }
  void OnCloseButtonClicked() { Close(0); }
};

// The game's side of the tournament, over the inventory, the views, the main levels and the game's sessions.
class StarTournamentManagerProvider final : public IStarTournamentProvider {
 public:
  StarTournamentManagerProvider();
  ~StarTournamentManagerProvider() override;

  Routine ShowStarTournamentStartedView(bool isReminder) override;
  Routine ShowStarTournamentEndedViewForOld(OldStartTournamentInfo info) override;
  Routine ShowStarTournamentEndedView(std::optional<StarTournamentConfig::Reward> reward) override;
  Routine ShowLeaderboard() override;
  Routine ShowEndedScreen(EnumeratorResult<int> result) override;
  map::SideButtonsArea* GetSideButtonsArea() override;
  int GetStarsForLevel(int levelId) override;
  int FarthestUnlockedLevelNumber() override;
  int FarthestCompletedLevelNumber() override;
  void AddCoins(int amount) override;
  void SaveLocal() override;
  std::string GetTextForNotification(std::chrono::seconds timeSpan,
                                     const liveops::ActivatedFeatureInstanceData& instance) override;

 private:
  Subscription gameEvents, newSession;
};

}  // namespace tobrin::events::startournament
