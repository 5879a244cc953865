/*
 * Runs texture streaming frame by frame against a fake bundle service that writes real pictures to
 * disk. The fixture hands one FakeBundles to the manager both as the bundle service and as the
 * source of the player's level and the pending flag. Tests then change those values or activate
 * streamers, and let frames pass. The outcome is read from the downloads and bundles the fake
 * recorded and from the manager's reference counts. The settings instance is shared by the
 * process, so the fixture sets it anew for each test.
 */
#include "map/bundles/texture_streamer.h"

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "engine/assets/resources.h"
#include "engine/render/mesh_renderer.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frame_fixture.h"
#include "map/streaming/types.h"

namespace tobrin::map {
namespace {

// The service's list of bundles and a downloader with a cache: a download takes three frames and caches its URL.
class FakeBundles : public cloud::IAvailableAssetBundleHandler,
                    public cloud::IAssetBundleDownloader,
                    public TextureStreamerAssetBundleManager::IDataProvider {
 public:
  const cloud::AssetBundleList& AvailableAssetBundles() const override { return list; }
  bool IsAssetBundleCached(const std::string& url) const override { return cached.contains(url); }
  // Answers with an empty result and records nothing, so downloads counts calls of
  // DownloadAssetBundle alone.
  cloud::DownloadResult LoadAssetBundle(const std::string&, const std::string&) override { return {}; }
  Routine DownloadAssetBundle(std::string url, std::string, EnumeratorResult<cloud::DownloadResult> result,
                              cloud::ProgressCallback) override {
    // Recorded before the first frame passes, so the list counts downloads begun, not downloads
    // finished.
    downloads.push_back(url);
    for (int i = 0; i < 3; ++i) co_yield kNextFrame;
    // The address counts as cached only after the three frames, so a question asked meanwhile
    // still gets "not cached".
    cached.insert(url);
    // Each bundle holds a picture named after the last part of its address.
    const auto folder = scratch / ("bundle_" + std::to_string(made.size()));
    // The folder's number is the count of bundles made so far: the second download writes to
    // bundle_1 and leaves the picture in bundle_0 alone.
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (url.substr(url.rfind('/') + 1) + ".png"), std::ios::binary)
        << engine::Image({2, 2}, {255, 0, 0, 255}).EncodePng();
    auto bundle = std::make_shared<engine::AssetBundle>(url, std::make_shared<engine::FolderLibrary>(folder));
    made.push_back(bundle);
    result.Set({.assetBundle = bundle});
  }
  const cloud::IAvailableAssetBundleHandler& GetAssetBundleManager() const override { return *this; }
  int FarthestCompletedLevelHumanNumber() const override { return level; }
  bool PendingDoUpdateAssetBundles() const override { return pending; }
  void SetPendingDoUpdateAssetBundles(bool value) override { pending = value; }

  cloud::AssetBundleList list;
  std::set<std::string> cached;
  std::vector<std::string> downloads;
  // Shared ownership keeps a bundle object alive after the manager lets it go, so a test can still
  // ask whether it is loaded.
  std::vector<std::shared_ptr<engine::AssetBundle>> made;
  TemporaryFolder scratch;
  int level = 0;
  bool pending = false;
};

class TextureStreaming : public FrameTest {
 protected:
  TextureStreaming() {
    RegisterStreamingTypes(TypeRegistry::Global());
    auto settings = std::make_shared<TextureStreamerSettings>();
    settings->assetBundlesToCacheAtLevelUnlock = {{.cacheAtLevelNr = 20, .assetBundleName = "beach_big"}};
    TextureStreamerSettings::SetInstance(settings);
    // The name holds an underscore but the address a space, which the download is expected to
    // carry as %20.
    bundles->list.Set("beach_big", {.Url = "https://bundles.test/beach big"});
    bundles->list.Set("stall", {.Url = "https://bundles.test/stall"});
    manager = TextureStreamerAssetBundleManager::CreateInstance(bundles, *bundles);
  }

