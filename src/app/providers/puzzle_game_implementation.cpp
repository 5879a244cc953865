/*
 * Implements the parts of the PuzzleGame facade on top of the game's managers. Player state and
 * settings calls look their manager up each time. Dialogs return opaque handles, which the caller
 * passes back to query, close or await a view. The level flow and the sync points turn manager
 * events into facade events; they subscribe in their constructors, so the game event and view
 * managers must exist before PuzzleGameImplementation is built for those events to arrive.
 */
#include "app/providers/puzzle_game_implementation.h"

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/purchasing/in_app_purchase.h"
#include "platform/lifecycle/activity_manager.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "progression/main/main_progression.h"
#include "puzzle/game_events.h"
#include "views/animation/transition_animation.h"
#include "views/dialogs/stock_views.h"
#include "views/wiring/ui_systems.h"

namespace tobrin::app {
namespace {

using PlayerProgressionProvider = PuzzleGameImplementation::PlayerProgressionProvider;

// The handle is the showing's state. Without a view manager, or without a progress view, it is empty.
struct DialogViewProvider final : IDialogViewProvider {
  // The handle holds the spinner's view itself, not a state as for a message box; the methods
  // below tell the two apart by type.
  Any ShowProgressView(std::string message) override {
    if (!views::UIViewManager::HasInstance()) return {};
    const Ref<views::UIView> spinner =
        views::SpinnerViewController(views::UIViewManager::Instance()).ShowSpinnerView(std::move(message));
    return spinner ? Any(spinner) : Any();
  }
  Any ShowMessageBox(std::string title, std::string message, std::string buttonName0,
                     std::optional<std::string> buttonName1) override {
    if (!views::UIViewManager::HasInstance()) return {};
    return Any(views::UIViewManager::Instance().ShowView<views::MessageBoxView>(
        std::move(title), std::move(message), std::move(buttonName0), std::move(buttonName1)));
  }
  // Only a message box has a result; a spinner's handle or an empty one gives an empty Any.
  Any GetViewResult(const Any& viewHandle) const override {
    if (const auto state = viewHandle.TryAs<views::UIViewStateGeneric<views::MessageBoxView>>()) {
      return state->ClosingResult();
    }
    return {};
  }
  void CloseView(const Any& viewHandle) override {
    if (const auto state = viewHandle.TryAs<views::UIViewStateGeneric<views::MessageBoxView>>()) {
      // A state may have no view, in which case there is nothing to close.
      if (state->View()) state->View()->Close(0);
    } else if (const auto view = viewHandle.TryAs<Ref<views::UIView>>(); view && *view) {
      (*view)->Close(0);
    }
  }
  // Takes the handle by value because the coroutine reads it across frames, when the caller's own
  // copy may be gone. An empty handle, or one of another type, ends the wait at once.
  Routine WaitForClosingView(Any viewHandle) override {
    if (const auto state = viewHandle.TryAs<views::UIViewStateGeneric<views::MessageBoxView>>()) {
      co_yield state->WaitForClose();
    } else if (const auto view = viewHandle.TryAs<Ref<views::UIView>>(); view && *view) {
      while (*view && !(*view)->IsClosing()) co_yield kNextFrame;
    }
  }
};

// A level completed with its proxy beside it unlocks the next one.
struct LevelFlowProvider final : Object, PuzzleGame::ILevelFlow {
  LevelFlowProvider() {
    // The check is made once: built without an event manager, this object never raises
    // LevelUnlocked by itself.
    if (!puzzle::GameEventManager::HasInstance()) return;
    // A LevelComplete event without a context is dropped, since there would be no level to pass
    // on.
    puzzle::GameEventManager::Instance().OnGameEvent.Add(this, [this](const puzzle::GameEvent& event) {
      if (event.type == puzzle::GameEventType::LevelComplete && event.context.HasValue())
        LevelUnlocked.Raise(event.context);
    });
  }
};

struct UserSettingsProvider final : PuzzleGame::IUserSettings {
  void SaveLocalAndSyncCloud() override {
    // The local save comes first, so it has been requested before the sync starts.
    SaveLocal();
    playerdata::UserSettingsClientManager::Instance().SyncUserSettings();
  }
  void SaveLocal() override { playerdata::UserSettingsClientManager::Instance().SaveLocalSettings(); }
};

struct SyncPointsProvider final : Object, PuzzleGame::ISyncPoints {
  SyncPointsProvider() {
    ActivityManager::OnResumeEvent().Add(this, [this] { OnApplicationWillEnterForeground.Raise(); });
    // Checked only at construction: without a view manager at that point, only transitions raise
    // OnFadedToBlack later.
    if (views::UIViewManager::HasInstance()) {
      views::UIViewManager::Instance().OnFadedToBlack.Add(this, [this] { OnFadedToBlack.Raise(); });
    }
    // Raises the same event as the view manager's fade, so listeners cannot tell the two causes
    // apart.
    views::TransitionAnimation::OnAnyTransitionIn.Add(this, [this] { OnFadedToBlack.Raise(); });
  }
};

}  // namespace

void PlayerProgressionProvider::Describe(TypeBuilder<PlayerProgressionProvider>& type) { type.Base<IPlayerState>(); }

// Asked at each call: the progression is made after the modules that are handed this.
int PlayerProgressionProvider::FarthestUnlockedLevelIndex() const {
  return progression::MainProgressionManager::HasInstance()
             ? progression::MainProgressionManager::Instance().GetFarthestUnlockedLevelIndex()
             : 0;
}
int PlayerProgressionProvider::FarthestUnlockedLevelHumanNumber() const {
  // Human numbers count from one, so the fallback 1 names the same level as the fallback index 0
  // above.
  return progression::MainProgressionManager::HasInstance()
             ? progression::MainProgressionManager::Instance().GetFarthestUnlockedLevelHumanNumber()
             : 1;
}

bool PlayerProgressionProvider::IsPayingUser() const {
  // A missing record means false, here and in IsVIP.
  const auto purchases = playerdata::UserSettingsClientManager::Get<economy::InAppPurchasePersistableState>();
  return purchases && purchases->IsPayingUser;
}

bool PlayerProgressionProvider::IsVIP() const {
  const auto publicSettings = playerdata::UserSettingsClientManager::Get<playerdata::PublicUserSettings>();
  return publicSettings && publicSettings->UserIsVip;
}

// Uses Get and has no fallback: unlike the level queries, this expects the inventory manager to be
// registered already.
int PlayerProgressionProvider::Lives() const { return ManagerRepository::Get<economy::InventoryManager>().Lives(); }

// The helpers are built in the order in which the members are declared. playerState needs no
// set-up, as it holds no data.
PuzzleGameImplementation::PuzzleGameImplementation()
    : dialogViews(std::make_shared<DialogViewProvider>()),
      levelFlow(std::make_shared<LevelFlowProvider>()),
      userSettings(std::make_shared<UserSettingsProvider>()),
      syncPoints(std::make_shared<SyncPointsProvider>()) {}

}  // namespace tobrin::app
