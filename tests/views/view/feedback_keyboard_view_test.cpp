/*
 * Runs two checks on scenes built from text: a tap that dismisses the feedback keyboard leaves a
 * cancelled result, and a view finds an extension that joins the root after it.
 */
#include "views/view/feedback_keyboard_view.h"

#include "fixtures/ui/ui_fixture.h"
#include "views/types.h"
#include "views/view/extensible_view.h"

namespace tobrin {
namespace {

using StockViews = UiFixture;

TEST_F(StockViews, TheFeedbackKeyboardClosesWhenATouchDismissesIt) {
  RegisterViewsTypes(TypeRegistry::Global());
  Build("template: Views/FeedbackKeyboardView")->SendMessage("ViewDidAppear");
  Step(2);
  ASSERT_TRUE(ScreenKeyboard::Current());
  Tap({});
  EXPECT_EQ(Get<UIView>().ClosingResult().As<FeedbackKeyboardResult>(), FeedbackKeyboardResult::Cancelled);
}

TEST_F(StockViews, AnExtensionIsFoundOnceItIsThere) {
  const auto view = Build("size: 100")->AddComponent<ExtensibleView<KeyboardHandler>>();
  // This early miss matters: the later success shows that it is not remembered.
  EXPECT_FALSE(view->Extension());
  root->AddComponent<KeyboardHandler>();
  EXPECT_TRUE(view->Extension());
}

}  // namespace
}  // namespace tobrin
