#include <memory>
#include <optional>
#include <vector>

#include <gmock/gmock.h>

#include "boot/fibers/fiber_ctrl.h"
#include "fixtures/ui/ui_fixture.h"
#include "map/sidebuttons/side_buttons_area.h"
#include "map/sidebuttons/side_map_buttons_system.h"
#include "map/types.h"

namespace tobrin::map {
namespace {

// A feature's button that counts its appearances and is wanted while `wanted` says so.
struct CountingButton final : SideMapButton {
  bool VisibilityChecker(const std::any&) const override { return wanted; }
  void OnButtonShown() override { ++shown; }
  void OnButtonHidden() override { ++hidden; }
  void UpdateOncePerSecond() override { ++ticks; }
  bool wanted = true;
  int shown = 0;
  int hidden = 0;
  int ticks = 0;
};

class SideButtons : public UiFixture {
 protected:
  SideButtons() {
    RegisterMapTypes(TypeRegistry::Global());
    const Ref<SceneObject> object = SceneObject::Create("SideButtons");
    object->AddComponent<UIElement>(Vec2{400, 600});
    area = object->AddComponent<SideButtonsArea>();
    area->animCurve = AnimationCurve::Linear(0, 0, 1, 1);
  }

  Ref<SceneObject> Button(Vec2 size) {
    const Ref<SceneObject> button = SceneObject::Create("Button");
    button->AddComponent<UIElement>(size);
    return button;
  }

  Vec2 At(const Ref<SceneObject>& button) const { return Vec2(button->LocalPosition()); }

  // Frames until the condition holds; false when it never does within the limit.
  bool StepUntil(const std::function<bool()>& condition, int frames = 120) {
    for (int frame = 0; frame < frames; ++frame) {
      if (condition()) return true;
      Step();
    }
    return condition();
  }

