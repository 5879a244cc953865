#include <fmt/format.h>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "events/tournament/tournament_cloud_manager.h"
#include "events/tournament/tournament_manager.h"

// The ticket tournament as the player stands in it, one "name value" text each: whether they have joined and it has
// ended, its rank and period, their place and points, the tournament's lives, the tickets of each rank
// ("tickets 3 0 0"), the won score still to send ("unsubmitted 1 4200" for the second level, or "none") and the rank of
// a join whose answer has not come ("pending 0" for none).
namespace tobrin::drive {

void AddTournamentCommands(Driver& driver) {
  driver.AddDumpKey("tournament", []() -> JsonValue {
    const auto* cloud = ManagerRepository::Find<events::TournamentCloudManager>();
    const auto* manager = ManagerRepository::Find<events::TournamentManager>();
    if (!cloud || !manager) return {};
    using events::TournamentRank;
    const auto item = [](std::string_view key, const auto& value) { return fmt::format("{} {}", key, value); };
    const auto unsubmitted = manager->PersistedUnsubmittedScore();
    return ArrayList{
        item("joined", cloud->TournamentJoined()),
        item("ended", cloud->TournamentEnded()),
        item("rank", static_cast<int>(manager->GetCurrentRank())),
        item("period", cloud->PeriodId()),
        item("position", cloud->TournamentJoined() ? cloud->GetMyOverallScore()->position : 0),
        item("score", cloud->TournamentJoined() ? cloud->GetMyOverallScore()->score : 0),
        item("lives", manager->GetNumberOfLives()),
        fmt::format("tickets {} {} {}", manager->GetTicketsForRank(TournamentRank::Bronze),
                    manager->GetTicketsForRank(TournamentRank::Silver),
                    manager->GetTicketsForRank(TournamentRank::Gold)),
        unsubmitted ? fmt::format("unsubmitted {} {}", unsubmitted->Leaderboard, unsubmitted->Score)
                    : std::string("unsubmitted none"),
        item("pending", static_cast<int>(manager->PendingJoinRank())),
    };
  });
}

}  // namespace tobrin::drive
