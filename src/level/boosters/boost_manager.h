#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/object.h"
#include "base/ordered_map.h"
#include "base/routine.h"
#include "economy/inventory/inventory_service.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings.h"
#include "puzzle/game_events.h"
#include "puzzle/level/start_booster_type.h"
#include "views/popups/map_popup.h"

namespace tobrin::level {

// Where the boosters' unlock levels stand on the main map.
class IBoosterUnlockLevels {
 public:
  virtual ~IBoosterUnlockLevels() = default;
  // The number the player sees on the main map's level at that index; -1 without such a level.
  virtual int HumanNumberOfMainLevel(int levelIndex) const = 0;
  virtual int FarthestUnlockedLevelIndex() const = 0;
  // The first kind, from ColorDestroyer upward, that unlocks at that human number; None where none does.
  virtual puzzle::StartBoosterType BoosterUnlockingAt(int humanNumber) const = 0;
  // The human number at which the kind unlocks.
  virtual int UnlockLevelForBooster(puzzle::StartBoosterType kind) const = 0;
};

// The celebration of a reward on the map.
class IBoosterCelebration {
 public:
  virtual ~IBoosterCelebration() = default;
  virtual void AddRewardForCelebration(std::string item, int amount) = 0;
  // Shows the booster-unlock celebration with the kind's display name, and ends when it closes.
  virtual Routine ShowBoosterUnlock(std::string item) = 0;
};

// The player's boosters: the stock of each kind, kept by the item store, the unlock of a kind when the player reaches
// its level, with a gift and a celebration on the map, and the marks of kinds that are new to the player.
class BoostManager final : public Object, public views::IMapPopup {
 public:
  static constexpr int kUnlockGift = 3;
  static constexpr std::string_view kUnlockedKeyPrefix = "BoosterUnlocked";

  static void Describe(TypeBuilder<BoostManager>& type);

  BoostManager(playerdata::IUserSettings& userSettings, economy::IInventoryService& inventory,
               const puzzle::GameEventManager& gameEvents, std::shared_ptr<const IBoosterUnlockLevels> unlockLevels,
               std::shared_ptr<IBoosterCelebration> celebration);

  int GetNumberOfBoosters(puzzle::StartBoosterType kind) const;
  int GetNumberOfBoosters(std::string_view inventoryItem) const;
  // The stock of every kind, by name.
  OrderedMap<std::string, int> GetBoosters() const;

  void AddBooster(puzzle::StartBoosterType kind, int addAmount);
  // The count becomes at least 0.
  void ChangeBoosterByAmount(std::string_view inventoryItem, int amount);
  // Takes one when there is one; false, and nothing changes, when the stock is empty.
  bool ConsumeBooster(puzzle::StartBoosterType kind, std::string_view context);
  void Save();

  bool IsBoosterUnlocked(puzzle::StartBoosterType kind) const;
  void SetBoosterUnlocked(puzzle::StartBoosterType kind);
  void MarkBoosterToGetAttention(puzzle::StartBoosterType kind, bool mark);
  bool IsBoosterNeedingAttention(puzzle::StartBoosterType kind) const;

  // The kind that a reward or bonus names; None for any other text.
  static puzzle::StartBoosterType GetBoosterFromRewardString(std::string_view reward);

  // When the level at that index unlocks a kind that this device has not unlocked yet, queues its popup and gives the
  // gift at once, and records the unlock with the gift, so that a popup that the map drops is never paid twice.
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
  Routine ShowPopup(puzzle::StartBoosterType boosterToUnlock);

  const IBoosterUnlockLevels& UnlockLevels() const { return *unlockLevels; }

 private:
  std::shared_ptr<playerdata::BoostManagerPersistableState> State() const;

  playerdata::IUserSettings& userSettings;
  economy::IInventoryService& inventory;
  const puzzle::GameEventManager& gameEvents;
  std::shared_ptr<const IBoosterUnlockLevels> unlockLevels;
  std::shared_ptr<IBoosterCelebration> celebration;
};

// At the start of a session, celebrates a kind whose level the player reached without its popup on this device.
class BoostManagerSessionStartPopup final : public Object, public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<BoostManagerSessionStartPopup>& type);

  explicit BoostManagerSessionStartPopup(BoostManager& boostManager) : boostManager(boostManager) {}

  // Only for a popup run without a newly unlocked level (-1).
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  BoostManager& boostManager;
};

}  // namespace tobrin::level
