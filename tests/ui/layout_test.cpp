/*
 * Checks where elements end up after their parents are resized or a layout component arranges
 * them. A tree is built from text, sizes are changed, and a stepped frame lets pending layout
 * settle before positions are compared. Local positions are those of an element's centre measured
 * from its parent's centre, with y pointing up, so a child of size 20 at the top of a parent 100
 * high has y = 40.
 */
#include "engine/render/screen.h"
#include "fixtures/ui/ui_fixture.h"
#include "ui/common/ui_host.h"
#include "ui/elements/safe_area.h"

namespace tobrin {
namespace {

using Layouts = UiFixture;

TEST_F(Layouts, AChildFollowsItsParentByItsFlags) {
  // The parent grows from 100 to 200, so its edges move out by 50. The child spans 20 to 40 at
  // first. Anchored on both sides it spans -30 to 90, which is centre 30 and width 120. With
  // FlexibleWidth and LeftAnchor the left edge follows to -30 while the right one scales from 40
  // to 80, giving centre 25 and width 110.
  const struct {
    const char* flags;
    float center, width;
  } cases[] = {{"None", 30, 20},          {"LeftAnchor", -20, 20},
               {"RightAnchor", 80, 20},   {"[LeftAnchor, RightAnchor]", 30, 120},
               {"FlexibleWidth", 60, 40}, {"[FlexibleWidth, LeftAnchor]", 25, 110}};
  for (const auto& [flags, center, width] : cases) {
    Build(fmt::format("{{size: 100, children: {{A: {{size: 20, position: [30, 0], anchors: {}}}}}}}", flags));
    Get<UIElement>().SetSize({200, 100});
    Step();
    EXPECT_TRUE(Near({Get<UIElement>("A").LocalPosition().x, Get<UIElement>("A").Size().x}, {center, width})) << flags;
  }
}

TEST_F(Layouts, ResizesWithinAFrameAddUpAndReachCollidersAndMeshes) {
  Build("{size: 100, children: {A: {size: 80, anchors: AllCorners, quad: {}, BoxCollider: {}}}}");
  Step();
  Get<UIWidget>("A").SetAlpha(0.5f);
  Get<UIElement>().SetSize({150, 100});
  Get<UIElement>().SetSizeAndDoLayout({200, 120});
  Step();
  // The margins of 10 on all sides survive both resizes: 200 - 20 by 120 - 20.
  EXPECT_EQ(Get<BoxCollider>("A").size, Vec3(180, 100, 1));
  EXPECT_TRUE(Near(Get<MeshRenderer>("A").WorldBounds().size, {180, 100}));
}

TEST_F(Layouts, PivotOperationsKeepThePivotInPlace) {
  Build("UIElement: {size: [100, 20], pivot: [0, 0.5]}");
  UIElement& element = Get<UIElement>();
  element.RotateAroundPivot(90);
  element.RotateAroundPivot(90);
  // The pivot is the middle of the left side, at (-50, 0). The angle is absolute: a second call
  // with 90 changes nothing, where adding up to 180 would put the centre at (-100, 0).
  EXPECT_TRUE(Near(element.LocalPosition(), {-50, 50}));
  element.ScaleAroundPivot({2, 2});
  // The argument acts as a size, not a factor: the centre ends half of 2 units from the pivot,
  // where doubling the length would put it at 100.
  EXPECT_TRUE(Near(element.LocalPosition(), {-50, 1}));
}

TEST_F(Layouts, EachLayoutPlacesItsChildren) {
  // B is listed first, yet the flow, grid and vertical layouts place a before it, since they sort
  // by name without regard to case. The advanced flow starts with B: centred, B is at -20 and a at
  // 20; aligned right, B takes the edge. The inactive Off takes up no room in any case.
  const struct {
    const char* layout;
    Vec2 a, b, c;
  } cases[] = {
      {"UIFlowLayout: {padding: [5, 10]}", {-25, 40}, {20, 35}, {-25, 0}},
      {"UIFlowLayout: {padding: [5, 10], center: true}", {-22.5f, 40}, {22.5f, 35}, {0, 0}},
      {"UIAdvancedFlowLayout: {horizontalAlignment: Right, verticalAlignment: Bottom}",
       {-10, -40},
       {30, -35},
       {30, -10}},
      {"UIAdvancedFlowLayout: {horizontalAlignment: Center, verticalAlignment: Center, verticalSpacing: 10}",
       {20, 20},
       {-20, 15},
       {0, -20}},
      {"UIGridLayout: {numColums: 2, centerAlign: true}", {-25, 25}, {25, 25}, {0, -25}},
      {"UIGridLayout: {numColums: 2, rightAlign: true}", {25, -25}, {-25, -25}, {25, 25}},
      {"UIGridLayout: {centerCells: true, maxElementSize: 20, centerCellsPadding: 3}", {-22, 0}, {0, 0}, {22, 0}},
      {"UIVerticalLayout: {alignment: Bottom, spacing: 5}", {0, 20}, {0, -10}, {0, -40}},
      {"UIAspectLayout: {}", {}, {}, {}},
  };
  for (const auto& [layout, a, b, c] : cases) {
    SCOPED_TRACE(layout);
    Build(fmt::format(
        "size: 100\n{}\n{}", layout,
        "children: {B: {size: [40, 30]}, a: {size: [40, 20]}, Off: {size: 9, active: false}, c: {size: [40, 20]}}"));
    Step();
    EXPECT_TRUE(Near(Get<UIElement>("a").LocalPosition(), a));
    EXPECT_TRUE(Near(Get<UIElement>("B").LocalPosition(), b));
    EXPECT_TRUE(Near(Get<UIElement>("c").LocalPosition(), c));
  }
}

// Three buttons in a row made for two at their largest: each shrinks to its share, and the padding stays between them.
TEST_F(Layouts, CentredCellsTooNarrowForTheirElementsKeepTheirPadding) {
  Build(R"(
size: [100, 30]
UIGridLayout: {numColums: 3, centerCells: true, maxElementSize: [50, 30], centerCellsPadding: 6}
children: {A: {size: 50}, B: {size: 50}, C: {size: 50}}
)");
  Step();
  // Two gaps of 6 make 12 units, shared by three cells: each element is 4 narrower than its third
  // of the width, so neighbours stand 4 apart.
  for (const char* name : {"A", "B", "C"}) EXPECT_TRUE(Near(Get<UIElement>(name).Size(), {100 / 3.f - 4, 30})) << name;
  const Rect a = Get<UIElement>("A").GetRectInLocalPos(), b = Get<UIElement>("B").GetRectInLocalPos();
  EXPECT_NEAR(b.x - a.XMax(), 4, .01f);
  EXPECT_TRUE(Near(Get<UIElement>("B").LocalPosition(), {0, 0}));
}

// Two buttons and their gap that fill a flow to the unit stay side by side at every size of the screen around it: a
// child keeps its width exactly as its parent resizes (524.14288 would leave 499.99997 of 500), and a row takes what
// passes its width by no more than the rounding of floats.
TEST_F(Layouts, ARowFilledExactlyStaysOneRowAtAnyScreenSize) {
  const struct {
    const char* flow;
    float width;
  } cases[] = {
      {"UIAdvancedFlowLayout: {horizontalAlignment: Center, verticalAlignment: Center, horizontalSpacing: 20}", 500},
      {"UIAdvancedFlowLayout: {horizontalAlignment: Center, verticalAlignment: Center, horizontalSpacing: 20}",
       499.99997f},
      {"UIFlowLayout: {padding: [20, 16], center: true}", 520},
      {"UIFlowLayout: {padding: [20, 16], center: true}", 519.99994f},
  };
  for (const auto& [flow, width] : cases) {
    SCOPED_TRACE(fmt::format("{} {}", flow, width));
    Build(
        fmt::format("size: [640, 1136]\nchildren: {{Buttons: {{size: [{}, 270], position: [0, -10], {}, "
                    "children: {{A: {{size: [240, 100]}}, B: {{size: [240, 100]}}, C: {{size: [240, 100]}}}}}}}}",
                    width, flow));
    for (const Vec2 screen : {Vec2(640, 1136), Vec2(3669 / 7.f, 1000), Vec2(540, 960), Vec2(3601 / 7.f, 914.5f)}) {
      Get<UIElement>().SetSize(screen);
      Step();
      // Exact comparison is needed, because 499.99997 and 500 are neighbouring floats that a
      // tolerant check would take for equal. C below A shows that the flow still wraps.
      EXPECT_EQ(Get<UIElement>("Buttons").Size().x, width) << screen.x;
      EXPECT_EQ(Get<UIElement>("Buttons/A").LocalPosition().y, Get<UIElement>("Buttons/B").LocalPosition().y)
          << screen.x;
      EXPECT_LT(Get<UIElement>("Buttons/C").LocalPosition().y, Get<UIElement>("Buttons/A").LocalPosition().y)
          << screen.x;
    }
  }
}

TEST_F(Layouts, NestedLayoutsSettleInOneFrameAndFollowAChildThatLeaves) {
  Build(R"(
size: [200, 100]
UIGridLayout: {numColums: 2}
children:
  A: {size: 10, UIVerticalLayout: {}, children: {Row: {size: 10}}}
  B: {size: 10}
)");
  Step();
  // One frame settles both levels: the grid gives A a cell 100 high, and Row then rests under that
  // cell's top, at 50 - 5 = 45. Laid out against A's first height of 10, Row would stay at 0.
  EXPECT_TRUE(Near(Get<UIElement>("A/Row").Owner().Position(), {-50, 45}));
  root->Find("A")->SetActive(false);
  Step();
  EXPECT_TRUE(Near(Get<UIElement>("B").LocalPosition(), {-50, 0}));
}

TEST_F(Layouts, TheFitterEnclosesItsChildrenEvenWhileScaledToNothing) {
  Build(R"(
scale: 0
children:
  Box: {size: 1, UIContentFitter: {}, children: {A: {size: 20, position: [100, 0]}, B: {size: 20, position: [0, 50]}}}
)");
  Step();
  root->SetLocalScale(Vec3(1));
  // A spans 90 to 110 across and B reaches up to 60, so the union runs from -10 to 110 and from
  // -10 to 60. Measured in world space under a zero scale, everything would collapse to a point.
  EXPECT_EQ(Get<UIElement>("Box").GetRectInLocalPos(), (Rect{-10, -10, 120, 70}));
  EXPECT_TRUE(Near(root->Find("Box/A")->Position(), {100, 0}));
}

class HalfSizeView : public Component, public IScreenSized {
  Vec2 CalculateViewSizeForScreen(Vec2 screenSize) const override { return screenSize / 2.f; }
};

TEST_F(Layouts, ASafeAreaElementWaitsForItsView) {
  Build("children: {Safe: {UISafeAreaElement: {size: 10}}}");
  auto& element = Get<UISafeAreaElement>("Safe");
  element.SetScreenAndSafeAreaRects({0, 0, 1000, 2000}, {0, 0, 1000, 1936});
  element.SetSize({5, 5});
  root->AddComponent<HalfSizeView>();
  root->SetActive(false);
  root->SetActive(true);
  // The view is half the screen, 500 by 1000 around the origin, and the safe height halves with it
  // to 968. The sizes 10 and 5 set before the view existed leave no trace.
  EXPECT_EQ(element.GetRectInLocalPos(), (Rect{-250, -500, 500, 968}));

  Screen::SetWindowSize({1000, 2000});
  EXPECT_EQ(SafeArea::GetSafeArea().height, 1936);
}

}  // namespace
}  // namespace tobrin
