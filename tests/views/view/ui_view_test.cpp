#include "views/view/ui_view.h"

#include "fixtures/ui/ui_fixture.h"
#include "ui/elements/ui_element.h"
#include "ui/scrolling/list_panels.h"
#include "views/types.h"
#include "views/view/popup_fit.h"

namespace tobrin {
namespace {

using ViewSizes = UiFixture;

struct SizeCase {
  const char* members;
  Vec2 screen;
  Vec2 expected;
};

TEST_F(ViewSizes, AViewOf768By1024FollowsTheShapeOfTheScreen) {
  views::RegisterViewsTypes(TypeRegistry::Global());
  const Vec2 tall(1080, 1920), wide(2048, 1536), wider(2400, 1080);
  const SizeCase cases[] = {
      {"{}", tall, {768, 1365.333f}},
      {"{}", wide, {1365.333f, 1024}},
      {"{}", {768, 1024}, {768, 1024}},
      {"{maxAjustedWidth: 1200}", wide, {1200, 900}},
      {"{maxAjustedWidth: 1200}", tall, {768, 1365.333f}},
      {"{useFixedWidth: true}", wide, {768, 576}},
      {"{fillToAspect: true}", tall, {576, 1024}},
      {"{fillToAspect: true}", wide, {768, 576}},
      // The least height holds where the bound of the width would squeeze the view lower...
      {"{maxAjustedWidth: 1200, minAdjustedHeight: 700}", wider, {1555.556f, 700}},
      // ...is no bound where the width's bound leaves more...
      {"{maxAjustedWidth: 1200, minAdjustedHeight: 700}", wide, {1200, 900}},
      // ...never grows the view beyond its authored height...
      {"{maxAjustedWidth: 1200, minAdjustedHeight: 2000}", wider, {2275.556f, 1024}},
      // ...and does nothing without a bound of the width.
      {"{minAdjustedHeight: 700}", wider, {2275.556f, 1024}},
      {"{minAdjustedHeight: 700}", tall, {768, 1365.333f}},
  };
  for (const SizeCase& sizeCase : cases) {
    Build(std::string("size: [768, 1024]\nUIView: ") + sizeCase.members);
    EXPECT_TRUE(Near(Get<views::UIView>().CalculateViewSizeForScreen(sizeCase.screen), sizeCase.expected))
        << sizeCase.members << " on " << sizeCase.screen.x << " by " << sizeCase.screen.y;
  }
}

// A popup in an upright design of 640 by 1136, whose panel reaches 320 below the centre and whose sign, half its size,
// 325 above. What follows an edge of the view, what is hidden and what a list holds out of sight count for nothing.
std::string Popup(std::string_view fit, std::string_view view, std::string_view panel, bool sign) {
  return fmt::format(R"(
size: [640, 1136]
{}
UIView: {}
children:
  Panel: {{size: {}, position: [0, -20]}}
  Sign: {{size: [400, 100], position: [0, 300], scale: .5, active: {}}}
  Bar: {{size: [640, 80], position: [0, 528], anchors: [TopAnchor]}}
  Hidden: {{size: 1000, active: false}}
  List: {{size: [500, 300], ClipRect: {{}}, children: {{Row: {{size: [500, 100], position: [0, -500]}}}}}}
)",
                     fit, view, panel, sign);
}

TEST_F(ViewSizes, APopupOnALandscapeScreenIsAsTallAsItsContentAndItsMargins) {
  views::RegisterViewsTypes(TypeRegistry::Global());
  const Vec2 landscape(1136, 640), upright(640, 1136), wideUpright(768, 1024), squarer(1024, 768);
  const struct {
    const char *fit, *view, *panel;
    bool sign;
    Vec2 screen, expected;
  } cases[] = {
      {"PopupFit: {}", "{}", "[560, 600]", true, landscape, {1196.35f, 674}},
      {"PopupFit: {margin: 40}", "{}", "[560, 600]", true, landscape, {1295.75f, 730}},
      // A tall popup is no smaller than the whole design, a small one no bigger than upright...
      {"PopupFit: {}", "{}", "[560, 1400]", true, landscape, {2016.4f, 1136}},
      {"PopupFit: {}", "{}", "100", false, landscape, {1136, 640}},
      // ...and the least height of the view holds.
      {"PopupFit: {}", "{minAdjustedHeight: 800}", "[560, 600]", true, landscape, {1420, 800}},
      // Upright screens, a bound on the width and a view without it keep the rules of every view.
      {"PopupFit: {}", "{}", "[560, 600]", true, upright, {640, 1136}},
      {"PopupFit: {}", "{}", "[560, 600]", true, wideUpright, {852, 1136}},
      {"PopupFit: {}", "{maxAjustedWidth: 1250}", "[560, 600]", true, landscape, {1250, 704.2254f}},
      // A bound on the width never crops the content of a tall popup, whatever its least height.
      {"PopupFit: {}",
       "{maxAjustedWidth: 1250, minAdjustedHeight: 860}",
       "[560, 900]",
       true,
       landscape,
       {1711.1f, 964}},
      {"", "{}", "[560, 600]", true, landscape, {2016.4f, 1136}},
      // A screen nearly square shows a wide popup whole, with the room at its sides that it asks for, bound on its
      // width or not; one that fits keeps its height.
      {"PopupFit: {}", "{}", "[1000, 470]", true, squarer, {1000, 750}},
      {"PopupFit: {sideMargin: 30}", "{}", "[1000, 470]", true, squarer, {1060, 795}},
      {"PopupFit: {sideMargin: 30}", "{maxAjustedWidth: 900}", "[1100, 470]", true, squarer, {1160, 870}},
      {"PopupFit: {}", "{}", "[560, 600]", true, squarer, {898.667f, 674}},
      // There a bound on the width leaves the view no taller than its content, which it does on the design's side.
      {"PopupFit: {}", "{maxAjustedWidth: 1250}", "[560, 600]", true, squarer, {898.667f, 674}},
  };
  for (const auto& [fit, view, panel, sign, screen, expected] : cases) {
    Build(Popup(fit, view, panel, sign));
    EXPECT_TRUE(Near(Get<views::UIView>().CalculateViewSizeForScreen(screen), expected))
        << fit << " " << view << " " << panel << " on " << screen.x << " by " << screen.y;
  }
}

// A tall popup of the upright design 640 by 1136 that names its rows: a sign above a panel of 900, a list or a flow of
// twelve buttons in it, a note below the list, and a close at the panel's corner.
std::string TallPopup(std::string_view fit, std::string_view rows) {
  return fmt::format(R"(
size: [640, 1136]
UIView: {{}}
PopupFit: {}
children:
  Panel: {{size: [580, 900], position: [0, -40]}}
  Sign: {{size: [400, 96], position: [0, 402]}}
  Close: {{size: 80, position: [262, 412]}}
  Body:
    size: [520, 680]
    position: [0, 10]
    children:
      Rows: {}
  Note: {{size: [500, 60], position: [0, -400]}}
)",
                     fit, rows);
}

