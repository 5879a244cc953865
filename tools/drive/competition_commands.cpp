#include <fmt/format.h>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "events/startournament/star_tournament_manager.h"

// The competitions as the player stands in them. `starTournament`: the joined instance ("instance star-tournament-0",
// or "instance none"), the own entry ("entry 12 stars level 9"), the place in the group, the stars that the service
// has not acknowledged yet, and the final result kept (-100 for none), one "name value" text each.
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
}

}  // namespace tobrin::drive
