/*
 * Drives buttons, a progress bar, a keyboard handler and a form through simulated taps, typed text
 * and counted frames. Each test builds its own object tree, acts on it, and compares the scales,
 * sizes or event texts that result. Frames are stepped between an action and its check wherever
 * animation or posted input needs time to take effect.
 */
#include "fixtures/ui/ui_fixture.h"
#include "ui/controls/animated_button.h"
#include "ui/controls/indicators.h"
#include "ui/controls/input_fields_form.h"
#include "ui/controls/keyboard_handler.h"
#include "ui/elements/ui_element.h"
#include "ui/text/ui_label.h"

namespace tobrin {
namespace {

using testing::ElementsAre;
using Controls = UiFixture;

TEST_F(Controls, AnAnimatedButtonSquashesAndAlwaysEndsAtFullSize) {
  Build("{size: 100, button: {}, AnimatedButton: {constantWobble: false}}");
  Tap({});
  EXPECT_LT(root->LocalScale().x, 0.95f);
  // Ten frames later the scale is still exactly zero, so deactivating the root cuts the appearance
  // short, and that must leave full size behind.
  Get<AnimatedButton>().PlayAppearAnim(1);
  Step(10);
  EXPECT_EQ(root->LocalScale().x, 0);
  root->SetActive(false);
  EXPECT_EQ(root->LocalScale(), UIWidget::kDefaultVector3One);
}

// A button's title keeps clear of its round ends whatever its template's box, follows the button as it is resized,
// and grows no wider than that box.
TEST_F(Controls, AButtonsTitleFitsItsButton) {
  Build(R"(
size: [160, 100]
button: {}
AnimatedButton: {title: Title}
children:
  Title: {UIElement: {size: [240, 76]}, UILabel: {text: Weiterspielen}}
  Offset: {UIElement: {size: [240, 76]}, UILabel: {text: Kaufen}, position: [10, 0]}
)");
  Step(2);
  const auto width = [&](const char* path) { return Get<UIElement>(path).Size().x; };
  // The title gives up 12 units at either end of a button 100 high, and 6 at a height of 50: 160 -
  // 24 = 136 and 100 - 12 = 88. At a width of 400 its own 240 is the limit.
  EXPECT_FLOAT_EQ(width("Title"), 136);
  EXPECT_FLOAT_EQ(Get<UIElement>("Title").Size().y, 76);
  Get<UIElement>().SetSize({400, 100});
  EXPECT_FLOAT_EQ(width("Title"), 240);
  Get<UIElement>().SetSize({100, 50});
  EXPECT_FLOAT_EQ(width("Title"), 88);

  Get<AnimatedButton>().title = root->Find("Offset")->GetComponent<UILabel>();
  Get<UIElement>().SetSize({160, 100});
  // The title's centre lies 10 right of the middle, which leaves 80 - 10 - 12 = 58 units on that
  // side, and twice that in all.
  EXPECT_FLOAT_EQ(width("Offset"), 116) << "a title off the middle keeps clear of the nearer end";
}

TEST_F(Controls, AProgressBarEasesToItsLatestValue) {
  Build("{size: 100, UIFilledSprite: {fillAmount: 0}, UIProgressBar: {fillSprite: .}}");
  Get<UIProgressBar>().SetProgress(5);
  Step(3);
  EXPECT_LT(Get<UIFilledSprite>().FillAmount(), 1);
  Get<UIProgressBar>().SetProgress(0.5f);
  Step(15);
  // A quarter of the way from 0.5 up to 1: the bar is still easing after fifteen frames.
  EXPECT_FLOAT_EQ(Get<UIFilledSprite>().FillAmount(), 0.625f);
}

TEST_F(Controls, ATouchElsewhereCancelsTheKeyboardOnce) {
  Build("KeyboardHandler: {}");
  std::vector<std::string> cancelled;
  const Subscription listens =
      Get<KeyboardHandler>().Cancelled.Subscribe([&](const auto& text) { cancelled.push_back(text); });
  Get<KeyboardHandler>().Show("Hel");
  Step(2);
  Input::Post(TextTyped{"lo"});
  Step(2);
  Tap({});
  // The extra frames give a second cancellation time to show up in the list.
  Step(5);
  EXPECT_THAT(cancelled, ElementsAre("Hello"));
}

TEST_F(Controls, AFormTakesTypedTextAndChecksIt) {
  Build(R"(
InputFieldsForm: {fields: [Name, Email]}
children:
  Name:
    size: 100
    button: {method: OnSelected, receiver: .}
    UILabel: {text: Your name}
    InputField: {id: name, characterLimit: 5}
    InputDefaultOrEmptyValidator: {}
    InputEmojiSanitizer: {}
  Email: {size: 100, position: [0, 200], UILabel: {text: Email}, InputField: {id: email}, InputEmailValidator: {}}
)");
  auto& form = Get<InputFieldsForm>();
  EXPECT_FALSE(form.IsInputValid());
  EXPECT_EQ(form.GetErrorMessage(), "Your name cannot be empty\n'Email' Is not a valid email address\n");

  std::string submitted;
  int selections = 0;
  const Subscription listens = form.Submit.Subscribe([&](const std::string& text) { submitted = text; });
  const Subscription selects = form.Selected.Subscribe([&] { ++selections; });
  Step();
  Tap({});
  Step();
  EXPECT_EQ(selections, 1);
  Input::Post(TextTyped{"Zoë\U0001F600ann\n"});
  Step(3);
  // The limit of 5 counts characters, not bytes: Z, o, ë, the emoji and one a. The line break
  // submits the text with its emoji, which the sanitizer takes out of GetValues below.
  EXPECT_EQ(submitted, "Zoë\U0001F600a");
  form.SetFieldValues({{"email", "zoe@example.test"}});
  EXPECT_TRUE(form.IsInputValid());
  EXPECT_EQ(*form.GetValues().Find("name"), "Zoëa");
}

}  // namespace
}  // namespace tobrin
