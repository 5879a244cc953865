/*
 * Answers a NotLatestVersion error by fetching the feature lists again and writing the outcome
 * back into the shared code.
 */
#include "events/competitions/competition_cloud.h"

#include "liveops/manager/feature_manager.h"

namespace tobrin::events::competitions {

Routine RefreshOutdatedSchedule(liveops::IFeatureManager* features, std::shared_ptr<cloud::ReturnCode> error) {
  if (*error != cloud::ReturnCode::NotLatestVersion) co_return;
  auto* manager = dynamic_cast<liveops::FeatureManager*>(features);
  if (!manager) co_return;
  // Shared with the callback, so that neither depends on the other's lifetime; still empty after
  // the wait when no callback came.
  const auto updated = std::make_shared<std::optional<bool>>();
  manager->UpdateFeatureLists([updated](std::optional<std::string> cloudError) { *updated = !cloudError.has_value(); });
  co_yield manager->WaitForFeatureListUpdate();
  if (updated->has_value()) *error = **updated ? cloud::ReturnCode::NoError : cloud::ReturnCode::ClientConnectionError;
}

}  // namespace tobrin::events::competitions
