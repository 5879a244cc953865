/*
 * Sets up the services that a level needs, once, in the constructor, and then plays levels on
 * them. Main-map levels are addressed by a dense index, which `levelEntries` turns into a database
 * entry; gate quests, feature levels and daily quests are listed as proxies, which the caller
 * hands back to the matching play method. The play methods all end in `PlayLevel` on the one
 * shared session and differ only in how the proxy is found and whether the options are changed.
 */
#include "levelbot/main_map_stage.h"

#include <filesystem>
#include <functional>

#include "app/types.h"
#include "level/session/level_session.h"
#include "platform/analytics/analytics.h"
#include "playerdata/settings/user_settings.h"
#include "progression/levels/level_database_collection.h"
#include "progression/levels/level_metadata.h"
#include "progression/main/main_level_database.h"
#include "puzzle/game_events.h"
#include "puzzle/level/level.h"

namespace tobrin::levelbot {
namespace {

// The bot's plays are no player's: nothing is counted.
class SilentAnalytics final : public platform::IAnalytics {
 public:
  void RegisterDecorator(std::shared_ptr<platform::IEventDecorator>) override {}

 private:
  void LogInstance(const Instance&, std::optional<double>, std::optional<std::string>) override {}
};

// A save game that holds nothing and keeps nothing: a level reads only the free-boost statistics from it.
class EmptySaveGame final : public playerdata::IUserSettings {
 public:
  playerdata::ProviderMap GetAllSettings() const override { return {}; }
  Instance GetSettings(const Type&) const override { return {}; }
  Instance GetFriendSettings(const Type&, const cloud::CloudUser&) const override { return {}; }
  void SaveLocalSettings() override {}
  void SyncUserSettings() override {}
  // The bare `co_return` makes this a coroutine, so the caller still gets a `Routine`, one whose
  // body has nothing to wait for.
  Routine SyncUserSettingsAndWaitForFinish() override { co_return; }
  void UserSettingsToHashTable(Hashtable&, Hashtable&) override {}
  // Both overloads report that nothing was restored, whatever they are given.
  bool Restore(std::string_view) override { return false; }
  bool Restore(const std::optional<Hashtable>&, const std::optional<Hashtable>&) override { return false; }
  Instance GetSettingsFromRawData(const Type&, std::string_view) const override { return {}; }
  Instance GetSettingsFromRawData(const Type&, const std::optional<Hashtable>&,
                                  const std::optional<Hashtable>&) const override {
    return {};
  }
  void ResetSettings(const Type&) override {}
  void AddMergeDependency(const Type&, const Type&) override {}
};

}  // namespace

MainMapStage::MainMapStage()
    : analytics(std::make_unique<SilentAnalytics>()), settings(std::make_unique<EmptySaveGame>()) {
  // The type registry is global and outlives a stage, so the static runs the registration once per
  // process; a second stage skips it.
  static const bool registered = [] {
    app::RegisterGameTypes(TypeRegistry::Global());
    return true;
  }();
  (void)registered;
  events = puzzle::GameEventManager::CreateInstance();
  modifiers = std::make_shared<progression::LevelDifficultyModifiersRegistry>();
  // The collection and the session below are given references to objects that this stage owns.
  // Those members are declared earlier in the class, so they are built first and destroyed last;
  // keep that order.
  collection = std::make_shared<progression::LevelDatabaseCollection>(nullptr, *analytics, modifiers);
  repository.Register<progression::ILevelDatabaseCollection>(
      std::static_pointer_cast<progression::ILevelDatabaseCollection>(collection));
  session = std::make_shared<level::LevelSession>(*settings, *events);
  const auto database = collection->GetLevelDatabase(progression::MapIdentifier::Main);
  if (!database) throw Error("The main map's level database is not among the assets.");
  // Only normal levels are kept, so a level index is not a database entry. With levels at entries
  // 0, 1 and 3 and a gate at 2, `levelEntries` is {0, 1, 3}, and level index 2 means entry 3.
  for (int entry = 0; entry < database->NumberOfAvailableLevels(); ++entry) {
    if (std::dynamic_pointer_cast<progression::NormalLevelMetaData>(database->GetLevelMetaData(entry))) {
      levelEntries.push_back(entry);
    }
  }
}

// Defined here because the header only forward-declares the types behind the `unique_ptr` members,
// and deleting them needs the full types.
MainMapStage::~MainMapStage() = default;

int MainMapStage::LevelCount() const { return static_cast<int>(levelEntries.size()); }

progression::LevelProxy MainMapStage::Level(int levelIndex) const {
  // `at` throws for an index out of range; a negative one becomes a huge `size_t` and throws too.
  return progression::LevelProxy(progression::MapIdentifier::Main, {levelEntries.at(static_cast<size_t>(levelIndex))});
}

std::string MainMapStage::LevelName(int levelIndex) const { return Level(levelIndex).LevelAssetName(); }

bool MainMapStage::IsHard(int levelIndex) const {
  return Level(levelIndex).GetLevelDifficulty() == LevelDifficulty::Hard;
}

std::shared_ptr<const puzzle::Level> MainMapStage::Asset(int levelIndex) const {
  // Null when the asset is not a `puzzle::Level`.
  return std::dynamic_pointer_cast<const puzzle::Level>(Level(levelIndex).LevelAsset());
}

std::shared_ptr<const progression::MainLevelDatabase> MainMapStage::Database() const {
  return std::dynamic_pointer_cast<const progression::MainLevelDatabase>(
      collection->GetLevelDatabase(progression::MapIdentifier::Main));
}

BotGame MainMapStage::Play(int levelIndex, const BotGameOptions& options) {
  return PlayLevel(*session, Level(levelIndex), options);
}

std::vector<progression::LevelProxy> MainMapStage::GateQuests() const {
  std::vector<progression::LevelProxy> quests;
  const auto database = Database();
  // A missing database ends the loop before its first pass and gives an empty list, where the
  // constructor throws.
  for (int entry = 0; database && entry < database->NumberOfAvailableLevels(); ++entry) {
    const auto gate = std::dynamic_pointer_cast<progression::GateMetaData>(database->GetLevelMetaData(entry));
    if (!gate) continue;
    const progression::LevelProxy proxy(progression::MapIdentifier::Main, {entry});
    // Quests are numbered from zero within their gate: a gate at entry 5 with a `levelCount` of 3
    // gives children 0, 1 and 2 of entry 5.
    for (int quest = 0; quest < gate->levelCount; ++quest) quests.push_back(proxy.CreateChildProxy(quest));
  }
  return quests;
}

BotGame MainMapStage::PlayQuest(const progression::LevelProxy& quest, BotGameOptions options) {
  // The options came by value, so the caller's own copy keeps its flag.
  options.gateQuest = true;
  return PlayLevel(*session, quest, options);
}

std::vector<progression::LevelProxy> MainMapStage::FeatureLevels() const {
  std::vector<progression::LevelProxy> levels;
  // Down every group to its playable levels.
  const std::function<void(const progression::LevelProxy&)> walk = [&](const progression::LevelProxy& entry) {
    const auto asset = entry.LevelAsset();
    // Depth first, so the levels come out in the order of their groups. An entry whose asset is
    // neither a group nor a puzzle level is left out.
    if (const auto group = std::dynamic_pointer_cast<progression::LevelGroupAsset>(asset)) {
      for (int child = 0; child < group->NumberOfAvailableLevels(); ++child) walk(entry.CreateChildProxy(child));
    } else if (std::dynamic_pointer_cast<puzzle::Level>(asset)) {
      levels.push_back(entry);
    }
  };
  // The order of this list is the order of the result; a map without a database adds nothing.
  for (const auto& map : {progression::MapIdentifier::TreasureHunt, progression::MapIdentifier::OneLifeChallenge}) {
    const auto database = collection->GetLevelDatabase(map);
    for (int entry = 0; database && entry < database->NumberOfAvailableLevels(); ++entry) {
      walk(progression::LevelProxy(map, {entry}));
    }
  }
  return levels;
}

std::string MainMapStage::FeatureLevelName(const progression::LevelProxy& level) {
  const std::string& path = level.GetLevelStub().assetResourcePath;
  constexpr std::string_view kLevels = "/Resources/Levels/";
  const size_t from = path.find(kLevels);
  // "Assets/Resources/Levels/treasure_hunt/easy_1/level_3.asset" becomes
  // "treasure_hunt/easy_1/level_3". A path without the folder is kept whole, and in both cases
  // only the last extension goes.
  const std::string name = from == std::string::npos ? path : path.substr(from + kLevels.size());
  return std::filesystem::path(name).replace_extension().string();
}

BotGame MainMapStage::PlayFeatureLevel(const progression::LevelProxy& level, const BotGameOptions& options) {
  return PlayLevel(*session, level, options);
}

std::vector<progression::LevelProxy> MainMapStage::DailyQuests() const {
  std::vector<progression::LevelProxy> quests;
  const auto database = collection->GetLevelDatabase(progression::MapIdentifier::Daily);
  for (int entry = 0; database && entry < database->NumberOfAvailableLevels(); ++entry) {
    quests.push_back(database->GetLevel(entry));
  }
  return quests;
}

BotGame MainMapStage::PlayDaily(const progression::LevelProxy& quest, const BotGameOptions& options) {
  // Unlike `PlayQuest`, this passes the options on as they came, so `gateQuest` stays as the
  // caller set it.
  return PlayLevel(*session, quest, options);
}

}  // namespace tobrin::levelbot
