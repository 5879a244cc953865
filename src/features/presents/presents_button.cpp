/*
 * Runs the presents button on the map: it shows itself while presents are on, keeps its count up
 * to date and answers a tap. The state lies in PresentsManager, which is looked up at each use, so
 * the button copes with there being none.
 */
#include "features/presents/presents_button.h"

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber.h"
#include "boot/managers/manager_repository.h"
#include "features/presents/presents_manager.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {

void PresentsButton::Describe(TypeBuilder<PresentsButton>& type) {
  type.FullName("PresentsButton")
      .Base<map::SideMapButton>()
      .Field("presentsCountLabel", &PresentsButton::presentsCountLabel)
      .Handler("PresentsClicked", &PresentsButton::PresentsClicked);
}

bool PresentsButton::VisibilityChecker(const std::any&) const {
  const auto* presents = ManagerRepository::Find<PresentsManager>();
  return presents && presents->ArePresentsEnabled();
}

void PresentsButton::OnUpdate() {
  const auto* presents = ManagerRepository::Find<PresentsManager>();
  if (!presents || !presentsCountLabel) return;
  const std::pair count{presents->NumPresents(), presents->PresentsRequiredForBonus()};
  // The stored pair starts at -1 and -1, which no enabled configuration matches, so the first
  // update writes the label. The required number is part of the pair, so a changed configuration
  // also renews the text.
  if (count == shownCount) return;
  shownCount = count;
  presentsCountLabel->SetText(Format("{0}/{1}", count.first, count.second));
}

void PresentsButton::PresentsClicked() {
  auto* presents = ManagerRepository::Find<PresentsManager>();
  // A second tap is ignored while a bonus is being shown. With 25 presents and 10 required, the
  // first claim leaves 15, so another tap would otherwise claim again at once.
  if (!presents || showing) return;
  if (presents->ShouldShowPopup()) {
    StartRoutine(ShowBonus());
    return;
  }
  views::UIViewManager::Instance().ShowView<GotPresentsView>(GotPresentsView::CollectedTitle(presents->NumPresents()));
}

Routine PresentsButton::ShowBonus() {
  showing = true;
  // Clears the flag however the routine ends. It holds a Ref and tests it, as the button may be
  // gone by then.
  co_yield Fiber::OnExit{[self = Ref(this)] {
    if (self) self->showing = false;
  }};
  co_yield ManagerRepository::Get<PresentsManager>().ShowPopup();
}

}  // namespace tobrin::features
