/*
 * Counts gameplay events toward missions, keeps progress and claims in the user's settings, and
 * looks up the rewards in the configuration. An event passes through HandleGameEvent into the
 * PersistableState; when it completes a mission, the settings are saved and Announce shows the
 * notice and raises OnMissionComplete. Claiming is a separate step that only records the claim,
 * while the item itself is added by the caller. When copies of the settings are merged, the state
 * notes claims paid twice and the manager then withdraws one payment. Mission and reward are
 * joined by the mission's id.
 */
#include "features/achievements/achievements_manager.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "features/achievements/achievement_views.h"
#include "level/session/level_session.h"
#include "playerdata/settings/user_settings.h"
#include "progression/main/main_progression.h"
#include "puzzle/game_events.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {

using ThresholdType = MissionDefinition::ThresholdType;

void Describe(TypeBuilder<ThresholdType>& type) {
  using enum ThresholdType;
  type.FullName("MissionDefinition.ThresholdType")
      .Values({{"NumberOfEvents", NumberOfEvents},
               {"ValueAccumulatedInEvents", ValueAccumulatedInEvents},
               {"ValueInSingleEvent", ValueInSingleEvent},
               {"ValueInSingleEventExact", ValueInSingleEventExact}});
}

void MissionDefinition::Describe(TypeBuilder<MissionDefinition>& type) {
  using T = MissionDefinition;
  type.FullName("MissionDefinition")
      .Field("id", &T::id)
      .Field("titleKey", &T::titleKey)
      .Field("descriptionKey", &T::descriptionKey)
      .Field("descriptionPostKey", &T::descriptionPostKey)
      .Field("objective", &T::objective)
      .Field("objectiveThreshold", &T::objectiveThreshold)
      .Field("thresholdType", &T::thresholdType)
      .Field("withinSameGame", &T::withinSameGame)
      .Field("onlyWhenPlaying", &T::onlyWhenPlaying);
}

// The formatted threshold replaces {0} in the localized text: a text such as "Clear {0} rows" with
// a threshold of 50 becomes "Clear 50 rows".
std::string MissionDefinition::FormattedTitle() const {
  return Format(L::Get(titleKey), L::FormatNumber(objectiveThreshold));
}

std::string MissionDefinition::FormattedDescription() const {
  return Format(L::Get(descriptionKey), L::FormatNumber(objectiveThreshold));
}

void MissionDatabase::Describe(TypeBuilder<MissionDatabase>& type) {
  type.FullName("MissionDatabase").Base<Asset>().Field("missions", &MissionDatabase::missions);
}

// Gives null for an unknown id and the first match if an id occurs twice. The pointer leads into
// missions and does not outlive a change of that vector.
const MissionDefinition* MissionDatabase::Get(std::string_view id) const {
  const auto found = std::ranges::find(missions, id, &MissionDefinition::id);
  return found == missions.end() ? nullptr : &*found;
}

std::string MissionDatabase::FindNextID() const {
  int largest = 0;
  for (const MissionDefinition& mission : missions) {
    int number = 0;
    const auto [end, error] = std::from_chars(mission.id.data(), mission.id.data() + mission.id.size(), number);
    // Only an id that is a number from start to end counts. Ids 7, 12 and 40b give 13, since the
    // parse of 40b stops before its end; an empty id or a number too large for an int fails and is
    // passed over. With no numeric id the answer is 1.
    if (error == std::errc() && end == mission.id.data() + mission.id.size()) largest = std::max(largest, number);
  }
  return std::to_string(largest + 1);
}

void AchievementInfo::Describe(TypeBuilder<AchievementInfo>& type) {
  type.FullName("AchievementInfo")
      .Json("ID", &AchievementInfo::ID)
      .Json("Type", &AchievementInfo::Type)
      .Json("Reward", &AchievementInfo::Reward);
}

void AchievementsConfig::Describe(TypeBuilder<AchievementsConfig>& type) {
  type.Mark(ConfigProvider{"AchievementsConfig"})
      .Json("LevelUnlockedRequiredForNotification", &AchievementsConfig::LevelUnlockedRequiredForNotification)
      .Json("Achievements", &AchievementsConfig::Achievements);
}

void AchievementsManager::Describe(TypeBuilder<AchievementsManager>& type) {
  type.FullName("AchievementsManager").Base<Object>();
}

// Progress and claims are stored under the short keys given here, so renaming a key would leave
// values already saved under the old one unread.
void AchievementsManager::PersistableState::Describe(TypeBuilder<PersistableState>& type) {
  type.FullName("AchievementsManager.PersistableState")
      .Base<playerdata::IPersistableState>()
      .Mark(playerdata::SettingsProvider{"ac", false})
      .Json("prg", &PersistableState::MissionProgressions)
      .Json("clm", &PersistableState::MissionClaims);
}

