#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/ordered_map.h"
#include "economy/inventory/inventory_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/debugging/crash_reporter.h"

namespace tobrin::economy {

// Gives back what a player spent inside a level when the game died in it. Each spend is written and flushed at once,
// and the record is cleared when the level ends normally.
class UserCareManager final : public Object {
 public:
  static constexpr std::string_view kCoinsUsedKey = "UserCareManagerCoinsUsed";
  static constexpr std::string_view kBoostersUsedPrefix = "UserCareManagerBoostersUsed";
  // The names of the level's start boosters, in their order; each is also the booster's item.
  static constexpr std::string_view kStartBoosterTypes[] = {"None",        "ColorDestroyer",  "PiecePainter",
                                                            "PowerPieces", "RadiusDestroyer", "ExtraMoves",
                                                            "Continue",    "ResetBombs"};

  static void Describe(TypeBuilder<UserCareManager>& type);

  // Runs the crash check at once.
  // Without analytics the restore goes unreported.
  UserCareManager(IInventoryManager& inventoryManager, std::shared_ptr<const ICrashReporter> crashReporter,
                  IAnalytics* analytics);

  // By the start booster's name.
  void SaveUsedBoosters(std::string_view boosterName);
  void SaveUsedCoins(int amount);
  void ClearSavedItems();
  void ResetCrashCheck() { crashedInLastSession = false; }
  bool GameCrashedLastSession() const { return crashReporter->DidCrashInLastSession(); }
  // Something was given back at this start; the map tells the player.
  bool CrashedInLastSession() const { return crashedInLastSession; }

 private:
  void CheckForCrash();

  IInventoryManager& inventoryManager;
  std::shared_ptr<const ICrashReporter> crashReporter;
  IAnalytics* analytics;
  OrderedMap<std::string, int> boosters;
  int usedCoins = 0;
  bool crashedInLastSession = false;
};

}  // namespace tobrin::economy
