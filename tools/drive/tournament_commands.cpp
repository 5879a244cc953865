#include <array>
#include <functional>

#include <fmt/format.h>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "events/tournament/tournament_cloud_manager.h"
#include "events/tournament/tournament_manager.h"
#include "map/effects/map_tutorial_message.h"

// The ticket tournament as the player stands in it, one "name value" text each: whether they have joined and it has
// ended, its rank and period, their place and points, the tournament's lives, the tickets of each rank
// ("tickets 3 0 0"), the won score still to send ("unsubmitted 1 4200" for the second level, or "none") and the rank of
// a join whose answer has not come ("pending 0" for none).
namespace tobrin::drive {
namespace {

// The gallery's tournament: the player and 29 others of the service's names, two days before its end.
constexpr int kSampleEnds = 2 * 86400 + 5 * 3600;
constexpr int kSampleJoinCloses = 12 * 3600;  // before the end
constexpr int kSamplePlayers = 30;
constexpr std::array kSampleNames{"Marla Quist",  "Bennet Oakes", "Tilda Fenwright", "Osric Palmer", "Juno Harrow",
                                  "Piet Lammers", "Wren Castell", "Hollis Brand",    "Ines Morrow",  "Cato Brightwell",
                                  "Dagny Sorel",  "Emeric Vale",  "Fenna Rook",      "Gideon Ash",   "Hester Lyle",
                                  "Isidor Kemp",  "Jessa Thorn",  "Kasimir Dunn",    "Linnea Pratt", "Milo Ferrant",
                                  "Nessa Quill",  "Orla Bell",    "Pax Winslow",     "Quinna Holt",  "Rafe Dorrin",
                                  "Saskia Wilde", "Teodor Mace",  "Ulla Brook",      "Vidar Stone"};
// A level's good score, as the service's competitors aim at.
constexpr std::array kSampleTwoStars{44500, 51000, 47500, 67500, 134000, 41000};

// The standings of a bronze tournament in which the player has played five levels well and stands fifth, in the band
// of the 4th to the 10th; the others have played from none to all six.
cloud::TournamentResult SampleStandings(const std::string& ownDevice, int ends) {
  cloud::TournamentResult result{
      .PeriodId = 1, .TournamentId = 10'000'001, .Ends = ends, .Closes = ends - kSampleJoinCloses};
  result.Entries.emplace();
  result.Users.emplace();
  const auto scoresOf = [](int levels, int percent) {
    OrderedMap<std::string, int> scores;
    for (int level = 0; level < levels; ++level) {
      scores.Set(std::to_string(level), kSampleTwoStars[static_cast<size_t>(level)] * (percent + 7 * level % 23) / 100);
    }
    return scores;
  };
  for (int other = 0; other < kSamplePlayers - 1; ++other) {
    const std::string user = fmt::format("{:024x}", 0xa11ce + other);
    const int levels = std::max(0, 6 - other / 4);
    result.Entries->push_back({.UserId = user,
                               .DeviceId = fmt::format("{:016x}", 0x5eed00 + other * 7919),
                               .Scores = scoresOf(levels, 120 - other)});
    result.Users->push_back({.Id = user, .DisplayName = kSampleNames[static_cast<size_t>(other)]});
  }
  result.Entries->push_back({.DeviceId = ownDevice, .Scores = scoresOf(5, 125)});
  return result;
}

}  // namespace

std::optional<views::ViewParameters> TournamentSampleParameters(std::string_view name) {
  if (name != "TournamentTutorialMessage") return std::nullopt;
  return views::ViewParameters(
      std::vector<map::MapTutorialStep>{{.message = "Prrr! Welcome to the tournament. Play like a champion! ",
                                         .dismissType = puzzle::TutorialDismissType::TapToContinue}});
}

std::function<void()> FillTournamentSample(std::string_view name) {
  if (!name.starts_with("Tournament") && !name.starts_with("Ticket")) return [] {};
  auto* cloud = ManagerRepository::Find<events::TournamentCloudManager>();
  auto* manager = ManagerRepository::Find<events::TournamentManager>();
  // A player who is in a tournament sees their own; the choice of a rank is made outside one.
  if (!cloud || !manager || cloud->TournamentJoined() || name == "TournamentSelectView") return [] {};
  const bool ended = name == "TournamentEndedView";
  cloud->UpdateTournamentState(SampleStandings(cloud->LocalDeviceId(), ended ? -60 : kSampleEnds),
                               ended ? cloud::Presentation::Presented : cloud::Presentation::Unknown);
  const bool unsubmitted = name == "TournamentSubmitScoreView" && !manager->PersistedUnsubmittedScore();
  if (unsubmitted) manager->SetPersistedUnsubmittedScore(events::LocalScore{.Leaderboard = 5, .Score = 38'250});
  return [cloud, manager, unsubmitted] {
    cloud->Reset();
    if (unsubmitted) manager->SetPersistedUnsubmittedScore(std::nullopt);
  };
}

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
