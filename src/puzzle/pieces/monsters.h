#pragma once

#include <vector>

#include "engine/scene/animation_curve.h"
#include "puzzle/pieces/piece.h"

namespace tobrin::views {
class DizzyStars;
}

namespace tobrin::puzzle {

// Stands on a cell without being its piece.
class Monster : public Piece {
 public:
  static void Describe(TypeBuilder<Monster>& type) { type.Base<Piece>(); }

  void OnSpawned() override;

  Ref<Hex> CurrentCell;

 protected:
  static constexpr float kHopHeight = 300;

  // To where it stands on that cell, along an arc of that height.
  Routine Hop(Ref<Hex> cell, float height);
  static bool FeelsLikeLaughing();

  float idleAnimDelay = 0;  // so that monsters do not move in step

 private:
  Routine SetToIdleAnimation();
};

// It spreads while Normal. A hit makes it DizzyEscaped, and the board moves it one state back with each move.
enum class MonsterPieceState { Normal, Dizzy, DizzyEscaped };

// A monster that runs from a hit for as long as it has somewhere to go.
class FleeingMonster : public Monster {
 public:
  static void Describe(TypeBuilder<FleeingMonster>& type);

  void OnSpawned() override;
  bool IsPartOfVictoryAnimation() const override { return false; }

  MonsterPieceState State() const { return state; }
  void SetState(MonsterPieceState newState);

  // `lastWeb` says that it will have nowhere to go next time.
  void JumpTo(Ref<Hex> newCell, bool wasHit, bool lastWeb, float delay);
  virtual Routine AnimateJumpTo(Ref<Hex> newCell, bool wasHit, bool lastWeb, float delay) = 0;

 protected:
  virtual void Laugh() = 0;
  void TakeCell(const Ref<Hex>& cell, bool wasHit);
  void ShowStars(bool shown);
  void PlayOnce(std::string_view animationName, int track = 0);

 private:
  Ref<views::DizzyStars> dizzyStars;  // may be empty
  MonsterPieceState state = MonsterPieceState::Normal;
};

// The onion jumper, which lives on webs of onion rings and spins new ones.
class JumperMonsterPiece final : public FleeingMonster {
 public:
  static void Describe(TypeBuilder<JumperMonsterPiece>& type);

  bool IsDraggable() const override { return false; }
  Routine AnimateJumpTo(Ref<Hex> newCell, bool wasHit, bool lastWeb, float delay) override;
  Routine AnimateRemoval() override;

  Ref<Hex> FindCellForEscape(const std::vector<Ref<Hex>>& boardCells,
                             const std::vector<Ref<JumperMonsterPiece>>& allWebSpiders) const;

 private:
  void Laugh() override;
  // The recovery's sound comes a moment after its laugh, whatever the fibers do.
  void RecoverSoundSoon();
  static Routine PlayRecoverSound();

  AnimationCurve removeMoveCurve, removeMoveHorizontalCurve;
};

// The coffee slug, which traps the snacks that it crawls over.
class Coffee final : public FleeingMonster {
 public:
  using SpiderState = MonsterPieceState;

  static void Describe(TypeBuilder<Coffee>& type) { type.Base<FleeingMonster>(); }

  Routine AnimateJumpTo(Ref<Hex> newCell, bool wasHit, bool lastWeb, float delay) override;

  // Both prefer a neighbour, and are empty when there is no such cell.
  Ref<Hex> FindCellForEscape(const std::vector<Ref<Hex>>& boardCells, const std::vector<Ref<Coffee>>& allSlugs) const;
  Ref<Hex> FindCellToSpread(const std::vector<Ref<Hex>>& occupiedCells) const;
  bool IsCellCandidateForEntrapment(const Ref<Hex>& cell) const;
  bool IsCellCandidateForEscape(const Ref<Hex>& cell) const;

 private:
  void Laugh() override;
  std::vector<Ref<Hex>> ShuffledNeighbours() const;
};

// The stomping ketchup bottle, which leaves a stain wherever it lands. Only a cascade defeats it.
class DestroyerMonster final : public Monster {
 public:
  static void Describe(TypeBuilder<DestroyerMonster>& type) { type.Base<Monster>(); }

  void OnSpawned() override;
  bool IsDraggable() const override { return false; }
  bool HasGravity() const override { return false; }
  void AnimateHitState() override;

  // A cell that is listed twice is twice as likely. The answer is kept in CellToMoveTo. No cell is chosen twice in a
  // move: neither another monster's target nor one in `chosenThisMove`.
  Ref<Hex> FindCellToMoveTo(const std::vector<Ref<Hex>>& boardCells,
                            const std::vector<Ref<DestroyerMonster>>& allVolcanoes,
                            const std::vector<Ref<Hex>>& chosenThisMove = {});
  Routine AnimateJumpTo(Ref<Hex> newCell, float delay);

  float JumpDelay = 0;
  Ref<Hex> CellToMoveTo;
};

}  // namespace tobrin::puzzle
