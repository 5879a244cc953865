/*
 * Checks the overlay that dims the screen around cutouts: who holds it on, how it fades, what it
 * draws and how cutouts are placed. The overlay is one shared instance that lives on cameras in
 * the scene, so tests reach it through Instance(), and the last one clears the scene to see it
 * rebuilt. Fades need frames, so states at rest are read after waiting slightly longer than the
 * fade.
 */
#include "views/tutorial/mask_overlay.h"

#include <gmock/gmock.h>

#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "fixtures/engine/frame_fixture.h"

namespace tobrin::views {
namespace {

class MaskOverlayTest : public FrameTest {
 protected:
  MaskOverlay& overlay = MaskOverlay::Instance();
};

// Holds are kept by name: the overlay goes off with the last one.
TEST_F(MaskOverlayTest, StaysOnWhileAnyCallerHoldsIt) {
  overlay.Enable("tutorial");
  overlay.Enable("tournament");
  overlay.Disable("tutorial");
  EXPECT_TRUE(overlay.Enabled());
  overlay.Disable("tournament");
  EXPECT_FALSE(overlay.Enabled());

  overlay.Enable();
  // "tournament" holds nothing by now, so this must not end the unnamed hold. Clear ends it
  // without a name.
  overlay.Disable("tournament");
  EXPECT_TRUE(overlay.Enabled());
  overlay.Clear();
  EXPECT_FALSE(overlay.Enabled());
}

TEST_F(MaskOverlayTest, FadesInAgainFromWhereAFadeOutGot) {
  overlay.Enable();
  Wait(MaskOverlay::kFadeDuration + 0.1);
  EXPECT_FLOAT_EQ(overlay.EnabledProgress(), 1);

  overlay.Disable();
  Wait(MaskOverlay::kFadeDuration / 2);
  const float reached = overlay.EnabledProgress();
  // The bounds are wide because the test asks for a fade under way, not for an exact curve.
  EXPECT_GT(reached, 0.2f);
  EXPECT_LT(reached, 0.8f);
  overlay.Enable();
  Step();
  // A fade that restarted from 0 would be below this value after one frame.
  EXPECT_GE(overlay.EnabledProgress(), reached);

  overlay.Disable();
  Wait(MaskOverlay::kFadeDuration + 0.1);
  EXPECT_FLOAT_EQ(overlay.EnabledProgress(), 0);
  // Once faded out the overlay stops its cameras, so it is not merely drawn transparent.
  EXPECT_FALSE(overlay.BufferCamera()->IsEnabled());
  EXPECT_FALSE(overlay.OverlayCamera()->Owner().IsActiveSelf());
}

TEST_F(MaskOverlayTest, DimsTheScreenButForItsCutouts) {
  AddPixelCamera();
  const PixelSize screen = Screen::Pixels();
  AddQuad({0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)}, Color::White());
  const auto hole = overlay.AddCutout("step");
  hole->SetViewportPosition({0.5f, 0.5f});
  // Half the screen around its centre, so the hole covers 0.25 to 0.75 in both directions.
  hole->SetViewportSize({0.5f, 0.5f});
  overlay.Enable();
  Wait(MaskOverlay::kFadeDuration + 0.1);

  const Image image = Screenshot();
  EXPECT_THAT(RgbAt(image, screen.width / 2, screen.height / 2), IsRgb(0xFFFFFF));
  // White, 255, dimmed by about half gives 128, or 80 in hexadecimal. Both outer points lie 4
  // pixels from an edge, well outside the hole.
  EXPECT_THAT(RgbAt(image, 4, 4), IsRgb(0x808080));
  EXPECT_THAT(RgbAt(image, screen.width / 2, screen.height - 4), IsRgb(0x808080));
}

TEST_F(MaskOverlayTest, DropsOneLayerOfCutoutsAndTakesWorldValuesWithoutACamera) {
  const auto first = overlay.AddCutout("first step");
  const auto second = overlay.AddCutout("second step");
  overlay.RemoveAllCutoutsFromLayer("first step");
  EXPECT_THAT(overlay.Cutouts(), testing::ElementsAre(second));

  // With no camera to project through, x and y are taken as viewport values as they are and the
  // depth of 3 is dropped.
  second->SetWorldPosition({0.25f, 0.75f, 3});
  second->SetWorldSize({0.5f, 0.1f});
  EXPECT_EQ(second->ViewportPosition(), Vec2(0.25f, 0.75f));
  EXPECT_EQ(second->ViewportSize(), Vec2(0.5f, 0.1f));
  overlay.Clear();
  EXPECT_FALSE(overlay.HasAnyCutouts());
}

TEST_F(MaskOverlayTest, ProjectsWorldValuesThroughTheCameraThatShowsTheObject) {
  const Ref<Camera> mixed = SceneObject::Create("Mixed")->AddComponent<Camera>();
  // Both cameras draw layer 5, the button's. The one expected is that which draws nothing else,
  // although it was created second.
  mixed->cullingMask = (LayerMask{1} << 5) | (LayerMask{1} << 6);
  const Ref<Camera> own = AddPixelCamera();
  own->cullingMask = LayerMask{1} << 5;
  const Ref<SceneObject> button = SceneObject::Create("Button");
  button->SetLayer(5);
  button->SetPosition({160, 284, 0});
  EXPECT_EQ(MaskOverlayExtensions::FindCameraFromGO(*button), own);

  const auto cutout = overlay.AddCutout("step");
  MaskOverlayExtensions::SetOvalFromSceneObject(*cutout, *button, {64, 64});
  const PixelSize screen = Screen::Pixels();
  EXPECT_TRUE(cutout->Oval());
  EXPECT_NEAR(cutout->ViewportPosition().x, 160.f / screen.width, 1e-4);
  // The 64 is a radius, so the height is 2 * 64 pixels as a share of the screen.
  EXPECT_NEAR(cutout->ViewportSize().y, 2 * 64.f / screen.height, 1e-4);
}

TEST_F(MaskOverlayTest, IsBuiltAnewOnceItsCamerasHaveGoneWithTheirScene) {
  overlay.AddCutout("step");
  overlay.Enable("tutorial");
  Scene::Current().Clear();

  // Taken again because the cameras went with the scene. Neither the hold nor the cutout made
  // before carries over.
  MaskOverlay& anew = MaskOverlay::Instance();
  EXPECT_FALSE(anew.Enabled());
  EXPECT_FALSE(anew.HasAnyCutouts());
  ASSERT_TRUE(anew.BufferCamera());
  ASSERT_TRUE(anew.OverlayCamera());
  anew.Enable();
  Wait(MaskOverlay::kFadeDuration + 0.1);
  // The rebuilt overlay must also work, so a whole fade is run on it.
  EXPECT_FLOAT_EQ(anew.EnabledProgress(), 1);
}

}  // namespace
}  // namespace tobrin::views
