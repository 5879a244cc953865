/*
 * Wires the ads core in two stages. AdsSystemBuilder creates the configuration and both
 * presenters, and gives interstitials their time and paying-user requirements.
 * AdManagerSystemBuilder then works on presenters that already exist and adds a level requirement
 * to each. The small providers answer the ads' questions from the save game, the player's
 * progression and the music manager, while the Describe methods tie config records and base types
 * to the type system.
 */
#include "ads/system/ads_system.h"

#include "base/type_builder.h"
#include "economy/purchasing/in_app_purchase.h"
#include "platform/sound/game_music_manager.h"

namespace tobrin::ads {

void HVAdConfig::Describe(TypeBuilder<HVAdConfig>& type) {
  using T = HVAdConfig;
  // The strings are the JSON keys, so renaming a C++ field leaves the record's format alone as
  // long as its string stays.
  type.Mark(platform::ConfigProvider{"HVAdConfig"})
      .Json("CoinsForWatchingAd", &T::CoinsForWatchingAd)
      .Json("FreeBeeVideoCurrencyPrice", &T::FreeBeeVideoCurrencyPrice)
      .Json("AdFreeTrialPeriodDuration", &T::AdFreeTrialPeriodDuration);
}

void ExtraAdConfig::Describe(TypeBuilder<ExtraAdConfig>& type) {
  type.Mark(platform::ConfigProvider{"ExtraAdConfig"}).Json("CoinsForWatchingAd", &ExtraAdConfig::CoinsForWatchingAd);
}

bool PayingUserProvider::IsPayingUser() const {
  // A save game without a purchase state counts as not paying.
  const auto state = userSettings->GetSettings<economy::InAppPurchasePersistableState>();
  return state && state->IsPayingUser;
}

ClientSystem ClientSystemBuilder::Build(std::shared_ptr<playerdata::IUserSettings> userSettings) {
  return {std::make_shared<PayingUserProvider>(std::move(userSettings))};
}

// The provider keeps a reference to mainProgression, not a copy, so the progression must outlive
// the returned system.
CrossPromotionProviderSystem CrossPromotionProviderSystemBuilder::Build(platform::IPlayerState& mainProgression) {
  return {std::make_shared<UserProgressProvider>(mainProgression)};
}

void CrossPromotionAdAvailabilityProvider::Describe(TypeBuilder<CrossPromotionAdAvailabilityProvider>& type) {
  type.Base<CrossPromotion::ICrossPromotionAdAvailabilityProvider>();
}

void MusicControlProvider::Describe(TypeBuilder<MusicControlProvider>& type) { type.Base<IMusicControlProvider>(); }

void MusicControlProvider::PauseMusic() { GameMusicManager::Instance().PauseBackgroundMusic(true); }
void MusicControlProvider::ResumeMusic() { GameMusicManager::Instance().PauseBackgroundMusic(false); }

AdsSystem AdsSystemBuilder::Build(
    std::shared_ptr<IMusicControlProvider> musicControlProvider, IAnalytics& analytics,
    IConfigurationManager& configurationManager, std::shared_ptr<const accounts::IAccount> account,
    std::shared_ptr<platform::IInstallTime> installTime, std::shared_ptr<IPayingUserProvider> payingUserProvider,
    std::shared_ptr<analytics::MobileMeasurementPartner::IPersistableAttributionCache> persistableAttributionCache) {
  // One configuration object is shared by the cool-downs, the time requirement and the caller.
  const auto configuration = std::make_shared<AdConfigurationProvider>(
      configurationManager, ConfigGetter<AdConfigContainer>(configurationManager),
      std::move(persistableAttributionCache), std::move(account));
  const auto coolDowns =
      std::make_shared<RewardedVideoCoolDowns>(configuration, std::make_shared<RewardedVideoStoreFactory>());
  const auto videos = std::make_shared<RewardedVideoPresenter>(std::move(musicControlProvider), coolDowns,
                                                               std::make_shared<RewardedVideoAnalytics>(analytics));
  // The interstitial presenter and its time requirement share this clock, so both take the time
  // from one source.
  const auto clock = std::make_shared<QuorvelDateTime>();
  const auto interstitials = std::make_shared<InterstitialPresenter>(
      std::make_shared<platform::LocalStorageJSONObject<InterstitialProviderManagerData>>(
          platform::PlayerPrefsSignedString("Interstitial", "ProviderManagerData")),
      clock);
  // Registered ahead of the paying-user requirement; the level requirement joins behind both in
  // AdManagerSystemBuilder.
  interstitials->RegisterRequirement(
      std::make_shared<InterstitialTimeRequirement>(configuration, std::move(installTime), clock));
  interstitials->RegisterRequirement(
      std::make_shared<InterstitialNotPayingUserRequirement>(std::move(payingUserProvider)));
  return {videos, interstitials, configuration};
}

void AdManagerSystemBuilder::Build(const std::shared_ptr<IAdConfigurationProvider>& adConfigurationProvider,
                                   const platform::IPlayerState& mainProgression,
                                   IRewardedVideoPresenter& rewardedVideoPresenter,
                                   IInterstitialPresenter& interstitialPresenter) {
  // Each call registers new requirement objects and does not look for earlier ones, so call this
  // once per pair of presenters.
  interstitialPresenter.RegisterRequirement(
      std::make_shared<InterstitialLevelRequirement>(adConfigurationProvider, mainProgression));
  rewardedVideoPresenter.RegisterRequirement(
      std::make_shared<RewardedVideoLevelRequirement>(adConfigurationProvider, mainProgression));
}

}  // namespace tobrin::ads
