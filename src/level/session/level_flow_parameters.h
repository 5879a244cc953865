#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/type.h"
#include "liveops/data/feature_data.h"
#include "progression/levels/level_proxy.h"
#include "puzzle/level/start_booster_type.h"

namespace tobrin::level {

// Picks the flow; its name is what the map learns as the type of the level played last.
enum class LevelType { None, Normal, DailyQuest, Gate, Tournament, TreasureHunt, OneLifeChallenge };
void Describe(TypeBuilder<LevelType>& type);

// One play of a level: filled by whoever asks for it, completed by the flow, read by every screen of the play.
struct LevelFlowParameters {
  static void Describe(TypeBuilder<LevelFlowParameters>& type);
  virtual ~LevelFlowParameters() = default;

  progression::LevelProxy levelProxy = progression::LevelProxy::Invalid();
  int levelIndex = 0;  // -1 takes the proxy's
  std::string titleText;
  std::string subtitleText;
  int previousPoints = 0;
  int points = 0;
  int numberOfStars = 0;
  bool showLevelAftermath = true;
  bool showLifeLostSprite = true;
  LevelType levelType = LevelType::None;
  // For the next play; emptied once the session has them.
  std::vector<puzzle::StartBoosterType> boosters;
  // The activated live-feature instances that this play counts for; the session takes a copy.
  liveops::InstanceList featuresRelatedToFlow;
};

// The first level of a new player starts without the start view.
struct NormalGameFlowData : LevelFlowParameters {
  static void Describe(TypeBuilder<NormalGameFlowData>& type);
  bool skipLevelStartupView = false;
};

// How a play ended: the closing result of the in-level screen.
struct GameResult {
  enum class ResultType { Won, Lost, Quit };
  static void Describe(TypeBuilder<GameResult>& type);

  ResultType GameResultType = ResultType::Quit;
  int points = 0;
  int stars = 0;
  bool anyMoveMade = false;
};
void Describe(TypeBuilder<GameResult::ResultType>& type);

}  // namespace tobrin::level
