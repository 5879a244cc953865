#pragma once

#include <vector>

#include "economy/inventory/inventory_item.h"

// The hot streak, a live feature: levels of the main map won in a row raise it, a lost one ends it, and while it runs
// a level starts with its tier's boosters. The streak registers itself under this; a game without it has none.
namespace tobrin::level {

class IHotStreak {
 public:
  virtual ~IHotStreak() = default;
  // Without a running streak, or with the feature switched off, these read as nothing.
  virtual bool IsHotStreakActive() const = 0;
  virtual int Progress() const = 0;
  virtual int SecondsLeft() const = 0;
  virtual int CurrentTierIndex() const = 0;
  virtual std::vector<economy::ItemAmount> GetBonusForTier(int tierIndex) const = 0;
  // A won level of that number, and a lost one.
  virtual void IncreaseProgress(int levelNumber) = 0;
  virtual void ResetProgress(int levelNumber) = 0;
};

}  // namespace tobrin::level
