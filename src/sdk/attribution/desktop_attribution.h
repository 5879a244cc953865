#pragma once

#include <filesystem>
#include <memory>

#include "sdk/attribution/attribution_sdk.h"
#include "sdk/native/stand_in_state.h"

namespace tobrin::sdk {

// The attribution SDK, played by the desktop. It keeps the last events that it was given in
// stand-ins/attribution.json; the conversion value there ("conversionValue") reaches the game a frame after starting.
// With "fail": true it drops everything with a warning, as an SDK that cannot reach its service does.
class DesktopAttribution final : public AttributionSdk {
 public:
  static constexpr size_t kKeptEvents = 100;

  static std::shared_ptr<DesktopAttribution> Install(const std::filesystem::path& dataFolder);
  explicit DesktopAttribution(const std::filesystem::path& dataFolder);

  void SetGlobalProperty(std::string_view key, std::string_view value, bool overrideExisting) override;
  void SetConversionValueUpdatedHandler(std::function<void(int value)> handler) override;
  void Initialize(std::string_view sdkKey, std::string_view sdkSecret) override;
  void Event(std::string_view name, const Hashtable& attributes) override;
  void InAppPurchase(std::string_view name, const Hashtable& attributes) override;
  std::string AdvertisingId() const override;

 private:
  bool IsFailing(std::string_view what) const;
  void Keep(std::string_view name, const Hashtable& attributes);

  StandInState state;
  std::function<void(int)> conversionValueUpdated;
};

}  // namespace tobrin::sdk
