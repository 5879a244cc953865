/*
 * Asks the cloud for the scheduled features and gathers the answer into one synchronization
 * record. The request tells the server which metadata versions the handlers accept, the targeting
 * parameters and the ids now running. Synchronize creates the record, lets RefreshFeatures fill it
 * and publishes it only if no error was noted.
 */
#include "liveops/cloud/features_cloud.h"

#include "cloud/api/remote_content.h"

namespace tobrin::liveops {

OrderedMap<std::string, int> FeaturesCloud::CollectMetaDataVersions(const IFeatureManager& featureManager) {
  OrderedMap<std::string, int> versions;
  for (const HandlerPtr& handler : featureManager.GetAllFeatureHandlers()) {
    versions.Set(handler->FeatureType(), handler->MetaDataVersion());
  }
  return versions;
}

// Every instance in the manager's list must be non-null, as each is dereferenced.
std::vector<std::string> FeaturesCloud::CollectActiveFeatureIds(const IFeatureManager& featureManager) {
  std::vector<std::string> ids;
  for (const InstancePtr& instance : featureManager.GetAllActivatedFeaturesUnfiltered()) ids.push_back(instance->Id());
  return ids;
}

FeatureList FeaturesCloud::ConvertFromDtosToFeatureData(
    const std::optional<std::vector<cloud::ScheduledFeatureDTO>>& list) {
  FeatureList features;
  // A list absent from the answer is treated as an empty one.
  for (const cloud::ScheduledFeatureDTO& dto : list.value_or(std::vector<cloud::ScheduledFeatureDTO>())) {
    features.push_back(FeatureData::FromDto(dto));
  }
  return features;
}

// The shared pointers are taken by value so that the coroutine keeps both objects alive while it
// waits for the request.
Routine FeaturesCloud::RefreshFeatures(std::shared_ptr<IFeatureManager> featureManager,
                                       std::shared_ptr<SynchronizationData> synchronizationData,
                                       std::function<void(const std::shared_ptr<SynchronizationData>&)> callback) {
  auto request = requestFactory.Create<cloud::ScheduledFeaturesGetRequest>(
      {.AcceptedVersions = CollectMetaDataVersions(*featureManager),
       .TargetingParameters = targeting.GetTargetingParameters(),
       .Running = CollectActiveFeatureIds(*featureManager)},
      cloud::RequestPriority::Default);
  co_yield request.Execute();
  const auto response = request.GetResponse();
  if (response.WasSuccessful()) {
    const auto& result = *response.GetResult();
    synchronizationData->cloudAvailableFeatures = ConvertFromDtosToFeatureData(result.Available);
    synchronizationData->cloudUpcomingFeatures = ConvertFromDtosToFeatureData(result.Upcoming);
    synchronizationData->cloudUnavailableFeatures = ConvertFromDtosToFeatureData(result.Unavailable);
    synchronizationData->cloudUnsupportedFeatures = ConvertFromDtosToFeatureData(result.Unsupported);
  } else {
    // The four feature lists are left as they were, and the callback below still runs, so it must
    // check cloudError.
    synchronizationData->cloudError = "Failed to get upcoming features: " + response.GetErrorInfo();
  }
  callback(synchronizationData);
}

Routine FeatureSynchronization::Synchronize(
    EnumeratorResult<std::optional<std::shared_ptr<SynchronizationData>>> result) {
  auto record = std::make_shared<SynchronizationData>();
  // Taken before the request goes out, so it shows what ran before the answer arrived.
  record->reportedRunningFeatureInstances = FeaturesCloud::CollectActiveFeatureIds(*featureManager);
  co_yield featuresCloud->RefreshFeatures(featureManager, record,
                                          [result](const std::shared_ptr<SynchronizationData>& data) {
                                            // On an error the result is not set, which is how the
                                            // waiting side can tell.
                                            if (!data->cloudError) result.Set(data);
                                          });
}

}  // namespace tobrin::liveops
