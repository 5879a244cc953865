#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "boot/fibers/fiber.h"
#include "engine/render/texture.h"
#include "views/view/ui_view.h"

namespace tobrin::engine {
class ParticleSystem;
}
namespace tobrin::ui {
class UITextureQuad;
}

namespace tobrin::level {

class GameplayTheater;

// The view behind the in-level screen: sky, drifting clouds, the sea and the beach, and the stage with the cast, laid
// out for tall and for wide screens. When a level is lost the sky darkens and the clouds turn grey.
class GameBackgroundView final : public views::UIView {
 public:
  // The widest a wide screen's background grows, as the screen nears a square.
  static constexpr float kMaxLandscapeScale = 1.22f;
  static constexpr float kDarkenSeconds = 0.8f;
  static constexpr int kCloudsWhileDark = 50;

  static void Describe(TypeBuilder<GameBackgroundView>& type);

  // Starts the darkening of a lost level; stopping it leaves the end state.
  void LooseAnimation();
  bool IsDarkening() const { return !darkSkyFiber.IsTerminated(); }

  Ref<SceneObject> PortraitPivot() const { return portraitPivot; }
  Ref<SceneObject> LandscapePivot() const { return landscapePivot; }
  Ref<GameplayTheater> Theater() const { return theater; }
  Ref<SceneObject> Clouds() const { return cloudsPivot; }

  Ref<GameplayTheater> theater;
  Ref<ui::UITextureQuad> darkSky;
  Color darkCloudsTintColor{0.45f, 0.5f, 0.62f, 1};
  Ref<SceneObject> cloudsPivot;
  Ref<ParticleSystem> cloudsA, cloudsB, cloudsC;
  Ref<SceneObject> portrait;
  Ref<SceneObject> portraitPivot;
  Ref<SceneObject> theaterPortraitPivot;
  Ref<SceneObject> landscape;
  Ref<SceneObject> landscapePivot;
  Ref<SceneObject> theaterLandscapePivot;
  std::shared_ptr<Texture> backgroundTexture, foregroundTexture;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewWillDisappear() override;
  void ScreenSizeChanged() override;

 private:
  void OnDestroy() override { darkSkyFiber.Terminate(); }
  // Below 1 on a wide screen narrower than 16:9, as the in-level screen squeezes its own side of it.
  float LandscapeSqueeze() const;
  Routine DarkenSky();
  void TintClouds(Color tint);

  Fiber darkSkyFiber;
  std::optional<std::pair<Vec3, Vec3>> theaterLandscapeRest;  // its place and scale in the template
};

}  // namespace tobrin::level
