/*
 * Merges what the registered providers say at the moment of asking into one table, in order of
 * registration, and keeps nothing of it between calls.
 */
#include "cloud/request/targeting_parameters.h"

#include "base/error.h"

namespace tobrin::cloud {

void TargetingParametersHandler::RegisterTargetingParametersProvider(
    std::shared_ptr<ITargetingParametersProvider> provider) {
  providers.push_back(std::move(provider));
}

Hashtable TargetingParametersHandler::GetTargetingParameters() const {
  Hashtable merged;
  for (const auto& provider : providers) {
    for (const auto& [key, value] : provider->GetAdditionalTargetingParameters()) {
      // Checked before Set, which could otherwise replace another provider's value. A provider
      // registered twice fails here with its first key.
      if (merged.Contains(key)) throw ArgumentError("Key duplication when adding: " + key);
      merged.Set(key, value);
    }
  }
  return merged;
}

}  // namespace tobrin::cloud
