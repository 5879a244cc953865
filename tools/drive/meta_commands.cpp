#include <fmt/format.h>

#include "base/files.h"
#include "base/json.h"
#include "boot/managers/manager_repository.h"
#include "core/json/json_serializer.h"
#include "drive/extensions.h"
#include "economy/shop/shop_config.h"
#include "engine/assets/resources.h"
#include "features/achievements/achievements_manager.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "features/presents/presents_manager.h"
#include "features/surveys/survey_manager.h"
#include "features/surveys/survey_views.h"
#include "features/vip/vip_manager.h"
#include "features/whatsnew/whats_new_manager.h"
#include "liveops/manager/feature_manager.h"
#include "platform/storage/player_prefs.h"
#include "playerdata/settings/user_settings.h"
#include "service/server.h"

// What the daily quests, the VIP club, the presents and the achievements hold, for journeys to check.
namespace tobrin::drive {
namespace {

// The survey that the service ships, which the gallery shows its views with.
std::shared_ptr<features::SurveyMetaData> ShippedSurvey() {
  const auto schedule = TryReadFile(Resources::Folder() / "Service/Schedule.json");
  if (!schedule) return nullptr;
  for (const auto& [name, entry] : ParseJson(*schedule).AsMap()) {
    if (entry["type"].TryString() == "survey-normal") {
      return core::JsonSerializer::HashtableToObject<features::SurveyMetaData>(entry["meta"]);
    }
  }
  return nullptr;
}

}  // namespace

std::optional<views::ViewParameters> MetaSampleParameters(std::string_view name) {
  if (name == "VipProgramSubscriberView") {
    // A member's calendar: the gallery's player joins the club, as a purchase would start it.
    if (auto* vip = ManagerRepository::Find<features::VipManager>(); vip && !vip->UserIsVip()) {
      vip->OnShopItemBought({.Type = std::string(economy::ShopItemIdentifier::Vip)});
    }
    return views::ViewParameters();
  }
  if (name == "GotPresentsView") {
    // The title that the presents button gives it: how many the player has collected.
    const auto* presents = ManagerRepository::Find<features::PresentsManager>();
    return views::ViewParameters(features::GotPresentsView::CollectedTitle(presents ? presents->NumPresents() : 0));
  }
  if (name != "SurveyRewardView") return std::nullopt;
  const auto survey = ShippedSurvey();
  if (!survey || !survey->Reward) return std::nullopt;
  return views::ViewParameters(*survey->Reward);
}

void FillMetaSample(std::string_view name, const views::UIViewState& shown) {
  const auto survey = name.starts_with("Survey") ? ShippedSurvey() : nullptr;
  if (!survey) return;
  if (const auto intro = shown.View().As<features::SurveyIntroView>()) {
    intro->Initialize(survey->Intro.Text, survey->Intro.Buttons, nullptr);
  } else if (const auto pages = shown.View().As<features::SurveyQuestionnaireView>()) {
    pages->Initialize(survey->Groups, nullptr);
  }
}

void AddSurveyDumpKey(Driver& driver, std::shared_ptr<service::Server> server) {
  driver.AddDumpKey("surveyResults", [server]() -> JsonValue {
    if (!server) return 0;
    const std::vector<Hashtable> rows =
        server->service.Inspect("SELECT COUNT(*) AS events FROM analytics_events WHERE name = ?", {"surveyResults"});
    return rows.empty() ? JsonValue(0) : rows[0]["events"];
  });
}

void AddMetaCommands(Driver& driver) {
  // The surveys that wait to be offered, by id.
  driver.AddDumpKey("surveys", []() -> JsonValue {
    ArrayList waiting;
    if (!ManagerRepository::Find<liveops::FeatureManager>()) return waiting;
    const auto handler = liveops::FeatureManager::GetFeatureHandler<features::SurveyNormalFeatureTypeHandler>();
    if (!handler) return waiting;
    for (const liveops::InstancePtr& survey :
         ManagerRepository::Get<liveops::IFeatureManager>().GetActivatedFeatures(*handler)) {
      waiting.Add(survey->Id());
    }
    return waiting;
  });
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
  // The club as "vip true", "daysLeft 30", "pending 1", "startBonus true", and "renewalWaits true" while a renewed
  // period waits for the running club to end.
  driver.AddDumpKey("vip", []() -> JsonValue {
    const auto* vip = ManagerRepository::Find<features::VipManager>();
    if (!vip) return {};
    return ArrayList{fmt::format("vip {}", vip->UserIsVip()), fmt::format("daysLeft {}", vip->GetDaysLeft()),
                     fmt::format("pending {}", vip->GetNumberOfPendingBonuses()),
                     fmt::format("startBonus {}", vip->State()->StartBonusPending),
                     fmt::format("renewalWaits {}", !vip->State()->PendingOrderId.empty())};
  });
  // Sets the presents collected toward the next booster, as clearing them on boards would.
  driver.AddCommand("presents N", [&driver](const Arguments& arguments) {
    auto* presents = ManagerRepository::Find<features::PresentsManager>();
    if (!presents) throw CommandError("The game has no presents yet.");
    presents->SetNumPresents(arguments.Int(0));
    ManagerRepository::Get<playerdata::IUserSettings>().SaveLocalSettings();
    driver.Step();
  });
  // The presents collected toward the next booster.
  driver.AddDumpKey("presents", []() -> JsonValue {
    const auto* presents = ManagerRepository::Find<features::PresentsManager>();
    if (!presents) return {};
    return presents->NumPresents();
  });
  // The version whose news counts as shown, "1.2" for 1.2.x and "" before any, and the version running.
  driver.AddDumpKey("whatsNew", [] {
    return JsonValue(ArrayList{
        fmt::format("shown {}", platform::QuorvelPlayerPrefs::GetString(features::WhatsNewManager::kShownKey, "")),
        fmt::format("running {}", features::WhatsNewManager::CurrentVersionIdentifier())});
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
