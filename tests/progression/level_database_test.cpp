/*
 * Tests how the level database numbers, rates and counts its entries, and how the collection finds
 * databases. Most tests build a small map from a string in which L is a level and G a gate, then
 * ask the database directly. The test of the shipped databases installs a content library that
 * counts reads, to show which files are opened and how often.
 */
#include <gtest/gtest.h>

#include "fixtures/engine/test_content.h"
#include "platform/device/system_info_helper.h"
#include "progression_fixture.h"

namespace tobrin::progression {
namespace {

using LevelDatabaseTest = MainMapTest;

// Says yes to gates as well, so a gate that stays normal shows that the database itself keeps
// gates out.
class EveryLevelIsHard final : public ILevelDifficultyModifier {
 public:
  bool IsLevelHard(const LevelProxy&) const override { return true; }
};

TEST_F(LevelDatabaseTest, GatesAreDotsButNoLevels) {
  Make("LLGLL");
  // The gate at dot 2 takes up a dot but no level number, so the third level, number 2, sits on
  // dot 3.
  const std::vector<std::pair<int, int>> nonGateToDot{{0, 0}, {1, 1}, {2, 3}, {3, 4}};
  for (const auto& [nonGate, dot] : nonGateToDot) {
    EXPECT_EQ(database->NonGateIndexToDotIndex(Level(nonGate)), dot) << nonGate;
  }
  // A gate has no number of its own: dot 2 gives 1, the level before it.
  const std::vector<std::pair<int, int>> dotToNonGate{{3, 2}, {4, 3}, {2, 1}, {0, 0}};
  for (const auto& [dot, nonGate] : dotToNonGate) {
    EXPECT_EQ(database->DotIndexToNonGateIndex(Level(dot)), nonGate) << dot;
  }
  // A negative index comes back unchanged.
  EXPECT_EQ(database->NonGateIndexToDotIndex(LevelProxy(MapIdentifier::Main, {-3})), -3);
}

TEST_F(LevelDatabaseTest, TheRevisionIsTheAppsBuildOrTheNumberInTheBundlesName) {
  Make("LL");
  // Without bundle info the app's own build number stands in, and there is no filename to report.
  EXPECT_EQ(database->DatabaseRevision(), std::stoi(platform::SystemInfoHelper::BundleVersion()));
  EXPECT_EQ(database->AssetBundleFilenameForAnalytics(), "");
  // In these names the number counts when it stands alone between the last two dashes, as 42 and 4
  // do. Where that place holds a word or 4.2, or there is just one dash, the revision is -1.
  const std::vector<std::pair<std::string, int>> names{
      {"LevelDatabase-android-main-live-42-b.assetbundle", 42},  {"LevelDatabase-android-1-2-3-4-x.assetbundle", 4},
      {"LevelDatabase-android-main-7.assetbundle", -1},  // four dashes, none after the number
      {"LevelDatabase-android-main-live-4.2-b.assetbundle", -1}, {"0a1b2c3d4e5f-main.zip", -1},
  };
  for (const auto& [name, revision] : names) {
    database->SetAssetBundleInfo(cloud::AssetBundleInfo{.Url = "http://x/" + name, .Filename = name});
    EXPECT_EQ(database->DatabaseRevision(), revision) << name;
    EXPECT_EQ(database->AssetBundleFilenameForAnalytics(), name);
  }
}

TEST_F(LevelDatabaseTest, AnIndexPastTheLevelsMapsPastTheEnd) {
  Make("LGL");
  // The one gate is still added for an index beyond the map: 5 + 1 = 6.
  EXPECT_EQ(database->NonGateIndexToDotIndex(Level(5)), 6);
}

TEST_F(LevelDatabaseTest, DifficultyComesFromModifiersThenTheAuthoredList) {
  Make("LLGL");
  database->levelDifficultyList = {LevelDifficulty::Normal, LevelDifficulty::Hard};
  EXPECT_EQ(database->GetLevelDifficulty(0), LevelDifficulty::Normal);
  EXPECT_EQ(database->GetLevelDifficulty(1), LevelDifficulty::Hard);
  EXPECT_EQ(database->GetLevelDifficulty(3), LevelDifficulty::Normal);  // beyond the list
  EXPECT_EQ(Level(1).GetLevelDifficulty(), LevelDifficulty::Hard);
  // A path inside an entry does not take its difficulty from the list: its last step, 1, would
  // otherwise pick the hard one.
  EXPECT_EQ(LevelProxy(MapIdentifier::Main, {0, 1}).GetLevelDifficulty(), LevelDifficulty::Normal);

  registry->Register(std::make_shared<EveryLevelIsHard>());
  collection->GetLevelDatabase(MapIdentifier::Main);  // hands the registry to the database
  EXPECT_EQ(database->GetLevelDifficulty(3), LevelDifficulty::Hard);
  EXPECT_EQ(database->GetLevelDifficulty(2), LevelDifficulty::Normal);  // a gate never is
}

TEST_F(LevelDatabaseTest, TheCollectionFindsDatabasesByMapAndKind) {
  Make("L");
  EXPECT_EQ(collection->GetLevelDatabase<MainLevelDatabase>(MapIdentifier::Main), database);
  EXPECT_EQ(collection->GetLevelDatabase(MapIdentifier("Lagoon")), nullptr);  // none ships for it
  EXPECT_EQ(collection->GetLevelDatabase(MapIdentifier::Empty), nullptr);
  EXPECT_EQ(LevelDatabase::GetAssetName(MapIdentifier::Main), "Mainleveldatabase");
}

// The game's resources, counting what is read of the shipped databases.
class CountingContent final : public TestContent {
 public:
  std::optional<std::string> ReadFile(const std::string& file) const override {
    if (file.starts_with(LevelDatabaseCollection::kShippedFolder)) ++reads[file];
    return TestContent::ReadFile(file);
  }

