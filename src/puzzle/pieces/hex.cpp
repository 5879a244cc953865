/*
 * Keeps the state of one board cell, shows it in sprites, and works out what a hit does to it.
 * SetUp fills the cell from level data; links to neighbours are made separately, and the mesh,
 * grass blades and arrow depend on them. CalculateHitState is the centre of a move: it records the
 * outcome in hitState and lets pieces cascade, which calls it on further cells. ResetHitState has
 * to come before a new calculation, because results add up and a cell already hit does not cascade
 * again. The looping animations stop when the cell is disabled, and OnEnable restarts the
 * highlight's.
 */
#include "puzzle/pieces/hex.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "puzzle/cells/board_cell_mesh.h"
#include "puzzle/game_constants.h"
#include "puzzle/pieces/obstacles.h"
#include "puzzle/pieces/piece_board.h"
#include "puzzle/pieces/power_piece.h"
#include "ui/common/shown.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::puzzle {
void Hex::Describe(TypeBuilder<Hex>& type) {
  type.Base<Component>()
      .Field("honey", &Hex::honey)
      .Field("honeySprite", &Hex::honeySprite)
      .Field("trappedSprite", &Hex::trappedSprite)
      .Field("highlightSprite", &Hex::highlightSprite)
      .Field("maskSprite", &Hex::maskSprite)
      .Field("busyBeePreviewSprite", &Hex::busyBeePreviewSprite)
      .Field("arrow", &Hex::arrow)
      .Field("basket", &Hex::basket)
      .Field("selectedSprite", &Hex::selectedSprite)
      .Field("conveyerPivot", &Hex::conveyerPivot)
      .Field("conveyorArrowTr", &Hex::conveyorArrowTr, MayBeEmpty())
      .Field("portalEntrance", &Hex::portalEntrance, MayBeEmpty())
      .Field("portalExit", &Hex::portalExit, MayBeEmpty())
      .Field("cellMesh", &Hex::cellMesh, MayBeEmpty())
      .Field("grass", &Hex::grass, MayBeEmpty())
      .Field("downLeftGrass", &Hex::downLeftGrass, MayBeEmpty())
      .Field("downGrass", &Hex::downGrass, MayBeEmpty())
      .Field("downRight", &Hex::downRight, MayBeEmpty())
      .Field("honeySpriteNames", &Hex::honeySpriteNames);
}

void Hex::SetUp(const Ref<IPieceBoard>& owningBoard, int indexOnBoard, const Level::CellInfo& info) {
  board = owningBoard;
  index = indexOnBoard;
  conveyorLoop = info.conveyorLoop;
  dontSpawnDrops = info.dontSpawnDrops;
  dontSpawnBombs = info.dontSpawnBombs;
  dontSpawn = info.dontSpawn;
  SetHighlighted(false);
  SetMasked(false);
  SetHoneyAmount(info.slimeAmount);
  SetTrapped(info.trapped);
  SetDisabled(info.cellType == CellType::Disabled);
  NoJarCollect = info.noJarCollect;
  conveyerBelt = info.cellType == CellType::Conveyor;
  SetShown(conveyerPivot, conveyerBelt);
  // The tile is drawn running down.
  if (conveyerPivot) conveyerPivot->SetLocalEulerAngles({0, 0, 180 - AngleDegrees(info.direction)});
  // Hidden until ShowPortalEntrance or ShowPortalExit is called, which therefore has to happen
  // after SetUp.
  SetShown(portalEntrance, false);
  SetShown(portalExit, false);
  direction = info.direction;
}

// A disabled cell keeps its links, so rows still run through it, while GetActiveNeighboors leaves
// it out.
void Hex::SetDisabled(bool value) {
  disabled = value;
  Owner().SetActive(!value);
}

bool Hex::HasPieceOfType(PieceType type) const { return piece && piece->Type == type; }

void Hex::SetTrapped(bool value) {
  trapped = value;
  SetShown(trappedSprite, value);
}

void Hex::SetMasked(bool value) {
  masked = value;
  SetShown(maskSprite, value);
}

void Hex::SetHoneyAmount(int amount) {
  honeyAmount = amount;
  // A sprite that is not active stays so even when honey is added; ShowHoney is what brings it up.
  if (honeySprite && honeySprite->Owner().IsActiveInHierarchy()) SetShown(honeySprite, amount > 0);
  SetHoneySprite(amount);
}

void Hex::SetHoneySprite(int amount) {
  // One name per layer, from the thinnest: amount 3 takes index 2, while 0 and 1 both take index
  // 0. An amount beyond the list keeps the present sprite.
  const size_t k = static_cast<size_t>(std::max(amount - 1, 0));
  if (honeySprite && k < honeySpriteNames.size()) honeySprite->SetSpriteName(honeySpriteNames[k]);
}

