#include "events/featuremaps/feature_level_databases.h"

#include <climits>

#include <gmock/gmock.h>

#include "engine/assets/asset_bundle.h"
#include "events/types.h"
#include "fixtures/engine/test_content.h"
#include "fixtures/liveops/mock_features.h"
#include "fixtures/platform/fakes.h"
#include "liveops/data/plain_feature_type_handler.h"
#include "liveops/manager/dummy_feature_handler.h"
#include "progression/levels/level_database_collection.h"
#include "progression/progression_fixture.h"

namespace tobrin::events {
namespace {

using progression::LevelProxy;
using progression::MapIdentifier;
using testing::NiceMock;
using testing::Return;
using testing::ReturnRef;

// A handler of the feature type that the databases look for, with a progress of its own.
class ProgressHandler final : public liveops::PlainFeatureTypeHandler, public IFeatureMapProgress {
 public:
  explicit ProgressHandler(std::string type) : type(std::move(type)) {}

  int FarthestCompletedLevel() override { return farthest; }
  std::shared_ptr<progression::ILevelAccomplishment> NewLevelAccomplishment() override {
    return std::make_shared<LevelAccomplishment>();
  }
  void Save() override { ++saves; }

  void FeatureRemovedFromDashboard(const liveops::InstancePtr&) override {}
  std::string FeatureType() const override { return type; }
  bool AllowMultipleFeatureInstances() const override { return false; }
  int MetaDataVersion() const override { return 1; }

  std::string type;
  int farthest = -1;
  int saves = 0;
};

// The shipped feature databases, and a feature manager that knows the two handlers.
class FeatureDatabases : public testing::Test {
 protected:
  FeatureDatabases() {
    progression::RegisterLevelTypes();
    RegisterEventsTypes(TypeRegistry::Global());
    collection = std::make_shared<progression::LevelDatabaseCollection>(nullptr, analytics, registry);
    repository.Register<progression::ILevelDatabaseCollection>(
        std::static_pointer_cast<progression::ILevelDatabaseCollection>(collection));
    repository.Register<liveops::IFeatureManager>(features);
    ON_CALL(*features, GetAllFeatureHandlers()).WillByDefault(ReturnRef(handlers));
  }
  // The repository is the process's: a new one lets go of the mock, which then checks its expectations.
  ~FeatureDatabases() override { const ManagerRepository cleared; }

  std::shared_ptr<TreasureHuntLevelDatabase> Hunt() const {
    return collection->GetLevelDatabase<TreasureHuntLevelDatabase>(MapIdentifier::TreasureHunt);
  }
  std::shared_ptr<OneLifeChallengeLevelDatabase> Challenge() const {
    return collection->GetLevelDatabase<OneLifeChallengeLevelDatabase>(MapIdentifier::OneLifeChallenge);
  }

