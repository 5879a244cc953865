/*
 * Builds the device registrator and connects it to the systems that depend on it: the synchronizer
 * runs it, two authentication providers sign with the device's identifier, and a targeting
 * provider reports the device's country. The providers keep no copy of the device but ask the
 * registrator at each call, so a registration or a reset takes effect without telling them.
 */
#include "cloud/device/device_system.h"

#include "cloud/device/device_registrator.h"

namespace tobrin::cloud {
namespace {

// Available from the start, since the identifier comes from the system and not from the service.
// The mode tells it apart from the provider derived from it.
class DeviceRegistrationAuthenticationProvider : public IAuthenticationProvider {
 public:
  explicit DeviceRegistrationAuthenticationProvider(const ISystemInfo& systemInfo) : systemInfo(systemInfo) {}

  AuthenticationMode GetAuthorizationMode() const override { return AuthenticationMode::DeviceRegistration; }
  bool IsAvailable() const override { return true; }
  std::string GetSecretPart() const override { return systemInfo.GetDeviceId(); }

 private:
  const ISystemInfo& systemInfo;
};

// Signs in the same way, but only once the service knows the device.
class DeviceAuthenticationProvider final : public DeviceRegistrationAuthenticationProvider {
 public:
  DeviceAuthenticationProvider(const ISystemInfo& systemInfo, const IDeviceCache& cache)
      : DeviceRegistrationAuthenticationProvider(systemInfo), cache(cache) {}

  AuthenticationMode GetAuthorizationMode() const override { return AuthenticationMode::Device; }
  // Turns true once a registration is stored and false again after ResetDevice.
  bool IsAvailable() const override { return cache.HasValidDevice(); }

 private:
  const IDeviceCache& cache;
};

// Supplies the country code the service gave at registration, not one worked out on the device.
class DeviceTargetingParametersProvider final : public ITargetingParametersProvider {
 public:
  explicit DeviceTargetingParametersProvider(const IDeviceCache& cache) : cache(cache) {}

  Hashtable GetAdditionalTargetingParameters() const override {
    const std::optional<CloudDevice> device = cache.GetDevice();
    // Without a device the key is left out altogether.
    return device ? Hashtable{{"countryCode", device->CountryCode}} : Hashtable();
  }

 private:
  const IDeviceCache& cache;
};

}  // namespace

DeviceSynchronizationSystem DeviceSynchronizationSystemBuilder::Build(IRequestFactory& requestFactory,
                                                                      IPushNotification& pushNotification,
                                                                      IAuthenticationProviderRepository& authentication,
                                                                      ICloudSynchronizer& synchronizer,
                                                                      ITargetingParametersHandler& targeting,
                                                                      ISystemInfo& systemInfo) {
  // One object plays every device role below. The providers refer to it by plain reference, so it
  // must live as long as they do; the returned handles share its ownership.
  const auto registrator = std::make_shared<DeviceRegistrator>(requestFactory, pushNotification, systemInfo);
  synchronizer.RegisterCloudSynchronizable(registrator, 0);
  authentication.Register(std::make_shared<DeviceAuthenticationProvider>(systemInfo, *registrator));
  // Both providers are registered, as they answer to different modes: this one serves while there
  // is no device yet.
  authentication.Register(std::make_shared<DeviceRegistrationAuthenticationProvider>(systemInfo));
  targeting.RegisterTargetingParametersProvider(std::make_shared<DeviceTargetingParametersProvider>(*registrator));
  return {registrator, registrator, registrator};
}

}  // namespace tobrin::cloud
