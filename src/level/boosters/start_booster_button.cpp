/*
 * Drives the look of one booster button from the stock, the unlock levels and a few flags of its
 * own. Initialize settles whether the kind is locked and sets its icon, then UpdateUI derives the
 * labels and pivots from the current state. UpdateUI reads the stock afresh on each call, so it
 * must run again after the stock changes. The nudge runs apart from this, in a fiber that ends
 * when it is terminated.
 */
#include "level/boosters/start_booster_button.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/managers/manager_repository.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "level/boosters/boost_manager.h"
#include "level/boosters/booster_database.h"
#include "platform/database/curves_database.h"
#include "platform/database/database.h"
#include "ui/common/shown.h"
#include "ui/controls/animated_button.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"

namespace tobrin::level {

using puzzle::StartBoosterType;

void StartBoosterButton::Describe(TypeBuilder<StartBoosterButton>& type) {
  using T = StartBoosterButton;
  type.Base<Component>()
      .Field("amountLabel", &T::amountLabel)
      .Field("UnlocksAtLevelLabel", &T::UnlocksAtLevelLabel)
      .Field("amountPivot", &T::amountPivot)
      .Field("plusPivot", &T::plusPivot)
      .Field("selectedPivot", &T::selectedPivot, MayBeEmpty())
      .Field("activePivot", &T::activePivot)
      .Field("inactivePivot", &T::inactivePivot)
      .Field("attentionPivot", &T::attentionPivot, MayBeEmpty())
      .Field("icon", &T::icon)
      .Property("BoosterId", &T::BoosterId, &T::SetBoosterId)
      .Field("freeBoosterMark", &T::freeBoosterMark)
      .Field("hexObject", &T::hexObject)
      .Field("boostFinger", &T::boostFinger, MayBeEmpty());
}

void StartBoosterButton::Initialize(StartBoosterType id, int levelId, bool checkForAttention, bool isBlocked,
                                    bool isDisabled) {
  EnableFreeBoosterMark(false);
  selected = false;
  SetWantsAttention(false);

  const BoostManager& boostManager = ManagerRepository::Get<BoostManager>();
  const IBoosterUnlockLevels& levels = boostManager.UnlockLevels();
  const int humanNumber = levels.HumanNumberOfMainLevel(levelId);
  // With an unlock level of 12, human number 12 is unlocked and 11 is not. A missing level gives
  // -1, which stays locked even for a kind whose level is 0.
  unlocked = id != StartBoosterType::None && humanNumber >= levels.UnlockLevelForBooster(id);
  SetShown(Ref<SceneObject>(UnlocksAtLevelLabel->Owner()), true);
  // Only a kind that has reached its level loses the level label here. One that is still below its
  // level keeps the label, blocked or not.
  if (unlocked && (isBlocked || isDisabled)) {
    unlocked = false;
    SetShown(Ref<SceneObject>(UnlocksAtLevelLabel->Owner()), false);
  }

  if (unlocked && checkForAttention && boostManager.IsBoosterNeedingAttention(id)) selected = true;
  if (!unlocked) {
    if (const Ref<ui::AnimatedButton> button = GetComponent<ui::AnimatedButton>()) button->SetConstantWobble(false);
  }

  // The id must be stored before UpdateUI, which looks up the stock and the unlock level by it.
  boosterId = id;
  icon->SetSpriteName(Database::Get<BoosterDatabase>().GetStartBoosterInfo(id).spriteName);
  icon->CorrectAspect(ui::AspectCorrection::Fit);
  SetShown(activePivot, unlocked);
  SetShown(inactivePivot, !unlocked);
  UpdateUI();
}

void StartBoosterButton::UpdateUI() {
  const BoostManager& boostManager = ManagerRepository::Get<BoostManager>();
  const int count = boostManager.GetNumberOfBoosters(boosterId);
  amountLabel->SetText(std::to_string(count));
  UnlocksAtLevelLabel->SetText(std::to_string(boostManager.UnlockLevels().UnlockLevelForBooster(boosterId)));
  // With 3 in stock and the button selected, the amount gives way to the selected mark, and the
  // plus stays hidden because the count is not below 1.
  SetShown(amountPivot, count >= 1 && !selected && !hidePlusAndAmount);
  SetShown(selectedPivot, selected);
  SetShown(plusPivot, count < 1 && boosterId != StartBoosterType::None && !hidePlusAndAmount);
}

void StartBoosterButton::SetSelected(bool value) {
  selected = value;
  UpdateUI();
}

// The pivot's own active state is the only record of this mark, so a button without the pivot
// never wants attention.
bool StartBoosterButton::WantsAttention() const { return attentionPivot && attentionPivot->IsActiveSelf(); }

void StartBoosterButton::SetWantsAttention(bool value) { SetShown(attentionPivot, value); }

void StartBoosterButton::HidePlusAndAmount(bool value) {
  hidePlusAndAmount = value;
  SetShown(plusPivot, value);
  SetShown(amountPivot, value);
  SetShown(boostFinger, value);
}

void StartBoosterButton::EnableFreeBoosterMark(bool enable) {
  SetShown(freeBoosterMark, enable);
  SetShown(hexObject, !enable);
}

void StartBoosterButton::SetExtraAttention(bool value) {
  if (value) {
    attentionAnim.Start(Nudge());
  } else {
    attentionAnim.Terminate();
  }
}

Routine StartBoosterButton::Nudge() {
  // A second run leaves before it registers the exit handler, so it cannot clear the flag of the
  // run in progress.
  if (processingExtraAttention) co_return;
  const Ref<SceneObject> button(Owner());
  const Vec3 start = button->LocalPosition();
  // Registered before the first wait, because the loop below has no end of its own and stopping
  // the fiber can catch the button in mid-move. The handler puts it back at its start and frees
  // the flag for the next run.
  co_yield Fiber::OnExit{[this, button, start] {
    processingExtraAttention = false;
    if (button) button->SetLocalPosition(start);
  }};
  processingExtraAttention = true;
  // The random delay keeps buttons that start together from moving in step.
  co_yield Fiber::Wait{Random::Range(0.0f, 1.0f)};
  const AnimationCurve& curve = Database::Curves().boosterAttentionCurve;
  while (true) {
    co_yield Fiber::Wait{1};
    // Each move is measured from the saved start and not from the current position, so repeated
    // nudges do not drift.
    co_yield FiberAnimation::MoveLocalTransform(button, start, start + Vec3(0, 1, 0), curve, 0);
  }
}

}  // namespace tobrin::level
