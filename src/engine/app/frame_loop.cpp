/*
 * Turns one step of the game into a finished draw list: input and network first, then the scene,
 * then the picture with the system overlay on top. Whether that picture is new, or waits for a
 * worker, is settled in the same step for the window to ask afterwards. Screenshots rasterise the
 * kept lists and step nothing.
 */
#include "engine/app/frame_loop.h"

#include "base/diagnostics.h"
#include "engine/app/first_screen.h"
#include "engine/assets/atlas.h"
#include "engine/gl/gl_device.h"
#include "engine/gl/gl_window.h"
#include "engine/input/input.h"
#include "engine/net/web_request.h"
#include "engine/overlay/system_overlay.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/storage/preferences.h"

namespace tobrin::engine {

// Members go in reverse order, so the device is gone before its context.
struct FrameLoop::OffscreenDevice {
  GlWindow context = GlWindow::Offscreen();
  GlDevice device;
};

FrameLoop::FrameLoop() = default;
FrameLoop::~FrameLoop() {
  if (pictureWaits) Input::SetScreenBehind(false);
  // These flags are static and would outlive this loop: the next one would hold pictures back
  // before showing any.
  forWindow = shownOnce = false;
}

bool FrameLoop::HoldsPicturesBack() { return forWindow && shownOnce && !FirstScreen::IsAwaited(); }

void FrameLoop::Step(double realSeconds) {
  // Cleared before the scene runs, since a call to LeaveScreenAsItIs during this step must still
  // count below.
  leavesScreen = false;
  Input::BeginFrame(SystemOverlay::Claim());
  Guarded(Network::Pump);
  Scene::Current().Step(realSeconds);

  picture.Reset(Screen::Pixels());
  Guarded([&] { renderer.Draw(picture); });
  SystemOverlay::Draw(picture);
  picture.Finish();
  drewSomethingNew = !leavesScreen;
  pictureWaits = HoldsPicturesBack() && picture.WaitsForAWorker();
  if (pictureWaits) Input::SetScreenBehind(true);
  AtlasPage::LetGoOfUnused();

  // Last, because the answer to a system sheet can change preferences too.
  Preferences::Instance().Commit();
}

void FrameLoop::PictureShown() {
  shownOnce = true;
  pictureWaits = false;
  Input::SetScreenBehind(false);
}

Image FrameLoop::Screenshot() {
  if (!offscreen) offscreen = std::make_unique<OffscreenDevice>();
  return offscreen->device.Capture(picture);
}

// Drawing changes nothing in the scene, so the frame can be drawn twice.
const DrawList& FrameLoop::DrawPlainly() {
  plainPicture.Reset(picture.Size());
  Guarded([&] { renderer.Draw(plainPicture); });
  SystemOverlay::Draw(plainPicture);
  return plainPicture;
}

Image FrameLoop::PlainScreenshot() {
  DrawPlainly();
  if (!offscreen) offscreen = std::make_unique<OffscreenDevice>();
  return offscreen->device.Capture(plainPicture);
}

}  // namespace tobrin::engine
