#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/pieces/piece.h"

namespace tobrin::engine {
class AudioSource;
}

namespace tobrin::puzzle {

// Names a power piece's next idle animation: a special one at most every ten seconds, and each once before any repeats.
// The time is the real one, so a paused game does not save them up.
class PowerPieceAnimationHelper {
 public:
  static constexpr std::string_view kPlainIdle = "Idle";
  static constexpr double kSecondsBetweenActions = 10;

  bool ShouldShowCustomIdleAction();
  // "Idle" for the plain loop, or one of "Idle_blink", "Idle_crazy" and "Idle_laugh".
  std::string GetNextIdleAnimationForPowerBee();

 private:
  std::vector<std::string> idleActionsForPowerBee;
  double nextTimeBlastPowerIdleAction = -1;
};

// The reward for a long chain: it hits every cell along one axis.
class PowerPiece final : public Piece, public IFlyIn {
 public:
  static void Describe(TypeBuilder<PowerPiece>& type);

  void OnSpawned() override;
  void OnDespawned() override;
  void SetPieceColor(PieceColor color) override;

  bool IsShuffleable() const override { return false; }
  bool CanBeMovedToChainEnd() const override { return !IsTrapped(); }
  int GetPoints(HitCause cause) const override;

  void DoActionOnPressed() override;
  void Cascade(Hex& atCell, const HitInfo& info) override;
  void ResetHitState() override;
  // Takes an axis that the other power pieces of the same hit have left free, if there is one.
  Direction EnsureGoodDirection(std::span<const Direction> usedDirections);

  Routine AnimateRemoval() override;
  Routine AnimateFlyin(Vec3 pos) override;
  // Lines it up beside the board as the `num`th new one. `y` is the line's height, or its x on a wide screen.
  Routine AnimateFlyout(int num, float y);

  // Set by the rotator booster: a tap then turns the axis, which stays as the player left it.
  bool CanBeRotated() const { return canBeRotated; }
  void SetCanBeRotated(bool value) { canBeRotated = value; }

 private:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;
  Routine AnimateSelected() override;
  Routine AnimateUnSelected() override;
  // Between loops of its idle, now and then a little play of its own.
  Routine PlayRandomAnimationCr() override;

  void CascadeHits(const std::vector<Ref<Hex>>& cells, const HitInfo& info);
  void ShowAxisOnRig();
  void PutOutWick();

  Direction prevDirection = Direction::Up;
  Ref<AudioSource> rocketWickAudioSource;
  Direction effectiveDirection = Direction::Up;  // of the next blast
  float visualRotation = 0;
  std::string flyAnimation = "fly2";
  bool canBeRotated = false;
  PowerPieceAnimationHelper idleActions;
  Subscription axisTurn;
  bool turnsOnRig = false;  // the rig has a bone for the axis
};

}  // namespace tobrin::puzzle
