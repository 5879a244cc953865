#include "platform/configuration/configuration_repository.h"

#include <utility>

namespace tobrin::platform {

void ConfigurationRepository::Set(ConfigurationData newData) {
  data = std::move(newData);
  ConfigurationUpdated.Raise();
}

std::shared_ptr<const void> ConfigurationRepository::FindConfig(const std::type_info& record) const {
  const auto found = data.typesToObjects.find(record);
  return found == data.typesToObjects.end() ? nullptr : found->second;
}

}  // namespace tobrin::platform