  Ref<SideButtonsArea> area;
};

TEST_F(SideButtons, AColumnHangsFromTheTopCornerAndHiddenButtonsTakeNoRoom) {
  bool wantA = true;
  const Ref<SceneObject> a = Button({90, 100});
  const Ref<SceneObject> b = Button({90, 80});
  area->InitButton(a, -1, {90, 100}, [&](const std::any&) { return wantA; });
  area->InitButton(b, -1, {90, 80}, [](const std::any&) { return true; });
  EXPECT_TRUE(Near(At(a), {-200, 250}));
  EXPECT_TRUE(Near(At(b), {-200, 152}));  // 8 below it, so that a ribbon and a badge keep apart

  wantA = false;
  area->Hide(a, false, false);
  area->UpdateAllButtonPosition();
  EXPECT_FALSE(a->IsActiveSelf());
  EXPECT_TRUE(Near(At(b), {-200, 260}));
}

TEST_F(SideButtons, AButtonThatWouldReachBelowTheAreaStartsAColumnInwards) {
  const Ref<SceneObject> a = Button({110, 250});
  const Ref<SceneObject> b = Button({110, 250});
  const Ref<SceneObject> c = Button({100, 250});
  const Ref<SceneObject> d = Button({100, 250});
  for (const Ref<SceneObject>& button : {a, b, c}) area->InitButton(button, -1, {110, 250}, nullptr);
  area->InitButton(d, 1, {100, 250}, nullptr);
  EXPECT_TRUE(Near(At(a), {-200, 175}));
  EXPECT_TRUE(Near(At(b), {-200, -83}));
  EXPECT_TRUE(Near(At(c), {-66, 175}));  // 600 high: a third of 250 would reach below; 24 beside the first column
  EXPECT_TRUE(Near(At(d), {200, 175}));  // the other side keeps its own column
}

// Three buttons 250 high on the left of an area 400 wide and 600 high, and the way that the area keeps free between
// its columns: a second column inwards where the room allows it, else buttons as much smaller as fits them in one.
TEST_F(SideButtons, AColumnThatWouldReachIntoTheWayGrowsSmallerInstead) {
  const struct {
    const char* name;
    std::optional<Vec2> way;
    float scale;
    Vec2 first, third;
  } cases[] = {
      {"no way", std::nullopt, 1, {-200, 175}, {-90 + 24, 175}},
      {"room for two columns", Vec2{50, 80}, 1, {-200, 175}, {-90 + 24, 175}},
      {"room for one", Vec2{-60, 180}, 0.78f, {-200, 202.5f}, {-200, -199.98f}},
      {"less than the smallest", Vec2{-150, 150}, 0.7f, {-200, 212.5f}, {-200, -148.7f}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    area->Clear();
    std::vector<Ref<SceneObject>> buttons;
    for (int made = 0; made < 3; ++made) {
      buttons.push_back(Button({110, 250}));
      area->InitButton(buttons.back(), -1, {110, 250}, nullptr);
    }
    area->KeepClear([way = test.way] { return way; });
    EXPECT_NEAR(buttons[0]->LocalScale().x, test.scale, 1e-4);
    EXPECT_TRUE(Near(At(buttons[0]), test.first));
    EXPECT_TRUE(Near(At(buttons[2]), test.third));
  }
}

TEST_F(SideButtons, AButtonSlidesInFromBeyondItsEdgeAndOutThereAgain) {
  const Ref<SceneObject> button = Button({90, 100});
  bool wanted = false;
  area->InitButton(button, 1, {90, 100}, [&](const std::any&) { return wanted; });
  EXPECT_FALSE(button->IsActiveSelf());
  area->Init();

  wanted = true;
  ASSERT_TRUE(StepUntil([&] { return button->IsActiveSelf(); }, 70));  // the check runs once a second
  EXPECT_NEAR(button->LocalPosition().x, 380.f, 30.f);                 // on its way in from beyond the edge
  Step(30);
  EXPECT_TRUE(Near(At(button), {200, 250}));

  wanted = false;
  float farthest = 0;
  ASSERT_TRUE(StepUntil([&] {
    if (button->IsActiveSelf()) farthest = std::max(farthest, button->LocalPosition().x);
    return !button->IsActiveSelf();
  }));
  EXPECT_GT(farthest, 360.f);  // out to 380, beyond the edge, and only then hidden
}

TEST_F(SideButtons, AFeatureButtonHearsEachAppearanceOnceAndShowsOnlyWhenHidden) {
  const Ref<SceneObject> object = Button({80, 80});
  const Ref<CountingButton> button = object->AddComponent<CountingButton>();
  button->side = SideMapButton::AreaSide::Right;
  area->InitButton(*button);
  EXPECT_EQ(button->shown, 0);  // already active: showing it again does nothing
  area->Show(*button, false, true);
  EXPECT_EQ(button->shown, 0);

  area->Hide(*button, false, false);
  EXPECT_EQ(button->hidden, 1);
  area->Init();
  Step(70);
  EXPECT_FALSE(object->IsActiveSelf());  // out of the refresh's hands

  area->Show(*button, false, true);
  EXPECT_EQ(button->shown, 1);
  button->wanted = false;
  EXPECT_FALSE(area->IsButtonVisible(*button));
  EXPECT_TRUE(area->FindButton<CountingButton>());
}

TEST_F(SideButtons, OneLoopTicksEveryStartedButtonOnceASecondHowEverManyThereAre) {
  area->Init();
  const int fibersWithNone = boot::FiberCtrl::RunningCount();
  std::vector<Ref<CountingButton>> buttons;
  for (int i = 0; i < 7; ++i) {
    const Ref<CountingButton> button = Button({80, 80})->AddComponent<CountingButton>();
    area->InitButton(*button);
    buttons.push_back(button);
  }
  buttons[6]->wanted = false;
  Step();
  for (const Ref<CountingButton>& button : buttons) EXPECT_EQ(button->ticks, 1);  // at once as it starts
  EXPECT_EQ(boot::FiberCtrl::RunningCount(), fibersWithNone);

  Step(210);  // three and a half seconds
  for (const Ref<CountingButton>& button : buttons)
    EXPECT_THAT(button->ticks, testing::AllOf(testing::Ge(4), testing::Le(5)));
  EXPECT_FALSE(buttons[6]->Owner().IsActiveSelf());  // hidden, and still ticking

  const int before = buttons[0]->ticks;
  buttons[0]->Owner().Destroy();
  Step(120);
  EXPECT_EQ(buttons[1]->ticks, before + 2);
  EXPECT_EQ(boot::FiberCtrl::RunningCount(), fibersWithNone);
}

TEST_F(SideButtons, RemovingAButtonWaitsForItsSlideOutAndFreesItsPlace) {
  const Ref<SceneObject> hidden = Button({90, 100});
  const Ref<SceneObject> shown = Button({90, 100});
  area->InitButton(hidden, -1, {90, 100}, [](const std::any&) { return false; });
  area->InitButton(shown, -1, {90, 100}, [](const std::any&) { return true; });
  int removed = 0;
  area->Destroy(hidden, true, [&] { ++removed; });
  EXPECT_EQ(removed, 1);  // inactive: at once
  area->Destroy(shown, true, [&] { ++removed; });
  EXPECT_EQ(removed, 1);
  Step(30);
  EXPECT_EQ(removed, 2);
  EXPECT_TRUE(area->Buttons().empty());

  const Ref<SceneObject> next = Button({90, 60});
  area->InitButton(next, -1, {90, 60}, [](const std::any&) { return true; });
  EXPECT_THAT(area->Buttons(), testing::ElementsAre(next));
  EXPECT_TRUE(Near(At(next), {-200, 270}));
}

// A module's button, handed to every area that starts.
struct Controller final : SideMapButtons::ISideMapButtonController {
  bool VisibilityChecker(const std::any&) const override { return true; }
  Ref<ISideMapButton> GetSideMapButtonInstance() override { return button; }
  Ref<CountingButton> button;
};

struct Provider final : SideMapButtons::ISideMapButtonControllerProvider {
  std::vector<std::shared_ptr<SideMapButtons::ISideMapButtonController>> CreateButtonControllers() override {
    auto controller = std::make_shared<Controller>();
    const Ref<SceneObject> object = SceneObject::Create("FeatureButton");
    object->AddComponent<UIElement>(Vec2{70, 90});
    controller->button = object->AddComponent<CountingButton>();
    controller->button->side = SideMapButton::AreaSide::Right;
    return {controller};
  }
};

TEST_F(SideButtons, ModulesPutTheirButtonsIntoEveryAreaThatStarts) {
  const SideMapButtons::SideMapButtonSystem system = SideMapButtons::SideMapButtonsSystemBuilder::Build();
  system.Registry->Register(std::make_shared<Provider>());
  int created = 0;
  const Subscription counting =
      system.LifecycleHandler->SideMapButtonControllerCreated.Subscribe([&](auto&) { ++created; });
  Step();  // the area's first frame announces its start
  EXPECT_EQ(created, 1);
  ASSERT_EQ(area->Buttons().size(), 1u);
  EXPECT_TRUE(area->Buttons().front()->IsChildOf(area->Owner()));
  EXPECT_TRUE(Near(At(area->Buttons().front()), {200, 255}));
}

}  // namespace
}  // namespace tobrin::map
