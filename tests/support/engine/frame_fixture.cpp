/*
 * Drives the frame loop for tests. The input helpers post an event and step a frame so that it
 * takes effect, the waits turn seconds of game time into frames, and the rest sets up simple
 * scenes and reads their pixels. The destructor clears the current scene, so that the objects of
 * one test do not reach the next.
 */
#include "support/engine/frame_fixture.h"

#include <cstdlib>

#include <fmt/format.h>

#include "base/files.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"

namespace tobrin {
namespace {

MATCHER_P(IsCloseToRgb, expected, fmt::format("is about #{:06X}", expected)) {
  *result_listener << fmt::format("which is #{:06X}", arg);
  // Each channel may differ by 3, so #FC0303 passes for #FF0000 and #FB0000 does not. The casts to
  // int keep a negative difference from wrapping around.
  return std::ranges::all_of(std::array{0, 8, 16}, [&](int shift) {
    return std::abs(static_cast<int>(arg >> shift & 255) - static_cast<int>(expected >> shift & 255)) <= 3;
  });
}

}  // namespace

FrameTest::~FrameTest() { Scene::Current().Clear(); }

void FrameTest::Step(int frames) {
  while (frames-- > 0) loop.Step();
}

void FrameTest::Wait(double seconds) { Step(RoundToInt(seconds / Time::kFrame)); }

bool FrameTest::StepUntil(FunctionRef<bool()> isDone, double seconds) {
  // The condition is checked before each step and once after the last: a budget of 2 frames gives
  // up to 3 checks, and a condition that holds already costs no frame.
  for (int frames = RoundToInt(seconds / Time::kFrame); !isDone(); --frames) {
    if (frames <= 0) return false;
    Step();
  }
  return true;
}

void FrameTest::Press(Vec2 point) {
  MoveTo(point);
  // The button event carries no position, so the pointer has to be moved first. A press thus takes
  // two frames, and a tap three.
  Input::Post(PointerButton{.down = true});
  Step();
}

void FrameTest::MoveTo(Vec2 point) {
  Input::Post(PointerMoved{point});
  Step();
}

void FrameTest::Release() {
  Input::Post(PointerButton{.down = false});
  Step();
}

void FrameTest::Tap(Vec2 point) {
  Press(point);
  Release();
}

void FrameTest::PressKey(KeyCode key) {
  for (const bool down : {true, false}) {
    Input::Post(KeyChanged{key, down});
    Step();
  }
}

Image FrameTest::Screenshot() {
  Step();
  Image image = loop.Screenshot();
  if (const char* folder = std::getenv("SHOTS")) {
    const char* test = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The counter keeps several pictures of one test apart, the first being number 1.
    WriteFile(fmt::format("{}/{}-{}.png", folder, test, ++screenshots), image.EncodePng(), Durability::SurvivesCrash);
  }
  return image;
}

Ref<Camera> FrameTest::AddPixelCamera() {
  const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
  // Centred on the screen and half its height in orthographic size, the camera of a screen 960
  // high sits at y = 480 and sees from 0 to 960.
  camera->Owner().SetLocalPosition({Screen::Size() / 2.f, 0});
  camera->orthographicSize = Screen::Size().y / 2;
  camera->nearClipPlane = -300;
  camera->farClipPlane = 300;
  return camera;
}

Ref<MeshRenderer> FrameTest::AddQuad(Rect area, Color color, float z, const Ref<SceneObject>& parent) {
  const Ref<MeshRenderer> renderer = SceneObject::Create("Quad", parent)->AddComponent<MeshRenderer>();
  renderer->Owner().SetLocalPosition({0, 0, z});
  renderer->mesh.AddQuad(area, {0, 0, 1, 1}, color);
  // A material for each quad, so that changing one leaves the others as they are.
  renderer->SetSharedMaterial(std::make_shared<Material>());
  return renderer;
}

uint32_t RgbAt(const Image& image, int x, int y) {
  // Image rows count from the top: in an image 100 high, y = 0 reads row 99.
  const Color32 pixel = image.At(x, image.Height() - 1 - y);
  return pixel.r << 16 | pixel.g << 8 | pixel.b;
}

testing::Matcher<uint32_t> IsRgb(uint32_t expected) { return IsCloseToRgb(expected); }

}  // namespace tobrin
