/*
 * Fills and runs the game's ready-made dialogs and messages. The dialog classes keep no state of
 * their own for their properties: getters and setters pass straight through to the button, label
 * or header object, and cope with parts left empty. The message views take their contents by
 * position from the view parameters when they load. The sliding message plays by itself once it
 * has appeared and then closes its view, while the message style picks a font style and scales its
 * root object in.
 */
#include "views/dialogs/stock_views.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/scene/random.h"
#include "platform/database/database.h"
#include "ui/common/serialize_property.h"
#include "ui/common/shown.h"
#include "ui/controls/animated_button.h"
#include "ui/controls/ui_button.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_font_style.h"
#include "ui/text/ui_label.h"

namespace tobrin::views {
namespace {

// Looks at the object's own switch; an empty reference counts as not active.
bool IsActive(const Ref<SceneObject>& object) { return object && object->IsActiveSelf(); }

// Gives an empty reference for an empty component, so callers needn't check before they ask for
// its object.
template <class T>
Ref<SceneObject> ObjectOf(const Ref<T>& component) {
  return component ? &component->Owner() : nullptr;
}

}  // namespace

// The properties go through their getters and setters, so that setting one changes the widget
// behind it at once. The parts are marked as allowed to be empty, which is why the accessors below
// check them.
void Dialog::Describe(TypeBuilder<Dialog>& type) {
  type.Base<Component>()
      .Field("header", &Dialog::header, MayBeEmpty())
      .Field("title", &Dialog::title, MayBeEmpty())
      .Field("button", &Dialog::button, MayBeEmpty())
      .Property("ShowCloseButton", &Dialog::ShowCloseButton, &Dialog::SetShowCloseButton,
                SerializeLocalizableProperty())
      .Property("CloseReceiver", &Dialog::CloseReceiver, &Dialog::SetCloseReceiver, MayBeEmpty(), SerializeProperty{})
      .Property("ShowTitle", &Dialog::ShowTitle, &Dialog::SetShowTitle, SerializeLocalizableProperty())
      .Property("Title", &Dialog::Title, &Dialog::SetTitle, SerializeLocalizableProperty())
      .Property("ShowHeader", &Dialog::ShowHeader, &Dialog::SetShowHeader, SerializeLocalizableProperty())
      .Property("ActivateOnEscape", &Dialog::ActivateOnEscape, &Dialog::SetActivateOnEscape,
                SerializeLocalizableProperty());
}

// Without a button, reading gives an empty receiver and setting one has no effect.
MethodReference Dialog::CloseReceiver() const { return button ? button->Receiver() : MethodReference{}; }
void Dialog::SetCloseReceiver(MethodReference receiver) {
  if (button) button->SetReceiver(std::move(receiver));
}

// Read back from the button's object, so it stays right even if something else switches that
// object on or off.
bool Dialog::ShowCloseButton() const { return IsActive(ObjectOf(button)); }
void Dialog::SetShowCloseButton(bool shows) { SetShown(ObjectOf(button), shows); }
bool Dialog::ShowTitle() const { return IsActive(ObjectOf(title)); }
void Dialog::SetShowTitle(bool shows) { SetShown(ObjectOf(title), shows); }
std::string Dialog::Title() const { return title ? title->Text() : std::string(); }
void Dialog::SetTitle(std::string_view text) {
  if (title) title->SetText(text);
}
bool Dialog::ShowHeader() const { return IsActive(header); }
void Dialog::SetShowHeader(bool shows) { SetShown(header, shows); }
// False without a button, since the escape key works through the button's own flag.
bool Dialog::ActivateOnEscape() const { return button && button->clickOnEscapeKey; }
void Dialog::SetActivateOnEscape(bool activates) {
  if (button) button->clickOnEscapeKey = activates;
}

void DialogFrame::Describe(TypeBuilder<DialogFrame>& type) {
  type.Base<Component>()
      .Field("dismissButton", &DialogFrame::dismissButton, MayBeEmpty())
      .Field("title", &DialogFrame::title, MayBeEmpty());
}

// Offers the same properties as Dialog except for the header and the switch that shows the title.
void DialogWithBanner::Describe(TypeBuilder<DialogWithBanner>& type) {
  type.Base<Component>()
      .Field("title", &DialogWithBanner::title, MayBeEmpty())
      .Field("button", &DialogWithBanner::button, MayBeEmpty())
      .Property("Title", &DialogWithBanner::Title, &DialogWithBanner::SetTitle, SerializeLocalizableProperty())
      .Property("ActivateOnEscape", &DialogWithBanner::ActivateOnEscape, &DialogWithBanner::SetActivateOnEscape,
                SerializeLocalizableProperty())
      .Property("ShowCloseButton", &DialogWithBanner::ShowCloseButton, &DialogWithBanner::SetShowCloseButton,
                SerializeLocalizableProperty())
      .Property("CloseReceiver", &DialogWithBanner::CloseReceiver, &DialogWithBanner::SetCloseReceiver, MayBeEmpty(),
                SerializeProperty{});
}

MethodReference DialogWithBanner::CloseReceiver() const { return button ? button->Receiver() : MethodReference{}; }
void DialogWithBanner::SetCloseReceiver(MethodReference receiver) {
  if (button) button->SetReceiver(std::move(receiver));
}

std::string DialogWithBanner::Title() const { return title ? title->Text() : std::string(); }
void DialogWithBanner::SetTitle(std::string_view text) {
  if (title) title->SetText(text);
}
bool DialogWithBanner::ActivateOnEscape() const { return button && button->clickOnEscapeKey; }
void DialogWithBanner::SetActivateOnEscape(bool activates) {
  if (button) button->clickOnEscapeKey = activates;
}
bool DialogWithBanner::ShowCloseButton() const { return IsActive(ObjectOf(button)); }
void DialogWithBanner::SetShowCloseButton(bool shows) { SetShown(ObjectOf(button), shows); }

void MessageBoxView::Describe(TypeBuilder<MessageBoxView>& type) {
  type.Base<UIView>()
      .Field("title", &MessageBoxView::title)
      .Field("message", &MessageBoxView::message)
      .Field("icon", &MessageBoxView::icon)
      .Field("button0", &MessageBoxView::button0)
      .Field("button1", &MessageBoxView::button1)
      .Field("closeButton", &MessageBoxView::closeButton)
      .Handler("Button0Clicked", &MessageBoxView::Button0Clicked)
      .Handler("Button1Clicked", &MessageBoxView::Button1Clicked);
}

// The parameters count by position: title, message, first button, second button, icon. A short
// list leaves the remaining texts as they are in the view.
void MessageBoxView::ViewLoad(const ViewParameters& parameters) {
  if (parameters.values.size() >= 1) title->SetText(parameters.Text(0));
  if (parameters.values.size() >= 2) message->SetText(parameters.Text(1));
  if (parameters.Has(2)) button0->SetTitle(parameters.Text(2));
  button0->Owner().SetActive(true);

  // A caller without a second button passes no title or an empty one: a button with nothing to say is never shown.
  const bool twoButtons = parameters.Has(3) && !parameters.Text(3).empty();
  if (twoButtons) button1->SetTitle(parameters.Text(3));
  // Set both ways, not just switched on, so that a view used before for two buttons doesn't keep
  // the second one.
  button1->Owner().SetActive(twoButtons);
  // The close button stands in where there is no second button to decline with, so exactly one of
  // the two is active.
  closeButton->SetActive(!twoButtons);

  const bool hasIcon = parameters.Has(4);
  icon->Owner().SetActive(hasIcon);
  if (hasIcon) {
    icon->SetSpriteName(parameters.Text(4));
    // Comes after the sprite is chosen, because the proportions to match are those of the new one.
    icon->CorrectAspect();
  }
}

void MessageBoxLargeView::Describe(TypeBuilder<MessageBoxLargeView>& type) { type.Base<MessageBoxView>(); }

void LoadingDialogueView::Describe(TypeBuilder<LoadingDialogueView>& type) {
  type.Base<UIView>().Field("message", &LoadingDialogueView::message);
}

void LoadingDialogueView::ViewLoad(const ViewParameters& parameters) {
  // Without parameters the label keeps the text it already has.
  if (!parameters.values.empty()) message->SetText(parameters.Text(0));
}

void InfoSlideInView::Describe(TypeBuilder<InfoSlideInView>& type) {
  type.Base<UIView>()
      .Field("slideIn", &InfoSlideInView::slideIn)
      .Field("messageTravelCurve", &InfoSlideInView::messageTravelCurve)
      .Field("shimmer", &InfoSlideInView::shimmer)
      .Field("glow", &InfoSlideInView::glow);
}

// A screen 1080 high gives a distance of 2080. The message comes in from y = -2080 below and
// leaves to y = 2080 above, so it crosses the screen in one direction.
Vec3 InfoSlideInView::GetPositionOutsideView(bool slideOut) const {
  const auto distance = static_cast<float>(static_cast<int>(Screen::Height()) + 1000);
  return Vec3(0, slideOut ? distance : -distance, 0);
}

// Glow and shimmer start out invisible, as Animate fades them in from 0.
void InfoSlideInView::ViewLoad(const ViewParameters&) { SetShine(0); }

// Keeps the message hidden between the view's appearing and the start of Animate, which switches
// it on again.
void InfoSlideInView::ViewWillAppear() { slideIn->SetActive(false); }

void InfoSlideInView::ViewDidAppear() { animationFiber.Start(Animate()); }

// The animation works on this view's members and closes the view at its end, so it must not run on
// while the view is leaving.
void InfoSlideInView::ViewWillDisappear() { animationFiber.Terminate(); }

void InfoSlideInView::SetShine(float alpha) {
  glow->SetAlpha(alpha);
  shimmer->SetAlpha(alpha);
}

Routine InfoSlideInView::Animate() {
  namespace Animation = boot::FiberAnimation;
  slideIn->SetActive(true);
  platform::Database::Sounds().levelComplete.Play();
  // Takes 0.4 to come in, holds for 1.2 and takes 0.3 to leave, 1.9 in all before the view closes.
  co_yield FiberHelper::RunParallel(
      Animation::MoveLocalTransform(slideIn, GetPositionOutsideView(false), Vec3(0), messageTravelCurve, 0.4f),
      Animation::Animate(0.4f, [this](float v) { SetShine(v); }));
  co_yield Fiber::Wait{1.2f, true};
  // The shine is gone after 0.2, a little before the message has finished its way out at 0.3.
  co_yield FiberHelper::RunParallel(
      Animation::MoveLocalTransform(slideIn, Vec3(0), GetPositionOutsideView(true), messageTravelCurve, 0.3f),
      Animation::Animate(0.2f, [this](float v) { SetShine(1 - v); }));
  Close(0);
}

void AwesomeMessageStyle::Describe(TypeBuilder<AwesomeMessageStyle>& type) {
  type.Field("animatedRoot", &AwesomeMessageStyle::animatedRoot)
      .Field("awesomeMessageAnimationCurves", &AwesomeMessageStyle::awesomeMessageAnimationCurves)
      .Field("awesomeMessageFontStyle", &AwesomeMessageStyle::awesomeMessageFontStyle);
}

void AwesomeMessageStyle::assignStyle(UILabel& label) const {
  // Draws from the front of the list, up to the limit or its length, whichever is smaller; later
  // entries aren't used.
  const int available = std::min(kStylesToDrawFrom, static_cast<int>(awesomeMessageFontStyle.size()));
  // With no styles there is nothing to index, and the label keeps the one it has.
  if (available == 0) return;
  label.SetFontStyle(awesomeMessageFontStyle[static_cast<size_t>(Random::Range(0, available))]);
}

Routine AwesomeMessageStyle::AnimationLogic() {
  if (!animatedRoot) co_return;
  // Only the first curve of the list is used; an empty list falls back to a default curve instead
  // of reading a missing element.
  const AnimationCurve curve =
      awesomeMessageAnimationCurves.empty() ? AnimationCurve{} : awesomeMessageAnimationCurves.front();
  co_yield FiberHelper::RunParallel(
      boot::FiberAnimation::ScaleTransform(animatedRoot, Vec3(0), Vec3(1), curve, kScaleInSeconds));
}

}  // namespace tobrin::views
