/*
 * Shows a list of tutorial messages in one view, hiding and showing it again between steps. Each
 * step is stored with a callback; a tap that may dismiss the step hides the view and runs the
 * callback, which brings up the next step or closes the view after the last.
 */
#include "map/effects/map_tutorial_message.h"

#include "base/type_builder.h"
#include "ui/common/shown.h"
#include "ui/elements/ui_element.h"
#include "views/localization/l.h"

namespace tobrin::map {

void MapTutorialStep::Describe(TypeBuilder<MapTutorialStep>& type) {
  using T = MapTutorialStep;
  type.FullName("MapTutorialStep")
      .Field("message", &T::message)
      .Field("dismissType", &T::dismissType)
      .Field("maskObjects", &T::maskObjects);
}

void MapTutorialMessage::Describe(TypeBuilder<MapTutorialMessage>& type) {
  using T = MapTutorialMessage;
  type.FullName("MapTutorialMessage")
      .Base<views::UIView>()
      .Field("messagePivot", &T::messagePivot)
      .Field("tapToContinue", &T::tapToContinue)
      .Field("label", &T::label)
      .Field("blockBackground", &T::blockBackground)
      .Field("tutorial", &T::tutorial)
      .Handler("Dismissed", &T::Dismissed);
}

// A list passed as first parameter replaces the tutorial, and a parameter of another type leaves
// it empty. With no parameters at all, the list already set on the view is used.
void MapTutorialMessage::ViewLoad(const views::ViewParameters& parameters) {
  if (parameters.Has(0)) {
    tutorial = parameters[0].TryAs<std::vector<MapTutorialStep>>().value_or(std::vector<MapTutorialStep>{});
  } else if (!parameters.values.empty()) {
    tutorial.clear();  // a first parameter of none gives no list
  }
  tutorialIndex = 0;
  if (tutorial.empty()) return;
  ChangeStep(tutorial.front(), [this] { HandleTutorialClicked(); });
  // The index names the next step to show, not the current one. With three steps it is 1 after
  // loading, and the third dismissal finds 3 and closes.
  ++tutorialIndex;
}

void MapTutorialMessage::ChangeStep(const MapTutorialStep& newStep, std::function<void()> callback) {
  // Dismissed switched the view off, so each new step has to switch it on again.
  Owner().SetActive(true);
  step = newStep;
  dismissCallback = std::move(callback);
  if (label) label->SetText(L::Get(step.message));
  SetShown(tapToContinue, step.dismissType == puzzle::TutorialDismissType::TapToContinue);
  SetShown(blockBackground, step.dismissType != puzzle::TutorialDismissType::ConnectAll);
}

void MapTutorialMessage::Dismissed(const UIEvent&) {
  if (step.dismissType == puzzle::TutorialDismissType::UseBoosterBomb ||
      step.dismissType == puzzle::TutorialDismissType::UseBoosterExtraMoves) {
    return;  // the booster's use ends these steps
  }
  // Hiding comes before the callback, because the callback may show the next step in this same
  // view; the other way round, that step would be hidden at once.
  Owner().SetActive(false);
  if (dismissCallback) dismissCallback();
}

void MapTutorialMessage::HandleTutorialClicked() {
  if (tutorialIndex >= static_cast<int>(tutorial.size())) return Close();
  ResizeBlocker();
  ChangeStep(tutorial[static_cast<size_t>(tutorialIndex)], [this] { HandleTutorialClicked(); });
  ++tutorialIndex;
}

void MapTutorialMessage::ResizeBlocker() {
  const Ref<UIElement> element = GetElement();
  if (blockBackground && element) {
    if (const Ref<UIElement> blocker = blockBackground->GetComponent<UIElement>()) {
      blocker->SetSizeAndDoLayout(element->Size());
    }
  }
  // Only x follows the view's element; the height and depth set for the message stay.
  if (messagePivot && element) {
    const Vec3 at = messagePivot->Position();
    messagePivot->SetPosition({element->Owner().Position().x, at.y, at.z});
  }
}

// The qualified name is needed because this class's own Close, which takes no argument, hides the
// base class's.
void MapTutorialMessage::Close() { UIView::Close(0); }

}  // namespace tobrin::map
