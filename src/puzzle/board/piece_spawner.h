#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/scene/component.h"
#include "puzzle/pieces/hex.h"

namespace tobrin::puzzle {

class GameBoard;
class PiecesDatabase;

// Hands out the board's pieces and takes them back. A piece that leaves the board waits, inactive, for the next one of
// its type.
class GameBoardPieceSpawner final : public Component {
 public:
  static void Describe(TypeBuilder<GameBoardPieceSpawner>& type) { type.Base<Component>(); }

  // With `looks`, each piece is a copy of its type's template there; without, the bare kind, as the rule tests play.
  void Init(const Ref<GameBoard>& gameBoard, std::shared_ptr<const PiecesDatabase> looks = nullptr);

  // A Normal piece, or an Unknown type, may come as a present; an Unknown colour is drawn from the level's pool.
  Ref<Piece> SpawnPiece(PieceType type, PieceColor color, bool hideElementsAtSpawn);
  // Empty, with nothing done, for a cell that is missing, disabled or taken.
  Ref<Piece> SpawnPieceAt(const Ref<Hex>& cell, PieceType type, PieceColor color, Direction dir,
                          bool hideElementsAtSpawn);
  Ref<Piece> SpawnPieceAt(Vec3 position, PieceType type, PieceColor color, Direction dir, bool hideElementsAtSpawn);
  // Throws for a piece that is not out of this pool.
  void DespawnPiece(const Ref<Piece>& piece);
  // Destroys every piece, and lets go of what making them planned and loaded: the next level plans its own kinds.
  void Clear();

  // In the order they were handed out.
  const std::vector<Ref<Piece>>& PiecesOut() const { return out; }
  int PiecesWaiting() const;

 private:
  Ref<Piece> Make(PieceType type);
  Ref<Piece> Place(const Ref<Piece>& piece, PieceType requestedType, Vec3 position, Direction dir);

  Ref<GameBoard> board;
  std::shared_ptr<const PiecesDatabase> looks;
  std::vector<Ref<Piece>> out;
  std::map<PieceType, std::vector<Ref<Piece>>> waiting;
  AssetLibrary::Gathered broughtIn;  // what the pieces' plans loaded anew, such as their rigs
};

}  // namespace tobrin::puzzle
