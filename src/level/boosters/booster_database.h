#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/asset.h"
#include "level/boosters/boost_manager.h"
#include "progression/main/main_progression.h"
#include "puzzle/level/start_booster_type.h"

namespace tobrin::level {

// The name of a booster kind, which is also its item in the inventory and the end of its preference keys.
std::string_view BoosterName(puzzle::StartBoosterType kind);

// Every booster kind with its icon in the atlas "UI": `Database::Get<BoosterDatabase>()`, indexed by kind.
class BoosterDatabase final : public Asset, public ICheckedContent {
 public:
  struct BoosterInfo {
    static void Describe(TypeBuilder<BoosterInfo>& type);

    std::string title;
    std::string spriteName;
    std::string description;
    int unlockGiftAmount = 0;
  };

  static void Describe(TypeBuilder<BoosterDatabase>& type);

  // Throws IndexError for a kind beyond the list.
  const BoosterInfo& GetStartBoosterInfo(puzzle::StartBoosterType kind) const;

  void CheckContent() const override;

  std::vector<BoosterInfo> startBoosters;
  // The human number of the main level at which each kind unlocks.
  progression::ProgressDatabase progress;
};

// The boosters' unlock levels on the shipped main map and the player's progress on it.
class MainMapBoosterUnlockLevels final : public IBoosterUnlockLevels {
 public:
  int HumanNumberOfMainLevel(int levelIndex) const override;
  int FarthestUnlockedLevelIndex() const override;
  puzzle::StartBoosterType BoosterUnlockingAt(int humanNumber) const override;
  int UnlockLevelForBooster(puzzle::StartBoosterType kind) const override;
};

}  // namespace tobrin::level