void AchievementsManager::PersistableState::MergeFromOther(const PersistableState& other,
                                                           const PersistableState* otherOld) {
  // The other copy's claims that its last copy lacks came from another device; when this one holds them as well and
  // did not have them from that last copy, each device paid the reward, and the inventory's merge adds both payments.
  ClaimedOnBoth.clear();
  // This must come before the claims are joined below, since afterwards this copy holds all of the
  // other's claims and each new one would look paid twice. If the other's last copy had claim 1,
  // the other now has 1, 2 and 3, and this one has 1 and 2, then only 2 is noted. Without a last
  // copy nothing can be told apart and nothing is noted.
  if (otherOld) {
    for (const std::string& claim : other.MissionClaims) {
      if (GetMissionClaim(claim) && !otherOld->GetMissionClaim(claim)) ClaimedOnBoth.push_back(claim);
    }
  }
  for (const auto& [id, progress] : other.MissionProgressions) {
    // A mission unknown here starts at 0 and so takes the other's progress. The larger number is
    // kept, 8 from 5 and 8, because a sum would count twice what both copies already shared.
    int& mine = MissionProgressions[id];
    mine = std::max(mine, progress);
  }
  for (const std::string& claim : other.MissionClaims) SetMissionClaim(claim);
}

// With equal sizes, finding each of the other's entries here is enough, and the order of the
// claims does not matter. That relies on SetMissionClaim keeping the claims free of duplicates.
// ClaimedOnBoth is not compared, as it is not saved data.
bool AchievementsManager::PersistableState::DataEqual(const PersistableState& other) const {
  if (MissionProgressions.size() != other.MissionProgressions.size()) return false;
  if (MissionClaims.size() != other.MissionClaims.size()) return false;
  for (const auto& [id, progress] : other.MissionProgressions) {
    const auto mine = MissionProgressions.find(id);
    if (mine == MissionProgressions.end() || mine->second != progress) return false;
  }
  return std::ranges::all_of(other.MissionClaims, [this](const std::string& claim) { return GetMissionClaim(claim); });
}

// A mission without an entry counts as 0, and asking for it does not create one.
int AchievementsManager::PersistableState::GetMissionProgress(const std::string& id) const {
  const auto found = MissionProgressions.find(id);
  return found == MissionProgressions.end() ? 0 : found->second;
}

bool AchievementsManager::PersistableState::GetMissionClaim(const std::string& id) const {
  return std::ranges::find(MissionClaims, id) != MissionClaims.end();
}

// Claiming the same id again changes nothing, so the list holds it once.
void AchievementsManager::PersistableState::SetMissionClaim(const std::string& id) {
  if (!GetMissionClaim(id)) MissionClaims.push_back(id);
}

AchievementsManager::AchievementsManager(const MissionDatabase& missionDatabase,
                                         puzzle::GameEventManager& gameEventManager,
                                         playerdata::IUserSettings& userSettings,
                                         IConfigurationManager& configurationManager, int farthestCompletedHumanNumber)
    : missionDatabase(missionDatabase), configurationManager(configurationManager), userSettings(userSettings) {
  // Both callbacks capture this; the manager keeps their subscriptions as members beside the data
  // they use.
  gameEvents =
      gameEventManager.OnGameEvent.Subscribe([this](const puzzle::GameEvent& event) { HandleGameEvent(event); });
  merges = userSettings.SettingsMerged.Subscribe([this] { TakeBackDoublePayments(); });
  // State throws if the settings hold no achievements, so the manager cannot be built without
  // them.
  const auto state = State();
  for (const MissionDefinition& mission : this->missionDatabase.missions) {
    if (mission.objective != static_cast<int>(puzzle::GameEventType::LevelComplete)) continue;
    if (state->GetMissionClaim(mission.id)) continue;
    // With a threshold of 20, a player at level 25 with nothing saved gets 25 and the mission is
    // complete; at level 12 with nothing saved it stays at 0, and with 8 saved it becomes 12. This
    // neither saves nor announces, so a mission completed here turns up as claimable without a
    // notice.
    if (state->GetMissionProgress(mission.id) > 0 || farthestCompletedHumanNumber >= mission.objectiveThreshold) {
      state->SetMissionProgress(mission.id, farthestCompletedHumanNumber);
    }
  }
}

// A value outside the four types falls back to coins, the same default that GetMissionRewardType
// uses for a mission without a config entry.
std::string_view AchievementsManager::RewardItem(AchievementRewardType type) {
  switch (type) {
    case AchievementRewardType::Coin: return economy::InventoryItem::Coin;
    case AchievementRewardType::TicketBronze: return economy::InventoryItem::TicketBronze;
    case AchievementRewardType::TicketSilver: return economy::InventoryItem::TicketSilver;
    case AchievementRewardType::TicketGold: return economy::InventoryItem::TicketGold;
  }
  return economy::InventoryItem::Coin;
}

