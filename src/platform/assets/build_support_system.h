#pragma once

#include "boot/composition/system_builder.h"
#include "platform/assets/settings_assets.h"

namespace tobrin::platform {

struct BuildSupportSystem {
  std::shared_ptr<IBuildProperties> buildProperties;
};

struct BuildSupportSystemBuilder : ISystemBuilder {
  static BuildSupportSystem Build() { return {GetBuildProperties()}; }
  static std::shared_ptr<IBuildProperties> GetBuildProperties() { return SharedFrom(BuildProperties::Instance()); }
};

}  // namespace tobrin::platform
