/*
 * Keeps the run of the one-life challenge: the farthest level completed lives in the instance's
 * custom data and is saved locally after each change. Create builds the manager and its three map
 * popups, which ask it and its config whether to show. LevelCompleted and ResetProgress both go
 * through SetFarthestCompletedLevel, which raises the revision that the merge with the cloud copy
 * depends on. ClaimReward leaves the giving to the provider and deactivates the feature on its way
 * out. Without instance data or a level database, the getters answer with values such as -1, 0 or
 * an invalid level.
 */
#include "events/onelifechallenge/one_life_challenge_manager.h"

#include <algorithm>

#include "base/error.h"
#include "base/type_builder.h"
#include "core/json/json_marks.h"
#include "liveops/manager/feature_manager.h"
#include "platform/facade/puzzle_game.h"
#include "progression/levels/level_database_collection.h"
#include "progression/levels/level_metadata.h"
#include "views/localization/l.h"

namespace tobrin::events {

using progression::LevelProxy;
using progression::MapIdentifier;
using views::L;

void OneLifeChallengeInstanceCustomData::Describe(TypeBuilder<OneLifeChallengeInstanceCustomData>& type) {
  type.FullName("QuorvelModules.PuzzleGame.OneLifeChallenge.Data.OneLifeChallengeInstanceCustomData")
      .Base<map::MapFeatureInstanceCustomData>()
      .Mark(core::JsonType{"QuorvelModules.PuzzleGame.OneLifeChallenge.Data.OneLifeChallengeInstanceCustomData"})
      .Json("rv", &OneLifeChallengeInstanceCustomData::Revision)
      .Json("pr", &OneLifeChallengeInstanceCustomData::FarthestCompletedLevel);
}

void OneLifeChallengeManager::Describe(TypeBuilder<OneLifeChallengeManager>& type) {
  type.FullName("QuorvelModules.PuzzleGame.OneLifeChallenge.OneLifeChallengeManager")
      .Base<liveops::IFeatureTypeHandler>()
      .Mark(liveops::DisplayNameAttribute{"One Life Challenge 💔"});
}

OneLifeChallengeManager::OneLifeChallengeManager(liveops::IFeatureManager& featureManager,
                                                 std::shared_ptr<IOneLifeChallengeProvider> provider)
    : MapFeatureHandlerOf(featureManager), provider(std::move(provider)) {
  // Needs `this->`, because the parameter of the same name has been moved from and is null by now.
  if (!this->provider) throw ArgumentError("provider");
}

std::shared_ptr<OneLifeChallengeManager> OneLifeChallengeManager::Create(
    liveops::IFeatureManager& featureManager, map::IMapPopupManager& popups,
    std::shared_ptr<IOneLifeChallengeProvider> provider) {
  // One handler is shared by the three popups, so they all judge the same run.
  auto handler = std::make_shared<OneLifeChallengeManager>(featureManager, std::move(provider));
  // The map's popups keep them for the process.
  map::MakeMapFeaturePopup<OneLifeChallengeStartPopup>(popups, featureManager, handler);
  map::MakeMapFeaturePopup<OneLifeChallengeSessionStartPopup>(popups, featureManager, handler);
  map::MakeMapFeaturePopup<OneLifeChallengeEndPopup>(popups, featureManager, handler);
  return handler;
}

void OneLifeChallengeManager::FeatureRemovedFromDashboard(const liveops::InstancePtr& instance) {
  if (instance && instance->FeatureInstanceActivationData) {
    instance->FeatureInstanceActivationData->ActivationServerTimeStamp = -1;
  }
}

std::optional<Hashtable> OneLifeChallengeManager::UpgradeMetaData(const Hashtable&, int fromVersion, int toVersion) {
  // Each call throws, so a new meta data version has to bring its conversion here.
  throw InvalidOperationError("The one-life challenge cannot upgrade its meta data from version " +
                              std::to_string(fromVersion) + " to " + std::to_string(toVersion));
}

std::shared_ptr<OneLifeChallengeInstanceCustomData> OneLifeChallengeManager::NewFeatureInstanceCustomData(
    const liveops::FeatureData&) {
  return std::make_shared<OneLifeChallengeInstanceCustomData>();
}

std::shared_ptr<liveops::FeatureTypeCustomData> OneLifeChallengeManager::NewFeatureTypeCustomData() {
  return std::make_shared<liveops::FeatureTypeCustomData>();
}

// The copy that has seen more changes wins, so that a reset beats more progress seen on fewer changes; with equal
// revisions the farther progress does.
void OneLifeChallengeManager::MergeFeatureInstanceStatesImplementor(OneLifeChallengeInstanceCustomData& toMerge,
                                                                    const OneLifeChallengeInstanceCustomData* current,
                                                                    const OneLifeChallengeInstanceCustomData* cloud) {
  // A missing copy is replaced by default data, which spares the merge any null cases.
  const OneLifeChallengeInstanceCustomData none;
  const auto& mine = current ? *current : none;
  const auto& theirs = cloud ? *cloud : none;
  // For example, a local reset at revision 7 with level -1 beats a cloud copy at revision 5 with
  // level 4, and the result is -1. If both were at revision 5 with levels 2 and 4, the result
  // would be 4.
  if (mine.Revision == theirs.Revision) {
    toMerge.FarthestCompletedLevel = std::max(mine.FarthestCompletedLevel, theirs.FarthestCompletedLevel);
  } else {
    toMerge.FarthestCompletedLevel =
        mine.Revision > theirs.Revision ? mine.FarthestCompletedLevel : theirs.FarthestCompletedLevel;
  }
  // The higher revision is kept and not raised, so merging the same two copies again changes
  // nothing.
  toMerge.Revision = std::max(mine.Revision, theirs.Revision);
  // Claimed on either side stays claimed whatever the revisions say, so an older copy can't open
  // the reward again.
  toMerge.RewardClaimed = mine.RewardClaimed || theirs.RewardClaimed;
}

std::shared_ptr<const liveops::FeatureNotificationSettings> OneLifeChallengeManager::GetFeatureNotificationSettings()
    const {
  return liveops::NotificationSettingsIn(Config());
}

std::string OneLifeChallengeManager::GetNotificationText(std::chrono::seconds timeSpan,
                                                         const liveops::ActivatedFeatureInstanceData& instance) {
  return provider->GetNotificationText(timeSpan, instance);
}

std::string OneLifeChallengeManager::GetTimeLeftAsText() {
  if (const int seconds = SecondsLeft(); seconds > 0) {
    return L::FormatSecondsAsColumnSeparated(seconds, L::Get("Ended"), views::TimeFormatOptions::None);
  }
  // Reached at 0 seconds and also at -1, which SecondsLeft gives when no instance is activated.
  return LevelsLeft() == 1 ? L::Get("Last chance!") : L::Get("Ended");
}

std::shared_ptr<OneLifeChallengeLevelDatabase> OneLifeChallengeManager::LevelDatabase() {
  auto* databases = ManagerRepository::Find<progression::ILevelDatabaseCollection>();
  return databases ? databases->GetLevelDatabase<OneLifeChallengeLevelDatabase>(MapIdentifier::OneLifeChallenge)
                   : nullptr;
}

bool OneLifeChallengeManager::FeatureEnabled() const {
  const auto config = Config();
  return config && config->FeatureEnabled;
}

int OneLifeChallengeManager::SecondsLeft() {
  return featureManager.GetActivatedFeature(*this) ? featureManager.GetStabilizedTimeLeftToFeatureDurationEnd(*this)
                                                   : -1;
}

bool OneLifeChallengeManager::IsActive() {
  const auto data = InstanceCustomData();
  // The clock plays no part here: a run whose time is up stays active until its reward is claimed
  // or its instance is gone.
  return data && !data->RewardClaimed;
}

int OneLifeChallengeManager::FarthestCompletedLevel() {
  const auto data = InstanceCustomData();
  // -1 means either that no instance is there or that no level of the run is completed yet.
  return data ? data->FarthestCompletedLevel : -1;
}

void OneLifeChallengeManager::SetFarthestCompletedLevel(int value) {
  const auto data = InstanceCustomData();
  // Without an instance the change is dropped, as there is nothing to hold it.
  if (!data) return;
  data->FarthestCompletedLevel = value;
  // Raised on each change, a reset included. Without this, a merge would see equal revisions and
  // bring back the farther progress that the reset threw away.
  ++data->Revision;
}

LevelProxy OneLifeChallengeManager::GetLevel(int index) {
  const auto database = LevelDatabase();
  return database ? database->GetLevel(index) : LevelProxy::Invalid();
}

int OneLifeChallengeManager::LevelCount() {
  const auto database = LevelDatabase();
  if (!database) return 0;
  // The number of levels is read from the meta data of the database's entry 0. Meta data of
  // another kind is an error below, whereas a missing database just counts as 0 levels.
  const auto gate = std::dynamic_pointer_cast<progression::GateMetaData>(LevelProxy(*database, {0}).LevelMetaData());
  if (!gate) throw InvalidCastError("The one-life challenge's first group does not say how many levels it holds.");
  return gate->levelCount;
}

void OneLifeChallengeManager::LevelCompleted(const LevelProxy& levelProxy) {
  SetFarthestCompletedLevel(levelProxy.Index());
  // Saved after the setter, so that the level and its raised revision are written together.
  Save();
}

void OneLifeChallengeManager::ResetProgress() {
  SetFarthestCompletedLevel(-1);
  Save();
}

void OneLifeChallengeManager::DeactivateFeature() {
  // The test makes a call without an activated instance do nothing, for instance when it has
  // already ended before a claim exits.
  if (featureManager.GetActivatedFeature(*this)) featureManager.DeactivateFeature(*this);
}

void OneLifeChallengeManager::Save() { PuzzleGame::UserSettings().SaveLocal(); }

std::shared_ptr<progression::ILevelAccomplishment> OneLifeChallengeManager::NewLevelAccomplishment() {
  return std::make_shared<LevelAccomplishment>();
}

Routine OneLifeChallengeManager::ClaimReward() {
  // However the claim ends, the instance ends with it.
  co_yield Fiber::OnExit{
      [self = std::static_pointer_cast<OneLifeChallengeManager>(shared_from_this())] { self->DeactivateFeature(); }};
  co_yield provider->ClaimReward();
}

// ---------------------------------------------------------------------------------------------------------------------
// Popups

namespace {

OneLifeChallengeManager* ChallengeOf(const std::shared_ptr<map::MapFeatureHandler>& handler) {
  // Null for an empty handler or one of another type, which Enabled below accepts.
  return dynamic_cast<OneLifeChallengeManager*>(handler.get());
}

bool Enabled(OneLifeChallengeManager* challenge) {
  const auto config = challenge ? challenge->Config() : nullptr;
  // A true result also means that `challenge` and its config are not null. The popups count on
  // this when they use the pointer after `&&`, so Enabled has to come first there.
  return config && config->FeatureEnabled;
}

}  // namespace

void OneLifeChallengeStartPopup::Describe(TypeBuilder<OneLifeChallengeStartPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.OneLifeChallenge.Popups.OneLifeChallengeStartPopup");
}

bool OneLifeChallengeStartPopup::ShouldShowPopup() {
  auto* challenge = ChallengeOf(featureHandler);
  return Enabled(challenge) &&
         PuzzleGame::PlayerState().FarthestUnlockedLevelHumanNumber() >= challenge->Config()->LevelRequired;
}

void OneLifeChallengeSessionStartPopup::Describe(TypeBuilder<OneLifeChallengeSessionStartPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.OneLifeChallenge.Popups.OneLifeChallengeSessionStartPopup");
}

// A claim that a kill cut short leaves a claimed instance that nobody deactivated: no invitation into it.
bool OneLifeChallengeSessionStartPopup::ShouldShowPopup() {
  auto* challenge = ChallengeOf(featureHandler);
  return Enabled(challenge) && challenge->IsActive();
}

void OneLifeChallengeEndPopup::Describe(TypeBuilder<OneLifeChallengeEndPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.OneLifeChallenge.Popups.OneLifeChallengeEndPopup");
}

bool OneLifeChallengeEndPopup::ShouldShowPopup() {
  auto* challenge = ChallengeOf(featureHandler);
  // IsActive doesn't look at the time left, so this still holds once the challenge has run out. A
  // claimed reward rules the popup out.
  return Enabled(challenge) && challenge->IsActive();
}

}  // namespace tobrin::events
