/*
 * Sets up a scene with one input camera for UI tests and drives it by posting pointer events and
 * stepping the frame loop, which then handles them. Build makes a tree from template text, and
 * later lookups start from the last tree built.
 */
#include "support/ui/ui_fixture.h"

#include <gmock/gmock.h>

#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "support/engine/test_content.h"
#include "ui/types.h"

namespace tobrin {

UiFixture::UiFixture() {
  RegisterUiTypes(TypeRegistry::Global());
  TestContent::Install();
  camera = AddCamera(0, kAllLayers);
}

UiFixture::~UiFixture() {
  // Cleared before the check, so that errors reported while the objects go away count too.
  Scene::Current().Clear();
  EXPECT_THAT(diagnostics.Messages(), testing::IsEmpty());
}

Ref<UICamera> UiFixture::AddCamera(float depth, LayerMask layers) {
  const Ref<SceneObject> object = SceneObject::Create("Camera");
  object->SetLocalPosition({0, 0, -500});
  Camera& view = *object->AddComponent<Camera>();
  // Half the height: a screen 600 high gives 300 and shows y from -300 to 300.
  view.orthographicSize = Screen::Height() / 2.f;
  view.depth = depth;
  view.cullingMask = layers;
  return object->AddComponent<UICamera>();
}

Ref<SceneObject> UiFixture::Build(const std::string& yaml) {
  // Counts on across tests, so no two templates in a run share a name.
  static int count = 0;
  return root = dynamic_cast<TestContent&>(Resources::Library())
                    .AddTemplate(fmt::format("Built{}", ++count), yaml)
                    ->Instantiate();
}

void UiFixture::Step(int frames) {
  while (frames-- > 0) loop.Step();
}

void UiFixture::MoveTo(Vec2 place) {
  // Pointer places start at a corner: on an 800 by 600 screen the world's (0, 0) becomes (400,
  // 300).
  Input::Post(PointerMoved{place + Screen::Size() / 2.f});
  Step();
}

void UiFixture::PressAt(Vec2 place) {
  Input::Post(PointerMoved{place + Screen::Size() / 2.f});
  Input::Post(PointerButton{0, true});
  Step();
}

void UiFixture::Release() {
  // The pointer stays where it was, so a MoveTo after PressAt makes a drag.
  Input::Post(PointerButton{0, false});
  Step();
}

void UiFixture::Tap(Vec2 place) {
  PressAt(place);
  Release();
}

testing::AssertionResult Near(Vec2 actual, Vec2 expected) {
  if (glm::distance(actual, expected) < 0.001f) return testing::AssertionSuccess();
  return testing::AssertionFailure() << fmt::format("({}, {}) is not ({}, {})", actual.x, actual.y, expected.x,
                                                    expected.y);
}

}  // namespace tobrin
