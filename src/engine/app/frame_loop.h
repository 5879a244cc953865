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

  // For a window, which once it has shown a screen does not wait for a worker that still unpacks a texture of a
  // step's picture, as when a popup brings an atlas page: it goes on showing the last picture, and the steps go on.
  // From such a step to the next picture shown, the player sees an older screen than the game's, and what he begins
  // meanwhile is dropped (`Input::SetScreenBehind`). The start's pictures, up to its first screen, are waited for.
  void ShowsAsAWindow() { forWindow = true; }
  // Whether a window would hold back, now, a picture that draws a texture which a worker still unpacks
  // (`Texture::WouldHoldAWindowBack`): a screen that appears may wait behind the one shown until it would not.
  static bool HoldsPicturesBack();
  // Whether a window holds the last step's picture back.
  bool PictureWaits() const { return pictureWaits; }
  // A window showed the last step's picture.
  void PictureShown();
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
  // Of the window's loop: there is one.
  static inline bool forWindow = false;
  static inline bool shownOnce = false;
  bool pictureWaits = false;
  std::unique_ptr<OffscreenDevice> offscreen;  // made for the first screenshot
};

}  // namespace tobrin::engine
