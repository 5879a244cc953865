#pragma once

#include <memory>

#include "cloud/delivery/bundle_downloader.h"
#include "cloud/request/cloud_request.h"
#include "cloud/request/targeting_parameters.h"
#include "cloud/sync/cloud_synchronizable.h"

namespace tobrin::cloud {

struct AssetBundleSystem {
  std::shared_ptr<IAssetBundleDownloader> assetBundleDownloader;
  std::shared_ptr<IAvailableAssetBundleHandler> availableAssetBundleHandler;
};

// The list of bundles is fetched at each new session and kept across runs, until the game is updated.
struct AssetBundleSystemBuilder : ISystemBuilder {
  static AssetBundleSystem Build(IAnalytics& analytics, ICloudSynchronizer& synchronizer,
                                 IRequestFactory& requestFactory, ITargetingParametersHandler& targeting);
};

}  // namespace tobrin::cloud
