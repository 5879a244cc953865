#include "platform/configuration/configuration_system.h"

#include "base/text.h"
#include "platform/configuration/configuration_update_controller.h"

namespace tobrin::platform {

ConfigurationSystem ConfigurationSystemBuilder::Build(ISystemInfo& systemInfo) {
  const auto repository = std::make_shared<ConfigurationRepository>();
  const auto controller =
      std::make_shared<ConfigurationUpdateController>(repository, ParseInt(systemInfo.GetVersionCode()));
  controller->UpdateRepository();
  return {repository, repository, repository, controller};
}

}  // namespace tobrin::platform
