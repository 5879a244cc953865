#include <fmt/format.h>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "events/leveldash/level_dash_manager.h"
#include "events/startournament/star_tournament_manager.h"
#include "platform/facade/puzzle_game.h"

// The competitions as the player stands in them. `starTournament`: the joined instance ("instance star-tournament-0",
// or "instance none"), the own entry ("entry 12 stars level 9"), the place in the group, the stars that the service
// has not acknowledged yet, and the final result kept (-100 for none), one "name value" text each. `levelDash`: the
// joined instance, the level that it started at, the own entry's farthest level, the place, the competitors' farthest
// levels (farthest first), the reward status kept and whether the last refresh brought a standing. Both end with
// "owed N": the coins (star tournament) or the place (level dash) that an earlier instance's prize still owes, 0 for
// none and -1 for one paid. The level dash's last says whether the next fade would join a round.
//
// `owe starTournament|levelDash RANK` leaves what a cloud merge leaves when it drops an earlier instance whose final
// place the service presented: that place's configured prize, owed until the map's popup pays it.
namespace tobrin::drive {

namespace {

int OwedStars(const events::startournament::StarTournamentManager& manager) {
  const auto typeData = manager.TypeCustomData();
  if (!typeData || !typeData->OldTournamentInfo || typeData->OldTournamentInfo->NeedToShowEndedViewOldTournament <= 0) {
    return 0;
  }
  return typeData->OldTournamentInfo->RewardForOldTournament.Coins();
}

}  // namespace

void AddCompetitionCommands(Driver& driver) {
  driver.AddDumpKey("starTournament", []() -> JsonValue {
    using events::startournament::StarTournamentManager;
    auto* manager = ManagerRepository::Find<StarTournamentManager>();
    if (!manager) return {};
    const auto instance = manager->ActiveInstance();
    auto& state = manager->LocalPersistedState();
    const auto& entry = state.LocalState().entry;
    return ArrayList{
        fmt::format("instance {}", instance ? instance->Id() : "none"),
        fmt::format("entry {} stars level {}", entry.Stars, entry.MaxLevel),
        fmt::format("rank {}", instance ? manager->GetMyRank() : 0),
        fmt::format("group {}", state.LocalState().Entries.size()),
        fmt::format("unsubmitted {}", state.PersistedUnsubmittedStars()),
        fmt::format("result {}", state.ReceivedResult()),
        fmt::format("owed {}", OwedStars(*manager)),
    };
  });
  driver.AddDumpKey("levelDash", []() -> JsonValue {
    using events::leveldash::LevelDashManager;
    auto* dash = ManagerRepository::Find<LevelDashManager>();
    if (!dash) return {};
    const auto instance = dash->ActiveInstance();
    const auto data = dash->CustomInstanceData();
    const auto typeData = dash->TypeCustomData();
    std::string others;
    for (const auto& entry : dash->GetAllOtherEntries())
      others += fmt::format("{}{}", others.empty() ? "" : " ", entry.MaxLevel);
    return ArrayList{
        fmt::format("instance {}", instance ? instance->Id() : "none"),
        fmt::format("start {}", data ? data->StartLevel : -1),
        fmt::format("entry {}", dash->LocalState().entry.MaxLevel),
        fmt::format("rank {}", instance ? dash->GetMyRank() : 0),
        fmt::format("others {}", others),
        fmt::format("result {}", data ? static_cast<int>(data->ReceivedRewardStatus) : -100),
        fmt::format("final {}", data && data->HasReceivedFinalStatus),
        fmt::format("owed {}", typeData ? typeData->MyRankForPreviousLevelDash : 0),
        fmt::format("joinable {}", dash->ShouldStart()),
    };
  });
  driver.AddCommand("owe starTournament|levelDash RANK", [&driver](const Arguments& arguments) {
    const std::string& competition = arguments.Text(0);
    const int rank = arguments.Int(1);
    if (competition == "starTournament") {
      auto& manager = ManagerRepository::Get<events::startournament::StarTournamentManager>();
      const auto reward = manager.GetReward(rank);
      const auto typeData = manager.TypeCustomData();
      if (!reward || !typeData) throw CommandError(fmt::format("The star tournament has no prize for place {}.", rank));
      typeData->OldTournamentInfo = events::startournament::OldStartTournamentInfo("star-tournament-old", 1, *reward);
    } else if (competition == "levelDash") {
      auto& dash = ManagerRepository::Get<events::leveldash::LevelDashManager>();
      const auto typeData = dash.TypeCustomData();
      if (!dash.GetReward(rank) || !typeData) {
        throw CommandError(fmt::format("The level dash has no prize for place {}.", rank));
      }
      typeData->MyRankForPreviousLevelDash = rank;
      typeData->PreviousLevelDashId = "level-dash-old";
    } else {
      throw CommandError("Owed by the starTournament or the levelDash?");
    }
    platform::PuzzleGame::UserSettings().SaveLocal();
    driver.Step();
  });
}

}  // namespace tobrin::drive
