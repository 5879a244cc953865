#include <atomic>
#include <chrono>
#include <thread>

#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/system/application.h"
#include "fixtures/ui/ui_fixture.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"

namespace tobrin {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::string> heard;

class Listener : public Component {
 public:
  static void Describe(TypeBuilder<Listener>& type) {
    type.Base<Component>()
        .Handler("OnPress", &Listener::OnPress)
        .Handler("OnHeld", &Listener::OnHeld)
        .Handler("OnClick", &Listener::OnClick)
        .Handler("OnDoubleClick", &Listener::OnDoubleClick)
        .Handler("OnDrop", &Listener::OnDrop)
        .Handler("Buy", &Listener::Buy);
  }

 private:
  void Hear(const std::string& what) { heard.push_back(Owner().name + " " + what); }
  void OnPress(bool pressed) { Hear(pressed ? "down" : "up"); }
  void OnHeld(bool over) { Hear(over ? "over" : "off"); }
  void OnClick() { Hear("click"); }
  void OnDoubleClick() { Hear("double"); }
  void OnDrop(Ref<SceneObject> dropped) { Hear("gets " + dropped->name); }
  void Buy(UIEvent event) { heard.push_back(fmt::format("{} buys {}", event.sender->name, event.payload.As<int>())); }
};

class Pointer : public UiFixture {
 protected:
  Pointer() {
    TypeRegistry::Global().Add<Listener>();
    Build(R"(
Listener: {}
children:
  A: {size: 100, position: [-100, 0], BoxCollider: {}, Listener: {}}
  B: {size: 100, position: [100, 0], BoxCollider: {}, Listener: {}}
  Button: {size: 100, position: [0, 200], button: {method: Buy, id: 7, escape: true}}
  Popup: {size: 100, position: [-100, 0, -10], BoxCollider: {}, Listener: {}, active: false}
  Small: {size: 60, position: [0, -200], BoxCollider: {}, TouchMargin: {margin: 20}, Listener: {}}
)");
    Step();
  }

  static std::vector<std::string> Heard() { return std::exchange(heard, {}); }

