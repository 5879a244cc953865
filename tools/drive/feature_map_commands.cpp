#include <fmt/format.h>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "engine/scene/scene.h"
#include "events/leveldash/level_dash_manager.h"
#include "events/levelrush/level_rush_views.h"
#include "events/onelifechallenge/one_life_challenge_manager.h"
#include "events/onelifechallenge/one_life_challenge_map.h"
#include "events/startournament/star_tournament_manager.h"
#include "events/treasurehunt/treasure_hunt_manager.h"
#include "liveops/manager/feature_manager.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::drive {
namespace {

template <class T>
std::shared_ptr<T> Handler() {
  if (!ManagerRepository::Find<liveops::FeatureManager>()) return nullptr;
  return liveops::FeatureManager::GetFeatureHandler<T>();
}

std::string InstanceId(const liveops::IFeatureTypeHandler& handler) {
  auto* features = ManagerRepository::Find<liveops::IFeatureManager>();
  const auto instance = features ? features->GetActivatedFeature(handler) : nullptr;
  return instance ? instance->Id() : std::string("none");
}

std::string YesNo(bool value) { return value ? "true" : "false"; }

// The event's map that is open, if any, shows the new progress and looks at the next level, as an arrival would.
void ShowProgressOnMap(events::IFeatureMap& feature) {
  if (!views::UIViewManager::HasInstance()) return;
  if (const auto map = views::UIViewManager::Instance().FindView<events::FeatureLevelMapView>()) {
    map->UpdateDots();
    map->FocusOnLevel(feature.GetNextLevel().Index());
  }
}

// The result view's dots, first to last: "check", "fail" or "none" for the mark each shows; empty without the view.
std::string ResultMarks() {
  std::string marks;
  for (const Ref<events::OneLifeChallengeLevelResultDot>& dot :
       Scene::Current().FindComponents<events::OneLifeChallengeLevelResultDot>()) {
    if (!marks.empty()) marks += ' ';
    marks += dot->checkmark->IsActiveSelf() ? "check" : dot->failmark->IsActiveSelf() ? "fail" : "none";
  }
  return marks;
}

// The time left of the gallery's running events: a day and some hours, as most of them run.
constexpr int kSampleSecondsLeft = 86400 + 7 * 3600 + 42 * 60;

// The event that counts its time down on each view; null for another view.
liveops::HandlerPtr RunningEventOf(std::string_view name) {
  if (name.starts_with("TreasureHunt") && name != "TreasureHuntRewardView") {
    return Handler<events::TreasureHuntManager>();
  }
  if (name.starts_with("OneLifeChallenge") &&
      (name.ends_with("MapView") || name.ends_with("MapButtonView") || name == "OneLifeChallengeStartInfoView")) {
    return Handler<events::OneLifeChallengeManager>();
  }
  if (name == "StarTournamentStartView") return Handler<events::startournament::StarTournamentManager>();
  if (name == "LevelDashStartView") return Handler<events::leveldash::LevelDashManager>();
  return nullptr;
}

}  // namespace

std::function<void()> FillRunningEventSample(std::string_view name) {
  const liveops::HandlerPtr handler = RunningEventOf(name);
  auto* features = ManagerRepository::Find<liveops::FeatureManager>();
  if (!handler || !features || features->GetActivatedFeatureUnfiltered(*handler)) return [] {};
  // A record of the gallery's own, whose id no other sample ends: offline every local instance is "local-0".
  const auto record = std::make_shared<liveops::FeatureData>();
  record->Id = "gallery-" + handler->FeatureType();
  record->Type = handler->FeatureType();
  record->StartUnixTime = features->ServerTime();
  record->SetEndUnixTime(features->ServerTime() + kSampleSecondsLeft);
  record->MetaVersion = handler->MetaDataVersion();
  const liveops::InstancePtr instance = features->ActivateFeature(handler, record);
  if (!instance) return [] {};
  return [features, handler, instance] {
    if (const liveops::TypeDataPtr typeData = features->GetFeatureTypeData(*handler)) {
      std::erase(typeData->ActivatedFeatureInstanceDatas, instance);
    }
    features->CancelNotifications(*handler, *instance->FeatureData());
    features->Save();
  };
}

