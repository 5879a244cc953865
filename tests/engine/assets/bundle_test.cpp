/*
 * Serves zip bundles from a fake network and checks what can be taken out of them, when they are
 * fetched again and where the cache puts them. The fixture gives the process-wide cache a folder
 * of its own, and its download helper pumps the network until the answer has been handled. The
 * tests then count the network's calls to tell a cached bundle from a downloaded one.
 */
#include <gmock/gmock.h>

#include "base/files.h"
#include "engine/assets/bundle_cache.h"
#include "engine/assets/text_asset.h"
#include "engine/scene/scene.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/fake_network.h"
#include "fixtures/engine/test_content.h"

namespace tobrin::engine {
namespace {

class BundleTest : public testing::Test {
 protected:
  // Members are made before this body runs, so the temporary folder exists by now; a fresh cache
  // for each test keeps the call counts exact.
  BundleTest() { BundleCache::SetFolder(folder / "cache"); }
  ~BundleTest() override { Scene::Current().Clear(); }

  std::shared_ptr<BundleDownload> Download(const std::string& url, const std::string& answer, int status = 200) {
    // The server holds the parameters by reference, so the loop below has to finish the download
    // before this returns.
    network->server = [&](FakeNetwork::Call& call) { call.Answer(answer, status); };
    const auto download = BundleDownload::Start(url);
    while (!download->IsDone()) Network::Pump();
    return download;
  }

  TemporaryFolder folder;
  std::shared_ptr<FakeNetwork> network = FakeNetwork::Install();
  // Sail is in the archive but Flag is not, so a copy of Boat needs a Flag from the content around
  // the bundle.
  const std::string archive = BundleBytes({
      {"Texts/Keys.json", "[1, 2, 3]"},
      {"Boat.template", BakedYaml("children: {Sail: {template: Sail}, Flag: {template: Flag}}", "Boat.yaml")},
      {"Sail.template", BakedYaml("position: [0, 5]", "Sail.yaml")},
  });
};

TEST_F(BundleTest, FindsAssetsByNameAndThoseTakenOutliveIt) {
  TestContent::Install().AddTemplate("Flag", "position: [0, 9]");
  const auto bundle = AssetBundle::LoadFromMemory(archive);
  for (const char* name : {"Texts/Keys", "keys", "Keys.json"}) {
    EXPECT_EQ(bundle->LoadAsset<TextAsset>(name)->text, "[1, 2, 3]");
  }
  EXPECT_FALSE(bundle->LoadAsset<Template>("Keys"));
  EXPECT_FALSE(bundle->Contains("Flag"));
  EXPECT_EQ(bundle->LoadAllAssets<Template>().size(), 2u);

  const auto boat = bundle->LoadAsset<Template>("Boat");
  // Only a weak pointer is kept here, while the boat is held: unloading must drop the first and
  // spare the second.
  const std::weak_ptr<TextAsset> untaken = bundle->LoadAsset<TextAsset>("Keys");
  bundle->Unload();
  EXPECT_TRUE(untaken.expired());
  EXPECT_FALSE(bundle->LoadAsset<Template>("Boat"));
  const Ref<SceneObject> copy = boat->Instantiate();
  // 5 from the bundle's Sail and 9 from the installed content's Flag.
  EXPECT_EQ(copy->Find("Sail")->LocalPosition().y + copy->Find("Flag")->LocalPosition().y, 14);
}

TEST_F(BundleTest, IsDownloadedOnceAndAgainOnlyWhenTheCachedCopyIsDamaged) {
  const auto first = Download("https://a.test/v1/boats.zip?token=1", archive);
  EXPECT_EQ(first->Bundle()->name, "boats");
  EXPECT_EQ(first->BytesDownloaded(), archive.size());
  // Another host, no version folder and a server that fails: the file name alone finds the cached
  // copy.
  EXPECT_TRUE(Download("https://b.test/boats.zip", "", 500)->Bundle());
  EXPECT_EQ(network->calls.size(), 1u);

  std::string damaged = archive;
  // One flipped bit leaves the size as it was, so a look at the size would not notice the damage.
  damaged[50] ^= 1;
  WriteFile(BundleCache::FileFor("boats.zip"), damaged);
  EXPECT_TRUE(Download("https://a.test/boats.zip", archive)->Bundle());
  EXPECT_EQ(network->calls.size(), 2u);

  BundleCache::Clear();
  EXPECT_FALSE(BundleCache::IsCached("https://a.test/boats.zip"));
}

TEST_F(BundleTest, AFailedDownloadIsAnErrorAndIsNotCached) {
  // A whole archive with a failing status, then three bodies that are no whole archive with a good
  // one.
  const std::pair<std::string, int> answers[] = {
      {archive, 404}, {"<html>", 200}, {archive.substr(0, 200), 200}, {"", 200}};
  for (const auto& [body, status] : answers) {
    const auto download = Download("https://a.test/boats.zip", body, status);
    EXPECT_TRUE(download->Error());
    EXPECT_FALSE(download->Bundle());
    EXPECT_FALSE(BundleCache::IsCached("https://a.test/boats.zip"));
  }
}

TEST_F(BundleTest, NoAddressLeadsOutOfTheCacheOrToAnotherBundle) {
  std::set<std::filesystem::path> files;
  for (const std::string name : {"..", ".", "", "a%2F..%2Fb", "a\\b", "a_b", "a b"}) {
    const std::filesystem::path file = BundleCache::FileFor("https://a.test/" + name).lexically_normal();
    EXPECT_EQ(file.parent_path(), folder / "cache");
    // The insertion fails on a duplicate, so names that differ only in a backslash, an underscore
    // or a space must still get files of their own.
    EXPECT_TRUE(file.has_filename() && files.insert(file).second) << name;
  }
  // Longer than the 255 bytes that common file systems allow for a name.
  Download("https://a.test/" + std::string(400, 'x'), archive);
  EXPECT_TRUE(BundleCache::IsCached(std::string(400, 'x')));
}

}  // namespace
}  // namespace tobrin::engine
