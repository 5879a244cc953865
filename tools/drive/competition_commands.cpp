#include <fmt/format.h>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "events/leveldash/level_dash_manager.h"
#include "events/startournament/star_tournament_manager.h"

// The competitions as the player stands in them. `starTournament`: the joined instance ("instance star-tournament-0",
// or "instance none"), the own entry ("entry 12 stars level 9"), the place in the group, the stars that the service
// has not acknowledged yet, and the final result kept (-100 for none), one "name value" text each. `levelDash`: the
// joined instance, the level that it started at, the own entry's farthest level, the place, the competitors' farthest
// levels (farthest first), the reward status kept and whether the last refresh brought a standing.
namespace tobrin::drive {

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
    };
  });
  driver.AddDumpKey("levelDash", []() -> JsonValue {
    using events::leveldash::LevelDashManager;
    auto* dash = ManagerRepository::Find<LevelDashManager>();
    if (!dash) return {};
    const auto instance = dash->ActiveInstance();
    const auto data = dash->CustomInstanceData();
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
    };
  });
}

}  // namespace tobrin::drive
