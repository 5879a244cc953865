/*
 * Keeps the list of available bundles in step with the service and in local storage. At
 * construction the saved state is loaded and dropped if the app's version code has changed.
 * Synchronize then asks with the version of the list it holds, and OnNewData replaces the list,
 * saves it and raises the update event. Build registers this handler for synchronization and gives
 * it to the downloader, which looks up analytics ids in it.
 */
#include "cloud/delivery/available_bundles.h"

#include "base/text.h"
#include "cloud/api/remote_content.h"
#include "platform/device/system_info_helper.h"
#include "platform/logging/log.h"
#include "platform/storage/local_storage_object.h"

namespace tobrin::cloud {
namespace {

constexpr std::string_view kLogCategory = "AssetBundles";

struct PersistableState {
  static void Describe(TypeBuilder<PersistableState>& type) {
    type.Json("AvailableAssetBundles", &PersistableState::AvailableAssetBundles)
        .Json("AvailableAssetBundlesVersion", &PersistableState::AvailableAssetBundlesVersion)
        .Json("LastSeenBundleVersion", &PersistableState::LastSeenBundleVersion);
  }

  AssetBundleList AvailableAssetBundles;
  int AvailableAssetBundlesVersion = 0;  // 0 without a list
  int LastSeenBundleVersion = 0;         // the app's version code
};

class AvailableAssetBundleHandler final : public Object,
                                          public CloudSynchronizable<AssetBundlesGetResult>,
                                          public IAvailableAssetBundleHandler {
 public:
  AvailableAssetBundleHandler(IRequestFactory& requestFactory, ITargetingParametersHandler& targeting)
      : requestFactory(requestFactory), targeting(targeting) {
    // A version that is not a plain number counts as 0.
    const int versionCode = TryParseInt(SystemInfoHelper::BundleVersion()).value_or(0);
    // With 41 saved and 42 running, the whole state is replaced: the list is empty and its version
    // is 0, so the next request no longer claims to hold a list.
    if (state.LastSeenBundleVersion != versionCode) state = {.LastSeenBundleVersion = versionCode};
    storage.Save(state);
  }

  const AssetBundleList& AvailableAssetBundles() const override { return state.AvailableAssetBundles; }
  AuthenticationMode GetAuthenticationMode() const override { return AuthenticationMode::Device; }

  Routine Synchronize(EnumeratorResult<std::optional<AssetBundlesGetResult>> result) override {
    auto request = requestFactory.Create<AssetBundlesGetRequest>(
        {state.AvailableAssetBundlesVersion, targeting.GetTargetingParameters()}, RequestPriority::Default);
    co_yield request.Execute();
    const auto response = request.GetResponse();
    // Being up to date is handled apart from success, and result stays unset, as it does after a
    // failure; the list in hand remains in use.
    if (response.GetReturnCode() == ReturnCode::NoErrorAlreadyLatestVersion) {
      Log::Info(kLogCategory, "Available asset bundle list already up to date. Version: {}",
                response.GetResult()->Version);
    } else if (response.WasSuccessful()) {
      result.Set(*response.GetResult());
    }
  }

  void OnNewData(const AssetBundlesGetResult& reply) override {
    Log::Info(kLogCategory,
              "[AssetBundleManager](LoadAvailableAssetBundlesInternalCr) PersistedAvailableAssetBundlesVersion={}, "
              "latestVersion={}, latestAvailableAssetBundles.count={}",
              state.AvailableAssetBundlesVersion, reply.Version, reply.AssetBundles ? reply.AssetBundles->size() : 0);
    // A reply without a list changes nothing, not even the version. An empty list is different: it
    // does replace the old one.
    if (!reply.AssetBundles) return;
    state.AvailableAssetBundlesVersion = reply.Version;
    // The list is refilled in place, so references from AvailableAssetBundles stay bound to it,
    // but pointers to its old entries do not survive.
    state.AvailableAssetBundles.Clear();
    for (const auto& [name, bundle] : *reply.AssetBundles) {
      state.AvailableAssetBundles.Set(name, {bundle.URL, bundle.Filename, bundle.UpdatedAt, bundle.ExternalId});
    }
    // Saved before the event, so listeners run when memory and storage already agree.
    storage.Save(state);
    AvailableAssetBundlesUpdated.Raise(state.AvailableAssetBundles);
  }

 private:
  IRequestFactory& requestFactory;
  ITargetingParametersHandler& targeting;
  LocalStorageJSONObject<PersistableState> storage{PlayerPrefsSignedString("AssetBundleManager", "PersistedState")};
  // Must stay declared after storage, because members are initialized in declaration order and
  // this one loads from it.
  PersistableState state = storage.Load();
};

}  // namespace

AssetBundleSystem AssetBundleSystemBuilder::Build(IAnalytics& analytics, ICloudSynchronizer& synchronizer,
                                                  IRequestFactory& requestFactory,
                                                  ITargetingParametersHandler& targeting) {
  const auto availability = std::make_shared<AvailableAssetBundleHandler>(requestFactory, targeting);
  synchronizer.RegisterCloudSynchronizable(availability, 0);
  // The downloader holds the handler by plain reference, so whoever keeps the downloader must keep
  // the handler alive too.
  return {std::make_shared<AssetBundleDownloader>(analytics, *availability), availability};
}

}  // namespace tobrin::cloud