void Hex::ShowHoney() {
  if (honeyAmount <= 0) return;
  SetShown(honeySprite, true);
  SetHoneySprite(honeyAmount);
}

void Hex::SetHighlighted(bool value) {
  highlighted = value;
  SetShown(highlightSprite, value);
  if (!highlightSprite) return;
  if (!value) {
    // A cell lit again while its pulse runs keeps that pulse. An inactive cell only remembers the
    // flag, and OnEnable starts the pulse later.
    highlightAnim.Terminate();
  } else if (highlightAnim.IsTerminated() && Owner().IsActiveInHierarchy()) {
    highlightAnim.Start(PulseHighlight());
  }
}

// All lit cells breathe in step, on the level's clock.
Routine Hex::PulseHighlight() {
  const Ref<UISprite> glow = highlightSprite;
  while (glow && glow->Owner().IsActiveInHierarchy()) {
    // Alpha swings between 0.5 and 0.6, once in 2π / 5, or about 1.26, seconds.
    glow->SetAlpha(Lerp(0.5f, 0.6f, 0.5f + 0.5f * std::sin(5 * Time::Elapsed())));
    co_yield kNextFrame;
  }
}

void Hex::SetSelected(bool value) {
  selected = value;
  SetShown(selectedSprite, value);
}

void Hex::SetShowBusyBeeForming(bool show) {
  // Setting it twice takes the marker away, as the chain sets it once for each cell that joins.
  busyBeeForming = show && !disabled && !busyBeeForming;
  busyBeePreviewAnim.Terminate();
  if (busyBeeForming && busyBeePreviewSprite && Owner().IsActiveInHierarchy()) {
    busyBeePreviewAnim.Start(AnimateBusyBeeForming());
  } else {
    SetShown(busyBeePreviewSprite, busyBeeForming);
  }
}

// It drops into place from four times its size, then turns slowly and breathes until the chain lets it go.
Routine Hex::AnimateBusyBeeForming() {
  const Ref<UISprite> marker = busyBeePreviewSprite;
  if (!marker) co_return;
  // Set up before the marker is shown, so that it is hidden again whenever the fiber stops, even
  // halfway through the drop.
  co_yield Fiber::OnExit{[marker] { SetShown(marker, false); }};
  const Ref<SceneObject> object(&marker->Owner());
  object->SetActive(true);
  co_yield FiberAnimation::Animate(0.1f, [marker, object](float p) {
    object->SetLocalScale(Vec3(Lerp(4.f, 1.f, p), Lerp(4.f, 1.f, p), 1));
    marker->SetAlpha(p);
  });
  for (;;) {
    const float t = Time::Elapsed();
    // Taken from the clock and not summed up: 15 degrees a second, a full turn in 24 seconds.
    object->SetLocalEulerAngles({0, 0, -15 * t});
    const float breath = 1 + 0.05f * std::sin(6 * t);
    object->SetLocalScale({breath, breath, 1});
    co_yield kNextFrame;
  }
}

void Hex::SetShowArrow(bool show) {
  showArrow = show;
  SetShown(arrow, show);
  SetShown(basket, show);
}

void Hex::SetBasketLayer(int layer) {
  // Shown or not: a basket that shows later shows where it was sent.
  if (basket && basket->IsEnabled()) basket->Owner().SetLayer(layer);
}

void Hex::OnEnable() {
  // Clears a marker that was set while the cell was off, when no animation could start.
  SetShowBusyBeeForming(false);
  if (highlighted) SetHighlighted(true);
}

void Hex::OnDisable() {
  busyBeePreviewAnim.Terminate();
  highlightAnim.Terminate();
}

void Hex::OnDestroy() {
  busyBeePreviewAnim.Terminate();
  highlightAnim.Terminate();
}

// Neighbours

void Hex::SetNeighboor(Direction dir, const Ref<Hex>& neighboor) {
  neighboors.at(static_cast<size_t>(dir)) = neighboor;
}

// Links both ways, so one call per pair is enough. With null it clears this side only.
void Hex::LinkHex(Direction dir, const Ref<Hex>& neighboor) {
  SetNeighboor(dir, neighboor);
  if (neighboor) neighboor->SetNeighboor(Opposite(dir), Ref<Hex>(this));
}

Ref<Hex> Hex::GetNeighboor(Direction dir, bool includeDisabledCells) const {
  const Ref<Hex>& neighboor = neighboors.at(static_cast<size_t>(dir));
  if (!neighboor || (!includeDisabledCells && neighboor->Disabled())) return nullptr;
  return neighboor;
}

