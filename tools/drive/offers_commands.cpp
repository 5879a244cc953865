#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "features/offers/special_offers_system.h"
#include "features/streaks/hot_streak_views.h"
#include "features/streaks/piggy_bank.h"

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

// The command `piggy N`, and the dump keys `offers`, every listed special offer as "ID activated|available
// TIME-LEFT", with "pending" while a delivered purchase waits for its acknowledgement; `streak`, whether a hot streak
// runs, whether it is the device's own, its wins and its tier from 1; and `piggy`, the jar's coins, capacity, state
// and the level of its next free opening (null before the boot has made them).
void AddOfferCommands(Driver& driver) {
  // Coins into the jar as play would drop them there, up to its capacity; only while it collects.
  driver.AddCommand("piggy N", [&driver](const Arguments& arguments) {
    auto* jar = ManagerRepository::Find<features::PiggyBankManager>();
    if (!jar || !jar->IsActive()) throw CommandError("The piggy bank does not collect yet.");
    jar->AddCoins(arguments.Int(0));
    driver.Step();
  });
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
  driver.AddDumpKey("streak", [] {
    const auto streak = features::FindHotStreakManager();
    if (!streak) return JsonValue();
    return JsonValue(Hashtable{{"active", streak->IsHotStreakActive()},
                               {"local", streak->IsLocalFeature()},
                               {"wins", streak->Progress()},
                               {"tier", streak->CurrentTierIndex() + 1}});
  });
  driver.AddDumpKey("piggy", [] {
    const auto* jar = ManagerRepository::Find<features::PiggyBankManager>();
    if (!jar) return JsonValue();
    return JsonValue(Hashtable{{"coins", jar->CollectedCoins()},
                               {"capacity", jar->Capacity()},
                               {"state", StateName(jar->GetCurrentState())},
                               {"nextFree", jar->GetNextFreeOpenLevelHumanNumber()}});
  });
}

}  // namespace tobrin::drive
