/*
 * Loads and shows interstitial and rewarded ads through the ad SDK. Build makes one factory, gives
 * each presenter a provider that uses it, and then starts the SDK. A request creates and loads an
 * ad unless the current one is still unused, and a show runs as a fiber that waits on flags set by
 * the SDK's notices. The consumed flag joins the two: once an ad has opened or failed, the next
 * request replaces it.
 */
#include "ads/admob/admob.h"

#include "base/type_builder.h"
#include "engine/scene/time.h"
#include "platform/logging/log.h"
#include "sdk/ads/desktop_ads.h"
#include "sdk/console/debug_console.h"

namespace tobrin::ads::AdMob {
namespace {

constexpr std::string_view kLogCategory = "Admob";

// The bridge is asked on each call, so an SDK installed later is found by the next call. The
// shared fallback spares callers a null check.
std::shared_ptr<sdk::AdsSdk> Sdk() {
  if (auto installed = sdk::NativeBridge::Find<sdk::AdsSdk>()) return installed;
  static const auto none = std::make_shared<sdk::AdsSdk>();
  return none;
}

}  // namespace

void AdMobData::Describe(TypeBuilder<AdMobData>& type) {
  type.FullName("QuorvelModules.AdMob.AdMobData")
      .Field("interstitialAdUnit", &AdMobData::interstitialAdUnit)
      .Field("rewardedVideoAdUnit", &AdMobData::rewardedVideoAdUnit)
      .Field("interstitialAdPriority", &AdMobData::interstitialAdPriority)
      .Field("rewardedVideoAdPriority", &AdMobData::rewardedVideoAdPriority);
}

void AdAvailabilityProvider::Describe(TypeBuilder<AdAvailabilityProvider>& type) {
  type.Base<IAdAvailabilityProvider>().Handler(
      "SetStandInMode", &sdk::DesktopAds::SetInstalledMode,
      sdk::CommandHandler{"Ads.StandInMode", "What the stand-in ad network does: fill, noFill, failLoad or failShow"});
}

AdBase::AdBase(std::shared_ptr<sdk::NetworkAd> ad) : sdkAd(std::move(ad)) {
  // The notices may come after the game has let go of this object: they hold it weakly.
  auto& notices = sdkAd->notices;
  // The callbacks capture a bare this. ~AdBase empties the notices, so the SDK object keeps none
  // of them once this object is gone.
  notices.loaded = [this] {
    Log::Info(kLogCategory, "Ad load succeeded");
    loading = false;
  };
  notices.failedToLoad = [this](const std::string& message) { OnFailedToLoad(message); };
  // Clearing open ends the wait in ShowAndWait; setting consumed lets the next request make a new
  // ad.
  notices.failedToShow = [this](const std::string& message) {
    Log::Error(kLogCategory, "{}", message);
    Log::Info(kLogCategory, "Ad load failed");
    loading = false;
    consumed = true;
    open = false;
  };
  // From here on the timeout in ShowAndWait no longer applies, and the ad counts as used however
  // soon it is closed.
  notices.opening = [this] {
    Log::Info(kLogCategory, "Ad opened");
    consumed = true;
    opened = true;
  };
  notices.closed = [this] {
    Log::Info(kLogCategory, "Ad closed");
    open = false;
  };
}

void AdBase::Load() {
  Log::Info(kLogCategory, "Ad loading...");
  // Set before the SDK call, so that a notice arriving inside Load is not overwritten.
  loading = true;
  sdkAd->Load();
}

Routine AdBase::ShowAndWait() {
  Log::Info(kLogCategory, "Ad opening");
  // Set before Show: if the SDK reports a failure inside that call, open is false again at the
  // loop and the fiber ends without waiting a frame.
  open = true;
  sdkAd->Show();
  double waited = 0;
  while (open) {
    // Only an ad that has not opened can time out. With frames of 0.5 s, waited reaches 10 after
    // 20 frames and the next check gives up.
    if (!opened && waited >= kShowTimeoutSeconds) {
      Log::Warning(kLogCategory, "The ad did not open in time");
      consumed = true;
      open = false;
      break;
    }
    co_yield kNextFrame;
    waited += Time::UnscaledDeltaTime();
  }
}

void Interstitial::OnFailedToLoad(const std::string& message) {
  Log::Error(kLogCategory, "Failed to load interstitial: {}", message);
  Log::Info(kLogCategory, "Ad load failed");
  loading = false;
  consumed = true;
}

Routine Interstitial::Show() {
  co_yield ShowAndWait();
  sdkAd->Destroy();
}

RewardedVideo::RewardedVideo(std::shared_ptr<sdk::NetworkAd> ad) : AdBase(std::move(ad)) {
  sdkAd->notices.earnedReward = [this] { gainedReward = true; };
}

void RewardedVideo::OnFailedToLoad(const std::string& message) {
  Log::Error(kLogCategory, "{}", message);
  Log::Info(kLogCategory, "Ad load failed");
  loading = false;
  consumed = true;
}

Routine RewardedVideo::Show() { co_yield ShowAndWait(); }

std::shared_ptr<IInterstitial> AdsFactory::CreateInterstitial() {
  return std::make_shared<Interstitial>(
      Sdk()->CreateAd(sdk::NetworkAdKind::Interstitial, adMobData.interstitialAdUnit));
}

std::shared_ptr<IRewardedVideo> AdsFactory::CreateRewardedVideo() {
  return std::make_shared<RewardedVideo>(Sdk()->CreateAd(sdk::NetworkAdKind::Rewarded, adMobData.rewardedVideoAdUnit));
}

void AdMobInterstitialProvider::RequestInterstitial() {
  // An ad that is loading, or loaded and not yet shown, is kept, so repeated requests do not start
  // a second load.
  if (currentInterstitial && !currentInterstitial->IsConsumed()) return;
  currentInterstitial = adsFactory->CreateInterstitial();
  currentInterstitial->Load();
}

Routine AdMobInterstitialProvider::ShowInterstitial() {
  if (!currentInterstitial) co_return;
  co_yield currentInterstitial->Show();
}

void AdMobRewardedVideoProvider::RequestVideo() {
  if (currentVideo && !currentVideo->IsConsumed()) return;
  currentVideo = adsFactory->CreateRewardedVideo();
  currentVideo->Load();
}

Routine AdMobRewardedVideoProvider::ShowVideo(AdGroupContext, std::function<void()> started, VideoCompleted completed) {
  // The local copy keeps the ad alive during the show: opening marks it consumed, so a
  // RequestVideo made meanwhile replaces currentVideo.
  const std::shared_ptr<IRewardedVideo> video = currentVideo;
  if (!video) co_return;
  if (started) started();
  co_yield video->Show();
  // A failed or timed-out show also gets here, and reports false unless a reward notice came.
  if (completed) completed(video->GainedReward());
}

// The callback is a static function, so the temporary wrapper used in Build may be gone when the
// SDK answers.
void AdMobWrapper::Initialize() { Sdk()->Initialize(&AdMobWrapper::InitializationCompleted); }

AdMobSystem AdMobSystemBuilder::Build(IInterstitialPresenter& interstitialPresenter,
                                      IRewardedVideoPresenter& rewardedVideoPresenter, const AdMobData& adMobData,
                                      std::shared_ptr<IAdAvailabilityProvider> adAvailabilityProvider) {
  const auto factory = std::make_shared<AdsFactory>(adMobData);
  const auto interstitials = std::make_shared<AdMobInterstitialProvider>(factory, adMobData);
  interstitialPresenter.Register(interstitials);
  const auto videos =
      std::make_shared<AdMobRewardedVideoProvider>(factory, adMobData, std::move(adAvailabilityProvider));
  rewardedVideoPresenter.RegisterRewardedVideoProvider(videos);
  AdMobWrapper().Initialize();
  return {interstitials, videos};
}

}  // namespace tobrin::ads::AdMob
