/*
 * Answers for the tournament's levels without storing anything: progress is read from
 * ITournamentLevelProgress on each call, and the level to play is worked out from the period. Both
 * lookups go through ManagerRepository and cope with finding no tournament there.
 */
#include "progression/tournament/tournament_level_database.h"

#include <algorithm>

#include "base/error.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "progression/main/main_progression.h"

namespace tobrin::progression {

void TournamentLevelDatabase::Describe(TypeBuilder<TournamentLevelDatabase>& type) {
  type.FullName("QuorvelModules.PuzzleGame.Tournaments.TournamentLevelDatabase").Base<LevelDatabase>();
}

LevelProxy TournamentLevelDatabase::GetLevel(int levelIndex) const { return {*this, {levelIndex}}; }

// The flag is ignored and the result is never null. Without a tournament or with an empty path,
// stars and points keep their defaults.
std::shared_ptr<ILevelAccomplishment> TournamentLevelDatabase::GetLevelData(bool, const LevelProxy& levelProxy) {
  // A record of the kind that the main map keeps, made for each question and never stored.
  auto record = std::make_shared<MainProgressionManager::PersistedLevelContextData>();
  const auto& path = levelProxy.IndexPath();
  const auto* manager = ManagerRepository::Find<ITournamentLevelProgress>();
  if (manager && !path.empty()) {
    record->stars = manager->GetStarsForDot(path.front());
    record->points = manager->GetScoreForDot(path.front());
  }
  return record;
}

int TournamentLevelDatabase::VariantForPeriod(int periodId, int alternatives) {
  // Also guards the modulo below against a division by zero.
  if (alternatives <= 0) return 0;
  // Period 7 with 3 alternatives plays 1. Period -1 gives a remainder of -1, which the clamp lifts
  // to 0.
  return std::clamp(periodId % alternatives, 0, alternatives - 1);
}

LevelProxy TournamentLevelDatabase::GetTournamentLevel(int tournamentDotId) const {
  // An id out of range is moved to the nearest level: 9 becomes 5, and -2 becomes 0.
  const LevelProxy group = GetLevel(std::clamp(tournamentDotId, 0, kNumberOfLevels - 1));
  const auto asset = std::dynamic_pointer_cast<LevelGroupAsset>(group.LevelAsset());
  if (!asset) throw InvalidCastError("A tournament level is no level group: " + group.LevelAssetName());
  const auto* progress = ManagerRepository::Find<ITournamentLevelProgress>();
  const int periodId = progress ? progress->TournamentPeriodId() : -1;
  return group.CreateChildProxy(VariantForPeriod(periodId, asset->NumberOfAvailableLevels()));
}

}  // namespace tobrin::progression
