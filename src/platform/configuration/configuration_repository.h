#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/configuration/configuration_manager.h"

namespace tobrin::platform {

// A configuration document as records.
struct ConfigurationData {
  int version = 0;
  std::unordered_map<std::type_index, std::shared_ptr<const void>> typesToObjects;
};

// Holds the current records.
class ConfigurationRepository : public IConfigurationManager, public IConfigurationGetterFactory {
 public:
  int GetVersion() const override { return data.version; }
  void Set(ConfigurationData newData);

 protected:
  std::shared_ptr<const void> FindConfig(const std::type_info& record) const override;
  const IConfigurationRepositoryGetter& RepositoryGetter() const override { return *this; }

  ConfigurationData data;
};

}  // namespace tobrin::platform
