/*
 * Sets up a treasure hunt manager whose surroundings are fakes, so that a test can steer the hunt
 * and read back what it asked for. The fixture's constructor registers the types, installs the
 * game, builds the level collection and creates the hunt, then gives the mocked feature manager
 * its default answers. The fakes work as logs and switches: they note claims, view changes, saves
 * and themes, and hand out settings that a test may alter. Fixture and hunt share these objects
 * through shared pointers, so a change made through the fixture reaches the hunt too. Deactivating
 * the feature changes the mock's later answers and then raises the event.
 */
#pragma once

#include <gmock/gmock.h>

#include "boot/fibers/fiber.h"
#include "events/treasurehunt/treasure_hunt_manager.h"
#include "events/types.h"
#include "fixtures/liveops/mock_features.h"
#include "fixtures/map/kept_popups.h"
#include "fixtures/platform/fakes.h"
#include "map/features/types.h"
#include "map/popups/map_popup_manager.h"
#include "platform/facade/puzzle_game.h"
#include "progression/progression_fixture.h"
#include "views/localization/l.h"
#include "views/localization/localization_system.h"
#include "views/types.h"

namespace tobrin::events {

using liveops::IFeatureTypeHandler;
using testing::_;
using testing::An;
using testing::NiceMock;
using testing::Return;

// The game as the hunt sees it: a player at some level, and the saves it asks for.
struct FakeGame final : PuzzleGame::IPuzzleGame, PuzzleGame::IUserSettings, IPlayerState {
  IPlayerState& PlayerState() override { return *this; }
  // Throws instead of returning a dummy, so code that asks for a dialog fails its test at once.
  IDialogViewProvider& DialogViews() override { throw InvalidOperationError("no dialogs here"); }
  PuzzleGame::ILevelFlow& LevelFlow() override { return levelFlow; }
  PuzzleGame::IUserSettings& UserSettings() override { return *this; }
  PuzzleGame::ISyncPoints& SyncPoints() override { return syncPoints; }
  // Both kinds of save raise the same counter, so `saves` tells how many were asked for but not
  // which kind.
  void SaveLocalAndSyncCloud() override { ++saves; }
  void SaveLocal() override { ++saves; }
  // The index counts from zero and the human number from one: `humanLevel` 20 gives index 19.
  int FarthestUnlockedLevelIndex() const override { return humanLevel - 1; }
  int FarthestUnlockedLevelHumanNumber() const override { return humanLevel; }
  bool IsPayingUser() const override { return false; }
  bool IsVIP() const override { return false; }
  int Lives() const override { return 5; }

  PuzzleGame::ILevelFlow levelFlow;
  PuzzleGame::ISyncPoints syncPoints;
  // Above the 14 that the provider's config requires; a test lowers it to put the player below the
  // hunt's level.
  int humanLevel = 20;
  int saves = 0;
};

// The hunt's screens and inventory: the claim notes what it was handed, and waits while `hold` is set.
struct FakeProvider final : ITreasureHuntProvider {
  std::shared_ptr<const TreasureHuntConfig> Config() const override { return config; }
  std::shared_ptr<progression::ILevelAccomplishment> NewLevelAccomplishment() override {
    return std::make_shared<LevelAccomplishment>();
  }
  // The rewards are noted before the first wait, so a test can check them while the claim still
  // hangs. `hold` is read again each frame: clearing it lets the claim end when it is next
  // resumed.
  Routine ClaimReward(std::vector<economy::ItemAmount> rewards) override {
    claimed.push_back(std::move(rewards));
    while (hold) co_yield NextFrame{};
  }
  std::string GetNotificationText(std::chrono::seconds, const liveops::ActivatedFeatureInstanceData&) override {
    return "hurry";
  }
  void SwitchToFeatureMapView() override { calls.push_back("to island"); }
  void SwitchToMainMapView() override { calls.push_back("to main"); }
  Routine ShowFeatureEndedView() override { co_return; }
  // Answers false at once and, unlike the session view below, leaves no entry in `calls`.
  Routine ShowFeatureStartView(EnumeratorResult<bool> result) override {
    result.Set(false);
    co_return;
  }
  Routine ShowFeatureStartSessionView(EnumeratorResult<bool> result) override {
    calls.push_back("session view");
    result.Set(false);
    co_return;
  }
  void Save() override { calls.push_back("save"); }

