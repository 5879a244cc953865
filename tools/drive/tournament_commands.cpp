#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "events/tournament/tournament_cloud_manager.h"
#include "events/tournament/tournament_manager.h"

// The ticket tournament as the player stands in it: whether they have joined and it has ended, its rank and period,
// their place, the tournament's lives and the tickets of each rank.
namespace tobrin::drive {

void AddTournamentCommands(Driver& driver) {
  driver.AddDumpKey("tournament", []() -> JsonValue {
    const auto* cloud = ManagerRepository::Find<events::TournamentCloudManager>();
    const auto* manager = ManagerRepository::Find<events::TournamentManager>();
    if (!cloud || !manager) return {};
    using events::TournamentRank;
    return Hashtable{
        {"joined", cloud->TournamentJoined()},
        {"ended", cloud->TournamentEnded()},
        {"rank", static_cast<int>(manager->GetCurrentRank())},
        {"period", cloud->PeriodId()},
        {"position", cloud->TournamentJoined() ? cloud->GetMyOverallScore()->position : 0},
        {"lives", manager->GetNumberOfLives()},
        {"tickets", ArrayList{manager->GetTicketsForRank(TournamentRank::Bronze),
                              manager->GetTicketsForRank(TournamentRank::Silver),
                              manager->GetTicketsForRank(TournamentRank::Gold)}},
    };
  });
}

}  // namespace tobrin::drive