std::optional<views::ViewParameters> FeatureMapSampleParameters(std::string_view name) {
  const std::vector<economy::ItemAmount> chest{
      {"Coin", 400}, {"PowerPieces", 1}, {"ExtraMoves", 1}, {"UnlimitedLives", 1800}};
  if (name == "TreasureHuntRewardView" || name == "OneLifeChallengeRewardView") return views::ViewParameters(chest);
  if (name == "TreasureHuntRewardInfoView" || name == "OneLifeChallengeStartInfoView" || name == "LevelRushStartView") {
    return views::ViewParameters(false);
  }
  if (name == "LevelRushPresentInfoView") return views::ViewParameters(2);
  if (name == "LevelRushRewardView") {
    return views::ViewParameters(
        events::LevelRushConfig::Reward{.LevelIndex = 6, .Items = {{"Coin", 150}, {"PowerPieces", 1}}});
  }
  return std::nullopt;
}

// The live events with maps of their own, each a list of "NAME VALUE" that `expect` checks one by one; null before the
// boot has made the handler. `treasureHunt`: the activated instance ("none" without one), the farthest dot won, the
// tier and the group counter of the treasure map, whether the chest was claimed and whether the player joined.
void AddFeatureMapCommands(Driver& driver) {
  // Wins the running hunt's dots before DOT, or the challenge's levels before LEVEL, as if they had been played; an
  // open map of the event then looks at the next one.
  driver.AddCommand("huntprogress DOT", [&driver](const Arguments& arguments) {
    const auto hunt = Handler<events::TreasureHuntManager>();
    const auto data = hunt ? hunt->InstanceCustomData() : nullptr;
    if (!data) throw CommandError("No treasure hunt runs.");
    data->farthestCompletedLevel = arguments.Int(0) - 1;
    data->IsParticipating = true;
    hunt->Save();
    ShowProgressOnMap(*hunt);
    driver.Step();
  });
  driver.AddCommand("challengeprogress LEVEL", [&driver](const Arguments& arguments) {
    const auto challenge = Handler<events::OneLifeChallengeManager>();
    if (!challenge || !challenge->InstanceCustomData()) throw CommandError("No one-life challenge runs.");
    challenge->SetFarthestCompletedLevel(arguments.Int(0) - 1);
    challenge->InstanceCustomData()->IsParticipating = true;
    challenge->Save();
    ShowProgressOnMap(*challenge);
    driver.Step();
  });
  driver.AddDumpKey("treasureHunt", [] {
    const auto hunt = Handler<events::TreasureHuntManager>();
    if (!hunt) return JsonValue();
    const auto instance = hunt->InstanceCustomData();
    const auto type = hunt->TypeCustomData();
    return JsonValue(ArrayList{
        "instance " + InstanceId(*hunt), fmt::format("progress {}", hunt->FarthestCompletedLevel()),
        fmt::format("tier {}", type ? type->DifficultyTier : 0), fmt::format("group {}", type ? type->LevelGroup : 0),
        "claimed " + YesNo(instance && instance->RewardClaimed),
        "participating " + YesNo(instance && instance->IsParticipating)});
  });
  driver.AddDumpKey("oneLifeChallenge", [] {
    const auto challenge = Handler<events::OneLifeChallengeManager>();
    if (!challenge) return JsonValue();
    const auto instance = challenge->InstanceCustomData();
    return JsonValue(
        ArrayList{"instance " + InstanceId(*challenge), fmt::format("progress {}", challenge->FarthestCompletedLevel()),
                  fmt::format("revision {}", instance ? instance->Revision : 0),
                  "claimed " + YesNo(instance && instance->RewardClaimed),
                  "participating " + YesNo(instance && instance->IsParticipating),
                  fmt::format("failed {}", challenge->LevelFailed() ? challenge->FailedLevelProxy.Index() : -1),
                  "marks " + ResultMarks()});
  });
  driver.AddDumpKey("levelRush", [] {
    const auto rush = Handler<events::LevelRushManager>();
    if (!rush) return JsonValue();
    const auto presents = Scene::Current().FindComponents<events::LevelRushPresent>();
    return JsonValue(
        ArrayList{"instance " + InstanceId(*rush), fmt::format("start {}", rush->StartLevel()),
                  fmt::format("progress {}", rush->Progress()), fmt::format("claimed {}", rush->LatestRewardClaimed()),
                  fmt::format("presents {}", presents.size()),
                  fmt::format("icons {}", Scene::Current().FindComponents<events::LevelRushRewardItem>().size())});
  });
}

}  // namespace tobrin::drive
