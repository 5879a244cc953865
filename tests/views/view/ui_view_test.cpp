#include "views/view/ui_view.h"

#include "fixtures/ui/ui_fixture.h"
#include "views/types.h"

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
  const Vec2 landscape(1136, 640), upright(640, 1136), wideUpright(768, 1024);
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
  };
  for (const auto& [fit, view, panel, sign, screen, expected] : cases) {
    Build(Popup(fit, view, panel, sign));
    EXPECT_TRUE(Near(Get<views::UIView>().CalculateViewSizeForScreen(screen), expected))
        << fit << " " << view << " " << panel << " on " << screen.x << " by " << screen.y;
  }
}

}  // namespace
}  // namespace tobrin