TEST_F(ViewSizes, APopupWithRowsReadsOnALandscapeScreenNearlyAsLargeAsUpright) {
  views::RegisterViewsTypes(TypeRegistry::Global());
  const Vec2 landscape(1136, 640), upright(640, 1136);
  const auto flow = [](std::string_view look) {
    std::string flow = fmt::format(
        "{{{}, UIAdvancedFlowLayout: {{horizontalAlignment: Center, verticalAlignment: Center, "
        "horizontalSpacing: 10, verticalSpacing: 10}}, children: {{",
        look);
    for (int button = 0; button < 12; ++button) flow += fmt::format("B{}: {{size: [160, 100]}}, ", button);
    return flow + "}}";
  };
  const struct {
    const char* fit;
    std::string rows;
    Vec2 authored{520, 680};
  } cases[] = {
      {"{rows: Body/Rows}", "{size: [520, 680], ClipRect: {}}"},
      {"{rows: Body/Rows, wider: 500}", flow("size: [520, 680]")},
      // Buttons made smaller by the rows that hold them.
      {"{rows: Body/Rows, wider: 500}", flow("size: [650, 850], scale: 0.8"), {650, 850}},
  };
  for (const auto& [fit, rows, authored] : cases) {
    SCOPED_TRACE(fit);
    Build(TallPopup(fit, rows));
    auto& view = Get<views::UIView>();
    auto& popup = Get<views::PopupFit>();
    const auto placeOf = [&](std::string_view path) { return Vec2(root->Find(path)->LocalPosition()); };
    const auto sizeOf = [&](std::string_view path) { return root->Find(path)->GetComponent<ui::UIElement>()->Size(); };
    const float uprightScale = upright.x / view.CalculateViewSizeForScreen(upright).x;

    popup.Fit(true);
    const float landscapeScale = landscape.y / view.CalculateViewSizeForScreen(landscape).y;
    EXPECT_GE(landscapeScale, .9f * uprightScale);
    // The rows gave up the height; the sign stands above them, the note below, and both on the panel.
    const float rowsTop = placeOf("Body").y + sizeOf("Body/Rows").y / 2;
    const float rowsBottom = placeOf("Body").y - sizeOf("Body/Rows").y / 2;
    EXPECT_LT(sizeOf("Body/Rows").y, authored.y);
    EXPECT_GT(placeOf("Sign").y, rowsTop);
    EXPECT_LT(placeOf("Note").y, rowsBottom);
    EXPECT_LT(placeOf("Sign").y, placeOf("Panel").y + sizeOf("Panel").y / 2 + 48);
    EXPECT_GT(placeOf("Note").y - 30, placeOf("Panel").y - sizeOf("Panel").y / 2);
    EXPECT_NEAR(placeOf("Close").x, 262, 0.01f);
    if (std::string_view(fit).find("wider") != std::string_view::npos) {
      // Every button of the wider flow is within it, and within the panel.
      EXPECT_EQ(sizeOf("Panel").x, 1080);
      for (const std::shared_ptr<SceneObject>& button : root->Find("Body/Rows")->Children()) {
        EXPECT_LE(std::abs(button->LocalPosition().y) + 50, sizeOf("Body/Rows").y / 2 + 0.01f) << button->name;
      }
    }

    // Upright again, everything stands as authored.
    popup.Fit(false);
    EXPECT_TRUE(Near(placeOf("Sign"), {0, 402}));
    EXPECT_TRUE(Near(placeOf("Close"), {262, 412}));
    EXPECT_TRUE(Near(placeOf("Note"), {0, -400}));
    EXPECT_TRUE(Near(sizeOf("Panel"), {580, 900}));
    EXPECT_TRUE(Near(sizeOf("Body/Rows"), authored));
    EXPECT_TRUE(Near(view.CalculateViewSizeForScreen(upright), {640, 1136}));
  }
}

