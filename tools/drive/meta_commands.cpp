#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "features/presents/presents_manager.h"
#include "features/vip/vip_manager.h"

// What the daily quests, the VIP club and the presents hold, for journeys to check.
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
  driver.AddDumpKey("presents", []() -> JsonValue {
    const auto* presents = ManagerRepository::Find<features::PresentsManager>();
    if (!presents) return {};
    return Hashtable{{"enabled", presents->ArePresentsEnabled()},
                     {"collected", presents->NumPresents()},
                     {"required", presents->PresentsRequiredForBonus()},
                     {"explained", presents->HasSeenExplanation()}};
  });
}

}  // namespace tobrin::drive
