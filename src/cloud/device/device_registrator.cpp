/*
 * Registers this installation with the web service and keeps the answer. BuildDeviceInfo gathers
 * the facts, BuildHash condenses them, and IsUpToDate compares that digest with the stored one to
 * decide whether a request is needed. Synchronize merely hands back a registration; it takes
 * OnNewData to put it into `state` and on the disk. CreateOrUpdateDevice runs both steps in turn.
 */
#include "cloud/device/device_registrator.h"

#include "base/hash.h"
#include "base/text.h"
#include "engine/system/system_language.h"

namespace tobrin::cloud {
namespace {

constexpr TimeSpan kExpirationPeriod{30 * TimeSpan::kTicksPerDay};
// Raising it makes every device register again.
constexpr int kHashVersion = 1;

// The facts are joined in this order with nothing between them, so reordering or adding a field
// changes every digest and makes devices register again.
std::string BuildHash(const LocalDeviceInfoDTO& facts) {
  return ToHex(Sha1(fmt::format("{}{}{}{}{}{}{}", facts.Uid.value(), facts.Type.value(), facts.Store.value(),
                                facts.SystemLanguage.value(), ToText(facts.PushEnabled), facts.GameThriveId.value(),
                                kHashVersion)));
}

}  // namespace

void DeviceRegistrator::PersistedState::Describe(TypeBuilder<PersistedState>& type) {
  type.Json("cloudDevice", &PersistedState::CloudDevice)
      .Json("deviceHash", &PersistedState::DeviceHash)
      .Json("refreshedAt", &PersistedState::RefreshedAt);
}

// `state` is read from `storage`, so `storage` must stay declared before it. A device from an
// earlier run is known at once.
DeviceRegistrator::DeviceRegistrator(IRequestFactory& requestFactory, const IPushNotification& pushNotification,
                                     const ISystemInfo& systemInfo)
    : requestFactory(requestFactory),
      pushNotification(pushNotification),
      systemInfo(systemInfo),
      storage(PlayerPrefsSignedString("DeviceSynchronization", "CloudDeviceStorage")),
      state(storage.Load()) {}

// Dropping the device is enough to force a registration, whatever time is kept, because IsUpToDate
// asks for the device first.
void DeviceRegistrator::ResetDevice() {
  state = {.RefreshedAt = state.RefreshedAt};
  storage.Save(state);
}

Routine DeviceRegistrator::CreateOrUpdateDevice() {
  const EnumeratorResult<std::optional<DeviceRegistration>> result;
  co_yield Synchronize(result);
  if (result.Value()) OnNewData(*result.Value());
}

Routine DeviceRegistrator::Synchronize(EnumeratorResult<std::optional<DeviceRegistration>> result) {
  // The digest is taken before the request goes out, so it belongs to the facts that were sent
  // even if they change meanwhile.
  const LocalDeviceInfoDTO facts = BuildDeviceInfo();
  const std::string hash = BuildHash(facts);
  // Each early return leaves the result without a registration, and the stored device stays as it
  // was.
  if (IsUpToDate(hash)) co_return;

  auto request = requestFactory.Create<CreateOrUpdateDeviceRequest>({facts}, RequestPriority::Default);
  co_yield request.Execute();
  const auto response = request.GetResponse();
  if (!response.WasSuccessful()) co_return;

  const std::optional<CloudDeviceDTO>& device = response.GetResult()->Device;
  // An answer without an identifier counts as none.
  if (!device || device->Id.empty()) co_return;
  result.Set(DeviceRegistration{{device->Id, device->PushEnabled, device->CountryCode}, hash});
}

void DeviceRegistrator::OnNewData(const DeviceRegistration& registration) {
  state = {registration.device, registration.DeviceHash, DateTime::UtcNow()};
  storage.Save(state);
}

// The service owns the push flag; the game only echoes it.
LocalDeviceInfoDTO DeviceRegistrator::BuildDeviceInfo() const {
  // The push flag goes out as true until a device is known. If the service then answers false, the
  // next digest differs from the stored one and the device registers once more.
  return {.Uid = systemInfo.GetDeviceId(),
          .Type = systemInfo.GetDeviceType(),
          .Store = systemInfo.GetStore(),
          .SystemLanguage = NameOf(CurrentSystemLanguage()),
          .PushEnabled = !state.CloudDevice || state.CloudDevice->PushEnabled,
          .GameThriveId = pushNotification.GetPlayerId()};
}

bool DeviceRegistrator::IsUpToDate(const std::string& hash) const {
  // With a refresh on day 0 and unchanged facts, day 29 is still up to date; at exactly 30 days it
  // is not.
  return state.CloudDevice && state.DeviceHash == hash && DateTime::UtcNow() - state.RefreshedAt < kExpirationPeriod;
}

}  // namespace tobrin::cloud
