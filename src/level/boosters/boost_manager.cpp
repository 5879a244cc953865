/*
 * Keeps three records about the player's boosters: counts go through the inventory service, unlock
 * flags sit in the device's preferences, and attention marks live in the user settings. The text
 * from BoosterName links them, as inventory item, key ending and mark. When a level opens, its
 * index becomes a human number and then a kind, whose popup is queued while the gift and the
 * unlock flag are recorded at once. The session-start popup sends the farthest unlocked level down
 * the same path, where the flag stops a second gift.
 */
#include "level/boosters/boost_manager.h"

#include <algorithm>
#include <array>

#include "base/type_builder.h"
#include "level/boosters/booster_database.h"
#include "platform/storage/player_prefs.h"
#include "ui/input/ui_camera.h"

namespace tobrin::level {

using puzzle::StartBoosterType;

namespace {

// The kinds that are kept in stock, in the order of their values.
constexpr std::array kStockedKinds = {StartBoosterType::ColorDestroyer, StartBoosterType::PiecePainter,
                                      StartBoosterType::PowerPieces,    StartBoosterType::RadiusDestroyer,
                                      StartBoosterType::ExtraMoves,     StartBoosterType::Continue,
                                      StartBoosterType::ResetBombs};

// The kinds that rewards, bonuses and messages may name.
constexpr std::array kRewardKinds = {StartBoosterType::PiecePainter, StartBoosterType::PowerPieces,
                                     StartBoosterType::ExtraMoves, StartBoosterType::ColorDestroyer,
                                     StartBoosterType::RadiusDestroyer};

// For ExtraMoves the key is BoosterUnlockedExtraMoves, so after a change to the prefix or to a
// kind's name, flags stored under the old key are no longer found.
std::string UnlockedKey(StartBoosterType kind) {
  return std::string(BoostManager::kUnlockedKeyPrefix) + std::string(BoosterName(kind));
}

}  // namespace

void BoostManager::Describe(TypeBuilder<BoostManager>& type) { type.Base<Object>(); }

BoostManager::BoostManager(playerdata::IUserSettings& userSettings, economy::IInventoryService& inventory,
                           const puzzle::GameEventManager& gameEvents,
                           std::shared_ptr<const IBoosterUnlockLevels> unlockLevels,
                           std::shared_ptr<IBoosterCelebration> celebration)
    : userSettings(userSettings),
      inventory(inventory),
      gameEvents(gameEvents),
      unlockLevels(std::move(unlockLevels)),
      celebration(std::move(celebration)) {}

int BoostManager::GetNumberOfBoosters(StartBoosterType kind) const { return GetNumberOfBoosters(BoosterName(kind)); }

// A negative amount from the inventory reads as 0, so callers can compare with 1 or take a minimum
// without handling it.
int BoostManager::GetNumberOfBoosters(std::string_view inventoryItem) const {
  return std::max(0, inventory.GetAmount(inventoryItem));
}

OrderedMap<std::string, int> BoostManager::GetBoosters() const {
  OrderedMap<std::string, int> stock;
  // Kinds without stock are listed with 0 rather than left out, and None has no entry.
  for (const StartBoosterType kind : kStockedKinds)
    stock.Set(std::string(BoosterName(kind)), GetNumberOfBoosters(kind));
  return stock;
}

void BoostManager::AddBooster(StartBoosterType kind, int addAmount) {
  ChangeBoosterByAmount(BoosterName(kind), addAmount);
}

void BoostManager::ChangeBoosterByAmount(std::string_view inventoryItem, int amount) {
  // A removal is capped at the stock: with 2 held, -5 takes 2 and leaves 0, and with none held
  // Consume is not called. The save below runs in every case.
  if (amount >= 0) {
    inventory.Add(inventoryItem, amount, "BoostManager");
  } else if (const int taken = std::min(GetNumberOfBoosters(inventoryItem), -amount); taken > 0) {
    inventory.Consume(inventoryItem, taken, "BoostManager");
  }
  Save();
}

bool BoostManager::ConsumeBooster(StartBoosterType kind, std::string_view context) {
  if (GetNumberOfBoosters(kind) < 1) return false;
  inventory.Consume(BoosterName(kind), 1, std::string(context));
  Save();
  return true;
}

void BoostManager::Save() { userSettings.SaveLocalSettings(); }

bool BoostManager::IsBoosterUnlocked(StartBoosterType kind) const {
  return QuorvelPlayerPrefs::GetBool(UnlockedKey(kind));
}

void BoostManager::SetBoosterUnlocked(StartBoosterType kind) { QuorvelPlayerPrefs::SetBool(UnlockedKey(kind), true); }

std::shared_ptr<playerdata::BoostManagerPersistableState> BoostManager::State() const {
  return userSettings.GetSettings<playerdata::BoostManagerPersistableState>();
}

void BoostManager::MarkBoosterToGetAttention(StartBoosterType kind, bool mark) {
  const auto state = State();
  const std::string name(BoosterName(kind));
  // The presence of the name is the mark, since IsBoosterNeedingAttention tests Contains and not
  // the stored 1.
  if (mark) {
    state->NeedAttention.Set(name, 1);
  } else {
    state->NeedAttention.Remove(name);
  }
  Save();
}

bool BoostManager::IsBoosterNeedingAttention(StartBoosterType kind) const {
  return State()->NeedAttention.Contains(BoosterName(kind));
}

StartBoosterType BoostManager::GetBoosterFromRewardString(std::string_view reward) {
  // The text must equal a name exactly. Continue and ResetBombs are stocked but not in this list,
  // so they come back as None, like unknown text.
  const auto named = std::ranges::find(kRewardKinds, reward, BoosterName);
  return named == kRewardKinds.end() ? StartBoosterType::None : *named;
}

void BoostManager::TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) {
  const int humanNumber = unlockLevels->HumanNumberOfMainLevel(unlockedLevelIndex);
  if (humanNumber < 0) return;
  const StartBoosterType kind = unlockLevels->BoosterUnlockingAt(humanNumber);
  if (kind == StartBoosterType::None || IsBoosterUnlocked(kind)) return;
  // The gift is paid here and not in ShowPopup, so the stock does not depend on the popup being
  // played. Once the flag is set, the next call for this kind returns above.
  popupFlow.AddPopup(ShowPopup(kind));
  AddBooster(kind, kUnlockGift);
  SetBoosterUnlocked(kind);
}

Routine BoostManager::ShowPopup(StartBoosterType boosterToUnlock) {
  SetBoosterUnlocked(boosterToUnlock);
  MarkBoosterToGetAttention(boosterToUnlock, true);
  const std::string name(BoosterName(boosterToUnlock));
  celebration->AddRewardForCelebration(name, kUnlockGift);
  // An empty routine is skipped, so the event below is still emitted when there is nothing to
  // show.
  if (Routine shown = celebration->ShowBoosterUnlock(name)) co_yield shown;
  gameEvents.Emit(puzzle::GameEventType::BoosterUnlocked);
  // Waits at least one frame even when input is enabled, then keeps the routine alive until
  // UICamera takes input again.
  do {
    co_yield kNextFrame;
  } while (UICamera::InputDisabled());
}

void BoostManagerSessionStartPopup::Describe(TypeBuilder<BoostManagerSessionStartPopup>& type) { type.Base<Object>(); }

void BoostManagerSessionStartPopup::TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) {
  if (unlockedLevelIndex != -1) return;
  boostManager.TryShowPopup(boostManager.UnlockLevels().FarthestUnlockedLevelIndex(), popupFlow);
}

}  // namespace tobrin::level
