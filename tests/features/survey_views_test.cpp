#include "features/surveys/survey_views.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "features/types.h"
#include "fixtures/shop/shop_views.h"
#include "level/types.h"
#include "ui/elements/touch_margin.h"
#include "ui/elements/ui_element.h"

namespace tobrin::features {
namespace {

// A page of four statements, each with the three answers.
std::vector<SurveyGroupData> FourStatements() {
  SurveyGroupData group{.Header = "How much do you agree?", .Subheader = "About the levels"};
  for (int i = 0; i < 4; ++i) {
    group.Questions.push_back({.Question = "Statement " + std::to_string(i),
                               .Answers = {{"Disagree"}, {"Neither agree nor disagree"}, {"Agree"}}});
  }
  return {group};
}

Rect WorldRect(const SceneObject& object) {
  const Vec2 size = ui::GetElementSize(object) * Vec2(object.LossyScale());
  return Rect::FromCenter(Vec2(object.Position()), size);
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.Min().x >= outer.Min().x - 1 && inner.Min().y >= outer.Min().y - 1 &&
         inner.Max().x <= outer.Max().x + 1 && inner.Max().y <= outer.Max().y + 1;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.Min().x < b.Max().x - 1 && b.Min().x < a.Max().x - 1 && a.Min().y < b.Max().y - 1 &&
         b.Min().y < a.Max().y - 1;
}

struct SurveyViewsTest : shop::ShopViewsFixture {
  SurveyViewsTest() {
    static const bool registered = [] {
      level::RegisterLevelTypes(TypeRegistry::Global());
      RegisterFeaturesTypes(TypeRegistry::Global());
      return true;
    }();
    (void)registered;
    Screen::SetWindowSize({640, 1136});
    Step();
  }
  ~SurveyViewsTest() override { Screen::SetWindowSize({640, 1136}); }

  std::vector<Ref<SceneObject>> Statements(const SurveyQuestionnaireView& view) {
    std::vector<Ref<SceneObject>> shown;
    for (const auto& child : view.surveyMultipleOptionContainer->Children()) {
      if (child->IsActiveSelf()) shown.push_back(Ref(child.get()));
    }
    return shown;
  }
};

// The statements of a page stand one a row on a tall screen and two a row on a wide one, each inside the panel and
// clear of the others and of the button to the next page, their answers at the touch size; turned back, the page
// stands as it did.
TEST_F(SurveyViewsTest, TheStatementsStandOneARowUprightAndTwoARowOnAWideScreen) {
  const auto shown = viewManager->ShowView<SurveyQuestionnaireView>();
  ASSERT_TRUE(shown.View());
  SurveyQuestionnaireView& view = *shown.View();
  view.Initialize(FourStatements(), nullptr);
  Step(30);
  const SceneObject& panel = *view.Owner().Find("Panel");
  const SceneObject& next = *view.nextButtonInstantiator;
  for (const PixelSize screen : {PixelSize{640, 1136}, PixelSize{1136, 640}, PixelSize{640, 1136}}) {
    SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
    Screen::SetWindowSize(screen);
    Step(3);
    const std::vector<Ref<SceneObject>> statements = Statements(view);
    ASSERT_EQ(statements.size(), 4u);
    std::set<int> columns, rows;
    for (size_t i = 0; i < statements.size(); ++i) {
      const Rect place = WorldRect(*statements[i]);
      columns.insert(static_cast<int>(std::round(place.Center().x)));
      rows.insert(static_cast<int>(std::round(place.Center().y)));
      EXPECT_TRUE(Inside(place, WorldRect(panel))) << "statement " << i << " reaches out of the panel";
      EXPECT_FALSE(Overlap(place, WorldRect(next))) << "statement " << i << " lies under the next button";
      for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(place, WorldRect(*statements[j]))) << i << " over " << j;
      const Camera& camera = *view.ViewCamera();
      for (const Ref<SurveyButton>& answer : statements[i]->GetComponent<SurveyMultiOptionsView>()->Buttons()) {
        // The pill takes touches a margin above and below it, which its rectangle leaves out.
        Rect touch = WorldRect(answer->Owner());
        if (const Ref<ui::TouchMargin> margin = answer->Owner().GetComponent<ui::TouchMargin>()) {
          const Vec2 reach = margin->margin * Vec2(answer->Owner().LossyScale());
          touch = Rect::FromMinMax(touch.Min() - reach, touch.Max() + reach);
        }
        const Vec2 pixels =
            Vec2(camera.WorldToScreenPoint(Vec3(touch.Max(), 0)) - camera.WorldToScreenPoint(Vec3(touch.Min(), 0)));
        EXPECT_GE(std::min(pixels.x, pixels.y), 88) << "an answer of statement " << i << " is below the touch size";
      }
    }
    const bool wide = screen.width > screen.height;
    EXPECT_EQ(columns.size(), wide ? 2u : 1u);
    EXPECT_EQ(rows.size(), wide ? 2u : 4u);
  }
}

// Opened on a screen wider than tall, the page is laid out for it before its layer measures it, and so reads nearly as
// large as upright, its buttons too.
TEST_F(SurveyViewsTest, OpenedOnAWideScreenThePageReadsNearlyAsLargeAsUpright) {
  Screen::SetWindowSize({1136, 640});
  Step();
  const auto shown = viewManager->ShowView<SurveyQuestionnaireView>();
  ASSERT_TRUE(shown.View());
  SurveyQuestionnaireView& view = *shown.View();
  view.Initialize(FourStatements(), nullptr);
  Step(30);
  EXPECT_GE(640 / view.GetElementSize().y, .9f);
}

}  // namespace
}  // namespace tobrin::features
