#pragma once

#include <memory>

#include "boot/managers/manager_repository.h"
#include "progression/main/main_progression.h"

namespace tobrin::map {

// The player's progress on the main map: levels are numbered from their index + 1, and the farthest completed level
// is the one below the farthest unlocked.
struct FakeProgression final : progression::IMainProgression {
  int MaxAvailableLevel() const override { return 99; }
  int MaxAvailableLevelHumanNumber() const override { return 100; }
  progression::LevelProxy GetFarthestCompletedLevelProxy() const override { return progression::LevelProxy::Invalid(); }
  int GetFarthestCompletedLevelIndex() const override { return unlocked - 1; }
  int GetFarthestUnlockedLevelIndex() const override { return unlocked; }
  int GetFarthestCompletedLevelHumanNumber() const override { return unlocked; }
  int GetFarthestUnlockedLevelHumanNumber() const override { return unlocked + 1; }
  progression::LevelProxy GetFarthestUnlockedLevelProxy() const override { return progression::LevelProxy::Invalid(); }
  std::shared_ptr<progression::MainLevelDatabase> GetDatabase() const override { return nullptr; }
  void Developer_CompleteLevels(int, int, bool) override {}
  int GetNumberOfStarsInLevel(int) const override { return 0; }
  void SaveLevelAccomplishments(const progression::LevelProxy&, int, std::optional<int>) override {}
  void Save() override {}
  std::shared_ptr<progression::ILevelAccomplishment> GetLevelData(bool, const progression::LevelProxy&) override {
    return nullptr;
  }

  int unlocked = 0;  // the index of the farthest unlocked level
};

}  // namespace tobrin::map
