#pragma once

#include <memory>

#include "engine/render/draw_list.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/time.h"

namespace tobrin::engine {

// One whole frame, from the input to the finished draw list. It needs neither a window nor a graphics card: the window,
// the driver and the tests all step the game through it.
class FrameLoop {
 public:
  FrameLoop();
  ~FrameLoop();

  void Step(double realSeconds = Time::kFrame);
  // For a step that changes nothing on the screen: a window need not show its picture, since it shows the last one.
  static void LeaveScreenAsItIs() { leavesScreen = true; }

  const DrawList& Picture() const { return picture; }
  // False when the last step left the screen as it was.
  bool DrewSomethingNew() const { return drewSomethingNew; }
  // Rasterises the last frame without a display. Not while a window is open. Throws DisplayError.
  Image Screenshot();
  // The last frame drawn again as a plain list, which shows what its picture must look like.
  const DrawList& DrawPlainly();
  // The same, rasterised as `Screenshot` does.
  Image PlainScreenshot();

 private:
  struct OffscreenDevice;

  static inline bool leavesScreen = false;

  SceneRenderer renderer;
  DrawList picture;
  DrawList plainPicture{DrawList::Drawing::Plain};
  bool drewSomethingNew = true;
  std::unique_ptr<OffscreenDevice> offscreen;  // made for the first screenshot
};

}  // namespace tobrin::engine
