/*
 * Shows a tutorial step as a message panel over the board. ChangeStep stores the step with its
 * dismiss callback and sets the label, background and face to match; Dismissed hides the panel and
 * calls that callback, unless the stored step waits for a booster. ResizeBackgroundBlocker fits
 * the panel's objects to the board and reads no step.
 */
#include "level/game/tutorial_message.h"

#include "base/type_builder.h"
#include "engine/scene/scene_object.h"
#include "ui/elements/ui_element.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"

namespace tobrin::level {

using puzzle::TutorialDismissType;

void TutorialMessage::Describe(TypeBuilder<TutorialMessage>& type) {
  using T = TutorialMessage;
  type.Base<Component>()
      .Field("messagePivot", &T::messagePivot)
      .Field("tapToContinue", &T::tapToContinue)
      .Field("label", &T::label)
      .Field("blockBackground", &T::blockBackground)
      .Field("fadeBackground", &T::fadeBackground)
      .Field("normalFace", &T::normalFace)
      .Field("happyFace", &T::happyFace)
      .Handler("Dismissed", &T::Dismissed);
}

void TutorialMessage::ChangeStep(const puzzle::TutorialStep& newStep, std::function<void()> newDismissCallback) {
  Owner().SetActive(true);
  step = newStep;
  // The former step's callback is dropped here without being called.
  dismissCallback = std::move(newDismissCallback);
  label->SetText(L::Get(newStep.message));
  tapToContinue->Owner().SetActive(newStep.dismissType == TutorialDismissType::TapToContinue);
  // One of the two backgrounds is on: fadeBackground for ConnectAll, the blocker for any other
  // type.
  blockBackground->SetActive(newStep.dismissType != TutorialDismissType::ConnectAll);
  fadeBackground->SetActive(newStep.dismissType == TutorialDismissType::ConnectAll);
  normalFace->SetActive(newStep.faceType == puzzle::TutorialFaceType::Normal);
  happyFace->SetActive(newStep.faceType == puzzle::TutorialFaceType::Happy);
}

void TutorialMessage::ResizeBackgroundBlocker(float boardCenterX, float) {
  const Ref<ui::UIElement> blocker = blockBackground->GetComponent<ui::UIElement>();
  const Ref<ui::UIElement> own = messagePivot->GetComponent<ui::UIElement>();
  // A panel of 400 by 150 gives a blocker of 800 by 300. Where either object has no UIElement the
  // size stays, and only the move below happens.
  if (blocker && own) blocker->SetSizeAndDoLayout(own->Size() * 2.f);
  Vec3 position = messagePivot->Position();
  position.x = boardCenterX;
  messagePivot->SetPosition(position);
}

void TutorialMessage::Dismissed() {
  // A booster's step ends when the booster is used.
  if (step && (step->dismissType == TutorialDismissType::UseBoosterBomb ||
               step->dismissType == TutorialDismissType::UseBoosterExtraMoves)) {
    return;
  }
  // Hidden first, since hiding after the callback would undo a panel that the callback had turned
  // on again.
  Owner().SetActive(false);
  if (dismissCallback) dismissCallback();
}

}  // namespace tobrin::level
