#include <fmt/format.h>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "features/achievements/achievements_manager.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "features/presents/presents_manager.h"
#include "features/vip/vip_manager.h"
#include "service/server.h"

// What the daily quests, the VIP club, the presents and the achievements hold, for journeys to check.
namespace tobrin::drive {

void AddSurveyDumpKey(Driver& driver, std::shared_ptr<service::Server> server) {
  driver.AddDumpKey("surveyResults", [server]() -> JsonValue {
    if (!server) return 0;
    const std::vector<Hashtable> rows =
        server->service.Inspect("SELECT COUNT(*) AS events FROM analytics_events WHERE name = ?", {"surveyResults"});
    return rows.empty() ? JsonValue(0) : rows[0]["events"];
  });
}

void AddMetaCommands(Driver& driver) {
  // The chain as "completed 3", "pending false", "day 0", "doneToday true", "unavailable 0", "ready true".
  driver.AddDumpKey("dailyquest", []() -> JsonValue {
    const auto* quests = ManagerRepository::Find<features::DailyQuestManager>();
    if (!quests) return {};
    const auto state = quests->State();
    const bool started = state->StartDayId != features::DailyQuestManager::DAY_ID_NOT_DEFINED;
    return ArrayList{fmt::format("inUse {}", quests->IsInUse()),
                     fmt::format("ready {}", quests->IsReadyToPlay()),
                     fmt::format("started {}", started),
                     fmt::format("day {}", started ? quests->GetTodayId() : -1),
                     fmt::format("completed {}", state->CompletedQuestNumber),
                     fmt::format("pending {}", state->PendingReward),
                     fmt::format("doneToday {}", started && quests->HasQuestBeenCompletedToday()),
                     fmt::format("unavailable {}", started ? quests->GetNumberOfUnavailableQuests() : 0)};
  });
  // The club as "vip true", "daysLeft 30", "pending 1", "startBonus true".
  driver.AddDumpKey("vip", []() -> JsonValue {
    const auto* vip = ManagerRepository::Find<features::VipManager>();
    if (!vip) return {};
    return ArrayList{fmt::format("vip {}", vip->UserIsVip()), fmt::format("daysLeft {}", vip->GetDaysLeft()),
                     fmt::format("pending {}", vip->GetNumberOfPendingBonuses()),
                     fmt::format("startBonus {}", vip->State()->StartBonusPending)};
  });
  // The presents collected toward the next booster.
  driver.AddDumpKey("presents", []() -> JsonValue {
    const auto* presents = ManagerRepository::Find<features::PresentsManager>();
    if (!presents) return {};
    return presents->NumPresents();
  });
  // Each mission as "ID PROGRESS", with " claimed" once claimed.
  driver.AddDumpKey("missions", []() -> JsonValue {
    const auto* achievements = ManagerRepository::Find<features::AchievementsManager>();
    if (!achievements) return {};
    ArrayList missions;
    for (const features::MissionDefinition& mission : achievements->Missions().missions) {
      missions.Add(fmt::format("{} {}{}", mission.id, achievements->GetSavedProgress(mission),
                               achievements->IsMissionClaimed(mission) ? " claimed" : ""));
    }
    return missions;
  });
}

}  // namespace tobrin::drive
