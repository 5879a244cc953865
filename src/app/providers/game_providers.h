#pragma once

#include "platform/debugging/debugging_systems.h"
#include "platform/session/game_session_manager.h"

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
// TODO(map): GameFeaturesManager, the unlock levels of the map's feature markers.
// TODO(ads): PuzzleTargetingParametersProvider, which also needs progression and attribution.

}  // namespace tobrin::app
