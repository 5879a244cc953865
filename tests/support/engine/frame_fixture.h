#pragma once

#include <gmock/gmock.h>

#include "engine/app/frame_loop.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"

namespace tobrin {

// Runs whole frames without a display, on a screen of the default size until a test sets another. Points are screen
// pixels from the bottom-left corner.
class FrameTest : public testing::Test {
 protected:
  ~FrameTest() override;

  void Step(int frames = 1);
  void Wait(double seconds);
  // False when it has not happened within that much game time.
  [[nodiscard]] bool StepUntil(FunctionRef<bool()> isDone, double seconds = 30);

  // Each takes the frames it needs.
  void Press(Vec2 point);
  void MoveTo(Vec2 point);
  void Release();
  void Tap(Vec2 point);
  void PressKey(KeyCode key);

  // Steps a frame and rasterises it. With SHOTS=DIR in the environment it is also saved there, named after the test.
  Image Screenshot();

  // One world unit is a pixel, and the world's origin the screen's bottom-left corner.
  static Ref<Camera> AddPixelCamera();
  static Ref<MeshRenderer> AddQuad(Rect area, Color color, float z = 0, const Ref<SceneObject>& parent = nullptr);

  FrameLoop loop;

 private:
  int screenshots = 0;
};

// The pixel that lies `y` rows above the bottom one, as 0xRRGGBB.
uint32_t RgbAt(const Image& image, int x, int y);

// Allows for the rounding of different graphics drivers.
testing::Matcher<uint32_t> IsRgb(uint32_t expected);

}  // namespace tobrin
