/*
 * Turns the manager pointer given to a handler into a reference, or throws ArgumentError.
 */
#include "liveops/data/feature_manager_interface.h"

#include "base/error.h"

namespace tobrin::liveops {

IFeatureManager& RequiredFeatureManager(IFeatureManager* featureManager) {
  if (!featureManager) throw ArgumentError("featureManager");
  return *featureManager;
}

}  // namespace tobrin::liveops