  ManagerRepository repository;
  FakeAnalytics analytics;
  std::shared_ptr<progression::LevelDifficultyModifiersRegistry> registry =
      std::make_shared<progression::LevelDifficultyModifiersRegistry>();
  std::shared_ptr<progression::LevelDatabaseCollection> collection;
  std::shared_ptr<NiceMock<liveops::MockFeatures>> features = std::make_shared<NiceMock<liveops::MockFeatures>>();
  std::shared_ptr<ProgressHandler> hunt = std::make_shared<ProgressHandler>("treasure-hunt");
  std::shared_ptr<ProgressHandler> challenge = std::make_shared<ProgressHandler>("one-life-challenge");
  std::vector<liveops::HandlerPtr> handlers{hunt, challenge};
};

TEST(FeatureTextHash, IsTheSameForATextEverywhere) {
  EXPECT_EQ(FeatureTextHash("abc"), 1099313834);
  EXPECT_EQ(FeatureTextHash(""), static_cast<int32_t>(5381u + 5381u * 1566083941u));
  // Code units past the first zero count for nothing, on either accumulator.
  EXPECT_EQ(FeatureTextHash(std::string("ab\0cd", 5)), FeatureTextHash("ab"));
  EXPECT_EQ(FeatureTextHash(std::string("a\0bc", 4)), FeatureTextHash("a"));
  // A letter beyond one unit of UTF-8 is one code unit.
  EXPECT_EQ(FeatureTextHash("\xC3\xA9"), 372029253);  // "é", the one unit 0xE9
}

TEST(OneLifeChallengeGroup, TakesTheMagnitudeOfTheHashEvenForTheLowest) {
  struct Case {
    int32_t hash;
    int groups, expected;
  };
  for (const Case& c : {Case{7, 3, 1}, Case{-7, 3, 1}, Case{0, 2, 0}, Case{INT32_MIN, 3, 2}, Case{INT32_MIN, 2, 0},
                        Case{INT32_MAX, 2, 1}, Case{5, 0, 0}}) {
    EXPECT_EQ(OneLifeChallengeLevelDatabase::GroupOfHash(c.hash, c.groups), c.expected) << c.hash << " " << c.groups;
  }
}

TEST_F(FeatureDatabases, TheTreasureHuntAddressesTiersGroupsAndDots) {
  const auto database = Hunt();
  ASSERT_TRUE(database);
  ASSERT_EQ(database->NumberOfAvailableLevels(), 3);
  EXPECT_EQ(database->GetTotalNumberOfLevels(), 7);  // six levels and the chest
  EXPECT_EQ(database->GetDifficultyTierLevelProxy(5).IndexPath(), std::vector<int>{2});
  EXPECT_EQ(database->GetDifficultyTierLevelProxy(-1).IndexPath(), std::vector<int>{-1});
  // Two groups a tier: the counter wraps around them.
  EXPECT_EQ(database->GetLevelGroupIndex(1, 7), 1);
  EXPECT_EQ(database->GetLevelGroupIndex(1, 0), 0);
  EXPECT_EQ(database->GetLevelGroupIndex(9, 4), 0);
  EXPECT_EQ(database->GetLevel(1, 7, 3).IndexPath(), (std::vector<int>{1, 1, 3}));
  EXPECT_EQ(database->GetLevel(4).IndexPath(), (std::vector<int>{0, 0, 4}));

  const LevelProxy level = database->GetLevel(2, 3, 2);
  ASSERT_TRUE(level.IsValid());
  EXPECT_TRUE(progression::IsLevel(level));
  EXPECT_EQ(level.HumanNumber(), 3);
  EXPECT_TRUE(std::dynamic_pointer_cast<TreasureHuntLevelGroup>(level.CreateParentProxy().LevelAsset()));
  EXPECT_TRUE(std::dynamic_pointer_cast<progression::RewardLevelAsset>(database->GetLevel(2, 3, 6).LevelAsset()));
  EXPECT_FALSE(database->GetLevel(2, 3, 7).IsValid());
  EXPECT_THROW(database->GetHumanNumber(database->GetLevel(0, 0, 7)), IndexError);
  EXPECT_EQ(database->GetMapAndLevelsIdentifier(), MapIdentifier::TreasureHunt);
  EXPECT_EQ(database->GetPersistedKey(level), "DummyEntryTressureHunt");
}

TEST_F(FeatureDatabases, AFeatureLevelIsCompletedOnceTheProgressReachesIt) {
  const auto database = Hunt();
  ASSERT_TRUE(database);
  struct Case {
    int farthest;
    std::vector<bool> completed, unlocked;
  };
  for (const Case& c : {Case{-1, {false, false, false, false, false}, {true, false, false, false, false}},
                        Case{3, {true, true, true, true, false}, {true, true, true, true, true}}}) {
    hunt->farthest = c.farthest;
    for (int dot = 0; dot < 5; ++dot) {
      // Whatever the tier and group are, the answer is the progress's.
      const LevelProxy level = database->GetLevel(1, 1, dot);
      EXPECT_EQ(level.IsCompleted(), c.completed[dot]) << c.farthest << " " << dot;
      EXPECT_EQ(level.IsUnlocked(), c.unlocked[dot]) << c.farthest << " " << dot;
    }
  }
  // What a session writes is kept nowhere but in the feature's progress.
  database->GetLevel(0).SaveSessionAccomplishment(5000, true);
  hunt->farthest = -1;
  EXPECT_FALSE(database->GetLevel(0).IsCompleted());
  EXPECT_EQ(hunt->saves, 1);
}

TEST_F(FeatureDatabases, TheChallengePlaysTheGroupOfItsRunningInstance) {
  const auto database = Challenge();
  ASSERT_TRUE(database);
  ASSERT_EQ(database->NumberOfAvailableLevels(), 2);
  const auto gate = std::dynamic_pointer_cast<progression::GateMetaData>(database->GetLevelMetaData(0));
  ASSERT_TRUE(gate);
  EXPECT_EQ(gate->levelCount, 5);
  // Without a running challenge, group 0.
  EXPECT_EQ(database->GetLevel(3).IndexPath(), (std::vector<int>{0, 3}));

  for (const std::string id : {"olc-2026-12-29", "olc-2026-12-31", "abc"}) {
    const auto instance = liveops::MakeActivatedInstance(id, "one-life-challenge",
                                                         std::make_shared<liveops::FeatureInstanceCustomData>());
    EXPECT_CALL(*features, GetActivatedFeature(testing::Ref(*challenge))).WillRepeatedly(Return(instance));
    const int group = static_cast<int>(std::llabs(static_cast<int64_t>(FeatureTextHash(id))) % 2);
    EXPECT_EQ(database->GetLevel(4).IndexPath(), (std::vector<int>{group, 4})) << id;
    EXPECT_TRUE(database->GetLevel(4).IsValid());
    EXPECT_EQ(database->GetLevel(4).HumanNumber(), 5);
  }
  challenge->farthest = 1;
  EXPECT_TRUE(database->GetLevel(1).IsCompleted());
  EXPECT_FALSE(database->GetLevel(2).IsCompleted());
  EXPECT_TRUE(database->GetLevel(2).IsUnlocked());
}

TEST_F(FeatureDatabases, AThemeStandsInForTheMapsDatabaseUntilItIsRemoved) {
  const auto bundle = AssetBundle::LoadFromMemory(
      BundleBytes({{"LevelDatabases/Pirateleveldatabase.data",
                    BakedYaml("class: TreasureHuntLevelDatabase\nmapIdentifier: Pirate\nlevelStubs: []\n")}}),
      "pirate-hunt");
  ASSERT_TRUE(bundle);
  const auto shipped = Hunt();
  collection->AddThemeAssetBundle(MapIdentifier::TreasureHunt, MapIdentifier("Pirate"), bundle);
  const auto themed = Hunt();
  ASSERT_TRUE(themed);
  EXPECT_NE(themed, shipped);
  // Its levels carry the theme's name, and find it under that name too.
  EXPECT_EQ(themed->GetMapAndLevelsIdentifier(), MapIdentifier("Pirate"));
  EXPECT_EQ(collection->GetLevelDatabase(MapIdentifier("Pirate")), themed);
  EXPECT_EQ(themed->GetAssetBundle(), bundle);
  // The first theme stays until it goes.
  collection->AddThemeAssetBundle(MapIdentifier::TreasureHunt, MapIdentifier("Other"), bundle);
  EXPECT_EQ(Hunt(), themed);
  collection->RemoveThemeAssetBundle(MapIdentifier::TreasureHunt);
  EXPECT_EQ(Hunt(), shipped);
  EXPECT_FALSE(collection->GetLevelDatabase(MapIdentifier("Pirate")));

  // A bundle without the theme's database leaves the shipped one in use, and says so.
  collection->AddThemeAssetBundle(MapIdentifier::TreasureHunt, MapIdentifier("Missing"), bundle);
  EXPECT_EQ(Hunt(), shipped);
  EXPECT_EQ(analytics.Logged<ClientErrorEvent>().size(), 1u);
  // As the hunt does when its theme goes: the bundle lets go of what it loaded, the database among them.
  bundle->Unload();
}

}  // namespace
}  // namespace tobrin::events
