#pragma once

#include <memory>

#include "accounts/account/account.h"
#include "ads/configuration/ad_configuration.h"
#include "ads/crosspromotion/cross_promotion_providers.h"
#include "ads/interstitial/interstitial_presenter.h"
#include "ads/rewarded/rewarded_video_presenter.h"
#include "analytics/attribution/mobile_measurement_partner.h"
#include "boot/composition/system_builder.h"
#include "platform/facade/puzzle_game.h"
#include "playerdata/settings/user_settings.h"

// The ads core put together, and the game's answers to what it asks.
namespace tobrin::ads {

// The record "HVAdConfig": what a video in the shop gives, and the coin price of the free booster.
struct HVAdConfig {
  static void Describe(TypeBuilder<HVAdConfig>& type);
  int GetFreeBeeVideoCurrencyPrice() const { return FreeBeeVideoCurrencyPrice; }

  int CoinsForWatchingAd = 0;
  int FreeBeeVideoCurrencyPrice = 0;
  int AdFreeTrialPeriodDuration = 0;
};

// The record "ExtraAdConfig", which the game does not read.
struct ExtraAdConfig {
  static void Describe(TypeBuilder<ExtraAdConfig>& type);
  int CoinsForWatchingAd = 0;
};

// The save game's paying flag, read at each call.
class PayingUserProvider final : public IPayingUserProvider {
 public:
  explicit PayingUserProvider(std::shared_ptr<playerdata::IUserSettings> userSettings)
      : userSettings(std::move(userSettings)) {}
  bool IsPayingUser() const override;

 private:
  std::shared_ptr<playerdata::IUserSettings> userSettings;
};

// The save game's paying flag, shared with the ads as IPayingUserProvider.
struct ClientSystem {
  std::shared_ptr<IPayingUserProvider> payingUserProvider;
};

struct ClientSystemBuilder : ISystemBuilder {
  static ClientSystem Build(std::shared_ptr<playerdata::IUserSettings> userSettings);
};

// The human number of the farthest unlocked level, for cross-promotion.
class UserProgressProvider final : public CrossPromotion::IUserProgressProvider {
 public:
  explicit UserProgressProvider(const platform::IPlayerState& mainProgression) : mainProgression(mainProgression) {}
  int GetUserProgress() const override { return mainProgression.FarthestUnlockedLevelHumanNumber(); }

 private:
  const platform::IPlayerState& mainProgression;
};

struct CrossPromotionProviderSystem {
  std::shared_ptr<CrossPromotion::IUserProgressProvider> userProgressProvider;
};

struct CrossPromotionProviderSystemBuilder : ISystemBuilder {
  static CrossPromotionProviderSystem Build(platform::IPlayerState& mainProgression);
};

// Cross-promotion ads are always allowed in this game.
struct CrossPromotionAdAvailabilityProvider final : CrossPromotion::ICrossPromotionAdAvailabilityProvider {
  static void Describe(TypeBuilder<CrossPromotionAdAvailabilityProvider>& type);
  bool AreCrossPromotionAdsEnabled() const override { return true; }
};

// Pauses the game music around a video.
struct MusicControlProvider final : IMusicControlProvider {
  static void Describe(TypeBuilder<MusicControlProvider>& type);
  void PauseMusic() override;
  void ResumeMusic() override;
};

struct AdsSystem {
  std::shared_ptr<IRewardedVideoPresenter> rewardedVideoPresenter;
  std::shared_ptr<IInterstitialPresenter> interstitialPresenter;
  std::shared_ptr<IAdConfigurationProvider> adConfigurationProvider;
};

struct AdsSystemBuilder : ISystemBuilder {
  static AdsSystem Build(
      std::shared_ptr<IMusicControlProvider> musicControlProvider, IAnalytics& analytics,
      IConfigurationManager& configurationManager, std::shared_ptr<const accounts::IAccount> account,
      std::shared_ptr<platform::IInstallTime> installTime, std::shared_ptr<IPayingUserProvider> payingUserProvider,
      std::shared_ptr<analytics::MobileMeasurementPartner::IPersistableAttributionCache> persistableAttributionCache);
};

// Adds the level rules, once progression exists: interstitials check time, paying, then level.
struct AdManagerSystemBuilder {
  static void Build(const std::shared_ptr<IAdConfigurationProvider>& adConfigurationProvider,
                    const platform::IPlayerState& mainProgression, IRewardedVideoPresenter& rewardedVideoPresenter,
                    IInterstitialPresenter& interstitialPresenter);
};

}  // namespace tobrin::ads