// A mission claimed on two devices before either synchronised is paid once: the merge that meets both claims takes one
// reward back from the merged inventory, in the same frame, so that the tables saved after it hold it once. What was
// spent meanwhile leaves no debt; the amount stops at 0.
void AchievementsManager::TakeBackDoublePayments() {
  // Unlike State, this does not throw when the settings have no achievements: a merge then simply
  // has nothing to take back.
  const auto state = userSettings.GetSettings<PersistableState>();
  if (!state || state->ClaimedOnBoth.empty()) return;
  // The list is emptied as it is taken, so another merge signal without new findings does not
  // withdraw the same reward again.
  const std::vector<std::string> claims = std::exchange(state->ClaimedOnBoth, {});
  auto* inventory = ManagerRepository::Find<economy::InventoryManager>();
  if (!inventory) return;
  for (const std::string& id : claims) {
    const int reward = GetReward(id);
    // A mission without a config entry has reward 0 and nothing to return; a negative reward would
    // turn the subtraction below into a gift.
    if (reward < 1) continue;
    const std::string_view item = RewardItem(GetMissionRewardType(id));
    const int held = inventory->GetAmount(item);
    // With a reward of 50, a holding of 200 becomes 150 and one of 30 becomes 0.
    inventory->SetAmount(item, std::max(0, held - reward), "Achievements|" + id + "|ClaimedOnAnotherDevice");
  }
}

// The settings are asked on each call and no copy is kept in the manager. Callers can therefore
// use the result without a null test, but must expect the exception.
std::shared_ptr<AchievementsManager::PersistableState> AchievementsManager::State() const {
  auto state = userSettings.GetSettings<PersistableState>();
  if (!state) throw InvalidOperationError("The save game has no achievements.");
  return state;
}

void AchievementsManager::HandleGameEvent(const puzzle::GameEvent& event) {
  // Each level played is a game of its own for the missions that count within one.
  if (event.type == puzzle::GameEventType::LevelStarted) BeginGameSession();
  const int type = static_cast<int>(event.type);
  std::shared_ptr<PersistableState> state;
  for (const MissionDefinition& mission : missionDatabase.missions) {
    if (mission.objective != type) continue;
    if (mission.onlyWhenPlaying) {
      // Such a mission ignores events that arrive without a level session or while the session is
      // in another state than Playing.
      const auto* session = ManagerRepository::Find<level::LevelSession>();
      if (!session || session->State() != level::SessionState::Playing) continue;
    }
    // Fetched at the first mission that counts this event, so an event that concerns no mission
    // does not ask for the settings here.
    if (!state) state = State();
    int progress = state->GetMissionProgress(mission.id);
    // Once the saved progress has reached the threshold, later events neither change the number
    // nor announce the mission again.
    if (progress >= mission.objectiveThreshold) continue;
    switch (mission.thresholdType) {
      case ThresholdType::NumberOfEvents: progress += 1; break;
      // With a threshold of 100, the values 70 and 40 add up to 110 and complete the mission.
      case ThresholdType::ValueAccumulatedInEvents: progress += event.value; break;
      case ThresholdType::ValueInSingleEvent:
      // The latest value replaces the one before, even a larger one: with a threshold of 100, the
      // values 70 and 40 leave 40, and the mission goes on.
      case ThresholdType::ValueInSingleEventExact: progress = event.value; break;
    }
    state->SetMissionProgress(mission.id, progress);
    const bool completed = mission.thresholdType == ThresholdType::ValueInSingleEventExact
                               ? progress == mission.objectiveThreshold
                               : progress >= mission.objectiveThreshold;
    if (completed) {
      // Progress short of completion is changed in the state without a save here. The save comes
      // before the announcement, so listeners are called after the completion has been handed to
      // the settings.
      userSettings.SaveLocalSettings();
      Announce(mission);
    }
  }
}

// The notice needs a view manager, but OnMissionComplete is raised without one too.
void AchievementsManager::Announce(const MissionDefinition& mission) {
  if (UIViewManager::HasInstance()) UIViewManager::Instance().ShowView<AchievementsNotificationView>(mission);
  OnMissionComplete.Raise(mission);
}

void AchievementsManager::BeginGameSession() {
  const auto state = State();
  for (const MissionDefinition& mission : missionDatabase.missions) {
    // A completed mission keeps its progress, so it can still be claimed in a later game. With a
    // threshold of 5, a count of 3 is erased when the next level starts, while a count of 5 stays.
    if (mission.withinSameGame && !IsMissionCompleted(mission)) state->ClearMissionProgress(mission.id);
  }
}

