#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "sdk/native/native_bridge.h"

namespace tobrin::sdk {

// The attribution service's SDK: it learns where the install came from, and takes named marketing events and purchase
// revenue.
//
// As it stands here it is the SDK of a platform that has none.
class AttributionSdk : public NativePlugin {
 public:
  static constexpr std::string_view kClassName = "com.quorvel.attribution.AttributionPlugin";

  // Replaces an existing value when `overrideExisting`.
  virtual void SetGlobalProperty(std::string_view /*key*/, std::string_view /*value*/, bool /*overrideExisting*/) {}
  // The value runs from 0 to 63.
  virtual void SetConversionValueUpdatedHandler(std::function<void(int value)>) {}
  virtual void Initialize(std::string_view /*sdkKey*/, std::string_view /*sdkSecret*/) {}
  virtual void Event(std::string_view /*name*/, const Hashtable& /*attributes*/ = {}) {}
  virtual void InAppPurchase(std::string_view /*name*/, const Hashtable& /*attributes*/) {}
  virtual std::string AdvertisingId() const { return {}; }
};

}  // namespace tobrin::sdk