// Includes disabled cells, unlike GetActiveNeighboors.
Cells Hex::GetNeighboors() const {
  Cells cells;
  for (const Ref<Hex>& neighboor : neighboors) {
    if (neighboor) cells.push_back(neighboor);
  }
  return cells;
}

Cells Hex::GetActiveNeighboors() const {
  Cells cells;
  for (const Ref<Hex>& neighboor : neighboors) {
    if (neighboor && !neighboor->Disabled()) cells.push_back(neighboor);
  }
  return cells;
}

std::optional<Direction> Hex::GetDirectionFromNeighboor(const Ref<Hex>& neighboor) const {
  for (const Direction dir : kAllDirections) {
    if (neighboor && neighboors.at(static_cast<size_t>(dir)).Get() == neighboor.Get()) return dir;
  }
  return std::nullopt;
}

// Nearest first, going on through disabled cells to the first missing link. The links must not
// form a ring, or the walk would not end.
Cells Hex::GetRowOfNeighboors(Direction dir) const {
  Cells row;
  for (Ref<Hex> next = GetNeighboor(dir, true); next; next = next->GetNeighboor(dir, true)) row.push_back(next);
  return row;
}

// Not in board order: in a row A B C D E, asking C towards E gives C, D, E, B, A.
Cells Hex::GetRowIncludingMe(Direction dir) {
  Cells row{Ref<Hex>(this)};
  std::ranges::copy(GetRowOfNeighboors(dir), std::back_inserter(row));
  std::ranges::copy(GetRowOfNeighboors(Opposite(dir)), std::back_inserter(row));
  return row;
}

// Hits

void Hex::ResetHitState() {
  hitState = {};
  if (piece) piece->ResetHitState();
}

void Hex::PreviewHitState() {
  SetHighlighted(hitState.wasCascaded);
  if (piece) piece->PreviewHitState();
}

// In a preview, an obstacle on its last hit counts as one that breaks, so its points show although
// CanBeRemoved may still refuse.
bool Hex::NeedToAddPreviewPointsObstacle(const HitInfo& info) const {
  if (!info.preview || !piece) return false;
  const Ref<Obstacle> obstacle = piece->Owner().GetComponent<Obstacle>();
  return obstacle && obstacle->HitsLeft() < 2;
}

// May run several times for a cell in one move, from the chain, from cascades and from splash
// damage, and gathers them all in hitState. The piece's own Hit runs on every call, while
// cascading and most points come only with the first hit that counts.
void Hex::CalculateHitState(const HitInfo& info) {
  HitState& state = hitState;
  bool cascadeHit = false;
  if (info.cause != HitCause::SplashDamage) {
    if (trapped) state.removeTrap = true;
    // Honey stays under a piece that cannot be dragged, with the muffin as the exception.
    const bool stiffPiece = piece && !piece->IsDraggable() && piece->Type != PieceType::Muffin;
    if (!stiffPiece && honeyAmount > 0) {
      state.removeHoney = true;
      state.points += GameConstants::kPointsForHoney;
    }
    if (info.cause == HitCause::Cascade) state.wasCascaded = cascadeHit = true;
  }
  // Keeps the highest cause so far, so a later, lower one cannot weaken it. The timing is simply
  // that of the latest call.
  state.cause = std::max(state.cause, info.cause);
  state.timing = info.timing;

  if (!piece) {
    if (board && board->IsSlugAtCell(Ref<Hex>(this))) state.hasBeenHit = true;
    return;
  }
  const Ref<Piece> hitPiece = piece;
  hitPiece->Hit(*this, info);
  // Already hit: the piece does not cascade again, but this further hit may have been the one that
  // makes it removable.
  if (state.hasBeenHit) {
    if (hitPiece->CanBeRemoved(state.cause)) state.shouldBeCleared = true;
    return;
  }
  if (!state.removeTrap && !hitPiece->CanBeHit(state.cause)) return;

  // Set before any Cascade below. Two wild pieces in reach of each other would otherwise set each
  // other off without end.
  state.hasBeenHit = true;
  if (state.cause != HitCause::DragChain && !state.removeTrap && !hitPiece->CanBeRemoved(state.cause) &&
      !NeedToAddPreviewPointsObstacle(info)) {
    return;
  }
  // A hit may name the pieces to set off here, such as several from one chain; without a list it
  // is the cell's own. The list is dropped from what is passed on, so that the cells reached set
  // off their own pieces.
  const std::vector<Ref<Piece>> cascading = info.cascadingPieces.value_or(std::vector<Ref<Piece>>{hitPiece});
  std::vector<Direction> usedDirections;
  HitInfo passed = info;
  passed.cascadingPieces.reset();
  for (const Ref<Piece>& cascadingPiece : cascading) {
    if (!cascadingPiece) continue;
    const Ref<Hex> itsCell = board ? board->FindCellWithPiece(cascadingPiece) : Ref<Hex>();
    // A piece in a trapped cell still gives its points but does not cascade.
    const bool free = itsCell && !itsCell->Trapped();
    if (free && cascadingPiece->Type == PieceType::PowerPiece) {
      if (const Ref<PowerPiece> power = cascadingPiece->Owner().GetComponent<PowerPiece>()) {
        // Each power piece is told the directions already taken by those before it in this hit.
        usedDirections.push_back(power->EnsureGoodDirection(usedDirections));
      }
    }
    state.points += cascadingPiece->GetPoints(state.cause);
    if (free) cascadingPiece->Cascade(*this, passed);
  }
  // The hit went into the trap, so the piece under it stays and earns no chain or cascade points.
  if (state.removeTrap) return;

  state.shouldBeCleared = true;
  if (state.cause == HitCause::DragChain && hitPiece->CanBeRemoved(HitCause::DragChain)) {
    // Two power pieces in the chain double the cell's base points; with none the factor is still
    // 1.
    state.points += std::max(info.powerPiecesInChain, 1) * GameConstants::CalculateBaseChainPoints(info.dragChainIndex);
  } else if (cascadeHit) {
    // The larger factor counts, not the sum: a multiplier of 3 with 1 power piece in the chain
    // gives 3 times the base.
    state.points += std::max(info.powerbeeMultiplier, info.powerPiecesInChain) * GameConstants::kBasePointsCascaded;
  }
  // Comes last because it multiplies everything gathered in state.points, honey and piece points
  // included.
  if (info.afterMath) state.points *= GameConstants::kAftermathMultiplier;
}

}  // namespace tobrin::puzzle

