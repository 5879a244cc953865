/*
 * Declares what is sent and received when the device is registered or its settings are backed up.
 * Each request alias joins a path to a parameter struct and a result struct. Registration names
 * its authentication mode itself, while the backup goes through DeviceRequest and expects no
 * result data.
 */
#pragma once

#include <optional>
#include <string>

#include "cloud/request/cloud_request.h"

// The registration of this device, and its backup.
namespace tobrin::cloud {

struct BackupSaveParameters {
  static void Describe(TypeBuilder<BackupSaveParameters>& type);
  std::optional<std::string> UserSettings;
};

struct LocalDeviceInfoDTO {
  static void Describe(TypeBuilder<LocalDeviceInfoDTO>& type);
  // The optional strings can be absent, which differs from empty. PushEnabled has no such third
  // state and starts as false.
  std::optional<std::string> Uid;
  std::optional<std::string> Type;
  std::optional<std::string> Store;
  std::optional<std::string> SystemLanguage;
  bool PushEnabled = false;
  std::optional<std::string> GameThriveId;  // the push service's id of this installation
};

// Adds one level of nesting: the body is an object whose `device` key holds the description.
struct CreateOrUpdateDeviceParameters {
  static void Describe(TypeBuilder<CreateOrUpdateDeviceParameters>& type);
  std::optional<LocalDeviceInfoDTO> Device;
};

struct CloudDeviceDTO {
  static void Describe(TypeBuilder<CloudDeviceDTO>& type);
  std::string Id;
  std::string InstallId;
  bool PushEnabled = false;
  std::optional<std::string> CountryCode;
};

struct CreateOrUpdateDeviceResult {
  static void Describe(TypeBuilder<CreateOrUpdateDeviceResult>& type);
  // May be absent, so test it before reading the Id inside.
  std::optional<CloudDeviceDTO> Device;
};

using BackupSaveRequest = DeviceRequest<"/devices/v1/backup/save", BackupSaveParameters, NullResult>;
using CreateOrUpdateDeviceRequest = CloudRequest<"/devices/v1/create-or-update", AuthenticationMode::DeviceRegistration,
                                                 CreateOrUpdateDeviceParameters, CreateOrUpdateDeviceResult>;

}  // namespace tobrin::cloud
