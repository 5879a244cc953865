#pragma once

#include "ads/interstitial/interstitial_presenter.h"
#include "analytics/attribution/mobile_measurement_partner.h"
#include "cloud/delivery/managed_bundles.h"
#include "cloud/request/targeting_parameters.h"
#include "platform/debugging/debugging_systems.h"
#include "platform/session/game_session_manager.h"
#include "playerdata/settings/user_settings.h"
#include "progression/main/main_progression.h"
#include "views/localization/localization_runtime.h"

// The thin pieces that bind the framework's interfaces to this game's managers.
namespace tobrin::app {

struct GameSessionManagerProvider final : IGameSessionManagerProvider {
  static void Describe(TypeBuilder<GameSessionManagerProvider>& type);

  std::shared_ptr<const GameSessionConfig> Configuration() const override;
  bool IsOnAMap() const override;
};

// The main progression's records in the save game. A seed, made before the store, so it finds the store when asked.
struct MainProgressionProvider final : progression::MainProgressionManager::IDataProvider {
  static void Describe(TypeBuilder<MainProgressionProvider>& type);

  std::shared_ptr<progression::MainProgressionManager::PersistableState> GetPersistableState() const override;
  void HandleDeveloperCheated() override {}
  void SetPublicFarthestLevelId(int farthestLevelId) override;
  void SaveUserSettings() override;
  std::string GetPersistedKeyForLevelProxy(const progression::LevelProxy& levelProxy) const override;
};

// Darkens the screen for the debug console, with the fill in front of all views.
struct CameraFade final : ICameraFade {
  static void Describe(TypeBuilder<CameraFade>& type);

  void FadeOut() override;
  void FadeIn() override;
};

// The number on the main map's dot at a level index of the main level database.
struct LevelReleaseManagerProvider {
  static int GetHumanNumber(int index);
};

// What the service may choose the player's configuration by: progress, money spent, ads seen and where they came from.
class PuzzleTargetingParametersProvider : public cloud::ITargetingParametersProvider {
 public:
  PuzzleTargetingParametersProvider(
      progression::IMainProgression& mainProgression, playerdata::IUserSettings& userSettings,
      ads::IInterstitialPresenterDataProvider& interstitialPresenterDataProvider,
      analytics::MobileMeasurementPartner::IPersistableAttributionCache& persistableAttributionCache)
      : mainProgression(mainProgression),
        interstitialPresenterDataProvider(interstitialPresenterDataProvider),
        persistableAttributionCache(persistableAttributionCache),
        userSettings(userSettings) {}

  virtual bool IsPayingUser() const;
  Hashtable GetAdditionalTargetingParameters() const override;

 private:
  progression::IMainProgression& mainProgression;
  ads::IInterstitialPresenterDataProvider& interstitialPresenterDataProvider;
  analytics::MobileMeasurementPartner::IPersistableAttributionCache& persistableAttributionCache;
  playerdata::IUserSettings& userSettings;
};

// Takes the translations that arrive in the bundle "LocalizedTranslations" into use as soon as they have loaded.
class LocalizationBundleHandler final : public Object, public cloud::IManagedAssetBundleHandler {
 public:
  LocalizationBundleHandler(cloud::IManagedAssetBundleManager& bundles,
                            std::shared_ptr<views::ILocalizationRuntime> runtime);
  ~LocalizationBundleHandler() override;

  void OnStateChanged(cloud::ManagedAssetbundle& managedAssetbundle,
                      cloud::ManagedAssetbundle::State newState) override;

 private:
  cloud::IManagedAssetBundleManager& bundles;
  std::shared_ptr<views::ILocalizationRuntime> runtime;
};

}  // namespace tobrin::app
