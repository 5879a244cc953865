/*
 * Keeps the state of one board cell: its piece, its overlays, its links to the neighbours and the
 * outcome of the hits it takes. SetUp fills it from the level's data, and the setters keep each
 * flag and its sprite in step. Hits gather in hitState: ResetHitState must clear it before a new
 * calculation, CalculateHitState adds one hit at a time and may set off the piece's cascade, and
 * PreviewHitState then shows the result.
 */
#include "puzzle/cells/hex.h"

#include <algorithm>

#include "base/type_builder.h"
#include "engine/scene/scene_object.h"
#include "puzzle/board/game_board.h"
#include "puzzle/game_constants.h"
#include "puzzle/pieces/obstacles.h"
#include "puzzle/pieces/power_piece.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::puzzle {
namespace {

template <class T>
void Show(const Ref<T>& part, bool shown) {
  // The setters pass their parts here unchecked, so a cell works with any of these left empty.
  if (!part) return;
  if constexpr (std::is_same_v<T, SceneObject>) {
    part->SetActive(shown);
  } else {
    part->Owner().SetActive(shown);
  }
}

}  // namespace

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
      .Field("honeySpriteNames", &Hex::honeySpriteNames);
}

void Hex::SetUp(const Ref<GameBoard>& owningBoard, int indexOnBoard, const Level::CellInfo& info) {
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
  Show(conveyerPivot, conveyerBelt);
  if (conveyerPivot) conveyerPivot->SetLocalEulerAngles({0, 0, -AngleDegrees(info.direction)});
  direction = info.direction;
}

void Hex::SetDisabled(bool value) {
  disabled = value;
  Owner().SetActive(!value);
}

bool Hex::HasPieceOfType(PieceType type) const { return piece && piece->Type == type; }

void Hex::SetTrapped(bool value) {
  trapped = value;
  Show(trappedSprite, value);
}

void Hex::SetMasked(bool value) {
  masked = value;
  Show(maskSprite, value);
}

void Hex::SetHoneyAmount(int amount) {
  honeyAmount = amount;
  // This can hide honey that is on show, but does not bring up a hidden sprite, even for an amount
  // above zero. ShowHoney does that.
  if (honeySprite && honeySprite->Owner().IsActiveInHierarchy()) Show(honeySprite, amount > 0);
  SetHoneySprite(amount);
}

void Hex::SetHoneySprite(int amount) {
  // Amount 1 takes name 0 and amount 3 takes name 2. Zero also maps to name 0, and an amount
  // beyond the list leaves the sprite as it was.
  const size_t k = static_cast<size_t>(std::max(amount - 1, 0));
  if (honeySprite && k < honeySpriteNames.size()) honeySprite->SetSpriteName(honeySpriteNames[k]);
}

void Hex::ShowHoney() {
  if (honeyAmount <= 0) return;
  Show(honeySprite, true);
  SetHoneySprite(honeyAmount);
}

void Hex::SetHighlighted(bool value) {
  highlighted = value;
  Show(highlightSprite, value);
}

void Hex::SetSelected(bool value) {
  selected = value;
  Show(selectedSprite, value);
}

void Hex::SetShowBusyBeeForming(bool show) {
  // Setting it twice takes the marker away, as the chain sets it once for each cell that joins.
  busyBeeForming = show && !disabled && !busyBeeForming;
  Show(busyBeePreviewSprite, busyBeeForming);
}

void Hex::SetShowArrow(bool show) {
  showArrow = show;
  Show(arrow, show);
  Show(basket, show);
}

void Hex::OnEnable() { SetShowBusyBeeForming(false); }

void Hex::OnDisable() { busyBeePreviewAnim.Terminate(); }

// Neighbours

void Hex::SetNeighboor(Direction dir, const Ref<Hex>& neighboor) {
  neighboors.at(static_cast<size_t>(dir)) = neighboor;
}

// Links both cells, so that each finds the other in opposite directions. An empty neighbour clears
// this cell's side alone.
void Hex::LinkHex(Direction dir, const Ref<Hex>& neighboor) {
  SetNeighboor(dir, neighboor);
  if (neighboor) neighboor->SetNeighboor(Opposite(dir), Ref<Hex>(this));
}

Ref<Hex> Hex::GetNeighboor(Direction dir, bool includeDisabledCells) const {
  const Ref<Hex>& neighboor = neighboors.at(static_cast<size_t>(dir));
  if (!neighboor || (!includeDisabledCells && neighboor->Disabled())) return nullptr;
  return neighboor;
}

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
    // Without the test for an empty argument, it would match the first side that has no neighbour.
    if (neighboor && neighboors.at(static_cast<size_t>(dir)).Get() == neighboor.Get()) return dir;
  }
  return std::nullopt;
}

Cells Hex::GetRowOfNeighboors(Direction dir) const {
  Cells row;
  // Disabled cells are included, so a hole in the board does not end the row; only a missing link
  // does. The links along one direction must therefore never form a ring.
  for (Ref<Hex> next = GetNeighboor(dir, true); next; next = next->GetNeighboor(dir, true)) row.push_back(next);
  return row;
}

// This cell comes first, then the cells along `dir` from near to far, then those the other way,
// also from near to far. The result is not sorted by position.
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