  // Mutable because ReadFile is const in the base class and still has to count.
  mutable std::map<std::string, int> reads;
};

TEST_F(LevelDatabaseTest, TheShippedDatabasesAreReadOnceAndThoseOfUnknownOrNoKindLeftOut) {
  RegisterLevelTypes();
  const auto content = std::make_shared<CountingContent>();
  const InstalledLibrary installed(content);
  // One file names a class that is not a known kind, the other names none. The collection must
  // read both, leave them out and still offer the main database.
  content->AddData("LevelDatabases/Lagoonleveldatabase", "class: LagoonLevelDatabase\n");
  content->AddData("LevelDatabases/Notes", "author: someone\n");
  const std::string main = "LevelDatabases/Mainleveldatabase.data";

  LevelDatabaseCollection shipped(nullptr, analytics, registry);
  EXPECT_TRUE(shipped.GetLevelDatabase<MainLevelDatabase>(MapIdentifier::Main));
  EXPECT_EQ(shipped.GetLevelDatabase(MapIdentifier("Lagoon")), nullptr);
  EXPECT_TRUE(content->reads.contains(main));
  EXPECT_TRUE(content->reads.contains("LevelDatabases/Lagoonleveldatabase.data"));
  EXPECT_TRUE(content->reads.contains("LevelDatabases/Notes.data"));
  for (const auto& [file, reads] : content->reads) EXPECT_EQ(reads, 1) << file;
  // Asked for by itself, a database of an unknown kind or of none is an error.
  EXPECT_THROW(Resources::Load<LevelDatabase>("LevelDatabases/Lagoonleveldatabase"), ContentError);
  EXPECT_THROW(Resources::Load<LevelDatabase>("LevelDatabases/Notes"), ContentError);

  // The resources keep what they loaded, so that a boot finds the databases read while the window opened.
  content->reads.clear();
  LevelDatabaseCollection again(nullptr, analytics, registry);
  EXPECT_EQ(again.GetLevelDatabase(MapIdentifier::Main), shipped.GetLevelDatabase(MapIdentifier::Main));
  EXPECT_FALSE(content->reads.contains(main));
}

TEST_F(LevelDatabaseTest, RewardEntriesAreCountedByTheirStoredIndex) {
  Make("LL");
  EXPECT_EQ(database->GetRewardAssetIndex(Level(1)), 0);
  database->levelStubs[0].metaClassType = "RewardLevelMetaData";
  database->levelStubs[1].metaClassType = "RewardLevelMetaData";
  // Counts the reward entries before the given one and not itself: entry 1 has one before it, and
  // an index past the end counts both.
  EXPECT_EQ(database->GetRewardAssetIndex(Level(1)), 1);
  EXPECT_EQ(database->GetRewardAssetIndex(Level(5)), 2);
}

}  // namespace
}  // namespace tobrin::progression
