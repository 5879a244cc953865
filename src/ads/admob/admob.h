/*
 * Declares the ad objects, the factory that makes them and the providers through which the
 * presenters reach them. A provider holds at most one current ad and answers from that ad's state,
 * so before the first request nothing is available or loading. AdBase keeps the state shared by
 * both kinds of ad, while the providers see only the IAd interfaces and can therefore work with
 * another IAdsFactory.
 */
#pragma once

#include <memory>
#include <string>

#include "ads/interstitial/interstitial_presenter.h"
#include "ads/rewarded/rewarded_video_presenter.h"
#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "sdk/ads/ads_sdk.h"

// The ad network behind the two presenters: one interstitial and one rewarded ad object at a time, loaded only when a
// presenter asks.
namespace tobrin::ads::AdMob {

// The unit names go to the SDK when an ad is created. The priorities are only passed on through
// Priority(); nothing here compares them.
struct AdMobData {
  static void Describe(TypeBuilder<AdMobData>& type);
  std::string interstitialAdUnit;
  std::string rewardedVideoAdUnit;
  int interstitialAdPriority = 0;
  int rewardedVideoAdPriority = 0;
};

// A show that the network never opens ends after this long, with no reward.
inline constexpr double kShowTimeoutSeconds = 10;

// An ad object serves for one show. Consumed means used up by opening, failing or timing out, and
// a provider takes it as leave to create the next object.
class IAd {
 public:
  virtual ~IAd() = default;
  virtual void Load() = 0;
  virtual bool IsConsumed() const = 0;
  virtual bool IsAvailable() const = 0;
  virtual bool IsLoading() const = 0;
  virtual Routine Show() = 0;
};

class IInterstitial : public IAd {};

class IRewardedVideo : public IAd {
 public:
  virtual bool GainedReward() const = 0;
};

// One ad object of the network. The SDK's notices only set the flags; the fibers read them once a frame.
class AdBase : public Object {
 public:
  // The ad must not be null: the constructor and the destructor both use it without a check.
  explicit AdBase(std::shared_ptr<sdk::NetworkAd> sdkAd);
  // The SDK object is shared and may outlive this one, so the callbacks that point here are
  // removed.
  ~AdBase() override { sdkAd->notices = {}; }
  void Load();
  // Both parts are needed: an ad that has been opened may still be reported as loaded by the SDK,
  // but must not be offered twice.
  bool IsAvailable() const { return sdkAd->IsLoaded() && !consumed; }
  bool IsConsumed() const { return consumed; }
  bool IsLoading() const { return loading; }

 protected:
  // Shows and waits until the ad is closed, has failed to show, or was not opened within kShowTimeoutSeconds.
  Routine ShowAndWait();
  // Called from the failedToLoad notice. An override must clear loading and set consumed; without
  // consumed the provider would hold on to the failed ad and turn down each later request.
  virtual void OnFailedToLoad(const std::string& message) = 0;

  std::shared_ptr<sdk::NetworkAd> sdkAd;
  // True from Load until a notice of success or failure arrives.
  bool loading = false;
  // Goes from false to true once and is not reset, since a new ad means a new object.
  bool consumed = false;
  // True while ShowAndWait has to keep waiting. It is set before the ad is visible, so it does not
  // tell whether the network really opened it.
  bool open = false;
  // Stays true after the ad closes; it tells a slow start, which can time out, from an ad that is
  // being watched.
  bool opened = false;
};

// AdBase does not derive from IAd, so its methods alone do not implement the interface. The
// overrides below forward to it, and without them the class would stay abstract.
class Interstitial final : public AdBase, public IInterstitial {
 public:
  using AdBase::AdBase;
  void Load() override { AdBase::Load(); }
  bool IsConsumed() const override { return consumed; }
  bool IsAvailable() const override { return AdBase::IsAvailable(); }
  bool IsLoading() const override { return loading; }
  Routine Show() override;

 private:
  void OnFailedToLoad(const std::string& message) override;
};

class RewardedVideo final : public AdBase, public IRewardedVideo {
 public:
  explicit RewardedVideo(std::shared_ptr<sdk::NetworkAd> sdkAd);
  void Load() override { AdBase::Load(); }
  bool IsConsumed() const override { return consumed; }
  bool IsAvailable() const override { return AdBase::IsAvailable(); }
  bool IsLoading() const override { return loading; }
  Routine Show() override;
  bool GainedReward() const override { return gainedReward; }

 private:
  void OnFailedToLoad(const std::string& message) override;

