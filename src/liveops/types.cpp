/*
 * Adds the live-ops types to the caller's registry in three batches: the feature data with the
 * manager's persistable state, then the event logging and availability state, and last the dummy
 * handler, sync points and command handler.
 */
#include "liveops/types.h"

#include "liveops/analytics/feature_analytics.h"
#include "liveops/composition/feature_manager_system.h"
#include "liveops/data/persistable_state.h"
#include "liveops/manager/dummy_feature_handler.h"

namespace tobrin::liveops {

void RegisterLiveOpsTypes(TypeRegistry& types) {
  types.Add<FeatureData, FeatureMetaData, FeatureInstanceCustomData, FeatureTypeCustomData,
            FeatureInstanceActivationData, ActivatedFeatureInstanceData, FeatureTypeData, FeatureNotificationSettings,
            FeatureManagerPersistableState>();
  types.Add<FeatureReceivedEventLoggingState, FeatureAvailabilityPersistableState>();
  types.Add<DummyFeatureHandler, FeatureSyncPoints, FeatureManagerCommandHandler>();
}

}  // namespace tobrin::liveops
