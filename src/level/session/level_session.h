#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/object.h"
#include "level/session/aftermath.h"
#include "level/session/level_flow_parameters.h"
#include "playerdata/settings/settings_provider.h"
#include "playerdata/settings/user_settings.h"
#include "puzzle/board/board_host.h"
#include "puzzle/game_events.h"
#include "puzzle/level/level.h"

namespace tobrin::level {

using puzzle::PieceColor;
using puzzle::SessionState;
using puzzle::StartBoosterType;

enum class FreeBoostType { ExtraMove, PowerPiece };

// The record of the level being played: moves, points, goal, stars, boosters and state. One lives for the whole
// process, and every play resets it; it counts what the board reports on the game events.
class LevelSession final : public Object, public puzzle::IBoardHost {
 public:
  static void Describe(TypeBuilder<LevelSession>& type);

  struct SessionID {
    SessionID();  // a new GUID
    void Reset() { Id.clear(); }
    std::string Id;
  };

  // The persisted counters, device-local.
  static constexpr std::string_view kLastFailedLevelId = "gameSessionLastFailedLevelId";
  static constexpr std::string_view kFailsForSameLevel = "gameSessionFailsForSameLevel";
  static constexpr std::string_view kMovesUntilPresent = "gameSessionMovesUntilPresent";

  LevelSession(playerdata::IUserSettings& userSettings, puzzle::GameEventManager& eventManager);

  // The id of the next play, which the flow logs.
  SessionID CreateSessionID();
  void StartNewGame(const LevelFlowParameters& setupParameters, const std::vector<StartBoosterType>& startingBoosters,
                    const SessionID& sessionID, bool isGameStart);
  // Counts a loss, then the session is inactive.
  void End(GameResult::ResultType result);
  void UseContinue(bool isSpecial);

  // The board's side.
  SessionState State() const override { return state; }
  void SetState(SessionState newState) override { state = newState; }
  bool HasReachedGoal() const override;
  void UseMove() override;
  void UpdateTimer() override;
  PieceColor GetRandomColor() override;
  bool ConsumePresent() override;
  bool WantToDropFlowerThisTurn(const puzzle::GameBoard& board) const override;
  void FlowerDropped() override;
  bool IsInAfterMath() const override { return aftermath && aftermath->IsInAfterMath(); }
  Routine ResolveAfterMath() override;
  // The screen's side, which the in-level screen answers when it hosts the board.
  Vec3 ScreenToWorld(Vec2 screenPos) const override;
  float ScreenAspect() const override;
  Routine AnimateCollectedObjective(puzzle::CollectedObjectiveAnimationType type, Vec3 from) override;
  Routine ExplainPresents() override;
  Vec3 BusyBeeFlyoutPosition() const override;
  Vec3 PiecesSpawnPosition() const override;
  Vec3 MovesCounterPosition() const override;
  Ref<SceneObject> BoosterMessageBackground() const override;

  void AddExtraMoves(int numExtra);
  void SetMovesLeftBeforeAftermath() { MovesLeftBeforeAftermath = MovesLeft; }
  void EnsurePointsForReachedGoal();
  int GetSecondsPlayed() const;
  void RemoveSecond() { SecondsLeft -= 1; }
  void CheckIfLevelComplete(int levelNumber);

  int GoalAmount() const;
  int GoalProgress() const;
  float GoalProgressFraction() const;
  int StarsAchieved() const;
  const std::vector<int>& StarThresholds() const { return starThresholds; }
  // -1 for a colour that the goal does not count.
  int GetRemainingToCollect(PieceColor color) const;
  PieceColor GetPieceColor(int index) const { return randomizedColorPool.at(static_cast<size_t>(index)); }
  const std::vector<PieceColor>& ColorPool() const { return randomizedColorPool; }

  void RecordBoosterUsed(StartBoosterType booster) { ++boostersUsed[booster]; }
  void UnRecordBoosterUsed(StartBoosterType booster) { --boostersUsed[booster]; }
  int GetTimesBoosterWasUsed(StartBoosterType booster) const;
  FreeBoostType GetRandomFreeBee(bool paid);
  int GetContinuousFailsForThisLevel() const;
  int PresentsCollectedInSession() const { return 0; }
  bool HasUsedAnyMoves() const { return Points > 0; }

  const progression::LevelProxy& GetLevelProxy() const { return levelProxy; }
  // Null when the level's asset is not one of the board's levels. The session holds it while the level is played, also
  // when a map unloads the levels.
  const std::shared_ptr<puzzle::Level>& Level() const { return level; }
  bool IsHard() const { return levelProxy.GetLevelDifficulty() == LevelDifficulty::Hard; }
  // The board of this play, whose bonus phase the session runs.
  void SetBoard(Ref<puzzle::GameBoard> board);
  const std::shared_ptr<Aftermath>& GetAftermath() const { return aftermath; }

  int LevelId = 0;
  LevelType levelType = LevelType::None;
  SessionID SessionId;
  liveops::InstanceList FeaturesRelatedToSession;  // the flow's, as it was when the play began
  bool IsGateLevel = false;
  int MovesLeft = 0;
  int MovesUsed = 0;
  int MovesLeftBeforeAftermath = 0;
  int ExtraMovesAdded = 0;
  int InGameBoostersUsed = 0;
  int InGameBoostersExtraMovesAdded = 0;
  int FreeBeeVideosWatched = 0;
  bool PaidForFreeGoodie = false;
  FreeBoostType LastFreeBoostType = FreeBoostType::ExtraMove;
  int Points = 0;
  int HoneyDestroyed = 0;
  int SpecialItemsCollected = 0;
  int BusyBeeHitBusyBee = 0;
  int ConnectedBusyBees = 0;
  int SlimeDestroyed = 0;
  std::vector<StartBoosterType> StartingBoosters;
  float SecondsLeft = 0;
  int continuesUsed = 0;
  int continuesSpecialUsed = 0;

 private:
  void HandleGameEvent(const puzzle::GameEvent& gameEvent);
  void BuildRandomColorPool();
  void CalculateColorsToCollect();
  void CalculateStarThresholds();
  void EmitSameLevelEventIfAble();
  bool PresentsEnabled() const;

  playerdata::IUserSettings& userSettings;
  puzzle::GameEventManager& eventManager;
  SessionState state = SessionState::InActive;
  progression::LevelProxy levelProxy = progression::LevelProxy::Invalid();
  std::shared_ptr<puzzle::Level> level;
  std::vector<int> starThresholds;
  std::map<StartBoosterType, int> boostersUsed;
  std::map<PieceColor, int> colorsToCollect;
  std::vector<int> turnsWithIngredient;
  int itemsLeft = 0;
  int pendingPresents = 0;
  DateTime levelBeginTime;
  std::vector<PieceColor> randomizedColorPool;
  std::shared_ptr<Aftermath> aftermath;
};

// Free-boost videos watched over every play.
class GameStatistics final : public Object {
 public:
  static void Describe(TypeBuilder<GameStatistics>& type);

  struct PersistableState final : playerdata::IPersistableStateOf<PersistableState> {
    static void Describe(TypeBuilder<PersistableState>& type);
    void MergeFromOther(const PersistableState& newest, const PersistableState* last) override;
    int TotalFreeBeesWatched = 0;
  };

  GameStatistics(puzzle::GameEventManager& gameEventManager, playerdata::IUserSettings& userSettings);
  int TotalFreeBeesWatched() const;

 private:
  void HandleGameEvent(const puzzle::GameEvent& gameEvent);
  playerdata::IUserSettings& userSettings;
};

}  // namespace tobrin::level
