/*
 * Counts the presents cleared in levels and trades them for random boosters. A cleared piece
 * arrives as a game event and raises the count in the save game; once the count reaches the
 * configured number, the map's popups or the presents button run ShowPopup, which claims a booster
 * and celebrates it. The countdown to the next present is kept apart from that, in the device's
 * player prefs. GotPresentsView shows the progress and reads it from the manager when it loads.
 */
#include "features/presents/presents_manager.h"

#include <algorithm>

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "core/random/lottery.h"
#include "economy/inventory/inventory_manager.h"
#include "features/celebrations/celebration_manager.h"
#include "platform/database/database.h"
#include "platform/storage/player_prefs.h"
#include "playerdata/settings/user_settings.h"
#include "puzzle/game_events.h"
#include "puzzle/pieces/piece.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {

void PresentsConfig::Describe(TypeBuilder<PresentsConfig>& type) {
  using T = PresentsConfig;
  type.Mark(ConfigProvider{"PresentsConfig"})
      .Json("PresentsSpawnIntervalInMoves", &T::PresentsSpawnIntervalInMoves)
      .Json("PresentsRequiredForBonus", &T::PresentsRequiredForBonus);
}

void PresentsManager::Describe(TypeBuilder<PresentsManager>& type) { type.FullName("PresentsManager").Base<Object>(); }

void PresentsManager::PersistableState::Describe(TypeBuilder<PersistableState>& type) {
  using T = PersistableState;
  type.FullName("PresentsManager.PersistableState")
      .Base<playerdata::IPersistableState>()
      .Mark(playerdata::SettingsProvider{"cp", false})
      .Json("np", &T::NumPresents)
      .Json("se", &T::HasSeenExplanation);
}

void PresentsManager::PersistableState::MergeFromOther(const PersistableState& otherNew,
                                                       const PersistableState* otherOld) {
  // With a common old copy, the changes of both sides are added up: from 4, with 6 here and 7
  // there, the result is 7 + 6 - 4 = 9. Spending counts too, so if both sides claimed from 10 down
  // to 0 the sum is -10 and is raised to 0. Without an old copy the shared part is unknown, and
  // the larger count is taken so that nothing is counted twice.
  NumPresents = otherOld ? std::max(0, otherNew.NumPresents + NumPresents - otherOld->NumPresents)
                         : std::max(NumPresents, otherNew.NumPresents);
  // Once seen on either side, the explanation stays seen.
  HasSeenExplanation = HasSeenExplanation || otherNew.HasSeenExplanation;
}

bool PresentsManager::PersistableState::DataEqual(const PersistableState& other) const {
  return NumPresents == other.NumPresents && HasSeenExplanation == other.HasSeenExplanation;
}

PresentsManager::PresentsManager(puzzle::GameEventManager& gameEventManager, playerdata::IUserSettings& userSettings,
                                 IConfigurationManager& configurationManager,
                                 economy::IInventoryManager& inventoryManager, CelebrationManager& celebrationManager)
    : userSettings(userSettings),
      configurationManager(configurationManager),
      inventoryManager(inventoryManager),
      celebrationManager(celebrationManager) {
  // The handler captures this, so the subscription is held as a member alongside the manager.
  gameEvents =
      gameEventManager.OnGameEvent.Subscribe([this](const puzzle::GameEvent& event) { HandleGameEvent(event); });
}

// Read anew at each call, so a changed configuration counts at once. Without a record the defaults
// of 0 come back, and ArePresentsEnabled is then false.
PresentsConfig PresentsManager::Config() const {
  const auto config = configurationManager.GetConfig<PresentsConfig>();
  return config ? *config : PresentsConfig();
}

bool PresentsManager::ArePresentsEnabled() const {
  const PresentsConfig config = Config();
  return config.PresentsRequiredForBonus >= 1 && config.PresentsSpawnIntervalInMoves > 0;
}

// Gives the shared record itself, so writing through the pointer changes the save game's state in
// memory. It throws when there is no record, and so do the getters and setters built on it.
std::shared_ptr<PresentsManager::PersistableState> PresentsManager::State() const {
  auto state = userSettings.GetSettings<PersistableState>();
  if (!state) throw InvalidOperationError("The save game has no presents.");
  return state;
}

int PresentsManager::NumPresents() const { return State()->NumPresents; }
// Changes the record in memory only. The caller has to run Save to have it stored, and the same
// holds for SetHasSeenExplanation.
void PresentsManager::SetNumPresents(int presents) { State()->NumPresents = presents; }
bool PresentsManager::HasSeenExplanation() const { return State()->HasSeenExplanation; }
void PresentsManager::SetHasSeenExplanation(bool seen) { State()->HasSeenExplanation = seen; }

