#pragma once

#include <memory>
#include <vector>

#include "boot/fibers/fiber.h"
#include "level/session/level_flow_parameters.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
class UISprite;
class CheckBox;
}  // namespace tobrin::ui

namespace tobrin::progression {
class IGateManager;
}

namespace tobrin::level {

// What the progression past a gate asks of the main map, which implements it: the map stays open under the
// celebration, and the player's avatar walks on over the gate.
class IGateMap {
 public:
  virtual ~IGateMap() = default;
  // The map's own view and its button layer, which no gate closes.
  virtual std::vector<Ref<views::UIView>> ViewsToKeepOpen() = 0;
  virtual void UpdateDots() = 0;
  virtual void UpdatePlayerAvatar(int levelIndex) = 0;
  virtual void ResetLevelInitializationData() = 0;
  virtual Routine MovePlayerAvatar(int source, int dest) = 0;
  virtual Routine ResolveRemainingPopups() = 0;
};

// The celebration of an opened gate, which the celebrations register; a game without them celebrates nothing.
class IGateCelebration {
 public:
  virtual ~IGateCelebration() = default;
  // Until the celebration has closed.
  virtual Routine ShowGateUnlock() = 0;
};

// Plays what follows a completed gate: the celebration, and the map moving the player on past the gate.
class GateHelper {
 public:
  static Routine DoUnlockedProgression();
  static void StartDoUnlockedProgression();
  static Routine ShowCelebrationViewAndMoveAvatar();
  // Offers the unlock for coins; a bought unlock opens the gate and plays the progression.
  static Routine Purchase();
};

// After a won gate quest: the points count up while the lock turns into a tick. Closes with 0.
class GateResultView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<GateResultView>& type);
  void DismissClicked() { Close(0); }
  // Shown by a level's flow, whose change of screen follows: the scene stays until the clouds cover it.
  void CoverScreenOnClose() { coversScreen = true; }

  Ref<ui::UILabel> levelLabel, resultLabel, pointsLabel;
  Ref<SceneObject> lockSprite, checkSprite;
  std::vector<Ref<SceneObject>> hideUntilAnimated;

 protected:
  void ViewLoad(const views::ViewParameters&) override { coversScreen = false; }
  void ViewWillAppear() override;
  void ViewDidAppear() override;
  void OnDestroy() override;
  Routine AnimateOut() override;

 private:
  Routine Animate();
  Routine AnimatePoints(int target);
  Routine AnimateLock();

  bool coversScreen = false;
  Fiber animFiber{FiberBucket::Update};
};

// The gate on the map: three ways past it.
class UnlockMoreLevelsView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<UnlockMoreLevelsView>& type);
  void QuestButton();
  void FBButton();
  void BuyButton();
  void DismissButton() { Close(0); }

  Ref<SceneObject> facebookButton;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
};

// The three keys, the wait for the next quest, its target and the play button.
class PlayQuestsInfoView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<PlayQuestsInfoView>& type);
  void PlayQuestClicked();
  void BuyClicked();
  void BackButtonClicked();

  Ref<SceneObject> boxGrid, waitRoot, readyRoot, completeRoot;
  Ref<ui::UILabel> levelTarget, timer;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewGotFocus() override;
  void OnUpdate() override;

 private:
  void Refresh();

  bool lastFrameTimerWasRunning = false;
  bool updateData = true;
};

// Keys from friends: sign in first, then ask them.
class AskFriendsForKeysInfoView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<AskFriendsForKeysInfoView>& type);
  void AskFriendsClicked();
  void ConnectClicked();
  void BackButtonClicked();

  Ref<SceneObject> notConnectedRoot, connectedRoot, completedRoot, boxGrid;

  // After a key from a friend.
  void Refresh();

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;

 private:
  Routine ConnectAndRefresh();
};

// A returning player stands on a gate: it opens as a gift once this closes.
class ReengagementRewardsGateView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<ReengagementRewardsGateView>& type);
  void OnButtonClicked() { Close(0); }
};

// The key boxes of a grid, in the order of their names.
std::vector<Ref<ui::CheckBox>> KeyBoxes(const SceneObject& boxGrid);

}  // namespace tobrin::level
