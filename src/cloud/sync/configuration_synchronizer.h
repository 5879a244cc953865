#pragma once

#include "boot/composition/system_builder.h"
#include "cloud/request/cloud_request.h"
#include "cloud/request/targeting_parameters.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "platform/configuration/configuration_manager.h"

namespace tobrin::cloud {

// Asks for a newer configuration at the head of every synchronisation run.
struct CloudConfigurationSystemBuilder : ISystemBuilder {
  static void Build(ICloudSynchronizer& synchronizer, IRequestFactory& requestFactory,
                    ITargetingParametersHandler& targeting, IConfigurationRepository& repository,
                    IConfigurationUpdateController& updateController);
};

}  // namespace tobrin::cloud