bool Hex::NeedToAddPreviewPointsObstacle(const HitInfo& info) const {
  if (!info.preview || !piece) return false;
  const Ref<Obstacle> obstacle = piece->Owner().GetComponent<Obstacle>();
  // An obstacle with one hit left counts as going with this hit, which lets a preview add its
  // points; with two left it does not.
  return obstacle && obstacle->HitsLeft() < 2;
}

// Adds one hit to what the cell has gathered so far. The trap and the honey come first, then the
// piece is told, and only the first hit that counts goes on to points and cascades. hasBeenHit is
// set before any cascade starts, so a blast that finds its way back here cannot set off another
// from this cell.
void Hex::CalculateHitState(const HitInfo& info) {
  HitState& state = hitState;
  bool cascadeHit = false;
  if (info.cause != HitCause::SplashDamage) {
    if (trapped) state.removeTrap = true;
    // A piece that cannot be dragged shields the honey beneath it, except for a Muffin.
    const bool stiffPiece = piece && !piece->IsDraggable() && piece->Type != PieceType::Muffin;
    if (!stiffPiece && honeyAmount > 0) {
      state.removeHoney = true;
      state.points += GameConstants::kPointsForHoney;
    }
    if (info.cause == HitCause::Cascade) state.wasCascaded = cascadeHit = true;
  }
  // The strongest cause stays, so a Cascade after a DragChain does not weaken it, while the timing
  // is that of the latest hit.
  state.cause = std::max(state.cause, info.cause);
  state.timing = info.timing;

  if (!piece) {
    if (board && board->IsSlugAtCell(Ref<Hex>(this))) state.hasBeenHit = true;
    return;
  }
  const Ref<Piece> hitPiece = piece;
  hitPiece->Hit(*this, info);
  if (state.hasBeenHit) {
    // A later hit may still clear a piece that an earlier, weaker one left standing, but it earns
    // no more piece points and starts no cascade.
    if (hitPiece->CanBeRemoved(state.cause)) state.shouldBeCleared = true;
    return;
  }
  // A trap lets the hit through even to a piece that could not take it, since it is the trap that
  // goes.
  if (!state.removeTrap && !hitPiece->CanBeHit(state.cause)) return;

  state.hasBeenHit = true;
  if (state.cause != HitCause::DragChain && !state.removeTrap && !hitPiece->CanBeRemoved(state.cause) &&
      !NeedToAddPreviewPointsObstacle(info)) {
    return;
  }
  // The list may name pieces that stand in other cells, hence the search for each one's cell
  // below.
  const std::vector<Ref<Piece>> cascading = info.cascadingPieces.value_or(std::vector<Ref<Piece>>{hitPiece});
  std::vector<Direction> usedDirections;
  HitInfo passed = info;
  // Cells further along must fall back to their own piece, not set off this list again.
  passed.cascadingPieces.reset();
  for (const Ref<Piece>& cascadingPiece : cascading) {
    if (!cascadingPiece) continue;
    const Ref<Hex> itsCell = board ? board->FindCellWithPiece(cascadingPiece) : Ref<Hex>();
    // A piece that is trapped, or in no cell of the board, still gives its points but does not go
    // off.
    const bool free = itsCell && !itsCell->Trapped();
    if (free && cascadingPiece->Type == PieceType::PowerPiece) {
      if (const Ref<PowerPiece> power = cascadingPiece->Owner().GetComponent<PowerPiece>()) {
        // Directions already taken are handed on, so that each further power piece can take them
        // into account.
        usedDirections.push_back(power->EnsureGoodDirection(usedDirections));
      }
    }
    state.points += cascadingPiece->GetPoints(state.cause);
    if (free) cascadingPiece->Cascade(*this, passed);
  }
  // The trap is spent in place of the piece, which stays and earns no chain or cascade points.
  if (state.removeTrap) return;

  state.shouldBeCleared = true;
  if (state.cause == HitCause::DragChain && hitPiece->CanBeRemoved(HitCause::DragChain)) {
    // A chain without power pieces counts its base points once, and one with three counts them
    // three times. A cascade takes the larger of its two factors instead: a multiplier of 2 with
    // one power piece doubles its points.
    state.points += std::max(info.powerPiecesInChain, 1) * GameConstants::CalculateBaseChainPoints(info.dragChainIndex);
  } else if (cascadeHit) {
    state.points += std::max(info.powerbeeMultiplier, info.powerPiecesInChain) * GameConstants::kBasePointsCascaded;
  }
  // Comes last so that it covers the honey and the cascading pieces too.
  if (info.afterMath) state.points *= GameConstants::kAftermathMultiplier;
}

}  // namespace tobrin::puzzle

namespace tobrin::puzzle {

bool Hex::GrassEnabled() const { return grass && grass->IsActiveSelf(); }

void Hex::SetGrassEnabled(bool value) {
  // Without a board there is no screen to ask, and the test passes.
  const bool portrait = !board || board->Host().ScreenAspect() >= 1;
  if (grass) grass->SetActive(value && EnabledGrass && portrait);
}

void Hex::SetGrassBlades() {
  // A blade shows on a lower side with no active neighbour, so the links must be in place before
  // this runs.
  if (downGrass) downGrass->SetActive(!GetActiveNeighboor(Direction::Down));
  if (downLeftGrass) downLeftGrass->SetActive(!GetActiveNeighboor(Direction::DownLeft));
  if (downRight) downRight->SetActive(!GetActiveNeighboor(Direction::DownRight));
}

}  // namespace tobrin::puzzle
