/*
 * Records the boosters and coins spent in a level in the player prefs and gives them back at the
 * next start if the last session crashed. The constructor reads the record, restores from it and
 * then clears it, so the object begins with empty counts. After that, each save raises the count
 * in memory and writes the new total.
 */
#include "economy/inventory/user_care_manager.h"

#include "base/text.h"
#include "base/type_builder.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::economy {
namespace {

constexpr std::string_view kRestoreTag = "UserCare|RestoreItems";

// One event for the whole restore, with the boosters joined into a single text.
struct RestoredUserItemsEvent : BasicEvent {
  static void Describe(TypeBuilder<RestoredUserItemsEvent>& type) {
    using T = RestoredUserItemsEvent;
    type.Base<BasicEvent>()
        .Mark(EventAttribute{"restoredUserItems"})
        .Field("Boosters", &T::Boosters)
        .Field("Coins", &T::Coins);
  }
  RequiredParam<std::string> Boosters;  // "ExtraMoves:2,PowerPieces:1"
  RequiredParam<int> Coins;
};

std::string KeyOf(std::string_view booster) {
  return std::string(UserCareManager::kBoostersUsedPrefix) + std::string(booster);
}

}  // namespace

void UserCareManager::Describe(TypeBuilder<UserCareManager>& type) { type.Base<Object>(); }

UserCareManager::UserCareManager(IInventoryManager& inventoryManager,
                                 std::shared_ptr<const ICrashReporter> crashReporter, IAnalytics* analytics)
    : inventoryManager(inventoryManager), crashReporter(std::move(crashReporter)), analytics(analytics) {
  CheckForCrash();
}

void UserCareManager::CheckForCrash() {
  if (crashReporter->DidCrashInLastSession()) {
    for (const std::string_view booster : kStartBoosterTypes) {
      const int count = QuorvelPlayerPrefs::GetInt(KeyOf(booster));
      // Boosters without a saved use stay out of the map, and so out of the restore and the event.
      if (count > 0) boosters.Set(std::string(booster), count);
    }
    // A negative stored value counts as nothing spent.
    usedCoins = std::max(QuorvelPlayerPrefs::GetInt(kCoinsUsedKey), 0);
    inventoryManager.Add("Coin", usedCoins, std::string(kRestoreTag), "", "");
    for (const auto& [booster, count] : boosters)
      inventoryManager.Add(booster, count, std::string(kRestoreTag), "", "");
    // A crash without any recorded spend sends no event and leaves the flag unset, so the player
    // is not told of a gift that never came.
    if (!boosters.empty() || usedCoins > 0) {
      std::vector<std::string> given;
      for (const auto& [booster, count] : boosters) given.push_back(booster + ":" + std::to_string(count));
      RestoredUserItemsEvent event;
      event.Boosters = Join(given, ",");
      event.Coins = usedCoins;
      if (analytics) analytics->LogEvent(event);
      crashedInLastSession = true;
    }
  }
  // Runs with or without a crash, so that the new session counts from zero.
  ClearSavedItems();
}

void UserCareManager::SaveUsedBoosters(std::string_view boosterName) {
  // The name must be in kStartBoosterTypes, since restoring and clearing walk that list. The
  // reference points into the map, so the increment also updates the tally there.
  int& count = boosters.GetOrAdd(boosterName);
  ++count;
  QuorvelPlayerPrefs::SetInt(KeyOf(boosterName), count);
  QuorvelPlayerPrefs::Save();
}

void UserCareManager::SaveUsedCoins(int amount) {
  usedCoins += amount;
  // Stores the running total and not the single spend: 100 and then 50 leave 150.
  QuorvelPlayerPrefs::SetInt(kCoinsUsedKey, usedCoins);
  QuorvelPlayerPrefs::Save();
}

void UserCareManager::ClearSavedItems() {
  boosters.Clear();
  usedCoins = 0;
  for (const std::string_view booster : kStartBoosterTypes) QuorvelPlayerPrefs::SetInt(KeyOf(booster), 0);
  QuorvelPlayerPrefs::SetInt(kCoinsUsedKey, 0);
}

}  // namespace tobrin::economy
