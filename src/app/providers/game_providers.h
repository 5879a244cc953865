#pragma once

#include "cloud/delivery/managed_bundles.h"
#include "platform/debugging/debugging_systems.h"
#include "platform/session/game_session_manager.h"
#include "views/localization/localization_runtime.h"

// The thin pieces that bind the framework's interfaces to this game's managers.
namespace tobrin::app {

struct GameSessionManagerProvider final : IGameSessionManagerProvider {
  static void Describe(TypeBuilder<GameSessionManagerProvider>& type);

  std::shared_ptr<const GameSessionConfig> Configuration() const override;
  bool IsOnAMap() const override;
};

// Darkens the screen for the debug console, with the fill in front of all views.
struct CameraFade final : ICameraFade {
  static void Describe(TypeBuilder<CameraFade>& type);

  void FadeOut() override;
  void FadeIn() override;
};

// TODO(progression): LevelReleaseManagerProvider, and MainLevels for MainLevelsAdaptorSystemBuilder.
// TODO(ads): PuzzleTargetingParametersProvider, which also needs progression and attribution.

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
