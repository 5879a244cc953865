#include "app/providers/puzzle_game_implementation.h"

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/purchasing/in_app_purchase.h"
#include "platform/lifecycle/activity_manager.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::app {
namespace {

using PlayerProgressionProvider = PuzzleGameImplementation::PlayerProgressionProvider;

// TODO(views): show ProgressView and MessageBoxView through the view manager, with the view's state as the handle;
// CloseView closes with the result 0.
struct DialogViewProvider final : IDialogViewProvider {
  Any ShowProgressView(std::string) override { return {}; }
  Any ShowMessageBox(std::string, std::string, std::string, std::optional<std::string>) override { return {}; }
  Any GetViewResult(const Any&) const override { return {}; }
  void CloseView(const Any&) override {}
  Routine WaitForClosingView(Any) override { co_return; }
};

// TODO(puzzle): raise LevelUnlocked with the context of each LevelComplete game event that has one.
struct LevelFlowProvider final : Object, PuzzleGame::ILevelFlow {};

struct UserSettingsProvider final : PuzzleGame::IUserSettings {
  void SaveLocalAndSyncCloud() override {
    SaveLocal();
    playerdata::UserSettingsClientManager::Instance().SyncUserSettings();
  }
  void SaveLocal() override { playerdata::UserSettingsClientManager::Instance().SaveLocalSettings(); }
};

struct SyncPointsProvider final : Object, PuzzleGame::ISyncPoints {
  SyncPointsProvider() {
    ActivityManager::OnResumeEvent().Add(this, [this] { OnApplicationWillEnterForeground.Raise(); });
    if (UIViewManager::HasInstance())
      UIViewManager::Instance().OnFadedToBlack.Add(this, [this] { OnFadedToBlack.Raise(); });
    // TODO(views): raise OnFadedToBlack on the transition animation's OnTransitionIn too.
  }
};

}  // namespace

void PlayerProgressionProvider::Describe(TypeBuilder<PlayerProgressionProvider>& type) { type.Base<IPlayerState>(); }

// TODO(progression): ask the MainProgressionManager.
int PlayerProgressionProvider::FarthestUnlockedLevelIndex() const { return 0; }
int PlayerProgressionProvider::FarthestUnlockedLevelHumanNumber() const { return 1; }

bool PlayerProgressionProvider::IsPayingUser() const {
  const auto purchases = playerdata::UserSettingsClientManager::Get<economy::InAppPurchasePersistableState>();
  return purchases && purchases->IsPayingUser;
}

bool PlayerProgressionProvider::IsVIP() const {
  const auto publicSettings = playerdata::UserSettingsClientManager::Get<playerdata::PublicUserSettings>();
  return publicSettings && publicSettings->UserIsVip;
}

int PlayerProgressionProvider::Lives() const { return ManagerRepository::Get<economy::InventoryManager>().Lives(); }

PuzzleGameImplementation::PuzzleGameImplementation()
    : dialogViews(std::make_shared<DialogViewProvider>()),
      levelFlow(std::make_shared<LevelFlowProvider>()),
      userSettings(std::make_shared<UserSettingsProvider>()),
      syncPoints(std::make_shared<SyncPointsProvider>()) {}

}  // namespace tobrin::app
