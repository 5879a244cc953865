#pragma once

#include <optional>
#include <string>

#include "engine/system/system_language.h"
#include "platform/analytics/analytics.h"
#include "platform/device/system_info.h"

// The events that frame every session and describe the device, which the client logs itself, and the report of an
// event that lacks a required parameter.
namespace tobrin::analytics {

struct GameEndedEvent {
  static void Describe(TypeBuilder<GameEndedEvent>& type);
};

struct GameCrashedLastSessionEvent {
  static void Describe(TypeBuilder<GameCrashedLastSessionEvent>& type);
  RequiredParam<std::string> CrashedSessionId;
};

struct NewPlayerEvent {
  static void Describe(TypeBuilder<NewPlayerEvent>& type);
  static NewPlayerEvent Of(const ISystemInfo& systemInfo) { return {.Store = systemInfo.GetStore()}; }
  RequiredParam<std::string> Store;
};

// For a player whom the analytics SDK of older versions had registered already.
struct NewPlayerAlreadyRegisteredDDNAEvent {
  static void Describe(TypeBuilder<NewPlayerAlreadyRegisteredDDNAEvent>& type);
  RequiredParam<int> DDNASdkFirstRun;
  RequiredParam<std::string> DDNASdkUserId;
};

struct UserIdChangedEvent {
  static void Describe(TypeBuilder<UserIdChangedEvent>& type);
  RequiredParam<std::string> LastUserId;
};

struct GameStartedEvent {
  static void Describe(TypeBuilder<GameStartedEvent>& type);
  static GameStartedEvent Of(const ISystemInfo& systemInfo, bool isFirstSession, bool coldBooted);
  RequiredParam<bool> ColdBooted;
  RequiredParam<bool> IsFirstSession;
  RequiredParam<std::string> PackageName;
  RequiredParam<std::string> Store;
};

struct ClientDeviceEvent {
  static void Describe(TypeBuilder<ClientDeviceEvent>& type);
  static ClientDeviceEvent Of(const ISystemInfo& systemInfo);

  OptionalParam<bool> AdTrackingEnabled;
  OptionalParam<double> AvailableExternalStorage;
  OptionalParam<double> AvailableInternalStorage;
  OptionalParam<double> TotalExternalStorage;
  OptionalParam<double> TotalInternalStorage;
  RequiredParam<std::string> Device;
  RequiredParam<std::string> DeviceLanguageCode;
  RequiredParam<std::string> DeviceModel;
  RequiredParam<std::string> DeviceName;
  RequiredParam<std::string> DeviceType;
  RequiredParam<std::string> Manufacturer;
  RequiredParam<std::string> Model;
  RequiredParam<std::string> OperatingSystem;
  RequiredParam<std::string> OperatingSystemEngine;
  RequiredParam<std::string> OperatingSystemVersion;
  RequiredParam<std::string> Store;
  RequiredParam<std::string> TimezoneOffset;
  RequiredParam<std::string> TrackingAuthorizationStatus;
};

// Logged just before an event whose required parameter is unset.
struct RequiredParamMissing {
  static void Describe(TypeBuilder<RequiredParamMissing>& type);
  RequiredParam<std::string> MissingEventName;
  RequiredParam<std::string> MissingEventType;
  RequiredParam<std::string> MissingParamName;
};

// What the engine says of the device, which the collector groups devices by.
namespace ClientDeviceEventUtils {

enum class DeviceClass { Handheld, Console, Desktop, Unknown };

std::string GetDeviceType(DeviceClass deviceClass, bool isTablet);
std::string GetDeviceType();
// From the engine's operating-system text and device model: "ANDROID", "FIREOS", "OSX" and so on.
std::string GetOperatingSystem(std::string_view engineOperatingSystem, std::string_view engineDeviceModel);
std::string GetOperatingSystem();
// Whole hours ahead of UTC: "+05" for UTC+05:30, "-03" for UTC-03:30.
std::optional<std::string> GetTimezoneOffset();
std::string GetDeviceLanguageCode(engine::SystemLanguage language);
std::string GetDeviceLanguageCode();

}  // namespace ClientDeviceEventUtils

}  // namespace tobrin::analytics
