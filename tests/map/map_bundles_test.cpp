/*
 * Covers the two ways in which map content arrives. One manager downloads bundles for map elements
 * and big tiles on demand, shares and counts the element bundles, and unloads them after the last
 * release. A collection finds the settings, view set-up and content for a map identifier, and lets
 * a theme's bundle stand in for the shipped settings until it is removed. The fake host spreads a
 * download over several frames, so that requests can overlap or be abandoned midway, and the theme
 * bundles are small folders written during the test.
 */
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "bake/yaml.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/resources.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/platform/fakes.h"
#include "map/bundles/map_asset_bundles.h"
#include "map/streaming/map_streamer_collection.h"
#include "map/streaming/types.h"

namespace tobrin::map {
namespace {

using cloud::AssetIdentifier;

// A bundle host: every bundle named in `present` exists, and a download takes `frames` frames.
class FakeHost : public cloud::IExistenceQuerier,
                 public cloud::IDownloadRequestFactory,
                 public cloud::IAssetBundleDownloader {
 public:
  bool DoesAssetBundleExist(const AssetIdentifier& id) const override { return present.contains(id.Id); }
  // Both overloads answer no, so no request is spared a download by a cache on the host's side.
  bool IsAssetBundleCached(const AssetIdentifier&) const override { return false; }
  cloud::DownloadRequest CreateRequest(const AssetIdentifier& id) override { return {*this, id, id.Id}; }
  bool IsAssetBundleCached(const std::string&) const override { return false; }
  cloud::DownloadResult LoadAssetBundle(const std::string&, const std::string&) override { return {}; }
  // The strings come by value because the coroutine is suspended between frames, and a reference
  // to a caller's temporary could be gone when it resumes.
  Routine DownloadAssetBundle(std::string url, std::string, EnumeratorResult<cloud::DownloadResult> result,
                              cloud::ProgressCallback) override {
    // Counted at the start, so a download whose caller has gone away is included.
    ++downloads;
    for (int i = 0; i < frames; ++i) co_yield kNextFrame;
    auto bundle = std::make_shared<engine::AssetBundle>(
        url, std::make_shared<engine::FolderLibrary>(std::filesystem::temp_directory_path()));
    // The host keeps its own pointer, so a test can still ask whether a bundle is loaded after the
    // manager has dropped it.
    made.push_back(bundle);
    result.Set({.assetBundle = bundle});
  }

  std::set<std::string> present;
  int frames = 3;
  int downloads = 0;
  std::vector<std::shared_ptr<engine::AssetBundle>> made;
};

class MapBundles : public FrameTest {
 protected:
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  FakeAnalytics analytics;
  // Declared last because members are built in order of declaration and the manager takes the host
  // and the analytics. The one host fills two roles here.
  MapAutomaticAssetBundleManager manager{host, host, analytics};
};

TEST_F(MapBundles, TwoElementsOfOneTemplateShareOneDownloadAndTheLastReleaseUnloadsIt) {
  host->present = {"assetBundleElement_Boat"};
  std::vector<std::shared_ptr<engine::AssetBundle>> got;
  const auto take = [&](std::optional<std::string> error, std::shared_ptr<engine::AssetBundle> bundle) {
    EXPECT_FALSE(error);
    got.push_back(bundle);
  };
  Fiber first(manager.DownloadAssetBundleElement("assetBundleElement_Boat", take));
  // Started while the first request is still waiting for its three frames, so it joins that
  // download and receives the same bundle.
  Fiber second(manager.DownloadAssetBundleElement("assetBundleElement_Boat", take));
  ASSERT_TRUE(StepUntil([&] { return first.IsTerminated() && second.IsTerminated(); }, 5));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(host->downloads, 1);
  // A count of 0 means cached without users, while no value means not cached at all. Here the
  // count goes from 0 to 2 with two acquires, to 1 with the first release, and to no value with
  // the second, which also unloads the bundle.
  EXPECT_EQ(manager.ReferenceCount("assetBundleElement_Boat"), 0) << "cached with nobody counted yet";
  manager.AcquireAssetBundle("assetBundleElement_Boat");
  manager.AcquireAssetBundle("assetBundleElement_Boat");
  EXPECT_EQ(manager.ReferenceCount("assetBundleElement_Boat"), 2);
  manager.ReleaseAssetBundle("assetBundleElement_Boat");
  // One user remains after the first release, so the bundle has to stay loaded.
  EXPECT_TRUE(got[0]->IsLoaded());
  manager.ReleaseAssetBundle("assetBundleElement_Boat");
  EXPECT_FALSE(got[0]->IsLoaded());
  EXPECT_EQ(manager.ReferenceCount("assetBundleElement_Boat"), std::nullopt);
  manager.ReleaseAssetBundle("assetBundleElement_Boat");  // unbalanced: only a warning
  EXPECT_TRUE(analytics.Logged<ClientErrorEvent>().empty());
}

// Stopping the caller does not stop the download. The bundle still arrives, and with nobody
// waiting for it the manager unloads it and caches nothing.
TEST_F(MapBundles, ACallerThatGoesAwayLeavesNothingLoaded) {
  host->present = {"assetBundleElement_Boat", "main_003"};
  bool called = false;
  Fiber caller(manager.DownloadAssetBundleElement("assetBundleElement_Boat", [&](auto, auto) { called = true; }));
  // One step leaves the download under way, as the host needs three frames, so the caller is
  // stopped while it waits.
  Step();
  caller.Terminate();
  Step(6);
  EXPECT_FALSE(called);
  ASSERT_EQ(host->made.size(), 1u);
  EXPECT_FALSE(host->made[0]->IsLoaded()) << "unloaded on arrival";
  EXPECT_EQ(manager.ReferenceCount("assetBundleElement_Boat"), std::nullopt);
  // Nothing was kept from the abandoned request, so this one downloads again and brings the count
  // to 2.
  Fiber again(manager.DownloadAssetBundleElement("assetBundleElement_Boat", [&](auto, auto) { called = true; }));
  ASSERT_TRUE(StepUntil([&] { return again.IsTerminated(); }, 5));
  EXPECT_TRUE(called);
  EXPECT_EQ(host->downloads, 2);

  // A big tile is not cached: its user takes the picture and lets the bundle go.
  std::shared_ptr<engine::AssetBundle> tile;
  // The pointer taken in the callback is what the test holds on to, and the manager has no count
  // for this bundle.
  Fiber big(manager.DownloadBigMapSegment("main_003", [&](auto, auto bundle) { tile = bundle; }));
  ASSERT_TRUE(StepUntil([&] { return big.IsTerminated(); }, 5));
  EXPECT_TRUE(tile);
  EXPECT_EQ(manager.ReferenceCount("main_003"), std::nullopt);
}

// Each kind of request has its own message, and the caller gets it with a null bundle. Existence
// is checked first, so the host sees no download.
TEST_F(MapBundles, AMissingBundleIsReportedToItsCaller) {
  std::vector<std::string> errors;
  const auto note = [&](std::optional<std::string> error, auto bundle) {
    EXPECT_FALSE(bundle);
    // A callback without an error would add an empty entry and fail the comparison below, so a
    // missing message cannot pass unnoticed.
    errors.push_back(error.value_or(""));
  };
  Fiber(manager.DownloadAssetBundleElement("assetBundleElement_None", note)).StepUntilTerminated();
  Fiber(manager.DownloadBigMapSegment("main_999", note)).StepUntilTerminated();
  EXPECT_THAT(errors, testing::ElementsAre("Map Element not present in available asset bundles.",
                                           "Big map segment not present in available asset bundles."));
  EXPECT_EQ(host->downloads, 0);
}

// A bundle folder with one map's settings and set-up, as a feature's theme brings them.
std::shared_ptr<engine::AssetBundle> ThemeBundle(const TemporaryFolder& scratch, const std::string& theme) {
  const auto folder = scratch / theme;
  std::filesystem::create_directories(folder);
  // For the theme Pirates the files are Piratesmapsettings.map and PiratesMapViewSetup.map, with
  // the suffixes spelled differently. Each stream is a temporary that closes at the end of its
  // statement, so both files are complete before the library is made on the folder.
  std::ofstream(folder / (theme + "mapsettings.map"))
      << bake::ParseYaml("identifier: " + theme + "\nimageFileBaseName: " + theme + "\n", "theme").Encode();
  std::ofstream(folder / (theme + "MapViewSetup.map"))
      << bake::ParseYaml("mapIdentifier: " + theme + "\ntotalContentSize: [640, 2000]\n", "theme").Encode();
  return std::make_shared<engine::AssetBundle>(theme, std::make_shared<engine::FolderLibrary>(folder));
}

TEST(MapStreamerCollection, AThemeBundleServesItsMapUntilItIsRemovedAndTheFirstOneStays) {
  // The settings and set-ups are read as registered types, so this comes before the collection is
  // made.
  RegisterStreamingTypes(TypeRegistry::Global());
  FakeAnalytics analytics;
  MapStreamerCollection collection(nullptr, analytics);
  ASSERT_TRUE(collection.GetMapSettingsFromMapIdentifier("Main"));
  EXPECT_EQ(collection.GetMapSettingsFromMapIdentifier("Main")->imageFileBaseName, "main");
  ASSERT_TRUE(collection.GetMapSettingsFromMapIdentifier("TreasureHunt"));
  EXPECT_EQ(collection.GetMapSettingsFromMapIdentifier("TreasureHunt")->imageFileBaseName, "treasurehunt");

  const TemporaryFolder scratch;
  const auto first = ThemeBundle(scratch, "Pirates"), second = ThemeBundle(scratch, "Jungle");
  collection.AddThemeAssetBundle("TreasureHunt", "Pirates", first);
  // Jungle is added for the same map while Pirates is in place, and the answers below still come
  // from Pirates.
  collection.AddThemeAssetBundle("TreasureHunt", "Jungle", second);
  ASSERT_TRUE(collection.GetMapSettingsFromMapIdentifier("TreasureHunt"));
  EXPECT_EQ(collection.GetMapSettingsFromMapIdentifier("TreasureHunt")->imageFileBaseName, "Pirates");
  const auto setup = collection.GetMapViewSetupFromMapIdentifier("TreasureHunt");
  ASSERT_TRUE(setup);
  // The set-up refers to its bundle weakly, so it does not keep the bundle loaded by itself. Here
  // `first` keeps it alive.
  EXPECT_EQ(setup->assetBundle.lock(), first);
  EXPECT_EQ(setup->totalContentSize, Vec2(640, 2000));

  // The content template stays the shipped island's: a theme brings none.
  EXPECT_TRUE(collection.GetMapRuntimeRoot("TreasureHunt"));

  // Removed, the shipped island is back.
  collection.RemoveThemeAssetBundle("TreasureHunt");
  EXPECT_EQ(collection.GetMapSettingsFromMapIdentifier("TreasureHunt")->imageFileBaseName, "treasurehunt");
  ASSERT_TRUE(collection.GetMapViewSetupFromMapIdentifier("TreasureHunt"));
  // The shipped set-up is 720 wide and the theme's 640, so the width tells which of the two
  // answered.
  EXPECT_EQ(collection.GetMapViewSetupFromMapIdentifier("TreasureHunt")->totalContentSize.x, 720);
  // Jungle was the name of a theme and not of a map, and adding its bundle did not make it one.
  EXPECT_THROW(collection.GetMapRuntimeRoot("Jungle"), KeyError) << "a map without shipped settings has none";
  EXPECT_TRUE(collection.GetMapRuntimeRoot("Main"));
  // The first collection is still alive at this point, which is why making a second one throws.
  EXPECT_THROW(MapStreamerCollection(nullptr, analytics), InvalidOperationError) << "one a process";
}

}  // namespace
}  // namespace tobrin::map
