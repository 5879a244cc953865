#include "base/files.h"
#include "boot/fibers/fiber_ctrl.h"
#include "cloud/client.h"
#include "cloud/delivery/available_bundles.h"
#include "cloud/delivery/managed_bundles.h"
#include "engine/assets/text_asset.h"
#include "engine/system/application.h"
#include "engine/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"
#include "fixtures/engine/test_content.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/platform/running_service.h"

namespace tobrin::cloud {
namespace {

using State = ManagedAssetbundle::State;

struct Map : IManagedAssetBundleHandler {
  void OnStateChanged(ManagedAssetbundle&, State) override {}
};

// The way a map's levels come down: the service lists the bundle, the list reaches the game at a delivery, and the
// bundle is fetched from the address that the list gives.
class ContentFromTheService : public testing::Test {
 protected:
  ContentFromTheService() {
    RegisterEngineTypes(TypeRegistry::Global());
    Application::OpenDataFolder(data.path);
    server.service.ReplaceDocument("Service/Bundles", {{"Main", "MainLevels"}});
    Publish("level 1, level 2");
  }

  void Publish(const std::string& levels) {
    WriteFile(assets / "bundles/MainLevels.zip", BundleBytes({{"LevelDatabase.txt", levels}}));
  }

  // A new session, and then a screen that takes what it brought.
  void SynchronizeAndDeliver() {
    server.RunToEnd(client.device.deviceRegistrator->CreateOrUpdateDevice());
    server.RunToEnd(client.synchronizer.Synchronize({}, true));
    client.synchronizer.Deliver();
    server.StepUntil([] { return FiberCtrl::RunningCount() == 0; });
  }

  static std::string Levels(const std::shared_ptr<AssetBundle>& bundle) {
    return bundle ? bundle->LoadAsset<TextAsset>("LevelDatabase")->text : "none";
  }

  TemporaryFolder data, assets;
  // Made before the client that reads its records, and closed before its folder goes.
  FreshPreferences freshPreferences;
  RunningService server{assets.path};
  Client client;
  FakeAnalytics analytics;
  AssetBundleSystem bundles = AssetBundleSystemBuilder::Build(analytics, client.synchronizer, client.requests,
                                                              *client.core.targetingParametersHandler);
  ManagedAssetBundleManager manager{
      {[] { return false; }}, *bundles.assetBundleDownloader, *bundles.availableAssetBundleHandler};
  Map map;
  std::shared_ptr<ManagedAssetbundle> entry = manager.RegisterManagedAssetBundleHandler("Main", map);
};

TEST_F(ContentFromTheService, AMapsLevelDatabaseArrivesInABundleAndIsReadFromDiskLater) {
  SynchronizeAndDeliver();
  ASSERT_EQ(entry->CurrentState(), State::AWAITING_CONSUMPTION);
  entry->ConsumeChanges(false);
  EXPECT_EQ(Levels(entry->BundleInUse()), "level 1, level 2");
  const std::string url = entry->Info()->Url;
  EXPECT_TRUE(url.starts_with(server.service.origin + "/bundles/")) << url;

  // The next start needs neither the service nor a frame to read it.
  server.AddFault({.kind = service::Fault::Kind::Fail});
  EXPECT_EQ(
      Levels(AssetBundleDownloader(analytics, *bundles.availableAssetBundleHandler).LoadAssetBundle(url).assetBundle),
      "level 1, level 2");
  server.ClearFaults();

  // Nothing new is fetched until the content changes, and then the map keeps its levels until it takes the new ones.
  SynchronizeAndDeliver();
  EXPECT_EQ(server.RequestCount("/bundles/"), 1);
  Publish("level 1, level 2, level 3");
  SynchronizeAndDeliver();
  EXPECT_EQ(server.RequestCount("/bundles/"), 2);
  EXPECT_EQ(Levels(entry->BundleInUse()), "level 1, level 2");
  entry->ConsumeChanges(false);
  EXPECT_EQ(Levels(entry->BundleInUse()), "level 1, level 2, level 3");
}

TEST_F(ContentFromTheService, ABundleThatIsCutHalfWayIsNeitherCachedNorHandedOut) {
  server.AddFault({.kind = service::Fault::Kind::Truncate, .path = "/bundles/"});
  SynchronizeAndDeliver();
  EXPECT_EQ(entry->CurrentState(), State::LOADING);
  EXPECT_EQ(entry->Bundle(), nullptr);
  const std::string url = bundles.availableAssetBundleHandler->AvailableAssetBundles().At("Main").Url;
  EXPECT_FALSE(bundles.assetBundleDownloader->IsAssetBundleCached(url));
  EXPECT_FALSE(bundles.assetBundleDownloader->LoadAssetBundle(url).Success());

  server.ClearFaults();
  manager.FoceReloadAllManagedAssetBundles();
  server.StepUntil([&] { return entry->CurrentState() == State::AWAITING_CONSUMPTION; });
  EXPECT_TRUE(bundles.assetBundleDownloader->IsAssetBundleCached(url));
}

}  // namespace
}  // namespace tobrin::cloud
