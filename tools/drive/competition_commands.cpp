#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "events/competitions/competition_views.h"
#include "events/leveldash/level_dash_manager.h"
#include "events/leveldash/level_dash_views.h"
#include "events/startournament/star_tournament_manager.h"
#include "events/startournament/star_tournament_views.h"
#include "platform/facade/puzzle_game.h"
#include "views/localization/l.h"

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

// The gallery's groups. Most competitors are the service's opponents, who have no user record and take their seeded
// random names and portraits; two are signed-in players. The player stands second of ten in stars, and third of five
// in the dash: both on a prize, and high enough that the list opens at its top.
struct SampleCompetitor {
  const char* name;  // a signed-in player's, or null for an opponent
  int score;         // stars, or the levels completed in the dash
  int level;         // the farthest level, for the star tournament
};
constexpr int kSampleOwnStars = 50;
constexpr int kSampleOwnLevel = 23;
constexpr std::array<SampleCompetitor, 9> kSampleStarGroup{{{"Hanne Okafor", 58, 31},
                                                            {nullptr, 47, 24},
                                                            {nullptr, 41, 27},
                                                            {nullptr, 33, 19},
                                                            {"Rufus Tamsin", 29, 22},
                                                            {nullptr, 22, 16},
                                                            {nullptr, 17, 21},
                                                            {nullptr, 9, 14},
                                                            {nullptr, 4, 12}}};
constexpr int kSampleDashStart = 12;
constexpr int kSampleOwnDash = 5;
constexpr std::array<SampleCompetitor, 4> kSampleDashGroup{
    {{nullptr, 9, 0}, {"Hanne Okafor", 7, 0}, {nullptr, 3, 0}, {nullptr, 1, 0}}};
constexpr int kSampleSecondsLeft = 86400 + 7 * 3600 + 42 * 60;

// Offline the player's device has no id, and the rows tell the player's own by the entry itself.
std::string OwnSampleDevice(std::string device) { return device.empty() ? "gallery-player" : device; }
std::string SampleDevice(size_t index) { return fmt::format("{:016x}", 0x57a2c0ffee + index * 104'729); }
std::string SampleUser(size_t index) { return fmt::format("{:024x}", 0xc0b1e + index); }

// The entries of a group and the users among them, the player's own last, as the service sends them.
template <class Entry, size_t Count>
std::pair<std::vector<Entry>, std::vector<cloud::CloudUser>> SampleGroup(
    const std::array<SampleCompetitor, Count>& others,
    const std::function<void(Entry&, const SampleCompetitor&)>& score, Entry own) {
  std::pair<std::vector<Entry>, std::vector<cloud::CloudUser>> group;
  for (size_t index = 0; index < others.size(); ++index) {
    Entry entry{.DeviceId = SampleDevice(index)};
    if (others[index].name) {
      entry.UserId = SampleUser(index);
      group.second.push_back({.CloudId = entry.UserId, .DisplayName = others[index].name});
    }
    score(entry, others[index]);
    group.first.push_back(std::move(entry));
  }
  group.first.push_back(std::move(own));
  return group;
}

std::string SampleTimeLeft() {
  return views::L::FormatSecondsAsColumnSeparated(kSampleSecondsLeft, views::L::Get("Ended"));
}

int OwedStars(const events::startournament::StarTournamentManager& manager) {
  const auto typeData = manager.TypeCustomData();
  if (!typeData || !typeData->OldTournamentInfo || typeData->OldTournamentInfo->NeedToShowEndedViewOldTournament <= 0) {
    return 0;
  }
  return typeData->OldTournamentInfo->RewardForOldTournament.Coins();
}

}  // namespace

std::function<void()> FillCompetitionSample(std::string_view name) {
  using namespace events;
  if (name == "StarTournamentLeaderboardView") {
    auto* manager = ManagerRepository::Find<startournament::StarTournamentManager>();
    if (!manager || manager->ActiveInstance()) return [] {};
    auto& stored = manager->LocalPersistedState();
    auto [entries, users] =
        SampleGroup<startournament::Entry>(kSampleStarGroup,
                                           [](startournament::Entry& entry, const SampleCompetitor& other) {
                                             entry.Stars = other.score;
                                             entry.MaxLevel = other.level;
                                           },
                                           {.DeviceId = OwnSampleDevice(manager->Cloud().LocalDeviceId()),
                                            .Stars = kSampleOwnStars,
                                            .MaxLevel = kSampleOwnLevel});
    const startournament::LocalPersistableState before = stored.LocalState();
    stored.SetLocalState(startournament::LocalPersistableState{
        .entry = entries.back(), .Entries = std::move(entries), .Users = std::move(users)});
    return [&stored, before] { stored.SetLocalState(before); };
  }
  if (name == "LevelDashLeaderboardView") {
    auto* dash = ManagerRepository::Find<leveldash::LevelDashManager>();
    if (!dash || dash->ActiveInstance()) return [] {};
    auto [entries, users] = SampleGroup<leveldash::Entry>(
        kSampleDashGroup,
        [](leveldash::Entry& entry, const SampleCompetitor& other) { entry.MaxLevel = kSampleDashStart + other.score; },
        {.DeviceId = OwnSampleDevice(dash->GetDeviceId()), .MaxLevel = kSampleDashStart + kSampleOwnDash});
    const leveldash::LocalPersistableState before = dash->LocalState();
    dash->SetLocalState(leveldash::LocalPersistableState{
        .entry = entries.back(), .Entries = std::move(entries), .Users = std::move(users)});
    return [dash, before] { dash->SetLocalState(before); };
  }
  return [] {};
}

void FillCompetitionSample(const views::UIViewState& shown) {
  using namespace events;
  if (const auto view = shown.View().As<startournament::StarTournamentLeaderboardView>()) {
    auto* manager = ManagerRepository::Find<startournament::StarTournamentManager>();
    if (!manager || manager->ActiveInstance()) return;
    // The rows tell the player's own by the entry, as the player has no device offline; the timer is the sample's.
    const startournament::Entry own = manager->LocalPersistedState().LocalState().entry;
    view->ShowParticipants(
        manager->GetAllParticipants(), [own](const startournament::Entry& entry) { return entry == own; },
        SampleTimeLeft);
    return;
  }
  const auto view = shown.View().As<leveldash::LevelDashLeaderboardView>();
  auto* dash = ManagerRepository::Find<leveldash::LevelDashManager>();
  if (!view || !dash || dash->ActiveInstance()) return;
  // Outside a dash the rows cannot count the levels from its start, nor the timer its end: the sample's do.
  std::vector<leveldash::Entry> entries = dash->GetAllEntries();
  const leveldash::Entry own = dash->LocalState().entry;
  const int mine = static_cast<int>(std::ranges::find(entries, own) - entries.begin());
  view->Init(
      SampleTimeLeft, std::move(entries),
      [dash, own](const leveldash::Entry& entry, const std::vector<leveldash::Entry>&,
                  const std::shared_ptr<Template>& rowTemplate) {
        const auto row = rowTemplate->Instantiate<leveldash::LevelDashLeaderboardItem>();
        const bool isMe = entry == own;
        competitions::PrepareStandingsRow(row->Owner(), isMe);
        row->Init(dash->GetRank(entry.DeviceId, entry.UserId), entry, dash->GetCloudUser(entry.UserId), isMe,
                  dash->GetRewardsCount(), entry.MaxLevel - kSampleDashStart);
        return Ref<SceneObject>(&row->Owner());
      },
      {}, -1, mine);
}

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
