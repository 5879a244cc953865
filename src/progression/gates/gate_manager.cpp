/*
 * Counts the keys gathered for the gate at the player's farthest unlocked level and opens that
 * gate at three keys by writing points and stars to its level record. The keys live in a persisted
 * record that State() fetches through the helper, and the methods that change it save afterwards.
 * UpdateGate ties the record to a gate through GateIdentifier and clears it when the gate changes;
 * AddKey runs it before counting. StoreGateScore is the common end of each way to open a gate and
 * raises GateUnlocked.
 */
#include "progression/gates/gate_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "base/math.h"
#include "base/type_builder.h"

namespace tobrin::progression {

void GateAsset::Describe(TypeBuilder<GateAsset>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelDatabases.GateAsset").Base<LevelGroupAsset>();
}

void GateConfig::Describe(TypeBuilder<GateConfig>& type) {
  type.Mark(ConfigProvider{"GateConfig"}).Json("QuestRegenerationTime", &GateConfig::QuestRegenerationTime);
}

void GateManager::Describe(TypeBuilder<GateManager>& type) {
  type.FullName("QuorvelModules.PuzzleGame.Gates.GateManager").Base<IGateManager>();
}

void GateManager::PersistableState::Describe(TypeBuilder<PersistableState>& type) {
  // These keys name the fields in stored saves. A member can be renamed freely, but a changed key
  // no longer finds the value saved under the old one.
  type.FullName("QuorvelModules.PuzzleGame.Gates.GateManager.PersistableState")
      .Base<playerdata::IPersistableState>()
      .Mark(playerdata::SettingsProvider{"gm", false})
      .Json("inv", &PersistableState::FacebookIDs)
      .Json("ke", &PersistableState::NumberOfKeys)
      .Json("np", &PersistableState::NextPlay)
      .Json("gi", &PersistableState::GateIdentifier);
}

void GateManager::PersistableState::Reset() {
  FacebookIDs.clear();
  NumberOfKeys = 0;
  NextPlay = DateTime::UtcNow();
  GateIdentifier = -1;
}

// Takes the other record whole, so that the key count and the list of friends stay in step. Gate 5
// with 0 keys beats gate 4 with 2; on the same gate 2 keys beat 1, and a tie keeps this record.
void GateManager::PersistableState::MergeFromOther(const PersistableState& other, const PersistableState*) {
  const bool later = other.GateIdentifier > GateIdentifier;
  const bool moreKeys = other.GateIdentifier == GateIdentifier && other.NumberOfKeys > NumberOfKeys;
  if (!later && !moreKeys) return;
  FacebookIDs = other.FacebookIDs;
  NumberOfKeys = other.NumberOfKeys;
  NextPlay = other.NextPlay;
  GateIdentifier = other.GateIdentifier;
}

LevelProxy GateManager::GetCurrentGate() const {
  const auto database = helper->GetMainLevelDatabase();
  if (!database) return LevelProxy::Invalid();
  const LevelProxy proxy(*database, {playerState.FarthestUnlockedLevelIndex()});
  return IsGate(proxy) ? proxy : LevelProxy::Invalid();
}

int GateManager::GetCurrentGateIndex() const {
  const LevelProxy gate = GetCurrentGate();
  const auto database = helper->GetMainLevelDatabase();
  if (!gate.IsValid() || !database) return -1;
  return database->GetGateIndex(gate.Index());
}

int GateManager::CurrentGateKeys() const { return State()->NumberOfKeys; }

int GateManager::CurrentFriendsGateKeys() const { return static_cast<int>(State()->FacebookIDs.size()); }

LevelProxy GateManager::CurrentGateLevel() const {
  const LevelProxy gate = GetCurrentGate();
  if (!gate.IsValid()) throw InvalidOperationError("Trying to get current gate level when player isn't on a gate.");
  // The key count doubles as the child index: with 0 keys the first quest is next, with 2 keys the
  // third.
  return gate.CreateChildProxy(CurrentGateKeys());
}

bool GateManager::IsUserAlreadyAGateKeyGiver(const std::string& user) const {
  const auto state = State();
  return std::ranges::find(state->FacebookIDs, user) != state->FacebookIDs.end();
}

bool GateManager::AddKey(const std::string& fromUserID) {
  if (!PlayerOnGate()) return false;
  // A key for a gate reached since the record last followed would otherwise count for the previous gate.
  UpdateGate();
  const auto state = State();
  // UpdateGate has emptied the list if the gate is new, so a friend who gave a key for the
  // previous gate can give one here. A repeated id is refused before anything changes.
  if (!fromUserID.empty()) {
    if (std::ranges::find(state->FacebookIDs, fromUserID) != state->FacebookIDs.end()) return false;
    state->FacebookIDs.push_back(fromUserID);
  }
  ++state->NumberOfKeys;
  hasPendingKey = true;
  if (state->NumberOfKeys > 2) StoreGateScore();
  helper->SaveUsersettings();
  return true;
}

void GateManager::UpdateGate() {
  const auto database = helper->GetMainLevelDatabase();
  // GetCurrentGateIndex also gives -1 when there is no database, and -1 clears the keys below, so
  // that case has to leave first.
  if (!database || playerState.FarthestUnlockedLevelIndex() >= database->NumberOfAvailableLevels()) return;
  const int currentGateId = GetCurrentGateIndex();
  const auto state = State();
  if (currentGateId == -1) {
    state->Reset();
    helper->SaveUsersettings();
    return;
  }
  // With a record for gate 4 and the player on gate 5, the keys start again from 0. The new
  // identifier is saved before the event, so GateReached is not raised again for this gate on the
  // next call.
  if (state->GateIdentifier == -1 || state->GateIdentifier != currentGateId) {
    state->Reset();
    state->GateIdentifier = currentGateId;
    helper->SaveUsersettings();
    GateReached.Raise(GetCurrentGate());
  }
  // A record can hold three keys without AddKey, for instance after a merge, so a full gate is
  // opened here too.
  if (State()->NumberOfKeys > 2) StoreGateScore();
}

void GateManager::StoreGateScore() {
  const LevelProxy gate = GetCurrentGate();
  if (!gate.IsValid()) return;
  if (const auto record = gate.GetLevelData(true)) {
    record->SetPoints(GATE_COMPLETE_POINTS);
    record->SetStars(GATE_COMPLETE_STARS);
  }
  helper->SaveUsersettings();
  GateUnlocked.Raise(GetCurrentGate());
}

void GateManager::UnlockGate() {
  // Set, not added, so the count ends at three whatever was gathered before. The friends list
  // stays as it was.
  State()->NumberOfKeys = 3;
  StoreGateScore();
  helper->SaveUsersettings();
}

void GateManager::ResetGateState() {
  // This also sets the identifier to -1, so the next UpdateGate on a gate treats it as newly
  // reached and raises GateReached.
  State()->Reset();
  helper->SaveUsersettings();
}

void GateManager::ResetTimer() {
  const auto config = helper->GetConfig();
  State()->NextPlay = DateTime::UtcNow().AddSeconds(config ? config->QuestRegenerationTime : 0);
  helper->SaveUsersettings();
}

void GateManager::Developer_SetTimerNow() {
  State()->NextPlay = DateTime::UtcNow();
  helper->SaveUsersettings();
}

int GateManager::SecondsUntilNextPlay() const {
  // Rounded to whole seconds and negative once the moment has passed. NextPlayReady needs a value
  // below 0, so it turns true slightly after NextPlay.
  return RoundToInt((State()->NextPlay - DateTime::UtcNow()).TotalSeconds());
}

std::string GateManager::GetFormattedTimeUntilNextPlay() const {
  const TimeSpan span = TimeSpan::FromSeconds(SecondsUntilNextPlay());
  return fmt::format("{:02}:{:02}:{:02}", span.Hours(), span.Minutes(), span.Seconds());
}

void GateDataProvider::Describe(TypeBuilder<GateDataProvider>& type) {
  type.FullName("Quorvel.Gates.ProviderImplementation").Base<GateManager::IGateDataProvider>();
}

std::shared_ptr<LevelDatabase> GateDataProvider::GetMainLevelDatabase() const {
  return levelDatabaseCollection->GetLevelDatabase(MapIdentifier::Main);
}

std::shared_ptr<GateManager::PersistableState> GateDataProvider::GetPersistableState() const {
  return userSettings.GetSettings<GateManager::PersistableState>();
}

std::shared_ptr<const GateConfig> GateDataProvider::GetConfig() const { return configuration.GetConfig<GateConfig>(); }

GateProviderSystem GateProviderSystemBuilder::Build(playerdata::IUserSettings& userSettings,
                                                    IConfigurationManager& configuration,
                                                    std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection) {
  return {.providerImplementation =
              std::make_shared<GateDataProvider>(userSettings, configuration, std::move(levelDatabaseCollection))};
}

GateSystem GateSystemBuilder::Build(IPlayerState& playerState,
                                    std::shared_ptr<GateManager::IGateDataProvider> provider) {
  return {.GateManager = std::make_shared<GateManager>(playerState, std::move(provider))};
}

}  // namespace tobrin::progression
