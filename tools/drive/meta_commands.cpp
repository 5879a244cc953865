#include <fmt/format.h>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "features/achievements/achievements_manager.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "features/presents/presents_manager.h"
#include "features/vip/vip_manager.h"

// What the daily quests, the VIP club, the presents and the achievements hold, for journeys to check.
namespace tobrin::drive {

void AddMetaCommands(Driver& driver) {
  driver.AddDumpKey("dailyquest", []() -> JsonValue {
    const auto* quests = ManagerRepository::Find<features::DailyQuestManager>();
    if (!quests) return {};
    const auto state = quests->State();
    return Hashtable{{"inUse", quests->IsInUse()},
                     {"ready", quests->IsReadyToPlay()},
                     {"started", state->StartDayId != features::DailyQuestManager::DAY_ID_NOT_DEFINED},
                     {"day", quests->GetTodayId()},
                     {"completed", state->CompletedQuestNumber},
                     {"pending", state->PendingReward},
                     {"doneToday", quests->HasQuestBeenCompletedToday()},
                     {"unavailable", quests->GetNumberOfUnavailableQuests()}};
  });
  driver.AddDumpKey("vip", []() -> JsonValue {
    const auto* vip = ManagerRepository::Find<features::VipManager>();
    if (!vip) return {};
    return Hashtable{{"vip", vip->UserIsVip()},
                     {"daysLeft", vip->GetDaysLeft()},
                     {"pending", vip->GetNumberOfPendingBonuses()},
                     {"startBonus", vip->State()->StartBonusPending}};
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
