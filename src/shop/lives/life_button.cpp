#include "shop/lives/life_button.h"

#include "boot/managers/manager_repository.h"
#include "shop/lives/lives_manager.h"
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
  Refresh();
  LivesManager* manager = Manager();
  if (!manager) return;
  inventoryChanged =
      manager->Inventory().InventoryChanged.Subscribe([self = Ref(this)](const economy::ItemChangeInfo& info) {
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
  if (infinitySprite) infinitySprite->SetActive(unlimited);
  if (!numberOfHeartsLabel) return;
  numberOfHeartsLabel->Owner().SetActive(!unlimited);
  numberOfHeartsLabel->SetText(std::to_string(manager ? manager->LifeGetAmountDelegate() : 0));
}

void LifeButton::OnUpdate() {
  LivesManager* manager = Manager();
  if (!timerLabel || !manager) return;
  if (manager->HasInfiniteLives()) {
    timerLabel->SetText(FormatHoursMinutesSeconds(manager->GetTimeLeftForInfiniteLives()));
  } else if (manager->GetRegenerationTimeLeft() <= 0) {
    timerLabel->SetText(L::Get("Full"));
  } else {
    timerLabel->SetText(manager->GetTimeLeftAsString());
  }
}

}  // namespace tobrin::shop
