/*
 * Declares the handles to the device system and the builder that creates it and registers its
 * providers.
 */
#pragma once

#include <memory>

#include "boot/composition/system_builder.h"
#include "cloud/device/cloud_device.h"
#include "cloud/request/cloud_request.h"
#include "cloud/request/targeting_parameters.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "cloud/sync/device_registration.h"
#include "platform/device/system_info.h"
#include "platform/notifications/push_notification.h"

namespace tobrin::cloud {

// The three pointers share one registrator, so a reset through `deviceState` shows at once in
// `deviceCache`.
struct DeviceSynchronizationSystem {
  std::shared_ptr<IDeviceCache> deviceCache;
  std::shared_ptr<IDeviceRegistrator> deviceRegistrator;
  std::shared_ptr<IDeviceState> deviceState;
};

// The request factory, push notification and system info are kept by reference and must outlive
// the result.
struct DeviceSynchronizationSystemBuilder : ISystemBuilder {
  static DeviceSynchronizationSystem Build(IRequestFactory& requestFactory, IPushNotification& pushNotification,
                                           IAuthenticationProviderRepository& authentication,
                                           ICloudSynchronizer& synchronizer, ITargetingParametersHandler& targeting,
                                           ISystemInfo& systemInfo);
};

}  // namespace tobrin::cloud
