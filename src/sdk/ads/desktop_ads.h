#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/ads/ads_sdk.h"
#include "sdk/native/stand_in_state.h"

namespace tobrin::sdk {

// The ad network, played by the desktop. An ad loads on a later frame and shows as a short card on the system overlay,
// marked as a stand-in, that can be watched to its end or closed. What the network does is kept in
// stand-ins/ads.json under "mode": "fill" (the default), "noFill" (no ad to give), "failLoad" (loading fails) or
// "failShow" (an ad loads, then cannot be shown). The console command "Ads.StandInMode" sets it.
class DesktopAds final : public AdsSdk {
 public:
  enum class Mode { Fill, NoFill, FailLoad, FailShow };

  static std::shared_ptr<DesktopAds> Install(const std::filesystem::path& dataFolder);
  explicit DesktopAds(const std::filesystem::path& dataFolder);

  void Initialize(std::function<void()> completed) override;
  std::shared_ptr<NetworkAd> CreateAd(NetworkAdKind kind, std::string_view adUnit) override;

  Mode GetMode() const;
  void SetMode(Mode mode);
  // "fill", "noFill", "failLoad" or "failShow"; throws ArgumentError for any other text.
  static Mode ModeOf(std::string_view name);
  // For the console: the installed stand-in takes the mode.
  static void SetInstalledMode(std::string name);

  int AdsShown() const;
  void CountShown();

 private:
  StandInState state;
};

}  // namespace tobrin::sdk