// A list that the popup shortens on a landscape screen keeps its content within its bounds and at the edge that it
// stood at: a conversation scrolled to its newest message shows it at the bottom, a list at its start its first row
// at the top, in either orientation and whether the content is longer than the list or only than its shortened form.
TEST_F(ViewSizes, AListThatThePopupShortensKeepsToTheEdgeThatItStoodAt) {
  views::RegisterViewsTypes(TypeRegistry::Global());
  const struct {
    int rows;
    bool toTheNewest;
  } cases[] = {{9, true}, {5, true}, {9, false}, {5, false}};
  for (const auto& [count, toTheNewest] : cases) {
    SCOPED_TRACE(fmt::format("{} rows of 100, {}", count, toTheNewest ? "the newest shown" : "from the start"));
    Build(TallPopup("{rows: Body/Rows}",
                    "{size: [520, 680], UIVerticalListVariableHeightItems: {scrollAxis: Vertical, startFromTop: "
                    "true}}"));
    auto& list = Get<ui::UIVerticalListVariableHeightItems>("Body/Rows");
    list.BeginAdding();
    for (int row = 0; row < count; ++row) {
      list.AddToContent(SceneObject::Create("Row")->AddComponent<ui::UIElement>(Vec2(520, 100)));
    }
    list.EndAdding();
    if (toTheNewest) list.SetScrollToItem(count - 1);
    // Where the first row's top and the last row's bottom stand in the list's window.
    const auto edges = [&] {
      const SceneObject& rows = list.ScrollRoot();
      return std::pair(rows.LocalPosition().y + rows.Child(0).LocalPosition().y + 50,
                       rows.LocalPosition().y + rows.Child(count - 1).LocalPosition().y - 50);
    };
    const auto expectAtItsEdge = [&](float height) {
      const auto [top, bottom] = edges();
      const bool longer = count * 100 > height;
      if (longer) {
        EXPECT_GE(top, height / 2 - 0.01f);
        EXPECT_LE(bottom, -height / 2 + 0.01f);
      }
      if (toTheNewest && longer)
        EXPECT_NEAR(bottom, -height / 2, 0.01f);
      else
        EXPECT_NEAR(top, height / 2, 0.01f);
    };
    expectAtItsEdge(680);

    auto& popup = Get<views::PopupFit>();
    popup.Fit(true);
    const float shortened = list.Size().y;
    ASSERT_LT(shortened, 500);
    expectAtItsEdge(shortened);
    Step(60);
    expectAtItsEdge(shortened);

    popup.Fit(false);
    Step(60);
    expectAtItsEdge(680);
  }
}

}  // namespace
}  // namespace tobrin
