/*
 * Keeps the player's points and stars on the main map and works out from them how far the player
 * has come. The records sit in PersistableState under text keys; the farthest completed index is
 * stored beside them, refreshed by Save(), and capped by the available levels when it is read. The
 * state calls back into the single manager instance for the database and the gap threshold, and
 * uses its stored number while there is no instance. Gates, hard stars, analytics values and the
 * number helpers build on this, and the system builder wires it together at boot.
 */
#include "progression/main/main_progression.h"

#include <algorithm>
#include <charconv>

#include "base/error.h"
#include "base/type_builder.h"
#include "playerdata/settings/common_settings.h"

namespace tobrin::progression {
namespace {

// Made on first use and empty until CreateInstance() fills it.
std::shared_ptr<MainProgressionManager>& InstanceSlot() {
  static std::shared_ptr<MainProgressionManager> instance;
  return instance;
}

// The whole key must be a number: "12" gives 12, while "12a", an empty key or a number too large
// for an int gives nothing. A minus sign is accepted, so callers check the range themselves.
std::optional<int> ParseKey(std::string_view key) {
  int value = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
  if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
  return value;
}

}  // namespace

// Holds the live number between the two authored bounds: with 30 and 100, a live 20 gives 30, 60
// stays 60, and 150 gives 100. The lower bound is tested first, so it wins if the two ever
// contradict each other.
int SafeMaxAvailableHumanNumber::Get(int weekOneAvailableLevels, int maxSupportedLevels,
                                     int liveFeatureAvailableLevels) const {
  if (liveFeatureAvailableLevels < weekOneAvailableLevels) return weekOneAvailableLevels;
  if (liveFeatureAvailableLevels > maxSupportedLevels) return maxSupportedLevels;
  return liveFeatureAvailableLevels;
}

void MainProgressionManager::Describe(TypeBuilder<MainProgressionManager>& type) {
  type.FullName("QuorvelModules.PuzzleGame.MainLevels.MainProgressionManager").Base<IMainProgression>();
}

void MainProgressionManager::PersistedLevelContextData::Describe(TypeBuilder<PersistedLevelContextData>& type) {
  type.FullName("QuorvelModules.PuzzleGame.MainLevels.MainProgressionManager.PersistedLevelContextData")
      .Json("stars", &PersistedLevelContextData::stars)
      .Json("points", &PersistedLevelContextData::points);
}

// The JSON names are separate from the member names; "map", for one, holds
// _farthestCompletedLevelId. A member can be renamed freely, but a changed JSON name no longer
// matches progress that was written under the old one.
void MainProgressionManager::PersistableState::Describe(TypeBuilder<PersistableState>& type) {
  type.FullName("QuorvelModules.PuzzleGame.MainLevels.MainProgressionManager.PersistableState")
      .Base<playerdata::IPersistableState>()
      .Mark(playerdata::SettingsProvider{"le", false})
      .Json("levels", &PersistableState::Levels)
      .Json("hardStars", &PersistableState::HardStars)
      .Json("map", &PersistableState::_farthestCompletedLevelId);
}

// Keeps the best of both sides, field by field: 120 points with 2 stars merged with 90 points and
// 3 stars gives 120 points and 3 stars. Nothing is lowered or removed, so a level missing from the
// other state keeps its record.
void MainProgressionManager::PersistableState::MergeFromOther(const PersistableState& newest,
                                                              const PersistableState* /*last*/) {
  for (const auto& [key, record] : newest.Levels) {
    if (!record) continue;
    auto& own = Levels.GetOrAdd(key);
    if (!own) {
      // A copy, so that later changes to one state's record do not show up in the other.
      own = std::make_shared<PersistedLevelContextData>(*record);
      continue;
    }
    own->points = std::max(own->points, record->points);
    own->stars = std::max(own->stars, record->stars);
  }
  if (newest.HardStars) {
    // HardStars is made only when the other side has it, because its mere presence tells
    // AssignHardStarsRetroactively() that the work is done.
    if (!HardStars) HardStars.emplace();
    for (const auto& [key, stars] : *newest.HardStars) {
      const int* own = HardStars->Find(key);
      if (!own || *own < stars) HardStars->Set(key, stars);
    }
  }
  // The progression reads the levels through its current state, which is this one while the store merges.
  _farthestCompletedLevelId = CalculateFarthestCompletedLevelId();
}

// Scans from the first level and forgives short gaps. With a threshold of 3 and points on levels
// 0, 1 and 4, the gap at 2 and 3 is bridged, the one at 5, 6 and 7 ends the scan, and the answer
// is 4. A record with 0 points counts as a gap.
int MainProgressionManager::PersistableState::CalculateFarthestCompletedLevelId() const {
  // Without a manager there is no level list to scan, so the stored number stands.
  if (!HasInstance()) return _farthestCompletedLevelId;
  const auto& manager = Instance();
  const auto database = manager.GetDatabase();
  if (!database) return -1;
  int farthest = -1;
  int gap = 0;
  for (int index = 0; index < database->NumberOfAvailableLevels(); ++index) {
    const auto record = Levels.Find(std::to_string(index));
    if (record && *record && (*record)->points > 0) {
      farthest = index;
      gap = 0;
    } else if (++gap >= manager.ProgressionGapThreshold()) {
      break;
    }
  }
  return farthest;
}

// The cap applies to the answer and leaves the stored number alone, so progress beyond the cap
// shows again once more levels become available.
int MainProgressionManager::PersistableState::FarthestCompletedLevelId() const {
  return HasInstance() ? std::min(_farthestCompletedLevelId, Instance().MaxAvailableLevel())
                       : _farthestCompletedLevelId;
}

void MainProgressionManager::PersistableState::EnsureValid() const {
  if (!HasInstance()) return;
  auto& manager = Instance();
  // With nothing completed this is the neighbour of Invalid(), which belongs to no map and fails
  // the test below.
  const LevelProxy next = manager.GetFarthestCompletedLevelProxy().NextLevel();
  // Points on the level after the farthest one mean that the stored number lags behind the
  // records. The availability test keeps a lowered cap from looking like that: with 50 stored and
  // a cap of 40, level 41 has points but is not available.
  if (manager.IsLevelAvailable(next) && next.IsCompleted()) manager.dataProvider->SaveUserSettings();
}

void MainProgressionManager::PublicState::Describe(TypeBuilder<PublicState>& type) {
  type.FullName("QuorvelModules.PuzzleGame.MainLevels.MainProgressionManager.PublicState")
      .Base<playerdata::IPersistableState>()
      .Mark(playerdata::SettingsProvider{"lePublic", true})
      .Json("at", &PublicState::LatestUnlockedIndex);
}

void MainProgressionManager::PublicState::MergeFromOther(const PublicState& newest, const PublicState* /*last*/) {
  // Takes the higher index, so a merge cannot move the player back.
  LatestUnlockedIndex = std::max(LatestUnlockedIndex, newest.LatestUnlockedIndex);
}

std::shared_ptr<MainProgressionManager::PersistableState>
MainProgressionManager::UserSettingsDataProvider::GetPersistableState() const {
  return userSettings.GetSettings<PersistableState>();
}

// The same index goes to two settings, each of which may be absent, and one local save covers
// both.
void MainProgressionManager::UserSettingsDataProvider::SetPublicFarthestLevelId(int farthestLevelId) {
  if (const auto common = userSettings.GetSettings<playerdata::PublicUserSettings>()) {
    common->LatestUnlockedLevel = farthestLevelId;
  }
  if (const auto state = userSettings.GetSettings<PublicState>()) state->LatestUnlockedIndex = farthestLevelId;
  userSettings.SaveLocalSettings();
}

std::shared_ptr<MainProgressionManager> MainProgressionManager::CreateInstance(
    std::shared_ptr<IGateManager> gateManager, std::shared_ptr<IDataProvider> dataProvider,
    std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection,
    std::shared_ptr<ILevelAmountProvider> levelAmountProvider, int progressionGapThreshold) {
  // Each boot makes its own, also a second one in the same process.
  InstanceSlot() = nullptr;
  InstanceSlot() = std::make_shared<MainProgressionManager>(std::move(gateManager), std::move(dataProvider),
                                                            std::move(levelDatabaseCollection),
                                                            std::move(levelAmountProvider), progressionGapThreshold);
  // Runs on every boot, but does its work just for a state that has no HardStars yet.
  InstanceSlot()->AssignHardStarsRetroactively();
  return InstanceSlot();
}

// Throws before CreateInstance() and after ResetInstance(); code that may run at such times asks
// HasInstance() first.
MainProgressionManager& MainProgressionManager::Instance() {
  if (!InstanceSlot()) throw InvalidOperationError("The main progression has not been made");
  return *InstanceSlot();
}

bool MainProgressionManager::HasInstance() { return InstanceSlot() != nullptr; }

// Gives up the slot's share alone; whoever else holds the manager keeps it alive.
void MainProgressionManager::ResetInstance() { InstanceSlot() = nullptr; }

MainProgressionManager::MainProgressionManager(std::shared_ptr<IGateManager> gateManager,
                                               std::shared_ptr<IDataProvider> dataProvider,
                                               std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection,
                                               std::shared_ptr<ILevelAmountProvider> levelAmountProvider,
                                               int progressionGapThreshold)
    : progressionGapThreshold(progressionGapThreshold),
      gateManager(std::move(gateManager)),
      dataProvider(std::move(dataProvider)),
      levelDatabaseCollection(std::move(levelDatabaseCollection)),
      levelAmountProvider(std::move(levelAmountProvider)) {}

std::shared_ptr<MainLevelDatabase> MainProgressionManager::GetDatabase() const {
  return levelDatabaseCollection->GetLevelDatabase<MainLevelDatabase>(MapIdentifier::Main);
}

int MainProgressionManager::MaxAvailableLevelHumanNumber() const {
  const auto database = GetDatabase();
  if (!database) return 0;
  return safeMaxAvailableHumanNumber.Get(database->WeekOneMaxAvailableHumanLevel(), database->MaxSupportedHumanLevel(),
                                         levelAmountProvider->GetMaxAvailableHumanNumber());
}

// Turns the highest available human number into an index on the main list, where gates take up
// positions too. Gives -1 without a database, which makes every level unavailable.
int MainProgressionManager::MaxAvailableLevel() const {
  const auto database = GetDatabase();
  if (!database) return -1;
  const int human = MaxAvailableLevelHumanNumber();
  // Human numbers start at 1 and indices at 0, so human number 20 is looked up as 19, and 0 as -1.
  const int dot = database->NonGateIndexToDotIndex(std::max(human - 1, LevelProxy::INVALID_INDEX));
  // The list itself is the last limit: the index cannot pass its final entry, whatever the live
  // number says.
  return std::min(database->NumberOfAvailableLevels() - 1, dot);
}

bool MainProgressionManager::IsLevelAvailable(const LevelProxy& levelProxy) const {
  return levelProxy.IsValid() && levelProxy.Index() <= MaxAvailableLevel();
}

LevelProxy MainProgressionManager::GetFarthestCompletedLevelProxy() const {
  const auto database = GetDatabase();
  if (!database) return LevelProxy::Invalid();
  // With nothing completed the index is -1, for which GetLevel() gives Invalid().
  return database->GetLevel(State()->FarthestCompletedLevelId());
}

LevelProxy MainProgressionManager::GetFarthestUnlockedLevelProxy() const {
  const LevelProxy completed = GetFarthestCompletedLevelProxy();
  // A new player is sent to the first level. Invalid() has a null map, so no level of the main map
  // can equal it.
  if (completed == LevelProxy::Invalid()) return LevelProxy(MapIdentifier::Main, {0});
  LevelProxy next = completed.NextLevel();
  // At the end of the available levels the player stays on the last completed one.
  return IsLevelAvailable(next) ? next : completed;
}

// The index of GetFarthestUnlockedLevelProxy(), worked out on the main list itself: the out-of-lives popup and the ad
// rules ask for it every frame.
int MainProgressionManager::GetFarthestUnlockedLevelIndex() const {
  const auto database = GetDatabase();
  if (!database) return 0;
  const int completed = State()->FarthestCompletedLevelId();
  if (completed < 0) return 0;
  const int next = completed + 1;
  // With 10 entries and level 9 completed, next is 10, which fails the range check, so the answer
  // stays 9. A change to this rule belongs in GetFarthestUnlockedLevelProxy() as well, since both
  // must agree.
  return database->ValidateLevelIndex(next) && next <= MaxAvailableLevel() ? next : completed;
}

int MainProgressionManager::GetFarthestCompletedLevelHumanNumber() const {
  const int index = GetFarthestCompletedLevelIndex();
  const auto database = GetDatabase();
  // Human numbers start at 1, so 0 stands for no level completed.
  if (index < 0 || !database || !database->ValidateLevelIndex(index)) return 0;
  return database->levelStubs[index].humanNumber;
}

int MainProgressionManager::GetFarthestUnlockedLevelHumanNumber() const {
  const auto database = GetDatabase();
  const int index = GetFarthestUnlockedLevelIndex();
  if (!database || !database->ValidateLevelIndex(index)) return 0;
  return database->levelStubs[index].humanNumber;
}

std::string MainProgressionManager::GetPersistedKey(const LevelProxy& levelProxy) const {
  return dataProvider->GetPersistedKeyForLevelProxy(levelProxy);
}

// Hands out the record that the state itself holds, so SetPoints() and SetStars() on it change the
// player's progress directly. Nothing is written to storage until Save().
std::shared_ptr<ILevelAccomplishment> MainProgressionManager::GetLevelData(bool createIfNotExisting,
                                                                           const LevelProxy& levelProxy) {
  const auto state = State();
  const std::string key = GetPersistedKey(levelProxy);
  // A key whose record is null counts as absent, and is filled with a new record when creation is
  // allowed.
  if (const auto* found = state->Levels.Find(key); found && *found) return *found;
  if (!createIfNotExisting) return nullptr;
  auto record = std::make_shared<PersistedLevelContextData>();
  state->Levels.Set(key, record);
  return record;
}

// Both entries go, the ordinary record and the hard stars. The farthest completed index is left as
// it was until the next Save().
void MainProgressionManager::RemoveLevelData(const LevelProxy& levelProxy) {
  const auto state = State();
  const std::string key = GetPersistedKey(levelProxy);
  state->Levels.Remove(key);
  if (state->HardStars) state->HardStars->Remove(key);
}

void MainProgressionManager::Save() {
  const auto state = State();
  // Comes first because the unlocked index published below is derived from the refreshed number;
  // the other way round, friends would see the position from before this save.
  state->RefreshFarthestCompletedLevelId();
  // Friends see the player at the level that they play next.
  dataProvider->SetPublicFarthestLevelId(GetFarthestUnlockedLevelIndex());
  dataProvider->SaveUserSettings();
}

int MainProgressionManager::GetNumberOfStarsInLevel(int levelIndex) const {
  const auto database = GetDatabase();
  return database ? database->GetLevel(levelIndex).Stars() : 0;
}

// Both ends are included, and a range whose start lies past its end gives 0. Negative indices add
// nothing, since they lead to an invalid proxy.
int MainProgressionManager::GetNumberOfStarsInLevels(int minLevelNr, int maxLevelNr) const {
  int stars = 0;
  for (int index = minLevelNr; index <= maxLevelNr; ++index) stars += GetNumberOfStarsInLevel(index);
  return stars;
}

int MainProgressionManager::GetTotalEarnedStars() const {
  const auto database = GetDatabase();
  if (!database) return 0;
  int stars = 0;
  for (int index = 0; index < database->NumberOfAvailableLevels(); ++index) {
    const LevelProxy level = database->GetLevel(index);
    // A level counts only when it is the first or the one before it has points. With points on
    // levels 0 and 2 but not on 1, the stars of level 2 are left out.
    if (level.IsUnlocked()) stars += level.Stars();
  }
  return stars;
}

int MainProgressionManager::GetHardStars(const LevelProxy& levelProxy) const {
  const auto state = State();
  if (!state->HardStars) return 0;
  const int* stars = state->HardStars->Find(GetPersistedKey(levelProxy));
  return stars ? *stars : 0;
}

// Raises the hard stars but does not lower them, and tells whether anything changed. Saving is
// left to the caller, so that several changes can share one save.
bool MainProgressionManager::InternalSetHardStars(const LevelProxy& levelProxy, int stars) {
  const auto state = State();
  if (!state->HardStars) state->HardStars.emplace();
  const std::string key = GetPersistedKey(levelProxy);
  if (const int* own = state->HardStars->Find(key); own && *own >= stars) return false;
  state->HardStars->Set(key, stars);
  return true;
}

void MainProgressionManager::SetHardStars(const LevelProxy& levelProxy, int stars) {
  if (InternalSetHardStars(levelProxy, stars)) Save();
}

// Stores the ordinary result first, keeping the better of old and new, then the hard stars, and
// brings the gate up to date last, when the new result is in place.
void MainProgressionManager::SaveLevelAccomplishments(const LevelProxy& levelToPlay, int score,
                                                      std::optional<int> shownStars) {
  levelToPlay.SaveSessionAccomplishment(score, false);
  // The order of the conditions matters: the hard stars are written by the second one, which is
  // reached only for a Hard level. Levels inside a group report Normal and so earn none.
  if (levelToPlay.GetLevelDifficulty() == LevelDifficulty::Hard &&
      InternalSetHardStars(levelToPlay, shownStars.value_or(levelToPlay.NumberOfStarsFromPoints(score)))) {
    // SaveSessionAccomplishment() has already saved the ordinary result, so a second save is made
    // just for changed hard stars.
    Save();
  }
  gateManager->UpdateGate();
}

// Counts the step being worked on, not the keys held: 0 keys give 1, 1 gives 2, and 2 or more give
// 3.
int MainProgressionManager::ClampedGateProgress() const { return std::clamp(gateManager->CurrentGateKeys() + 1, 1, 3); }

double MainProgressionManager::GetGateProgress(const LevelProxy& playableLevel) const {
  // A quest level such as {12, 0} has the gate {12} as its parent and gives 0.1, 0.2 or 0.3. A
  // level directly on the map has no parent and gives 0.
  return IsGate(playableLevel.CreateParentProxy()) ? ClampedGateProgress() * 0.1 : 0;
}

void MainProgressionManager::GetUserProgressValues(int& highestLevel, int& gateLevel) const {
  highestLevel = GetFarthestUnlockedLevelHumanNumber();
  gateLevel = gateManager->PlayerOnGate() ? ClampedGateProgress() : 0;
}

// Fills in hard stars for progress made before they were recorded, by copying the ordinary stars
// of levels authored as Hard. An existing HardStars, even an empty one, means this has been done.
void MainProgressionManager::AssignHardStarsRetroactively() {
  const auto state = State();
  if (!state || state->HardStars) return;
  state->HardStars.emplace();
  const auto database = GetDatabase();
  if (!database) return;
  const auto& authored = database->levelDifficultyList;
  for (const auto& [key, record] : state->Levels) {
    const auto index = ParseKey(key);
    // Passes over keys that are no number, index 0, indices beyond the authored list and null
    // records.
    if (!index || *index <= 0 || *index >= static_cast<int>(authored.size()) || !record) continue;
    if (authored[*index] == LevelDifficulty::Hard) state->HardStars->Set(key, record->stars);
  }
}

// With upToLevelId 4 and wantedStars 1, levels 0 to 3 get 3 stars, level 4 gets 1, and the records
// from 5 on are removed. An upToLevelId of -1 clears every level.
void MainProgressionManager::Developer_CompleteLevels(int upToLevelId, int wantedStars, bool notifyProvider) {
  const auto database = GetDatabase();
  for (int index = 0; database && index < database->NumberOfAvailableLevels(); ++index) {
    const LevelProxy level = database->GetLevel(index);
    if (index > upToLevelId) {
      if (const auto state = State(); state->HardStars) state->HardStars->Set(GetPersistedKey(level), 0);
      RemoveLevelData(level);
      continue;
    }
    const int stars = index == upToLevelId ? wantedStars : 3;
    const auto record = GetLevelData(true, level);
    record->SetPoints(100);
    record->SetStars(stars);
    if (level.GetLevelDifficulty() == LevelDifficulty::Hard) InternalSetHardStars(level, stars);
  }
  // One save after the loop refreshes the farthest index from all the changed records together.
  Save();
  // The flag decides only whether the provider is told; the event below is raised either way.
  if (notifyProvider) dataProvider->HandleDeveloperCheated();
  DeveloperCheated.Raise();
}

void MainProgressionBasicEventDecorator::Decorate(BasicEvent& basicEvent) {
  try {
    // The manager is held weakly, so the decorator registered with analytics does not keep an old
    // progression alive.
    const auto progression = manager.lock();
    if (!progression) throw NullError("The main progression is gone");
    int highest = 0;
    int gate = 0;
    progression->GetUserProgressValues(highest, gate);
    // Level 25 at gate step 2 is reported as 25 and 25.2.
    basicEvent.SetProgressionParameters(highest, highest + gate * 0.1);
  } catch (const std::exception&) {
    // An event is still sent when the progress cannot be read, with -1 in both places to set it
    // apart from real values.
    basicEvent.SetProgressionParameters(-1, -1);
  }
}

bool MainLevelDatabaseUtility::IsLevelIdValid(int levelId) {
  const auto database = MainProgressionManager::Instance().GetDatabase();
  return database && levelId >= 0 && levelId < database->NumberOfAvailableLevels();
}

// Off a gate, level 25 gives "25.0". On a gate the level number drops by one and the decimal is
// the keys plus one, so 25 with 1 key gives "24.2".
std::string MainLevelDatabaseUtility::GetUserProgressAsDecimalString() {
  const auto& progression = MainProgressionManager::Instance();
  int human = progression.GetFarthestUnlockedLevelHumanNumber();
  int keys = 0;
  if (progression.Gates().PlayerOnGate()) {
    --human;
    keys = progression.Gates().CurrentGateKeys() + 1;
  }
  return std::to_string(human) + "." + std::to_string(keys);
}

// Here the level number is kept on a gate: 25 with 1 key gives 25.2, where the text form gives
// "24.2".
double MainLevelDatabaseUtility::GetUserProgressAsDouble() {
  const auto& progression = MainProgressionManager::Instance();
  double progress = progression.GetFarthestUnlockedLevelHumanNumber();
  if (progression.Gates().PlayerOnGate()) progress += (progression.Gates().CurrentGateKeys() + 1) * 0.1;
  return progress;
}

// Human number 1 becomes index 0 before the lookup; 0 or less becomes the invalid proxy.
int MainLevelDatabaseUtility::GetIndexFromHumanNumber(int humanNumber, const Type* metaDataType) {
  const auto database = MainProgressionManager::Instance().GetDatabase();
  return database ? database->NonGateIndexToDotIndex(database->GetLevel(humanNumber - 1), metaDataType) : -1;
}

int MainLevelDatabaseUtility::GetHumanNumberFromLevelProxy(const LevelProxy& levelProxy) {
  const auto database = MainProgressionManager::Instance().GetDatabase();
  return database ? database->DotIndexToNonGateIndex(levelProxy) + 1 : -1;
}

int MainLevelDatabaseUtility::GetCurrentGateHumanNumber() {
  const auto& progression = MainProgressionManager::Instance();
  const auto database = progression.GetDatabase();
  const LevelProxy gate = progression.Gates().GetCurrentGate();
  const int gateIndex = database && gate.IsValid() ? database->GetGateIndex(gate.Index()) : -1;
  // Gate indices start at 0, so the first gate is number 1. No database, no valid current gate and
  // a gate that is not found all give -1.
  return gateIndex < 0 ? -1 : gateIndex + 1;
}

int GetHardStars(const LevelProxy& levelProxy) { return MainProgressionManager::Instance().GetHardStars(levelProxy); }

void ProgressDatabase::Describe(TypeBuilder<ProgressDatabase>& type) {
  type.Field("boosterUnlocksAtLevel", &ProgressDatabase::boosterUnlocksAtLevel);
}

// The position in the list is the booster, and the value is its level: with {0, 5, 9}, level 9
// gives 2 and level 7 gives 0. Position 0 is skipped because 0 means no booster. If two boosters
// share a level, the lower position wins.
int ProgressDatabase::GetBoosterUnlockingAt(int levelNum) const {
  for (size_t booster = 1; booster < boosterUnlocksAtLevel.size(); ++booster) {
    if (boosterUnlocksAtLevel[booster] == levelNum) return static_cast<int>(booster);
  }
  return 0;
}

MainLevelsSystem MainLevelsSystemBuilder::Build(std::shared_ptr<IGateManager> gateManager,
                                                std::shared_ptr<MainProgressionManager::IDataProvider> dataProvider,
                                                IAnalytics& analytics,
                                                std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection,
                                                std::shared_ptr<ILevelAmountProvider> levelAmountProvider) {
  // The collection is passed as a copy, not moved, because the listener is registered on it below.
  auto manager = MainProgressionManager::CreateInstance(std::move(gateManager), std::move(dataProvider),
                                                        levelDatabaseCollection, std::move(levelAmountProvider));
  analytics.RegisterDecorator(std::make_shared<MainProgressionBasicEventDecorator>(manager));
  levelDatabaseCollection->RegisterLevelDatabaseListener(MapIdentifier::Main.ToString());
  return {.mainProgression = manager};
}

}  // namespace tobrin::progression
