#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/app/frame_loop.h"
#include "engine/render/mesh_renderer.h"
#include "support/base/fixtures.h"
#include "ui/input/ui_camera.h"
#include "ui/widgets/ui_widget.h"

namespace tobrin {

// An input camera over the default screen, with the origin in its middle and a unit a pixel. Any reported error fails
// the test.
class UiFixture : public testing::Test {
 protected:
  UiFixture();
  ~UiFixture() override;

  Ref<UICamera> AddCamera(float depth, LayerMask layers);

  // From the text of a template. It becomes `root`.
  Ref<SceneObject> Build(const std::string& yaml);
  template <class T>
  T& Get(std::string_view path = "") {
    return *root->Find(path)->GetComponent<T>();
  }

  void Step(int frames = 1);
  // Each takes a frame. Places are in the world.
  void MoveTo(Vec2 place);
  void PressAt(Vec2 place);
  void Release();
  void Tap(Vec2 place);

  CapturedDiagnostics diagnostics;
  FrameLoop loop;
  Ref<UICamera> camera;
  Ref<SceneObject> root;
};

// Within a thousandth.
testing::AssertionResult Near(Vec2 actual, Vec2 expected);

}  // namespace tobrin
