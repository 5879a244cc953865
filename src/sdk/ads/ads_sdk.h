#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/native/native_bridge.h"

namespace tobrin::sdk {

// What an ad object of the ad network tells, each on a later frame than the call that caused it.
struct AdNotices {
  std::function<void()> loaded;
  std::function<void(std::string message)> failedToLoad;
  std::function<void(std::string message)> failedToShow;
  std::function<void()> opening;
  std::function<void()> closed;
  std::function<void()> earnedReward;  // rewarded ads only
};

// One interstitial or rewarded ad of the network, for one ad unit. It loads once and shows once.
class NetworkAd {
 public:
  virtual ~NetworkAd() = default;
  virtual void Load() = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;

  AdNotices notices;
};

enum class NetworkAdKind { Interstitial, Rewarded };

// The mobile ads SDK of the ad network.
//
// As it stands here it is the SDK of a platform without ads: nothing ever loads.
class AdsSdk : public NativePlugin {
 public:
  static constexpr std::string_view kClassName = "com.admob.MobileAds";

  virtual void Initialize(std::function<void()> completed) {
    if (completed) RunNextFrame(std::move(completed));
  }
  virtual std::shared_ptr<NetworkAd> CreateAd(NetworkAdKind kind, std::string_view adUnit);
};

}  // namespace tobrin::sdk
