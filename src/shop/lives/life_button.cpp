/*
 * Keeps the life counter's heart count and its timer up to date in two ways. The count and the
 * infinity sign change on events from the inventory and the lives manager, subscribed while the
 * component is enabled. The timer is polled each frame, and its label is written only when the
 * shown value differs.
 */
#include "shop/lives/life_button.h"

#include "boot/managers/manager_repository.h"
#include "shop/lives/lives_manager.h"
#include "ui/common/shown.h"
#include "views/localization/l.h"

namespace tobrin::shop {

void LifeButton::Describe(TypeBuilder<LifeButton>& type) {
  using T = LifeButton;
  type.Base<Component>()
      .Field("numberOfHeartsLabel", &T::numberOfHeartsLabel, MayBeEmpty())
      .Field("timerLabel", &T::timerLabel, MayBeEmpty())
      .Field("infinitySprite", &T::infinitySprite, MayBeEmpty());
}

LivesManager* LifeButton::Manager() { return ManagerRepository::Find<LivesManager>(); }

void LifeButton::OnEnable() {
  // Forgetting the last value makes the next OnUpdate write the timer text even if the countdown
  // is unchanged.
  shownCountdown.reset();
  // Comes before the manager check, so that the label shows 0 when there is no manager.
  Refresh();
  LivesManager* manager = Manager();
  if (!manager) return;
  inventoryChanged =
      manager->Inventory().InventoryChanged.Subscribe([self = Ref(this)](const economy::ItemChangeInfo& info) {
        // The Ref is tested because the handler may be called when the component is already gone.
        if (self && info.Item == "Life") self->Refresh();
      });
  infiniteLivesChanged = manager->InfiniteLivesChanged.Subscribe([self = Ref(this)] {
    if (self) self->Refresh();
  });
}

void LifeButton::OnDisable() {
  inventoryChanged = {};
  infiniteLivesChanged = {};
}

void LifeButton::Refresh() {
  LivesManager* manager = Manager();
  const bool unlimited = manager && manager->HasInfiniteLives();
  SetShown(infinitySprite, unlimited);
  if (!numberOfHeartsLabel) return;
  numberOfHeartsLabel->Owner().SetActive(!unlimited);
  numberOfHeartsLabel->SetText(std::to_string(manager ? manager->LifeGetAmountDelegate() : 0));
}

void LifeButton::OnUpdate() {
  LivesManager* manager = Manager();
  if (!timerLabel || !manager) return;
  using enum Countdown::Kind;
  Countdown now{Full};
  if (manager->HasInfiniteLives()) {
    now = {Unlimited, manager->GetTimeLeftForInfiniteLives()};
  } else if (const float left = manager->GetRegenerationTimeLeft(); left > 0) {
    // Cutting to whole seconds keeps the value equal between frames: 59.9 and 59.1 both give 59,
    // so the text stays as it is until 58.9. Zero time left falls through to Full.
    now = {NextLife, static_cast<int>(left)};
  }
  if (now == shownCountdown) return;
  shownCountdown = now;
  switch (now.kind) {
    case Unlimited: timerLabel->SetText(FormatHoursMinutesSeconds(now.seconds)); break;
    case NextLife: timerLabel->SetText(FormatMinutesSeconds(now.seconds)); break;
    case Full: timerLabel->SetText(L::Get("Full")); break;
  }
}

}  // namespace tobrin::shop