const MissionDefinition& AchievementsManager::GetMissionDefinition(int index) const {
  // Valid indices run from 0 to one less than the number of missions, so an empty database rejects
  // each index.
  if (index < 0 || index >= TotalNumberOfMissions()) {
    throw ArgumentError(fmt::format("There is no mission {} among {}.", index, TotalNumberOfMissions()));
  }
  return missionDatabase.missions[static_cast<size_t>(index)];
}

int AchievementsManager::GetSavedProgress(const MissionDefinition& mission) const {
  return State()->GetMissionProgress(mission.id);
}

// Completion is not stored but worked out from the saved progress, so changing a mission's
// threshold in the database changes the answer for existing players.
bool AchievementsManager::IsMissionCompleted(const MissionDefinition& mission) const {
  return GetSavedProgress(mission) >= mission.objectiveThreshold;
}

bool AchievementsManager::IsMissionClaimed(const MissionDefinition& mission) const {
  return State()->GetMissionClaim(mission.id);
}

float AchievementsManager::GetMissionProgress(const MissionDefinition& mission) const {
  // A threshold below 1 has no meaningful share and would allow a division by zero. Otherwise 30
  // of 40 gives 0.75 and 50 of 40 is held at 1.
  if (mission.objectiveThreshold < 1) return 0;
  return std::clamp(static_cast<float>(GetSavedProgress(mission)) / static_cast<float>(mission.objectiveThreshold), 0.f,
                    1.f);
}

int AchievementsManager::GetTotalCompletedMissions() const {
  return static_cast<int>(std::ranges::count_if(
      missionDatabase.missions, [this](const MissionDefinition& mission) { return IsMissionCompleted(mission); }));
}

// The number on the badge of AchievementsBarButton; it falls by one when a completed mission is
// claimed.
int AchievementsManager::GetTotalUnclaimedMissions() const {
  return static_cast<int>(std::ranges::count_if(missionDatabase.missions, [this](const MissionDefinition& mission) {
    return IsMissionCompleted(mission) && !IsMissionClaimed(mission);
  }));
}

// Returns a copy, so the result stays usable without holding on to the config. A missing config
// and an unlisted id both give an empty result, and the first entry wins if an id is listed twice.
std::optional<AchievementInfo> AchievementsManager::Info(const std::string& id) const {
  const auto config = configurationManager.GetConfig<AchievementsConfig>();
  if (!config) return std::nullopt;
  const auto found = std::ranges::find(config->Achievements, id, &AchievementInfo::ID);
  if (found == config->Achievements.end()) return std::nullopt;
  return *found;
}

// 0 stands for no reward; AchievementsView::Claim and TakeBackDoublePayments both skip the
// inventory then.
int AchievementsManager::GetReward(const std::string& id) const {
  const auto info = Info(id);
  return info ? info->Reward : 0;
}

AchievementRewardType AchievementsManager::GetMissionRewardType(const std::string& id) const {
  const auto info = Info(id);
  return info ? info->Type : AchievementRewardType::Coin;
}

// Without a config the result is 0, which keeps the bar button hidden, as Current asks for at
// least 1.
int AchievementsManager::GetLevelUnlockedRequiredForNotification() const {
  const auto config = configurationManager.GetConfig<AchievementsConfig>();
  return config ? config->LevelUnlockedRequiredForNotification : 0;
}

// Records and saves the claim without testing whether the mission is completed and without paying.
// The caller does both around it: AchievementsView offers the button for completed missions,
// rejects an existing claim and adds the item itself.
void AchievementsManager::ClaimMission(const MissionDefinition& mission) {
  State()->SetMissionClaim(mission.id);
  userSettings.SaveLocalSettings();
}

// Shows the notice and raises OnMissionComplete without touching progress or claims; an unknown id
// does nothing.
void AchievementsManager::TestAchievement(const std::string& id) {
  if (const MissionDefinition* mission = missionDatabase.Get(id)) Announce(*mission);
}

map::IMapBarButtonSource::State AchievementsBarButton::Current() const {
  const int level = manager.GetLevelUnlockedRequiredForNotification();
  const auto* mainProgression = ManagerRepository::Find<progression::IMainProgression>();
  // With a required level of 10, the button is hidden while the farthest unlocked level is 9 and
  // shown from 10 on. A level below 1 or a missing main progression hides it as well.
  const bool shown = level >= 1 && mainProgression && mainProgression->GetFarthestUnlockedLevelHumanNumber() >= level;
  // A hidden button does not count the missions; its badge is off and its count is 0.
  const int unclaimed = shown ? manager.GetTotalUnclaimedMissions() : 0;
  return {.shown = shown, .badge = unclaimed > 0, .count = unclaimed};
}

}  // namespace tobrin::features
