#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "features/offers/piggy_bank.h"
#include "features/offers/special_offers_system.h"

namespace tobrin::drive {
namespace {

std::string StateName(features::PiggyBankManager::PiggyBankState state) {
  using enum features::PiggyBankManager::PiggyBankState;
  switch (state) {
    case Inactive: return "Inactive";
    case Tutorial: return "Tutorial";
    case Locked: return "Locked";
    case FreeOpening: return "FreeOpening";
    case PaidOpening: return "PaidOpening";
  }
  return "";
}

}  // namespace

// The dump keys `offers`, every listed special offer as "ID activated|available TIME-LEFT", with "pending" while a
// delivered purchase waits for its acknowledgement; and `piggy`, the jar's coins, capacity and state (null before the
// boot has made them).
void AddOfferCommands(Driver& driver) {
  driver.AddDumpKey("offers", [] {
    const auto* offers = ManagerRepository::Find<features::SpecialOffersSystemResult>();
    if (!offers) return JsonValue();
    ArrayList listed;
    for (const auto& offer : offers->availableSpecialOffers->GetAllOffers()) {
      std::string entry =
          offer->FeatureInstanceId() + (offer->IsActivated() ? " activated " : " available ") + offer->GetTimeLeft();
      if (offer->PendingPurchaseExists()) entry += " pending";
      listed.Add(entry);
    }
    return JsonValue(listed);
  });
  driver.AddDumpKey("piggy", [] {
    const auto* jar = ManagerRepository::Find<features::PiggyBankManager>();
    if (!jar) return JsonValue();
    return JsonValue(Hashtable{
        {"coins", jar->CollectedCoins()}, {"capacity", jar->Capacity()}, {"state", StateName(jar->GetCurrentState())}});
  });
}

}  // namespace tobrin::drive
