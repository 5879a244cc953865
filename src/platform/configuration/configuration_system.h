#pragma once

#include <memory>

#include "boot/composition/system_builder.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/device/system_info.h"

namespace tobrin::platform {

struct ConfigurationSystem {
  std::shared_ptr<IConfigurationGetterFactory> configurationGetterFactory;
  std::shared_ptr<IConfigurationManager> configurationManager;
  std::shared_ptr<IConfigurationRepository> configurationRepository;
  std::shared_ptr<IConfigurationUpdateController> configurationUpdateController;
};

struct ConfigurationSystemBuilder : ISystemBuilder {
  static ConfigurationSystem Build(ISystemInfo& systemInfo);
};

}  // namespace tobrin::platform
