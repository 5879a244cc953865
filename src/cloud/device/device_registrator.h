#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "cloud/api/devices.h"
#include "cloud/device/cloud_device.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "cloud/sync/device_registration.h"
#include "platform/device/system_info.h"
#include "platform/notifications/push_notification.h"
#include "platform/storage/local_storage_object.h"

namespace tobrin::cloud {

struct DeviceRegistration {
  CloudDevice device;
  std::string DeviceHash;  // of the facts that were sent
};

// Keeps the cloud device. It registers when there is none, when the device's facts have changed, and every 30 days.
class DeviceRegistrator final : public CloudSynchronizable<DeviceRegistration>,
                                public IDeviceRegistrator,
                                public IDeviceCache,
                                public IDeviceState {
 public:
  DeviceRegistrator(IRequestFactory& requestFactory, const IPushNotification& pushNotification,
                    const ISystemInfo& systemInfo);

  std::optional<CloudDevice> GetDevice() const override { return state.CloudDevice; }
  void ResetDevice() override;
  Routine CreateOrUpdateDevice() override;

  // It must run before there is a device to sign as.
  AuthenticationMode GetAuthenticationMode() const override { return AuthenticationMode::None; }
  Routine Synchronize(EnumeratorResult<std::optional<DeviceRegistration>> result) override;
  void OnNewData(const DeviceRegistration& registration) override;

 private:
  struct PersistedState {
    static void Describe(TypeBuilder<PersistedState>& type);

    std::optional<cloud::CloudDevice> CloudDevice;
    std::optional<std::string> DeviceHash;
    DateTime RefreshedAt;
  };

  LocalDeviceInfoDTO BuildDeviceInfo() const;
  bool IsUpToDate(const std::string& hash) const;

  IRequestFactory& requestFactory;
  const IPushNotification& pushNotification;
  const ISystemInfo& systemInfo;
  LocalStorageJSONObject<PersistedState> storage;
  PersistedState state;
};

}  // namespace tobrin::cloud
