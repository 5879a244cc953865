/*
 * Makes the board's pieces and takes them back for reuse. A request first settles type and colour,
 * then takes a waiting piece of that type, or else builds one from its template, or bare when
 * there is no database; after that the piece is set up and placed. Every piece handed out is
 * listed until it is despawned, when it is switched off and filed under its type for the next
 * request. Init must come before the first spawn, since the board's host supplies colours and
 * presents. Clear ends the cycle by destroying both the pieces in play and those waiting.
 */
#include "puzzle/board/piece_spawner.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "engine/scene/scene_object.h"
#include "engine/skeleton/rig_asset.h"
#include "puzzle/board/game_board.h"
#include "puzzle/databases/pieces_database.h"
#include "puzzle/pieces/destroyers.h"
#include "puzzle/pieces/drop_piece.h"
#include "puzzle/pieces/fill_spot.h"
#include "puzzle/pieces/fridge.h"
#include "puzzle/pieces/monsters.h"
#include "puzzle/pieces/muffin.h"
#include "puzzle/pieces/obstacles.h"
#include "puzzle/pieces/power_piece.h"
#include "puzzle/pieces/time_bomb.h"

namespace tobrin::puzzle {
namespace {

// The kinds of piece that the board can play so far; a type without one cannot be spawned.
const Type* KindOf(PieceType type) {
  // The type found here serves twice in Make: it is the component added to a bare object, and the
  // check that a template carries the right kind of piece.
  switch (type) {
    case PieceType::Normal: return &TypeOf<Piece>();
    case PieceType::PowerPiece: return &TypeOf<PowerPiece>();
    case PieceType::DropPiece: return &TypeOf<DropPiece>();
    case PieceType::Obstacle: return &TypeOf<Obstacle>();
    case PieceType::JumperMonsterObstacle: return &TypeOf<JumperMonsterObstacle>();
    case PieceType::Present: return &TypeOf<Present>();
    case PieceType::TimeBomb: return &TypeOf<TimeBomb>();
    case PieceType::FrozenPiece: return &TypeOf<FillSpot>();
    case PieceType::Muffin: return &TypeOf<Muffin>();
    case PieceType::StompMonster: return &TypeOf<DestroyerMonster>();
    case PieceType::JumperMonster: return &TypeOf<JumperMonsterPiece>();
    case PieceType::Coffee: return &TypeOf<Coffee>();
    case PieceType::Fridge: return &TypeOf<Fridge>();
    case PieceType::StompMonsterObstacle: return &TypeOf<KetchupStain>();
    case PieceType::ColorDestroyer: return &TypeOf<ColorDestroyer>();
    case PieceType::BombRadiusDestroyer: return &TypeOf<WarBee>();
    default: return nullptr;
  }
}

}  // namespace

void GameBoardPieceSpawner::Init(const Ref<GameBoard>& gameBoard, std::shared_ptr<const PiecesDatabase> pieceLooks) {
  board = gameBoard;
  looks = std::move(pieceLooks);
}

Ref<Piece> GameBoardPieceSpawner::Make(PieceType type) {
  auto& free = waiting[type];
  // Reuse comes first, and no template is looked up for it. The piece was switched off when it was
  // despawned, so it has to be switched on again.
  if (!free.empty()) {
    const Ref<Piece> piece = free.back();
    free.pop_back();
    piece->Owner().SetActive(true);
    return piece;
  }
  // Asked before the template, so a type that the board cannot play fails even if the database has
  // a look for it.
  const Type* kind = KindOf(type);
  if (!kind) throw InvalidOperationError(fmt::format("The board has no piece of type {}.", static_cast<int>(type)));
  if (looks) {
    const std::shared_ptr<Template>& look = looks->GetPrefabForType(type);
    if (!look) throw KeyError(fmt::format("The piece database has no template for type {}.", static_cast<int>(type)));
    // Has to be in place before the template is instantiated, so that the rigs loaded on the way
    // are gathered. They are then held in broughtIn until Clear, because reused pieces go on
    // showing them.
    AssetLibrary::Gathering gathering(TypeOf<RigAsset>());
    const Ref<Piece> piece = look->Instantiate<Piece>(Ref<SceneObject>(&Owner()));
    broughtIn.Add(gathering.Take());
    // A template may carry a more derived piece than the type asks for, but not an unrelated one.
    if (!piece->GetType().IsA(*kind)) {
      throw InvalidOperationError(
          fmt::format("The template of type {} is a {}.", static_cast<int>(type), piece->GetType().name));
    }
    return piece;
  }
  const Ref<SceneObject> object = SceneObject::Create("Piece", Ref<SceneObject>(&Owner()));
  return Ref<Piece>(dynamic_cast<Piece*>(object->AddComponent(*kind).Get()));
}

// Settles type and colour before making anything. An Unknown type draws a random colour even when
// one was passed, and becomes Normal. Both Unknown and Normal may turn into a Present if the host
// has one to give, so the result can differ from what was asked; other types do not use up a
// present.
Ref<Piece> GameBoardPieceSpawner::SpawnPiece(PieceType type, PieceColor color, bool hideElementsAtSpawn) {
  IBoardHost& host = board->Host();
  if (type == PieceType::Unknown) color = host.GetRandomColor();
  if (type == PieceType::Normal || type == PieceType::Unknown) {
    type = host.ConsumePresent() ? PieceType::Present : PieceType::Normal;
  }
  if (color == PieceColor::Unknown) color = host.GetRandomColor();
  const Ref<Piece> piece = Make(type);
  piece->Owner().SetLayerRecursively(Owner().Layer());
  piece->gameBoard = board;
  // Holds the settled type and not the requested one, since DespawnPiece files the piece by it: a
  // Normal that became a Present must wait among the Presents. Board and type are set before
  // OnSpawned, so that it can rely on them.
  piece->Type = type;
  piece->OnSpawned();
  if (hideElementsAtSpawn) piece->HideChildren();
  piece->SetPieceColor(color);
  out.push_back(piece);
  return piece;
}

Ref<Piece> GameBoardPieceSpawner::Place(const Ref<Piece>& piece, PieceType requestedType, Vec3 position,
                                        Direction dir) {
  // Only power pieces are turned to their direction; others just store it. The type asked for is
  // enough here, because SpawnPiece never changes a request for a power piece.
  if (requestedType == PieceType::PowerPiece) piece->Owner().SetLocalEulerAngles({0, 0, -AngleDegrees(dir)});
  piece->direction = dir;
  piece->Owner().SetLocalPosition(position);
  piece->ResetHitState();
  return piece;
}

Ref<Piece> GameBoardPieceSpawner::SpawnPieceAt(const Ref<Hex>& cell, PieceType type, PieceColor color, Direction dir,
                                               bool hideElementsAtSpawn) {
  // Returns null for a missing, disabled or occupied cell, before any present or random colour is
  // used up. A cell's piece is never overwritten.
  if (!cell || cell->Disabled() || cell->piece) return nullptr;
  const Ref<Piece> piece = SpawnPiece(type, color, hideElementsAtSpawn);
  cell->piece = piece;
  return Place(piece, type, cell->LocalPosition(), dir);
}

// Places the piece at a free position and ties it to no cell, so the caller has to give it one or
// despawn it.
Ref<Piece> GameBoardPieceSpawner::SpawnPieceAt(Vec3 position, PieceType type, PieceColor color, Direction dir,
                                               bool hideElementsAtSpawn) {
  return Place(SpawnPiece(type, color, hideElementsAtSpawn), type, position, dir);
}

void GameBoardPieceSpawner::DespawnPiece(const Ref<Piece>& piece) {
  // Looks for this very object and not an equal one. A piece that has already been despawned is no
  // longer in the list, so a second call throws instead of filing it twice, which would hand one
  // object to two cells.
  const auto at = std::ranges::find_if(out, [&](const Ref<Piece>& p) { return p.Get() == piece.Get(); });
  if (at == out.end()) throw InvalidOperationError("The piece is not on the board.");
  out.erase(at);
  piece->OnDespawned();
  piece->Owner().SetActive(false);
  waiting[piece->Type].push_back(piece);
}

int GameBoardPieceSpawner::PiecesWaiting() const {
  int count = 0;
  for (const auto& [type, pieces] : waiting) count += static_cast<int>(pieces.size());
  return count;
}

void GameBoardPieceSpawner::Clear() {
  for (const Ref<Piece>& piece : out) piece->Owner().Destroy();
  for (const auto& [type, pieces] : waiting) {
    for (const Ref<Piece>& piece : pieces) piece->Owner().Destroy();
  }
  out.clear();
  waiting.clear();
  // A hundred levels meet every kind of piece: each level plans those that it plays, and the rigs that their plans
  // loaded go with the last piece that shows them.
  if (looks) looks->LetGoOfPlans();
  // Comes after the pieces are destroyed, as these are the rigs that they were showing.
  broughtIn.LetGo();
}

}  // namespace tobrin::puzzle
