#pragma once

#include <memory>
#include <string>

#include "progression/levels/level_database.h"
#include "progression/levels/level_proxy.h"

namespace tobrin::progression {

// What the tournament knows of the player's progress on its levels, which lives in its standings.
class ITournamentLevelProgress {
 public:
  virtual ~ITournamentLevelProgress() = default;
  virtual int GetScoreForDot(int dotId) const = 0;
  virtual int GetStarsForDot(int dotId) const = 0;
  // The tournament period being played; -1 while none is held.
  virtual int TournamentPeriodId() const = 0;
  // Set by the tournament's level flow while one of its levels is played, with that level's index.
  virtual bool IsPlayingTournamentLevel() const = 0;
  virtual int PlayingLevelIndex() const = 0;
};

// The six levels of the ticket tournament, each a group of alternatives that the periods take in turn. Nothing is kept
// on the device: a level's best and stars come from the player's own row of the tournament's standings.
class TournamentLevelDatabase final : public LevelDatabase {
 public:
  static void Describe(TypeBuilder<TournamentLevelDatabase>& type);
  static constexpr std::string_view kPersistedKey = "DummyEntryTournament";
  static constexpr int kNumberOfLevels = 6;

  LevelProxy GetLevel(int levelIndex) const override;
  std::string GetAnalyticsDescriptor() const override { return "tournament"; }
  MapIdentifier GetMapAndLevelsIdentifier() const override { return MapIdentifier::Tournament; }
  std::string GetPersistedKey(const LevelProxy&) const override { return std::string(kPersistedKey); }
  void Save() override {}
  // A new record of the tournament level that the path starts with, whichever alternative it leads to.
  std::shared_ptr<ILevelAccomplishment> GetLevelData(bool createIfNotExisting, const LevelProxy& levelProxy) override;
  void RemoveLevelData(const LevelProxy&) override {}
  double GetGateProgress(const LevelProxy&) const override { return 0; }

  // The alternative that the current period plays; the first one while no tournament is held.
  LevelProxy GetTournamentLevel(int tournamentDotId) const;
  // Which alternative of a group of `alternatives` a period plays.
  static int VariantForPeriod(int periodId, int alternatives);
};

}  // namespace tobrin::progression
