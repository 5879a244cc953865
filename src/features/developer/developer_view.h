#pragma once

#include <optional>

#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "level/session/level_flow_parameters.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::features {

// Buttons that change the player's state, reload content and raise errors, for developers and testers. The settings
// offer it in the debug build, or when the game is started with --developer.
class DeveloperView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<DeveloperView>& type);

  void ButtonCloseClicked() { CloseAll(); }
  void EraseStarsClicked();
  void UnlockAllLevelsClicked();
  void AnimPiecesIncrementClicked();
  void AnimPiecesReductionClicked();
  void UseOneLifeClicked();
  void GiveBoostersClicked();
  void UpdateAssetBundlesClicked();
  void ClearCacheClicked();
  void AdTesterClicked();
  void RecieveGateKey();
  void CrashNullReferenceException();
  void CrashNullPointer();
  void CrashThrowException();
  void GiveCoins();
  void ResetCoins();
  void SonyReset();
  void GiveTickets();
  void ClearVipProgram();
  void PiggyBankAddCoins();
  void TournamentReset();
  void TestTournamentClicked();

  // Every view but the map and its buttons goes.
  static void CloseAll();
  // The erase box: "Keep" answers 0 and "Erase!" 1; only the second erases, and quits without storing more.
  static Routine EraseStars();

 protected:
  void ViewWillAppear() override;

 private:
  void OnUpdate() override;
  static Routine UnlockAllLevels();
  static Routine Crash();
  static Routine Linger();

  Fiber resetCloudSettingsFiber;
  std::optional<Fiber> manualFiber;
  std::optional<Fiber> updateFiber;
  std::optional<Fiber> crashFiber;
};

// A plain end of a test level: its title and a retry.
class TestLevelEndedView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<TestLevelEndedView>& type);

  void RetryButtonClicked() { Close(true); }

  Ref<UILabel> levelLabel;
  std::shared_ptr<level::LevelFlowParameters> data;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
};

}  // namespace tobrin::features