  const Vec2 onA{-100, 0}, onB{100, 0}, onButton{0, 200};
};

TEST_F(Pointer, AReleaseClicksOnlyWhereThePressWas) {
  PressAt(onA);
  MoveTo(onB);
  Release();
  EXPECT_THAT(Heard(), ElementsAre("A down", "A off", "A up", "B gets A"));
  PressAt(onA);
  MoveTo(onB);
  MoveTo(onA);
  Release();
  EXPECT_THAT(Heard(), ElementsAre("A down", "A off", "A over", "A up", "A click"));
  Tap(onA);
  EXPECT_THAT(Heard(), ElementsAre("A down", "A up", "A click", "A double"));
}

// A small button takes touches as far beyond its rectangle as its margin says, whatever size the element takes.
TEST_F(Pointer, ASmallButtonsTouchReachesItsMarginBeyondIt) {
  const Vec2 small{0, -200};
  for (const float side : {60.f, 100.f}) {
    SCOPED_TRACE(side);
    Get<ui::UIElement>("Small").SetSize({side, side});
    Step();
    for (const Vec2 within : {Vec2(side / 2 + 15, 0), Vec2(0, -(side / 2 + 15))}) {
      Tap(small + within);
      EXPECT_THAT(Heard(), Contains("Small click"));
    }
    Tap(small + Vec2(side / 2 + 25, 0));
    EXPECT_THAT(Heard(), IsEmpty());
    EXPECT_EQ(Get<ui::UIElement>("Small").Size(), Vec2(side)) << "the rectangle keeps its own size";
  }
}

TEST_F(Pointer, FingersAreFollowedApart) {
  const Vec2 middle = Screen::Size() / 2.f;
  Input::Post(Touch{1, middle + onA, TouchPhase::Began});
  Input::Post(Touch{2, middle + onB, TouchPhase::Began});
  Step();
  Input::Post(Touch{1, middle + onA, TouchPhase::Ended});
  Step();
  EXPECT_THAT(Heard(), ElementsAre("A down", "B down", "A up", "A click"));
}

// A window that loses the focus never hears the release of what was held: the mouse and every finger let go of
// their presses then, with no click, and the next tap is a tap of its own.
TEST_F(Pointer, LosingTheFocusLetsGoOfEveryPressWithoutAClick) {
  const Vec2 middle = Screen::Size() / 2.f;
  PressAt(onA);
  Input::Post(Touch{1, middle + onB, TouchPhase::Began});
  Step();
  EXPECT_THAT(Heard(), ElementsAre("A down", "B down"));
  Application::SetPaused(true);
  Application::SetPaused(false);
  EXPECT_THAT(Heard(), ElementsAre("A up", "B up"));
  Step(30);  // past the double click
  EXPECT_FALSE(UICamera::IsAnyPointerHeld());
  Tap(onB);
  EXPECT_THAT(Heard(), ElementsAre("B down", "B up", "B click"));
  EXPECT_FALSE(UICamera::IsAnyPointerHeld());
}

TEST_F(Pointer, APressWhoseReleaseWasMissedIsOver) {
  PressAt(onA);
  {
    const InputLock outer;
    {
      const InputLock inner;
    }
    Release();
    PressAt(onA);
  }
  MoveTo(onA + 1.f);
  Release();
  MoveTo(onB);
  EXPECT_THAT(Heard(), ElementsAre("A down"));
}

// A view that opens in the middle of a show that holds the input is answered all the same; the show's locks hold again
// afterwards, but not one that ended meanwhile.
TEST_F(Pointer, AnUnlockLetsTouchesThroughUntilItEndsAndGivesBackOnlyTheLocksStillHeld) {
  std::optional<InputLock> endsMeanwhile(std::in_place);
  std::optional<InputLock> outlives(std::in_place);
  Tap(onA);
  EXPECT_THAT(Heard(), IsEmpty());
  {
    const InputUnlock unlock;
    EXPECT_FALSE(UICamera::InputDisabled());
    Tap(onA);
    EXPECT_THAT(Heard(), ElementsAre("A down", "A up", "A click"));
    {
      const InputLock takenMeanwhile;
      EXPECT_TRUE(UICamera::InputDisabled());
    }
    endsMeanwhile.reset();
    EXPECT_FALSE(UICamera::InputDisabled());
  }
  EXPECT_TRUE(UICamera::InputDisabled());
  outlives.reset();
  EXPECT_FALSE(UICamera::InputDisabled());
  Step(30);  // past the double click
  Tap(onA);
  EXPECT_THAT(Heard(), ElementsAre("A down", "A up", "A click"));
}

TEST_F(Pointer, ABlockingCameraTakesTouchesAndTheBackKeyFromThoseBelow) {
  const auto pressBack = [&] {
    Input::Post(KeyChanged{KeyCode::Escape, true});
    Input::Post(KeyChanged{KeyCode::Escape, false});
    Step();
  };
  const Ref<UICamera> popup = AddCamera(1, LayerBit(5));
  popup->BlockOtherCameras = true;
  Tap(onButton);
  pressBack();
  EXPECT_THAT(Heard(), IsEmpty());
  popup->Owner().DestroyImmediate();
  Tap(onButton);
  pressBack();
  EXPECT_THAT(Heard(), ElementsAre("Button buys 7", "Button buys 7"));
}

TEST_F(Pointer, AHoldButtonRepeatsOnlyUnderAHeldFinger) {
  UIButton& button = Get<UIButton>("Button");
  button.clickType = ClickType::Hold;
  button.pressSpeedCurve = {{0, 11}};
  PressAt(onButton);
  Step(60);
  EXPECT_EQ(Heard().size(), 11u);
  MoveTo({});
  Step(60);
  MoveTo(onButton);
  {
    const InputLock lock;
    Release();
  }
  Step(60);
  EXPECT_THAT(Heard(), IsEmpty());
}

// A picture that a worker unpacks for the window only once it is let.
std::atomic<bool> unpackingMayEnd = false;
Texture::Levels UnpackWhenAllowed(Image image) {
  while (!unpackingMayEnd) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Texture::Levels levels;
  levels.push_back(std::move(image));
  return levels;
}

// A window goes on showing the last picture while a worker unpacks a texture of the game's, as when a popup brings an
// atlas page. What the player begins meanwhile he aimed at the older screen: it is dropped, as a change of screen drops
// it, and the popup under his finger hears nothing. A press made before goes on, and once the popup shows, a tap on
// it is a tap.
TEST_F(Pointer, NothingThatThePlayerBeginsWhileTheScreenShowsAnOlderPictureActs) {
  ShowLikeAWindow();
  unpackingMayEnd = false;
  Texture::SetDecodesAhead(UnpackWhenAllowed);
  struct StopDecoding {
    ~StopDecoding() {
      unpackingMayEnd = true;
      Texture::SetDecodesAhead(nullptr);
    }
  } stopDecoding;
  const Ref<SceneObject> popup = root->Find("Popup");
  const Ref<MeshRenderer> picture = popup->AddComponent<MeshRenderer>();
  picture->mesh.AddQuad({-50, -50, 100, 100}, {0, 0, 1, 1}, Color::White());
  picture->SetSharedMaterial(std::make_shared<Material>(
      Shader::TransparentColored, Texture::FromEncoded(Image({64, 64}, {255, 0, 0, 255}).EncodePng())));

  PressAt(onB);
  popup->SetActive(true);
  Step();
  ASSERT_TRUE(loop.PictureWaits());
  Release();
  Tap(onA);
  Input::Post(KeyChanged{KeyCode::Escape, true});
  Input::Post(KeyChanged{KeyCode::Escape, false});
  Step();
  EXPECT_TRUE(loop.PictureWaits());
  EXPECT_THAT(Heard(), ElementsAre("B down", "B up", "B click"));

  unpackingMayEnd = true;
  for (int frame = 0; frame < 600 && loop.PictureWaits(); ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Step();
  }
  ASSERT_FALSE(loop.PictureWaits());
  Step(30);  // past the double click
  Tap(onA);
  EXPECT_THAT(Heard(), ElementsAre("Popup down", "Popup up", "Popup click"));
}

TEST_F(Pointer, AButtonMayDestroyEverythingInItsHandler) {
  UIButton& button = Get<UIButton>("Button");
  button.clickType = ClickType::Press;
  const Subscription destroys = button.Clicked.Subscribe([&](UIButton&) {
    root->DestroyImmediate();
    camera->Owner().DestroyImmediate();
  });
  Tap(onButton);
  EXPECT_THAT(Heard(), IsEmpty());
}

}  // namespace
}  // namespace tobrin
