/*
 * Declares how the schedule of live features is requested from the web service and handed to its
 * observer. A run of the synchronizer calls Synchronize, whose result is a shared
 * SynchronizationData record, and OnNewData passes such a record on to the observer. The request
 * itself sits behind IFeaturesCloud, so a synchronizer run and a direct refresh can share one
 * instance. A FeatureSynchronization has to be registered through Register after it is
 * constructed.
 */
#pragma once

#include <functional>
#include <memory>

#include "boot/composition/system_builder.h"
#include "cloud/request/cloud_request.h"
#include "cloud/request/targeting_parameters.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "liveops/data/feature_manager_interface.h"

// Fetching the schedule of live features from the web service.
namespace tobrin::liveops {

class IFeaturesCloud {
 public:
  virtual ~IFeaturesCloud() = default;
  // Fills the four lists or the error of the record, then calls back with it, exactly once.
  virtual Routine RefreshFeatures(std::shared_ptr<IFeatureManager> featureManager,
                                  std::shared_ptr<SynchronizationData> synchronizationData,
                                  std::function<void(const std::shared_ptr<SynchronizationData>&)> callback) = 0;
};

class FeaturesCloud final : public IFeaturesCloud {
 public:
  // Both arguments are kept as references, so the request factory and the targeting handler must
  // outlive this object.
  FeaturesCloud(cloud::IRequestFactory& requestFactory, const cloud::ITargetingParametersHandler& targeting)
      : requestFactory(requestFactory), targeting(targeting) {}

  // The pointers and the callback come by value: a coroutine copies such parameters into its
  // frame, so they stay valid while it is suspended.
  Routine RefreshFeatures(std::shared_ptr<IFeatureManager> featureManager,
                          std::shared_ptr<SynchronizationData> synchronizationData,
                          std::function<void(const std::shared_ptr<SynchronizationData>&)> callback) override;

  static OrderedMap<std::string, int> CollectMetaDataVersions(const IFeatureManager& featureManager);
  static std::vector<std::string> CollectActiveFeatureIds(const IFeatureManager& featureManager);
  // A missing list is an empty one.
  static FeatureList ConvertFromDtosToFeatureData(const std::optional<std::vector<cloud::ScheduledFeatureDTO>>& list);

 private:
  cloud::IRequestFactory& requestFactory;
  const cloud::ITargetingParametersHandler& targeting;
};

// Takes part in the new-session runs of the cloud synchronisation; what it fetches reaches the manager when the map or
// a level next loads.
class FeatureSynchronization final : public cloud::CloudSynchronizable<std::shared_ptr<SynchronizationData>> {
 public:
  FeatureSynchronization(std::shared_ptr<IFeaturesCloud> featuresCloud, std::shared_ptr<IFeatureManager> featureManager,
                         std::shared_ptr<IFeaturesObserver> featuresObserver, cloud::ICloudSynchronizer& synchronizer)
      : featuresCloud(std::move(featuresCloud)),
        featureManager(std::move(featureManager)),
        featuresObserver(std::move(featuresObserver)),
        cloudSynchronizer(synchronizer) {}

  // The argument must be the shared pointer that already owns this object. Wrapping this in a new
  // shared_ptr would start a second count and delete the object twice. The constructor cannot
  // register for the same reason: no shared pointer owns the object yet.
  void Register(std::shared_ptr<FeatureSynchronization> self) {
    cloudSynchronizer.RegisterCloudSynchronizable(self, 0);
  }
  cloud::AuthenticationMode GetAuthenticationMode() const override { return cloud::AuthenticationMode::Device; }
  cloud::SynchronizationFrequency GetSynchronizationFrequency() const override {
    return cloud::SynchronizationFrequency::NewSession;
  }
  Routine Synchronize(EnumeratorResult<std::optional<std::shared_ptr<SynchronizationData>>> result) override;
  // The record is dereferenced here, so it must not be null.
  void OnNewData(const std::shared_ptr<SynchronizationData>& synchronizationData) override {
    featuresObserver->OnReceiveFeaturesFromServer(*synchronizationData);
  }

 private:
  std::shared_ptr<IFeaturesCloud> featuresCloud;
  // Manager and observer are separate roles, but one object may fill both.
  std::shared_ptr<IFeatureManager> featureManager;
  std::shared_ptr<IFeaturesObserver> featuresObserver;
  cloud::ICloudSynchronizer& cloudSynchronizer;
};

}  // namespace tobrin::liveops
