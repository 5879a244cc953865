/*
 * Keeps consents sorted by priority and shows those that apply, one after another.
 */
#include "analytics/privacy/player_consents.h"

#include <algorithm>

#include "base/error.h"

namespace tobrin::analytics::PlayerConsent {

void PlayerConsentRegistry::AddConsent(std::shared_ptr<IPlayerConsent> consent) {
  if (!consent) throw NullError("A player consent is missing.");
  consents.push_back(std::move(consent));
  // Higher priorities come first and equal ones keep the order of adding: priorities 0, 5, 0
  // become 5, 0, 0.
  std::ranges::stable_sort(consents, std::greater{}, &IPlayerConsent::GetPriority);
}

PlayerConsentsPresenter::PlayerConsentsPresenter(std::shared_ptr<IPlayerConsentRegistry> registry)
    : playerConsentRegistry(std::dynamic_pointer_cast<PlayerConsentRegistry>(registry)) {
  // A null registry fails here too, since casting it gives null.
  if (!playerConsentRegistry) throw ArgumentError("The consents presenter works only with a PlayerConsentRegistry.");
}

Routine PlayerConsentsPresenter::Show() {
  // A copy, so a consent added meanwhile waits for the next walk.
  const std::vector<std::shared_ptr<IPlayerConsent>> consents = playerConsentRegistry->GetConsents();
  for (const auto& consent : consents) {
    // ShouldShow is asked just before each turn, so it sees what earlier consents changed.
    if (consent->ShouldShow()) co_yield consent->Show();
  }
}

PlayerConsentSystem PlayerConsentSystemBuilder::Build() {
  const auto registry = std::make_shared<PlayerConsentRegistry>();
  return {registry, std::make_shared<PlayerConsentsPresenter>(registry)};
}

}  // namespace tobrin::analytics::PlayerConsent