  // Set by the SDK's reward notice and read after the show. It starts false, so closing the video
  // early gives no reward unless that notice came.
  bool gainedReward = false;
};

class IAdsFactory {
 public:
  virtual ~IAdsFactory() = default;
  virtual std::shared_ptr<IInterstitial> CreateInterstitial() = 0;
  virtual std::shared_ptr<IRewardedVideo> CreateRewardedVideo() = 0;
};

// Makes the ad objects over the installed SDK; with none installed, over one that never loads.
class AdsFactory final : public IAdsFactory {
 public:
  explicit AdsFactory(AdMobData adMobData) : adMobData(std::move(adMobData)) {}
  std::shared_ptr<IInterstitial> CreateInterstitial() override;
  std::shared_ptr<IRewardedVideo> CreateRewardedVideo() override;

 private:
  AdMobData adMobData;
};

class IAdAvailabilityProvider {
 public:
  virtual ~IAdAvailabilityProvider() = default;
  virtual bool AreAdsEnabled() const = 0;
};

// The game's answer: the network's videos are always on.
struct AdAvailabilityProvider final : IAdAvailabilityProvider {
  static void Describe(TypeBuilder<AdAvailabilityProvider>& type);
  bool AreAdsEnabled() const override { return true; }
};

class AdMobInterstitialProvider final : public IInterstitialProvider, public Object {
 public:
  AdMobInterstitialProvider(std::shared_ptr<IAdsFactory> adsFactory, AdMobData adMobData)
      : adMobData(std::move(adMobData)), adsFactory(std::move(adsFactory)) {}
  // The null check covers the time before the first request; the same holds for the question
  // below.
  bool IsInterstitialAvailable() const override { return currentInterstitial && currentInterstitial->IsAvailable(); }
  bool IsRequestingInterstitial() const override { return currentInterstitial && currentInterstitial->IsLoading(); }
  void RequestInterstitial() override;
  int Priority() const override { return adMobData.interstitialAdPriority; }
  std::string FullTypeName() const override { return "QuorvelModules.AdMob.Interstitials.AdMobInterstitialProvider"; }
  Routine ShowInterstitial() override;

 private:
  AdMobData adMobData;
  std::shared_ptr<IAdsFactory> adsFactory;
  // Null until the first request, and replaced only when the ad it points to is consumed.
  std::shared_ptr<IInterstitial> currentInterstitial;
};

class AdMobRewardedVideoProvider final : public IRewardedVideoProvider, public Object {
 public:
  // Neither pointer may be null: RequestVideo and AreVideosEnabled use them without a check.
  AdMobRewardedVideoProvider(std::shared_ptr<IAdsFactory> adsFactory, AdMobData adMobData,
                             std::shared_ptr<const IAdAvailabilityProvider> adAvailabilityProvider)
      : adMobData(std::move(adMobData)),
        adAvailabilityProvider(std::move(adAvailabilityProvider)),
        adsFactory(std::move(adsFactory)) {}
  bool IsVideoAvailable() const override { return currentVideo && currentVideo->IsAvailable(); }
  bool IsPreparingVideo() const override { return currentVideo && currentVideo->IsLoading(); }
  void RequestVideo() override;
  int Priority() const override { return adMobData.rewardedVideoAdPriority; }
  std::string AdProviderDisplayName() const override { return "AdMob"; }
  // Asked anew on each call, so a provider whose answer changes takes effect at once.
  bool AreVideosEnabled() const override { return adAvailabilityProvider->AreAdsEnabled(); }
  std::string FullTypeName() const override { return "QuorvelModules.AdMob.RewardedVideos.AdMobRewardedVideoProvider"; }
  Routine ShowVideo(AdGroupContext context, std::function<void()> started, VideoCompleted completed) override;

 private:
  AdMobData adMobData;
  std::shared_ptr<const IAdAvailabilityProvider> adAvailabilityProvider;
  std::shared_ptr<IAdsFactory> adsFactory;
  std::shared_ptr<IRewardedVideo> currentVideo;
};

// Starts the network's SDK, once at boot; its answer is not looked at.
struct AdMobWrapper {
  void Initialize();
  static void InitializationCompleted() {}
};

// Holds the same two provider objects that Build registered with the presenters.
struct AdMobSystem {
  std::shared_ptr<AdMobInterstitialProvider> interstitialProvider;
  std::shared_ptr<AdMobRewardedVideoProvider> rewardedVideoProvider;
};

struct AdMobSystemBuilder : ISystemBuilder {
  static AdMobSystem Build(IInterstitialPresenter& interstitialPresenter,
                           IRewardedVideoPresenter& rewardedVideoPresenter, const AdMobData& adMobData,
                           std::shared_ptr<IAdAvailabilityProvider> adAvailabilityProvider);
};

}  // namespace tobrin::ads::AdMob