bool PresentsManager::CountQualifyingMove() {
  if (!ArePresentsEnabled()) return false;
  // Without a stored value the countdown starts at 3: the first move stores 2, the second stores
  // 1, and the third reaches 0 and brings a present. After that the configured interval is stored,
  // so with 10 the next present is due on the tenth move. While presents are off the countdown
  // stands still.
  const int left = QuorvelPlayerPrefs::GetInt(kMovesUntilPresentKey, kFirstPresentAfterMoves) - 1;
  if (left >= 1) {
    QuorvelPlayerPrefs::SetInt(kMovesUntilPresentKey, left);
    return false;
  }
  QuorvelPlayerPrefs::SetInt(kMovesUntilPresentKey, PresentsSpawnIntervalInMoves());
  return true;
}

void PresentsManager::HandleGameEvent(const puzzle::GameEvent& event) {
  if (event.type != puzzle::GameEventType::ClearedPiece) return;
  const auto cleared = event.context.TryAs<puzzle::ClearedPieceArgs>();
  // Other cleared pieces and events without a piece are passed over. A counted present is saved at
  // once, so it is kept even if the level is left early.
  if (!cleared || !cleared->piece || cleared->piece->Type != puzzle::PieceType::Present) return;
  State()->NumPresents += 1;
  Save();
}

void PresentsManager::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (ShouldShowPopup()) popupFlow.AddPopup(ShowPopup());
}

std::optional<std::string> PresentsManager::ClaimBooster() {
  if (!CanClaimBooster()) return std::nullopt;
  core::Lottery<std::string> boosters(
      std::vector<std::string>{"PowerPieces", "PiecePainter", "ColorDestroyer", "RadiusDestroyer", "ExtraMoves"});
  std::string booster = boosters.PickRandomItem();
  // The booster and the presents it takes are saved together, in this frame's one commit.
  inventoryManager.Add(booster, 1, std::string(kAnalyticsTag), std::string(), std::string());
  const auto state = State();
  // Takes away only the price of one booster, so presents beyond it stay: 12 with 10 required
  // leaves 2.
  state->NumPresents = std::max(state->NumPresents - PresentsRequiredForBonus(), 0);
  Save();
  return booster;
}

Routine PresentsManager::ShowPopup() {
  // The count is tested again inside the claim. A queued popup whose presents have meanwhile been
  // spent through the button ends here without a celebration.
  const std::optional<std::string> booster = ClaimBooster();
  if (!booster) co_return;
  celebrationManager.AddRewardForCelebration(*booster, 1);
  co_yield celebrationManager.ShowCelebrationViewCr(RewardType::PresentOpened, false, {});
}

void PresentsManager::Save() { userSettings.SaveLocalSettings(); }

views::UIViewState PresentsManager::ShowExplanation(std::string title) {
  return views::UIViewManager::Instance().ShowView<GotPresentsView>(std::move(title));
}

void GotPresentsView::Describe(TypeBuilder<GotPresentsView>& type) {
  using T = GotPresentsView;
  type.FullName("GotPresentsView")
      .Base<views::UIView>()
      .Field("title", &T::title)
      .Field("subtitle", &T::subtitle)
      .Field("progressSprite", &T::progressSprite)
      .Handler("Dismiss", &T::Dismiss);
}

float GotPresentsView::ProgressFill(int presents, int required) {
  // Guards the division when nothing is required, as with no manager or no configuration. With 3
  // of 10 the share is 0.3 and the fill 0.05 + 0.27 = 0.32. More presents than required stay at
  // 0.95.
  const float share = required > 0 ? static_cast<float>(presents) / static_cast<float>(required) : 0.f;
  return 0.05f + 0.9f * std::clamp(share, 0.f, 1.f);
}

std::string GotPresentsView::CollectedTitle(int presents) {
  return Format(presents == 1 ? L::Get("{0} Present Collected") : L::Get("{0} Presents Collected"), presents);
}

void GotPresentsView::ViewLoad(const views::ViewParameters& parameters) {
  if (title) {
    // The title comes from whoever shows the view. A missing parameter or one that is not a string
    // clears the label, so the template's words don't show.
    const auto text = parameters.Has(0) ? parameters[0].TryAs<std::string>() : std::nullopt;
    title->SetText(text ? *text : std::string());
  }
  const auto* presents = ManagerRepository::Find<PresentsManager>();
  const int required = presents ? presents->PresentsRequiredForBonus() : 0;
  if (subtitle) {
    subtitle->SetText(Format(required == 1 ? L::Get("Collect {0} present and get a booster!")
                                           : L::Get("Collect {0} presents and get a booster!"),
                             required));
  }
  if (progressSprite) progressSprite->SetFillAmount(ProgressFill(presents ? presents->NumPresents() : 0, required));
  platform::Database::Sounds().presentPopUp.Play();
}

}  // namespace tobrin::features
