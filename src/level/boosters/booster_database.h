#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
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
};

}  // namespace tobrin::level
