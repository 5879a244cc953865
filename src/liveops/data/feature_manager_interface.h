#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/json.h"
#include "cloud/delivery/bundle_downloader.h"
#include "engine/render/texture.h"
#include "liveops/data/feature_handler.h"

namespace tobrin::liveops {

// One fetched schedule. Once applied, its lists are the manager's, so a record is never reused.
struct SynchronizationData {
  std::vector<std::string> reportedRunningFeatureInstances;  // what was activated when the fetch began
  FeatureList cloudAvailableFeatures;
  FeatureList cloudUnavailableFeatures;
  FeatureList cloudUpcomingFeatures;
  FeatureList cloudUnsupportedFeatures;
  std::optional<std::string> cloudError;  // only when the fetch failed
};

// Where a new schedule enters the manager.
class IFeaturesObserver {
 public:
  virtual ~IFeaturesObserver() = default;
  virtual void OnReceiveFeaturesFromServer(const SynchronizationData& synchronizationData) = 0;
};

// Raised whenever the screen is hidden: black between two screens, or under the transition's cover.
class IFeatureSyncPoints {
 public:
  virtual ~IFeatureSyncPoints() = default;
  Event<> SafeForFeaturesToSync;
};

// The live features of the game on server time. Operations named "single-instance" throw InvalidOperationError for a
// handler that allows several instances, or that has more than one.
class IFeatureManager {
 public:
  virtual ~IFeatureManager() = default;

  Event<> OnFeatureListUpdated;
  Event<const InstancePtr&> OnFeatureActivated;
  Event<const InstancePtr&> OnFeatureDeactivated;

  virtual int ServerTime() const = 0;
  virtual InstancePtr GetActivatedFeature(const IFeatureTypeHandler& handler) = 0;
  virtual InstancePtr GetActivatedFeature(const IFeatureTypeHandler& handler, const std::string& id) = 0;
  virtual FeaturePtr GetAvailableFeature(const IFeatureTypeHandler& handler) = 0;
  virtual InstanceList GetActivatedFeatures(const IFeatureTypeHandler& handler) = 0;
  virtual FeatureList GetAllCloudUpcomingFeatures() const = 0;
  virtual int GetStabilizedTimeLeftToFeatureDurationEnd(const ActivatedFeatureInstanceData& state) const = 0;
  virtual int GetStabilizedTimeLeftToFeatureDurationEnd(const IFeatureTypeHandler& handler) = 0;
  virtual int GetTimeLeftToFeatureStart(const FeatureData& featureData) const = 0;
  virtual int GetStabilizedTimeLeftToFeatureActivationWindowClose(const FeatureData& featureData) const = 0;
  virtual FeatureList GetAvailableFeatures(const IFeatureTypeHandler& handler) = 0;
  virtual bool CanActivateFeature(const IFeatureTypeHandler& handler) = 0;
  virtual bool CanActivateFeature(const IFeatureTypeHandler& handler, const FeaturePtr& featureData) = 0;
  virtual bool CanActivateLocalFeature(const IFeatureTypeHandler& handler) = 0;
  virtual bool HasActiveFeature(const IFeatureTypeHandler& handler) = 0;
  virtual FeaturePtr GetFeature(const IFeatureTypeHandler& handler) const = 0;
  virtual FeaturePtr GetFeature(const IFeatureTypeHandler& handler, const std::string& id) const = 0;
  virtual FeatureList GetFeatures(const IFeatureTypeHandler& handler) const = 0;
  virtual InstancePtr ActivateFeature(const HandlerPtr& handler) = 0;
  virtual InstancePtr ActivateFeature(const HandlerPtr& handler, const FeaturePtr& featureData) = 0;
  virtual InstancePtr ActivateLocalFeature(const HandlerPtr& handler, int duration) = 0;
  virtual InstancePtr ActivateLocalFeature(const HandlerPtr& handler, int duration, Hashtable metaData) = 0;
  virtual bool ShouldDeactivateFeature(const IFeatureTypeHandler& handler) = 0;
  virtual bool ShouldDeactivateFeature(const IFeatureTypeHandler& handler, const InstancePtr& state) = 0;
  virtual void DeactivateFeature(const IFeatureTypeHandler& handler) = 0;
  virtual void DeactivateFeature(const IFeatureTypeHandler& handler, const InstancePtr& activatedInstanceData) = 0;
  // Decoded once for each meta-data object and kept; asking for one object as two classes is an InvalidCastError.
  template <std::derived_from<FeatureMetaData> U>
  std::shared_ptr<U> GetFeatureInstanceMetaData(const FeatureData& featureData) {
    return std::static_pointer_cast<U>(GetFeatureInstanceMetaData(featureData, TypeOf<U>()));
  }
  virtual std::shared_ptr<FeatureTypeCustomData> GetFeatureTypeCustomData(const IFeatureTypeHandler& handler) const = 0;
  virtual std::shared_ptr<Texture> LoadTextureFromCache(const HandlerPtr& handler, const std::string& url) = 0;
  virtual InstanceList GetAllActivatedFeatures() = 0;
  virtual const std::vector<HandlerPtr>& GetAllFeatureHandlers() const = 0;
  virtual void UpgradeOutdatedMetaData(const HandlerPtr& featureHandler) = 0;
  virtual InstanceList GetAllActivatedFeaturesUnfiltered() const = 0;
  virtual cloud::DownloadResult LoadAssetBundleFromCache(const std::string& assetBundleName) = 0;
  virtual void RegisterFeatureHandlers(const std::vector<HandlerPtr>& featureTypeHandlers) = 0;
  virtual void RegisterFeatureHandler(const HandlerPtr& handler) = 0;

 protected:
  virtual std::shared_ptr<void> GetFeatureInstanceMetaData(const FeatureData& featureData,
                                                           const base::Type& metaDataType) = 0;
};

// The manager that a feature's handler is built with, which it cannot do without: throws ArgumentError for none.
IFeatureManager& RequiredFeatureManager(IFeatureManager* featureManager);

}  // namespace tobrin::liveops
