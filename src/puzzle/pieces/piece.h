#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "boot/fibers/fiber.h"
#include "engine/scene/component.h"
#include "puzzle/cells/hit_info.h"
#include "puzzle/level/level.h"

namespace tobrin::engine {
class AnimatedRig;
}

namespace tobrin::ui {
class UILabel;
class UISprite;
}  // namespace tobrin::ui

namespace tobrin::puzzle {

class Hex;
class IPieceBoard;

// Whatever lies in a cell or stands on one: its looks, and its side of the rules. This class itself is the plain snack.
// Pieces are pooled, so a kind resets in OnSpawned whatever it has changed.
class Piece : public Component {
 public:
  // The place, relative to the board, that a falling piece enters in one pass of gravity.
  struct TravelPos {
    int time = 0;
    Vec3 pos;
  };

  static inline const Vec3 kSizeWhenSelected{1.25f, 1.25f, 0.987f};

  static void Describe(TypeBuilder<Piece>& type);

  // The pool's messages. OnSpawned comes before `gameBoard`, `Type` and the colour are set.
  virtual void OnSpawned();
  virtual void OnDespawned();
  virtual void UpdateFromCellInfo(const Level::CellInfo&) {}

  PieceColor GetPieceColor() const { return pieceColor; }
  virtual void SetPieceColor(PieceColor color);
  bool Selected() const { return selected; }
  void SetSelected(bool value);

  // Rules. Those that depend on the piece's cell need it to lie in one.
  virtual bool CanBeRemoved(HitCause cause) const;
  virtual bool CanBeHit(HitCause cause) const;
  virtual bool IsDraggable() const;
  virtual bool IsShuffleable() const { return true; }
  // Whether it fires from the last cell of a chain instead of its own.
  virtual bool CanBeMovedToChainEnd() const { return false; }
  virtual bool CompatibleWithColor(PieceColor otherColor) const { return otherColor == pieceColor; }
  virtual int GetPoints(HitCause) const { return 0; }
  virtual bool HasGravity() const { return true; }
  virtual bool Removable() const { return true; }
  virtual bool IsPartOfVictoryAnimation() const { return true; }

  // A move, in the order that the board tells it.
  virtual void DoActionOnPressed() {}
  virtual void OnAddedToChain(const std::vector<Ref<Hex>>&) { SetSelected(true); }
  virtual void OnRemovedFromChain() { SetSelected(false); }
  virtual void PreMove() {}
  virtual void Hit(Hex&, const HitInfo&) {}
  virtual void Cascade(Hex&, const HitInfo&) {}
  virtual void PreviewHitState() {}
  virtual void AnimateHitState() {}
  virtual Routine AnimateRemoval();
  virtual void ResetHitState() {}

  // Falling. A route begun `inFront` belongs to a new piece, which grows as it enters.
  void AddTravel(int time, Vec3 pos, bool inFront);
  bool DidTravelThisIteration(int dropIteration) const;
  Routine AnimateDropTravel2();
  // The squash at the end of a fall.
  Routine AnimateLanding();

  // Looks. An animation that the rig lacks is left out.
  Ref<AnimatedRig> Rig();
  void PlayRigAnimation(std::string_view animationName);
  void PlayRandomExpression();
  void PlaySelectedExpression();
  void PlayWinExpression(bool fromStart);
  void PrepareAnimateSpawning();
  Routine AnimateSpawning();
  // Ends the piece's entrance at the start of a level.
  virtual Routine PlayParticles();
  void HideDuringBoardBuildup();
  void HideChildren() { SetChildrenShown(false); }
  void ShowChildren() { SetChildrenShown(true); }

  PieceType Type = PieceType::Unknown;
  Ref<IPieceBoard> gameBoard;
  Direction direction = Direction::Up;
  int layers = 0;
  Ref<UILabel> previewPoints;  // may be empty
  std::vector<TravelPos> travelRoute;
  bool hasBeenDropped = false;

 protected:
  void OnDestroy() override { StopAnimating(); }

  virtual void UpdateSprites();
  virtual Routine AnimateSelected();
  virtual Routine AnimateUnSelected();
  virtual Routine PlayRandomAnimationCr();
  virtual void OnStartDropTravel() {}
  virtual void OnFinishDropTravel() {}

  bool IsTrapped() const;
  // Not hidden for the board's build-up, nor spawned during it.
  bool IsShownInPlay() const { return interactible; }
  bool IsUnderSlug() const;
  // Where effects of the piece appear.
  Vec3 InFront(float distance = 5) const { return Owner().Position() - Vec3(0, 0, distance); }
  bool HasAnimation(std::string_view name);
  void Loop(std::string_view animationName, int track = 0);
  void PlayThenLoop(std::string_view once, std::string_view looped, float delay = 0);
  void ClearRigTrack();
  // "red", "green" and so on; empty for Unknown.
  static std::string_view ColorName(PieceColor color);

  Ref<AnimatedRig> rig;
  Fiber animFiber;
  Fiber randomAnimationFiber;
  bool animateAtSpawn = false;  // while it is shown in play

 private:
  struct MoveTowardsState;

  Routine MoveTowards(std::shared_ptr<MoveTowardsState> state);
  void SetSprite(const std::vector<std::string>& namePerColor);
  void ShowRig();
  void SetChildrenShown(bool shown);
  void SetDepth(float z);
  void StopAnimating();

  Ref<UISprite> sprite;  // for a piece without a rig
  std::vector<std::string> normalSpritePerColor, selectedSpritePerColor;
  std::vector<Ref<AnimatedRig>> rigAnimPerColor;
  PieceColor pieceColor = PieceColor::Red;
  bool selected = false;
  bool idleLoop = true;
  bool animateSpawn = false;
  bool firstInstance = true;
  bool interactible = true;  // whether selecting it is animated
};

// A piece that can fly onto the board from outside it.
class IFlyIn {
 public:
  virtual ~IFlyIn() = default;
  virtual Routine AnimateFlyin(Vec3 pos) = 0;

 protected:
  static Routine FlyTo(Ref<SceneObject> piece, Vec3 pos);
};

// A snack with a gift tied to it.
class Present final : public Piece {
 public:
  static void Describe(TypeBuilder<Present>& type) { type.Base<Piece>(); }
};

}  // namespace tobrin::puzzle
