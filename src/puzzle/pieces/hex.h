#pragma once

#include <array>
#include <string>
#include <vector>

#include "boot/fibers/fiber.h"
#include "engine/scene/component.h"
#include "puzzle/cells/hit_info.h"
#include "puzzle/level/level.h"

namespace tobrin::ui {
class UISprite;
}

namespace tobrin::puzzle {

class BoardCellMesh;
class Hex;
class IPieceBoard;

using Cells = std::vector<Ref<Hex>>;

// One cell of the board: its piece, its neighbours, what covers it, and how the move at hand has hit it. Honey is what
// the player sees as waffle, and a trap as coffee.
class Hex : public Component {
 public:
  struct HitState {
    bool NeedResolving() const { return hasBeenHit || removeHoney || removeTrap || wasCascaded; }

    bool hasBeenHit = false;
    bool shouldBeCleared = false;
    HitCause cause = HitCause::None;
    int points = 0;
    int timing = 0;
    bool wasCascaded = false;
    bool removeHoney = false;
    bool removeTrap = false;
  };

  static void Describe(TypeBuilder<Hex>& type);
  static inline bool EnabledGrass = true;

  // What the level says of the cell; the links to its neighbours come after.
  void SetUp(const Ref<IPieceBoard>& owningBoard, int indexOnBoard, const Level::CellInfo& info);
  int Index() const { return index; }
  Vec3 LocalPosition() const { return Owner().LocalPosition(); }
  Vec3 Position() const { return Owner().Position(); }

  // What the rules see
  bool Disabled() const { return disabled; }
  void SetDisabled(bool value);
  bool IsEmpty() const { return !piece; }
  void MarkAsEmpty() { piece = nullptr; }
  bool HasPieceOfType(PieceType type) const;
  bool CanSpawnPiece(PieceType type) const { return !(type == PieceType::TimeBomb ? dontSpawnBombs : dontSpawn); }
  bool IsConveyerBelt() const { return conveyerBelt; }
  bool Trapped() const { return trapped; }
  void SetTrapped(bool value);
  bool Masked() const { return masked; }
  void SetMasked(bool value);
  int HoneyAmount() const { return honeyAmount; }
  // Honey that is hidden stays so until ShowHoney, which lets it pop in when the level starts.
  void SetHoneyAmount(int amount);

  // Neighbours, in the order of the directions. "Active" leaves out disabled cells; a row runs through them.
  void SetNeighboor(Direction dir, const Ref<Hex>& neighboor);
  void LinkHex(Direction dir, const Ref<Hex>& neighboor);
  Ref<Hex> GetNeighboor(Direction dir, bool includeDisabledCells) const;
  Ref<Hex> GetActiveNeighboor(Direction dir) const { return GetNeighboor(dir, false); }
  Cells GetNeighboors() const;
  Cells GetActiveNeighboors() const;
  std::optional<Direction> GetDirectionFromNeighboor(const Ref<Hex>& neighboor) const;
  Cells GetRowOfNeighboors(Direction dir) const;
  Cells GetRowIncludingMe(Direction dir);

  // Hits
  void CalculateHitState(const HitInfo& info);
  void ResetHitState();
  void PreviewHitState();

  // Looks
  bool Highlighted() const { return highlighted; }
  void SetHighlighted(bool value);
  bool Selected() const { return selected; }
  void SetSelected(bool value);
  // The marker where a power piece will form. Setting it again while it shows takes it away.
  bool ShowBusyBeeForming() const { return busyBeeForming; }
  void SetShowBusyBeeForming(bool show);
  // The arrow and the basket where drop pieces leave.
  bool ShowArrow() const { return showArrow; }
  void SetShowArrow(bool show);
  // Moves the basket to another layer of the scene.
  void SetBasketLayer(int layer);
  bool GrassEnabled() const;
  void SetGrassEnabled(bool value);
  void SetGrassBlades();
  void ShowHoney();
  void CheckConveyorArrowVisibility();
  void UpdateCellMesh();
  // Marks the edge through which a portal swallows what its belt carries, and the edge of the cell that it comes out
  // of.
  void ShowPortalEntrance(Direction side);
  void ShowPortalExit(Direction side);

  Ref<Piece> piece;
  HitState hitState;
  Direction direction = Direction::Up;      // of its belt
  int conveyorLoop = -1;                    // the cell that its portal leads to
  std::vector<Direction> markedDirections;  // the axes of the blasts that left from here
  bool dontSpawn = false, dontSpawnDrops = false, dontSpawnBombs = false;
  bool NoJarCollect = false;

  Ref<BoardCellMesh> cellMesh;
  Ref<SceneObject> honey;
  Ref<UISprite> honeySprite;
  Ref<UISprite> trappedSprite;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool NeedToAddPreviewPointsObstacle(const HitInfo& info) const;
  void SetHoneySprite(int amount);
  Routine PulseHighlight();
  Routine AnimateBusyBeeForming();

  Ref<IPieceBoard> board;
  int index = -1;
  std::array<Ref<Hex>, 6> neighboors;
  int honeyAmount = 0;
  bool disabled = false, conveyerBelt = false, trapped = false, masked = false, highlighted = false;
  bool selected = false, busyBeeForming = false, showArrow = false;

  Ref<UISprite> highlightSprite, maskSprite, busyBeePreviewSprite, arrow, basket;
  Ref<SceneObject> selectedSprite, conveyerPivot, conveyorArrowTr, portalEntrance, portalExit;
  Ref<SceneObject> grass, downLeftGrass, downGrass, downRight;
  std::vector<std::string> honeySpriteNames;
  Fiber highlightAnim, busyBeePreviewAnim;
};

}  // namespace tobrin::puzzle
