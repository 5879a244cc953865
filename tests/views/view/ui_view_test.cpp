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

}  // namespace
}  // namespace tobrin
