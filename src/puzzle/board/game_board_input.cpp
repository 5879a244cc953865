// The chain that the player drags, and its preview.
#include <algorithm>
#include <array>

#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/configuration/records.h"
#include "puzzle/board/game_board.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/pieces/chain_rules.h"
#include "ui/input/ui_camera.h"
#include "ui/text/ui_label.h"
#include "views/animation/trail_mesh.h"

namespace tobrin::puzzle {
namespace {

// A switch of the remote configuration, read afresh each time.
bool ShowsPreviewPoints() {
  // Without a configuration manager, or without this configuration in it, no preview points are
  // shown.
  const auto* configuration = ManagerRepository::Find<IConfigurationManager>();
  const auto experience = configuration ? configuration->GetConfig<ExperienceConfig>() : nullptr;
  return experience && experience->ShowPreviewPoints;
}

// The rope's texture for a chain of that colour, or for one that has none yet.
std::shared_ptr<Texture> RopeTexture(PieceColor color) {
  static constexpr std::array<std::string_view, 6> kNames{"Board/RopeRedTexture",  "Board/RopeGreenTexture",
                                                          "Board/RopeBlueTexture", "Board/RopeYellowTexture",
                                                          "Board/RopePinkTexture", "Board/RopeAnyTexture"};
  // The names must stay in the order of the PieceColor values. A value beyond them falls back to
  // the last name: a 9 becomes index 5, the rope for any colour.
  const size_t at = std::min(static_cast<size_t>(color), kNames.size() - 1);
  std::shared_ptr<Texture> texture = Resources::Load<Texture>(kNames[at]);
  if (texture) texture->wrapMode = TextureWrapMode::Repeat;
  return texture;
}

}  // namespace

void GameBoard::OnPress(bool pressed) {
  // A release that arrives in one of these states is ignored as well, so the chain is neither
  // resolved nor let go here.
  if (IsResolving() || host->State() != SessionState::Playing || IsWaitingForBoosterAcceptance()) return;
  isTouching = pressed;
  if (pressed) {
    ResetDragVisualization();
    // The old chain has to go before DragTo, which filters the cells by the colour of the chain
    // and would otherwise look for the old colour.
    draggedCellChain.clear();
    gameBoardTutorial.OnPress(true);
    if (UICamera::currentTouch) DragTo(UICamera::currentTouch->pos);
    return;
  }
  Release();
}

void GameBoard::OnDrag(Vec2) {
  if (UICamera::currentTouch) DragTo(UICamera::currentTouch->pos);
}

void GameBoard::DragTo(Vec2 screenPos) {
  if (IsResolving()) return;
  // The finger may be up to 3.5 cells away from a cell that fits the colour. The reach is this
  // wide because DragOver still turns down cells that do not continue the chain.
  DragOver(GetHexAtScreenPos(screenPos, GetColorFromChain(draggedCellChain), 3.5f));
}

void GameBoard::DragOver(const Ref<Hex>& cell) {
  // IsValidNextCell must turn down null, which the search returns when no cell is near, and cells
  // without a piece, because both are dereferenced right after.
  if (IsResolving() || !IsValidNextCell(cell)) return;
  if (draggedCellChain.empty() && cell->piece->Type == PieceType::Muffin) return;
  if (!draggedCellChain.empty()) {
    const Ref<Hex>& last = draggedCellChain.back();
    if (last == cell || !ArePiecesDragCompatible(last->piece, cell->piece)) return;
  }
  const auto at = std::ranges::find(draggedCellChain, cell);
  if (at == draggedCellChain.end()) {
    if (!draggedCellChain.empty()) {
      const Cells neighboors = draggedCellChain.back()->GetNeighboors();
      if (std::ranges::find(neighboors, cell) == neighboors.end()) return;
    }
    AddToChain(cell);
  } else {
    // The number of cells that come after this one in the chain. The player can go back over two
    // at most: in a chain of 5, index 2 has 2 after it and becomes the end again, while index 1
    // has 3 and is ignored.
    const auto following = draggedCellChain.end() - at - 1;
    if (following > 2) return;
    while (draggedCellChain.back() != cell) RemoveLastFromChain();
  }
  RefreshPreview();
}

void GameBoard::AddToChain(const Ref<Hex>& cell) {
  // The cell goes in first, because the piece is shown the chain with itself in it, and the index
  // below is that of the last entry.
  draggedCellChain.push_back(cell);
  cell->piece->OnAddedToChain(draggedCellChain);
  cell->SetSelected(true);
  if (!level->disablePowers) {
    cell->SetShowBusyBeeForming(WillChainIndexFormABusyBee(static_cast<int>(draggedCellChain.size()) - 1));
  }
}

void GameBoard::RemoveLastFromChain() {
  // A handle of its own and not a reference, since pop_back destroys the entry while the cell is
  // still needed.
  const Ref<Hex> last = draggedCellChain.back();
  last->SetSelected(false);
  if (last->ShowBusyBeeForming()) last->SetShowBusyBeeForming(false);
  draggedCellChain.pop_back();
  if (last->piece) last->piece->OnRemovedFromChain();
}

void GameBoard::RefreshPreview() {
  RebuildTrailFromChain();
  // The order matters: the hits of the former chain are wiped, ShowPreviewPoints computes hits for
  // its total and resets them, and only then are the hits computed that the cells display.
  ResetDragVisualization();
  ShowPreviewPoints();
  CalculateAllHitsFromChain(draggedCellChain, true);
  for (const Ref<Hex>& cell : boardCells) cell->PreviewHitState();
  OnChainModified.Raise(draggedCellChain, larvasLeftForFreePowerBee);
}

// The rope through the chain, in the colour of the chain. Its points are in its own space, so that it lies on the cells
// however the board is scaled and moved.
void GameBoard::RebuildTrailFromChain() {
  if (!selectionTrail) return;
  selectionTrail->Clear();
  if (draggedCellChain.empty()) return;
  if (const Ref<MeshRenderer> renderer = selectionTrail->GetComponent<MeshRenderer>();
      renderer && renderer->SharedMaterial()) {
    if (std::shared_ptr<Texture> rope = RopeTexture(GetColorFromChain(draggedCellChain))) {
      renderer->OwnMaterial().mainTexture = std::move(rope);
    }
  }
  const SceneObject& trail = selectionTrail->Owner();
  for (const Ref<Hex>& cell : draggedCellChain) {
    const Vec3 local = trail.InverseTransformPoint(cell->Position());
    selectionTrail->AddPoint({local.x, local.y});
  }
}

void GameBoard::ResetDragVisualization() {
  for (const Ref<Hex>& cell : boardCells) {
    cell->ResetHitState();
    cell->PreviewHitState();
  }
}

void GameBoard::ClearPreviewPoints() {
  for (const Ref<Hex>& cell : boardCells) {
    if (cell->piece && cell->piece->previewPoints) cell->piece->previewPoints->Owner().SetActive(false);
  }
}

void GameBoard::ShowPreviewPoints() {
  ClearPreviewPoints();
  if (draggedCellChain.empty()) return;
  const Ref<Piece>& last = draggedCellChain.back()->piece;
  // The total appears on the label of the last piece, so a piece without a label shows none, and
  // the calculation is skipped altogether.
  if (!last || !last->previewPoints || !ShowsPreviewPoints()) return;
  last->previewPoints->Owner().SetActive(true);
  last->previewPoints->SetText(CalculateTotalPointsFromCurrentDrag());
  // The preview's own hits must not add to those that the chain shows next.
  ResetHitStates();
}

void GameBoard::Release() {
  OnChainRelease.Raise();
  // In a tutorial step with set chains, only a fulfilled chain is resolved. One that would
  // otherwise be long enough is let go like a short one.
  if (gameBoardTutorial.IsCurrentTutorialStep(TutorialDismissType::ConnectAll) &&
      gameBoardTutorial.TutorialChainCount() > 0) {
    if (gameBoardTutorial.TutorialChainFulfilled(draggedCellChain)) {
      ResolveDraggedChain();
      return;
    }
  } else {
    // Press and release on a single cell count as a tap on its piece. The length check still
    // follows, so the chain is normally let go afterwards.
    if (draggedCellChain.size() == 1 && draggedCellChain[0]->piece && !draggedCellChain[0]->Disabled()) {
      draggedCellChain[0]->piece->DoActionOnPressed();
    }
    if (IsChainLongEnough(draggedCellChain)) {
      ResolveDraggedChain();
      return;
    }
  }
  // Reached only when nothing was resolved: the pieces are told that they have left the chain
  // while it still lists them, before ClearDragChain empties it.
  for (const Ref<Hex>& cell : draggedCellChain) {
    if (!cell->piece) continue;
    cell->piece->OnRemovedFromChain();
    cell->piece->SetSelected(false);
  }
  gameBoardTutorial.OnPress(false);
  ClearDragChain();
  ResetDragVisualization();
  ClearPreviewPoints();
}

void GameBoard::ResolveDraggedChain() {
  // The hits of the preview must be gone before the turn computes its own, or the two would mix in
  // the cells.
  ResetDragVisualization();
  ClearPreviewPoints();
  gameBoardTutorial.OnResolveDraggedChain();
  PlaySound(&SoundDatabase::endChain);
  // The chain has to be handed over before ClearDragChain empties it.
  resolveFiber.Start(ResolveTurn(draggedCellChain));
  ClearDragChain();
}

void GameBoard::ClearDragChain() {
  for (const Ref<Hex>& cell : draggedCellChain) {
    cell->SetSelected(false);
    if (cell->ShowBusyBeeForming()) cell->SetShowBusyBeeForming(false);
    if (cell->piece) cell->piece->SetSelected(false);
  }
  draggedCellChain.clear();
  if (selectionTrail) selectionTrail->Clear();
}

void GameBoard::ClearSelection() {
  // Only a chain under the finger is let go. Without one there is nothing to undo, and the cells' hit states may be
  // those of a move that is resolving, which a layout in the middle of it must not wipe.
  if (draggedCellChain.empty() || IsResolving()) return;
  // As going back does, so that whatever a piece did on joining is undone.
  while (!draggedCellChain.empty()) RemoveLastFromChain();
  // The chain is empty by now, so what this still does is clear the trail.
  ClearDragChain();
  ResetDragVisualization();
}

// Returns null when no cell that passes the filter lies within radius times kCellSize. Distances
// are taken in the plane without z, and of two equally near cells the earlier one in boardCells
// wins.
Ref<Hex> GameBoard::GetHexAtScreenPos(Vec2 screenPos, PieceColor colorFilter, float radius) const {
  const Vec3 world = host->ScreenToWorld(screenPos);
  const Vec2 point(world.x, world.y);
  Ref<Hex> best;
  float bestDistance = 9999;
  for (const Ref<Hex>& cell : boardCells) {
    if (!PassesColorFilter(*cell, colorFilter)) continue;
    const Vec3 at = cell->Position();
    const float distance = glm::distance(Vec2(at.x, at.y), point);
    if (distance < kCellSize * radius && distance < bestDistance) {
      best = cell;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace tobrin::puzzle
