#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/event.h"
#include "base/routine.h"
#include "level/session/presents.h"
#include "map/popups/map_popup_manager.h"
#include "platform/configuration/configuration_manager.h"
#include "playerdata/settings/settings_provider.h"
#include "ui/sprites/sprite_variants.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::economy {
class IInventoryManager;
}
namespace tobrin::playerdata {
class IUserSettings;
}
namespace tobrin::puzzle {
class GameEventManager;
struct GameEvent;
}  // namespace tobrin::puzzle

namespace tobrin::features {

class CelebrationManager;

// The record "PresentsConfig". Without it presents are off.
struct PresentsConfig {
  static void Describe(TypeBuilder<PresentsConfig>& type);

  int PresentsSpawnIntervalInMoves = 0;
  int PresentsRequiredForBonus = 0;
};

// Presents come onto the board every so many moves; each one cleared counts, and enough of them give a random booster
// with its celebration, from the map's popups or the presents button. The count is "cp" of the save game.
class PresentsManager final : public Object, public views::IMapPopup, public level::IPresents {
 public:
  static void Describe(TypeBuilder<PresentsManager>& type);

  // The device's countdown of qualifying moves to the next present, across levels and visits.
  static constexpr std::string_view kMovesUntilPresentKey = "gameSessionMovesUntilPresent";
  static constexpr int kFirstPresentAfterMoves = 3;
  static constexpr std::string_view kAnalyticsTag = "PresentsManager";

  struct PersistableState final : playerdata::IPersistableStateOf<PersistableState> {
    static void Describe(TypeBuilder<PersistableState>& type);
    // Both devices' presents since their last common copy are kept.
    void MergeFromOther(const PersistableState& otherNew, const PersistableState* otherOld) override;
    bool DataEqual(const PersistableState& other) const;

    int NumPresents = 0;
    bool HasSeenExplanation = false;
  };

  PresentsManager(puzzle::GameEventManager& gameEventManager, playerdata::IUserSettings& userSettings,
                  IConfigurationManager& configurationManager, economy::IInventoryManager& inventoryManager,
                  CelebrationManager& celebrationManager);

  PresentsConfig Config() const;
  bool ArePresentsEnabled() const override;
  int PresentsSpawnIntervalInMoves() const { return Config().PresentsSpawnIntervalInMoves; }
  int PresentsRequiredForBonus() const { return Config().PresentsRequiredForBonus; }
  int NumPresents() const;
  void SetNumPresents(int presents);
  bool HasSeenExplanation() const override;
  void SetHasSeenExplanation(bool seen) override;
  views::UIViewState ShowExplanation(std::string title) override;
  bool CanClaimBooster() const { return NumPresents() >= PresentsRequiredForBonus(); }

  // A move of a level that may bring a present: true when one is due now.
  bool CountQualifyingMove() override;

  bool ShouldShowPopup() const { return ArePresentsEnabled() && CanClaimBooster(); }
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
  // Claims one booster and celebrates it.
  Routine ShowPopup();
  // One random booster for the presents it takes; nothing without enough of them.
  std::optional<std::string> ClaimBooster();
  void Save() override;

 private:
  void HandleGameEvent(const puzzle::GameEvent& event);
  std::shared_ptr<PersistableState> State() const;

  playerdata::IUserSettings& userSettings;
  IConfigurationManager& configurationManager;
  economy::IInventoryManager& inventoryManager;
  CelebrationManager& celebrationManager;
  Subscription gameEvents;
};

// How far the presents have come toward the next booster.
class GotPresentsView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<GotPresentsView>& type);

  void ViewLoad(const views::ViewParameters& parameters) override;
  void Dismiss() { Close(0); }
  // 0.05 with none, 0.95 with enough.
  static float ProgressFill(int presents, int required);
  // "1 Present Collected", "2 Presents Collected".
  static std::string CollectedTitle(int presents);

  Ref<UILabel> title;
  Ref<UILabel> subtitle;
  Ref<UIFilledSprite> progressSprite;
};

}  // namespace tobrin::features
