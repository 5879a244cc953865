/*
 * Ties the fields of the device and backup messages to their JSON keys. The keys are literal
 * strings apart from the member names, so renaming a member leaves the messages alone, while
 * editing a string changes what is exchanged with the service.
 */
#include "cloud/api/devices.h"

namespace tobrin::cloud {

void BackupSaveParameters::Describe(TypeBuilder<BackupSaveParameters>& type) {
  type.Json("userSettings", &BackupSaveParameters::UserSettings);
}

void LocalDeviceInfoDTO::Describe(TypeBuilder<LocalDeviceInfoDTO>& type) {
  using T = LocalDeviceInfoDTO;
  type.Json("uid", &T::Uid).Json("type", &T::Type).Json("store", &T::Store).Json("systemLanguage", &T::SystemLanguage);
  type.Json("pushEnabled", &T::PushEnabled).Json("gameThriveId", &T::GameThriveId);
}

void CreateOrUpdateDeviceParameters::Describe(TypeBuilder<CreateOrUpdateDeviceParameters>& type) {
  type.Json("device", &CreateOrUpdateDeviceParameters::Device);
}

void CloudDeviceDTO::Describe(TypeBuilder<CloudDeviceDTO>& type) {
  using T = CloudDeviceDTO;
  // The service's record has its id under `_id`, whereas the device's own description above uses
  // `uid`.
  type.Json("_id", &T::Id).Json("installId", &T::InstallId).Json("pushEnabled", &T::PushEnabled);
  type.Json("countryCode", &T::CountryCode);
}

void CreateOrUpdateDeviceResult::Describe(TypeBuilder<CreateOrUpdateDeviceResult>& type) {
  type.Json("device", &CreateOrUpdateDeviceResult::Device);
}

}  // namespace tobrin::cloud