  // Built by a lambda that is called on the spot, so each provider has a config of its own.
  // `Config()` returns this same object, and a test's later edits show in it.
  std::shared_ptr<TreasureHuntConfig> config = [] {
    auto config = std::make_shared<TreasureHuntConfig>();
    config->FeatureEnabled = true;
    config->LevelRequired = 14;
    config->Rewards = {{"Coin", 400}, {"PowerPieces", 1}};
    return config;
  }();
  // One entry a claim, in the order of the claims; each entry is the whole list handed over.
  std::vector<std::vector<economy::ItemAmount>> claimed;
  // View changes and saves share one list, so a test can check their order among each other.
  std::vector<std::string> calls;
  bool hold = false;
};

// The themes that the hunt lays over the island.
class Streamers final : public map::IMapStreamerCollection {
 public:
  std::shared_ptr<map::MapViewSetup> GetMapViewSetupFromMapIdentifier(const progression::MapIdentifier&) override {
    return nullptr;
  }
  std::shared_ptr<map::MapSettings> GetMapSettingsFromMapIdentifier(const progression::MapIdentifier&) override {
    return nullptr;
  }
  std::shared_ptr<Template> GetMapRuntimeRoot(const progression::MapIdentifier&) override { return nullptr; }
  void RegisterLevelDatabaseListener(const std::string&) override {}
  // Notes "map=theme" and drops the bundle itself.
  void AddThemeAssetBundle(const progression::MapIdentifier& map, const progression::MapIdentifier& theme,
                           std::shared_ptr<AssetBundle>) override {
    themes.push_back(map.ToString() + "=" + theme.ToString());
  }
  void RemoveThemeAssetBundle(const progression::MapIdentifier& map) override {
    // A removal is appended and erases nothing: a theme laid on map m and taken off again leaves
    // two entries, "m=t" and "-m".
    themes.push_back("-" + map.ToString());
  }
  void UpdateLevelDatabasesIfAvailable() override {}
  void ConsumeLevelDatabaseBundleIfAvailable(const std::string&) override {}
  std::vector<std::string> themes;
};

// A hunt over the shipped treasure maps, with a feature manager that a test tells what to answer.
class TreasureHunt : public testing::Test {
 protected:
  // The members' own initialisers have run by now, so the fakes exist; `collection`, `instance`
  // and `hunt` are still empty and are filled here.
  TreasureHunt() {
    progression::RegisterLevelTypes();
    RegisterEventsTypes(TypeRegistry::Global());
    PuzzleGame::Initialize(game);
    collection = std::make_shared<progression::LevelDatabaseCollection>(nullptr, analytics, registry);
    repository.Register<progression::ILevelDatabaseCollection>(
        std::static_pointer_cast<progression::ILevelDatabaseCollection>(collection));
    views::LocalizationSystemBuilder::Build({});
    hunt = TreasureHuntManager::Create(*features, popups, provider, collection, streamers);
    repository.Register<liveops::IFeatureManager>(features);
    handlers = {hunt};
    // Returns a reference to the member, so a handler that a test adds to `handlers` later is seen
    // by the next call.
    ON_CALL(*features, GetAllFeatureHandlers()).WillByDefault(testing::ReturnRef(handlers));
    instance = liveops::MakeActivatedInstance("hunt-1", "treasure-hunt", data);
    // `Return` keeps its own copy of the pointer. Edits to the instance's contents show, but
    // assigning a new pointer to `instance` does not change the answer.
    ON_CALL(*features, GetActivatedFeature(An<const IFeatureTypeHandler&>())).WillByDefault(Return(instance));
    ON_CALL(*features, GetFeatureTypeCustomData(_)).WillByDefault(Return(typeData));
    // A fixed answer that does not run down as frames pass; a test that needs the end to come near
    // sets another.
    ON_CALL(*features, GetStabilizedTimeLeftToFeatureDurationEnd(An<const IFeatureTypeHandler&>()))
        .WillByDefault(Return(3600));
    ON_CALL(*features, DeactivateFeature(An<const IFeatureTypeHandler&>())).WillByDefault([this](const auto&) {
      // The answer changes before the event is raised, so a listener that asks for the activated
      // feature already gets none. The listener still receives the old instance, which the fixture
      // keeps.
      ON_CALL(*features, GetActivatedFeature(An<const IFeatureTypeHandler&>())).WillByDefault(Return(nullptr));
      features->OnFeatureDeactivated.Raise(instance);
    });
  }
  // The local repository comes and goes inside the destructor's body, before the fixture's members
  // are destroyed.
  ~TreasureHunt() override { const ManagerRepository cleared; }

  // Declared first and so destroyed last, after the hunt and the fakes below it.
  ManagerRepository repository;
  FakeAnalytics analytics;
  std::shared_ptr<FakeGame> game = std::make_shared<FakeGame>();
  std::shared_ptr<progression::LevelDifficultyModifiersRegistry> registry =
      std::make_shared<progression::LevelDifficultyModifiersRegistry>();
  std::shared_ptr<progression::LevelDatabaseCollection> collection;
  std::shared_ptr<Streamers> streamers = std::make_shared<Streamers>();
  std::shared_ptr<NiceMock<liveops::MockFeatures>> features = std::make_shared<NiceMock<liveops::MockFeatures>>();
  std::vector<liveops::HandlerPtr> handlers;
  map::KeptPopups popups;
  std::shared_ptr<FakeProvider> provider = std::make_shared<FakeProvider>();
  std::shared_ptr<TreasureHuntInstanceCustomData> data = std::make_shared<TreasureHuntInstanceCustomData>();
  std::shared_ptr<TreasureHuntTypeCustomData> typeData = std::make_shared<TreasureHuntTypeCustomData>();
  liveops::InstancePtr instance;
  std::shared_ptr<TreasureHuntManager> hunt;
};

}  // namespace tobrin::events