  // The object starts inactive so that the renderer and the bundle name are in place before
  // activation lets the streamer run.
  Ref<TextureStreamer> Streamer(const std::string& name) {
    const Ref<SceneObject> object = SceneObject::CreateInactive("Picture");
    object->AddComponent<engine::MeshRenderer>();
    const Ref<TextureStreamer> streamer = object->AddComponent<TextureStreamer>();
    streamer->assetBundleName = name;
    object->SetActive(true);
    return streamer;
  }

  std::shared_ptr<FakeBundles> bundles = std::make_shared<FakeBundles>();
  std::shared_ptr<TextureStreamerAssetBundleManager> manager;
};

TEST_F(TextureStreaming, FetchesAheadOnceTheLevelIsReachedAndNeverAgainOnceCached) {
  // One below the configured level of 20, so the pending check finds nothing to fetch.
  bundles->level = 19;
  bundles->pending = true;
  Wait(2);
  EXPECT_TRUE(bundles->downloads.empty());
  bundles->level = 20;
  bundles->pending = true;
  bundles->pending = true;  // twice before the check: one pass
  Wait(2);
  EXPECT_THAT(bundles->downloads, testing::ElementsAre("https://bundles.test/beach%20big"));
  ASSERT_EQ(bundles->made.size(), 1u);
  EXPECT_FALSE(bundles->made[0]->IsLoaded()) << "a fetch ahead only fills the cache";
  EXPECT_EQ(manager->ReferenceCount("beach_big"), std::nullopt);
  bundles->pending = true;
  Wait(2);
  // The address is in cached by now, so another check at the same level starts no download.
  EXPECT_EQ(bundles->downloads.size(), 1u);
}

TEST_F(TextureStreaming, TwoStreamersShareABundleThatGoesWithTheLast) {
  // No frame passes between the two, so the second asks before any download could finish and has
  // to share the first one's.
  const Ref<TextureStreamer> first = Streamer("stall"), second = Streamer("stall");
  Wait(1);
  EXPECT_EQ(bundles->downloads.size(), 1u);
  EXPECT_EQ(manager->ReferenceCount("stall"), 2);
  EXPECT_TRUE(first->UsingTextureFromAssetbundle());
  EXPECT_TRUE(second->UsingTextureFromAssetbundle());
  EXPECT_TRUE(first->GetComponent<engine::MeshRenderer>()->SharedMaterial()->mainTexture);
  first->Owner().Destroy();
  Step();
  EXPECT_EQ(manager->ReferenceCount("stall"), 1);
  EXPECT_TRUE(bundles->made[0]->IsLoaded());
  second->Owner().Destroy();
  Step();
  // Once the last user is gone the entry itself is gone: the answer is no value, not a count of 0.
  EXPECT_EQ(manager->ReferenceCount("stall"), std::nullopt);
  EXPECT_FALSE(bundles->made[0]->IsLoaded());

  // A streamer that goes while its download runs drops its callback, and the bundle is let go.
  const Ref<TextureStreamer> gone = Streamer("beach_big");
  // One step gets the download under way but is too short for its three frames, so the streamer
  // goes in the middle of it.
  Step();
  gone->Owner().Destroy();
  Wait(1);
  EXPECT_EQ(manager->ReferenceCount("beach_big"), std::nullopt);
  ASSERT_EQ(bundles->made.size(), 2u);
  EXPECT_FALSE(bundles->made[1]->IsLoaded());
}

TEST_F(TextureStreaming, AMissingBundleLeavesThePictureAsItWas) {
  // Has no value until the callback runs, so a callback that is never called fails the comparison
  // too.
  std::optional<std::string> error;
  Fiber(manager->DownloadAssetBundle("nowhere", [&](auto e, auto) { error = e; })).StepUntilTerminated();
  EXPECT_EQ(error, "Assetbundle not present in available asset bundles");
  const Ref<TextureStreamer> streamer = Streamer("nowhere");
  Wait(1);
  EXPECT_FALSE(streamer->UsingTextureFromAssetbundle());
}

}  // namespace
}  // namespace tobrin::map
