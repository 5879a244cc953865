#pragma once

#include <optional>
#include <string>

#include "base/type.h"

namespace tobrin::cloud {

// This installation, as the web service knows it.
struct CloudDevice {
  static void Describe(TypeBuilder<CloudDevice>& type);

  std::string CloudId;
  bool PushEnabled = false;
  std::optional<std::string> CountryCode;
};

class IDeviceCache {
 public:
  virtual ~IDeviceCache() = default;
  virtual std::optional<CloudDevice> GetDevice() const = 0;
  bool HasValidDevice() const { return GetDevice().has_value(); }
};

class IDeviceState {
 public:
  virtual ~IDeviceState() = default;
  // No request is sent as the device until it has registered anew.
  virtual void ResetDevice() = 0;
};

}  // namespace tobrin::cloud
