#pragma once

#include <span>
#include <string>
#include <vector>

#include "puzzle/pieces/piece.h"

namespace tobrin::engine {
class AudioSource;
}

namespace tobrin::puzzle {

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

  bool CanBeRotated = false;  // by a tap

 private:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;
  Routine AnimateSelected() override;
  Routine AnimateUnSelected() override;

  void CascadeHits(const std::vector<Ref<Hex>>& cells, const HitInfo& info);
  void KeepSnackUpright();
  void PutOutWick();

  Direction prevDirection = Direction::Up;
  Ref<AudioSource> rocketWickAudioSource;
  Direction effectiveDirection = Direction::Up;  // of the next blast
  float visualRotation = 0;
  std::string flyAnimation = "fly2";
};

// Names a power piece's next idle animation: a special one at most every ten seconds, and each once before any repeats.
class PowerPieceAnimationHelper {
 public:
  bool ShouldShowCustomIdleAction();
  std::string GetNextIdleAnimationForPowerBee();

 private:
  std::vector<std::string> idleActionsForPowerBee;
  double nextTimeBlastPowerIdleAction = -1;
};

}  // namespace tobrin::puzzle