namespace tobrin::puzzle {

bool Hex::GrassEnabled() const { return grass && grass->IsActiveSelf(); }

void Hex::SetGrassEnabled(bool value) {
  const bool portrait = !board || board->ScreenAspect() >= 1;
  SetShown(grass, value && EnabledGrass && portrait);
}

// Sets a bit for each side without an active neighbour: open sides with direction values 0 and 2
// give 1 + 4 = 5. Neighbours must be linked, and disabled where they should be, before this runs.
void Hex::UpdateCellMesh() {
  if (!cellMesh) return;
  int sideBits = 0;
  for (const Direction dir : kAllDirections) {
    if (!GetActiveNeighboor(dir)) sideBits |= 1 << static_cast<int>(dir);
  }
  cellMesh->SetSideBits(sideBits);
  cellMesh->MarkAsChanged();
  cellMesh->UpdateGeometry();
}

// An arrow that points off the playing area would hide under the rim, so it comes forward: in front of the rims, but
// no further than the cell's own waffle and ring, and the snacks that ride the belt a little back from their rest.
void Hex::CheckConveyorArrowVisibility() {
  // The test below reads the side bits, so they are brought up to date first.
  UpdateCellMesh();
  if (!conveyorArrowTr || !cellMesh) return;
  if ((cellMesh->SideBits() & (1 << static_cast<int>(direction))) == 0) return;
  constexpr float kForward = -0.05f;
  const Vec3 at = conveyorArrowTr->LocalPosition();
  conveyorArrowTr->SetLocalPosition({at.x, at.y, kForward});
}

namespace {

// Both swirls are drawn for a cell's bottom edge, and turn with the edge that they sit on.
void ShowAtEdge(const Ref<SceneObject>& swirl, Direction side) {
  if (!swirl) return;
  constexpr float kEdgeDistance = 34;
  // Only the place in the plane changes; the swirl keeps its own depth.
  const float depth = swirl->LocalPosition().z;
  swirl->SetLocalPosition(Vec3(ToDirVector(side) * kEdgeDistance, depth));
  swirl->SetLocalEulerAngles({0, 0, 180 - AngleDegrees(side)});
  swirl->SetActive(true);
}

}  // namespace

void Hex::ShowPortalEntrance(Direction side) { ShowAtEdge(portalEntrance, side); }

void Hex::ShowPortalExit(Direction side) { ShowAtEdge(portalExit, side); }

// Blades hang only from the three lower edges, where no active cell follows. Like the mesh, they
// need the neighbours settled first.
void Hex::SetGrassBlades() {
  SetShown(downGrass, !GetActiveNeighboor(Direction::Down));
  SetShown(downLeftGrass, !GetActiveNeighboor(Direction::DownLeft));
  SetShown(downRight, !GetActiveNeighboor(Direction::DownRight));
}

}  // namespace tobrin::puzzle
