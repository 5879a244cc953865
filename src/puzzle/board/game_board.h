#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/event.h"
#include "base/ordered_map.h"
#include "boot/fibers/fiber.h"
#include "engine/scene/component.h"
#include "puzzle/board/board_host.h"
#include "puzzle/board/conveyor_module.h"
#include "puzzle/board/game_board_tutorial.h"
#include "puzzle/game_events.h"
#include "puzzle/level/hex_grid.h"
#include "puzzle/pieces/hex.h"
#include "puzzle/pieces/piece.h"
#include "puzzle/pieces/piece_board.h"
#include "puzzle/turn/turn_state.h"

namespace tobrin::engine {
class Material;
class Template;
}  // namespace tobrin::engine
namespace tobrin::ui {
class UIElement;
}
namespace tobrin::views {
class SimpleTrailMesh;
}

namespace tobrin::puzzle {

class Coffee;
class DestroyerMonster;
class GameBoardPieceSpawner;
class JumperMonsterPiece;
class PiecesDatabase;

// New pieces that wait off the board, each with the piece whose place it will take.
using Replacements = OrderedMap<Ref<Piece>, Ref<Piece>>;

// The board on which a level is played: the template "Board/GameBoard". It takes the player's drag as a chain and
// resolves that as a move. Each heading below is a source file.
class GameBoard : public Component, public IPieceBoard {
 public:
  static constexpr int kNumX = Level::kNumCellsX;
  static constexpr int kNumY = Level::kNumCellsY;
  static constexpr float kCellSize = 88.37209f;

  // A booster character's animation at one cell.
  using CellAnimation = std::function<Routine(Ref<Hex>)>;
  using PaintAnimation = std::function<Routine(Ref<Hex>, PieceColor)>;
  using Answer = std::function<void(bool)>;

  static void Describe(TypeBuilder<GameBoard>& type);
  // The board that was initialised last, while it exists.
  static Ref<GameBoard> Instance();

  // Set-up and queries

  void Initialize(BoardSetup setupParameters, const Ref<IBoardHost>& boardHost);
  // Throws ArgumentError for an asset that is no whole Level.
  void UpdateData(BoardSetup setupParameters);
  void BuildBoardFromLevel();
  // Takes everything off, for building another stage.
  void Reset();
  // Also gives up the pooled pieces, when the screen unloads.
  void Clear();
  // Fits the enabled cells into the box, and returns the offset from it at which they are centred.
  Vec3 ScaleBoard(const UIElement& referenceBox, bool keepPosition, float zOverride);
  void ToggleGrass();

  const Level& GetLevel() const override;
  IBoardHost& Host() const { return *host; }
  bool IsBuildingUp() const override { return Host().State() == SessionState::Initiating; }
  bool IsAfterWin() const override { return AfterWin; }
  float ScreenAspect() const override { return Host().ScreenAspect(); }
  bool BoardIsBuilt() const { return boardIsBuilt; }
  const Cells& BoardCells() const override { return boardCells; }
  Cells GetCellsWithPieceType(PieceType type) const override;
  Ref<Hex> FindCellWithPiece(const Ref<Piece>& piece) const override;
  Ref<Hex> FindRandomCellWithUntrappedLarva(const Replacements& ignoreTargetsOf = {}) const;
  bool IsSlugAtCell(const Ref<Hex>& cell) const override;
  bool IsSlugAtPiece(const Ref<Piece>& piece) const override;
  // Whether just one piece of the type is left, at most that many cells or hits from being done with.
  bool CheckIfCritialPointIsMet(PieceType pieceType, int criticalPoint) const;
  // The cells outside the playing area that its border is drawn with: every disabled cell and the ring around the grid
  // where it touches an enabled cell, each once.
  std::vector<Coord> GetMaskCellCoords() const;
  void ShowMaskCells();
  void HideMaskCells();

  // Pieces

  Ref<Piece> SpawnPiece(PieceType type, PieceColor color, bool hideElementsAtSpawn = false);
  Ref<Piece> SpawnPieceAt(const Ref<Hex>& cell, PieceType type, PieceColor color, Direction dir = Direction::Up,
                          bool hideElementsAtSpawn = false) override;
  // At a local position, in no cell.
  Ref<Piece> SpawnPieceAt(Vec3 position, PieceType type, PieceColor color, Direction dir = Direction::Up,
                          bool hideElementsAtSpawn = false);
  // The caller takes it out of its cell.
  void DespawnPiece(Ref<Piece> piece);
  // All that are out of the pool.
  std::vector<Ref<Piece>> GetAllPieces() const;
  const GameBoardPieceSpawner& Spawner() const { return *gameBoardPieceSpawner; }
  // Some of the new normal pieces of a refill become pieces of another type.
  std::vector<Ref<Piece>> ConvertNormalPiecesToPieceType(std::vector<Ref<Piece>>& newNormalPieces, PieceType pieceType,
                                                         int maxAllowedAmount, int spawnProbability,
                                                         bool isLevelAllowedToSpawn);
  // Aims new pieces, waiting above the board, at plain pieces that `bees` has no other piece for.
  void CreateNewPieces(PieceType type, Replacements& bees, bool clearDictionary, int numPieces);
  // `announce` rings once as they set off, for the power pieces of a move; the aftermath rings its own.
  Routine AttachBees(Replacements bees, bool announce = false);

  // Input

  void OnPress(bool pressed);
  void OnDrag(Vec2 delta);
  // The drag step for the finger at that point of the screen: it picks up the nearest cell that goes with the chain.
  void DragTo(Vec2 screenPos);
  // The drag step for the cell under the finger, which may be none.
  void DragOver(const Ref<Hex>& cell);
  bool IsTouching() const { return isTouching; }
  const Cells& DraggedCellChain() const { return draggedCellChain; }
  int DragChainLength() const override { return static_cast<int>(draggedCellChain.size()); }
  // Drops the chain that is being dragged.
  void ClearSelection();
  // The nearest cell within `radius` cell sizes; with a colour, the nearest whose piece goes with it.
  Ref<Hex> GetHexAtScreenPos(Vec2 screenPos, PieceColor colorFilter, float radius) const;

  // Moves

  bool IsResolving() const { return !resolveFiber.IsTerminated(); }
  void CancelResolving();
  void GivePoints(int points);
  void ResetHitStates();
  // The hits that the chain would make, in the cells' hit states: for the preview, or for the move.
  void CalculateAllHitsFromChain(const Cells& chain, bool previewOnly);
  // The points that the chain being dragged would earn.
  std::string CalculateTotalPointsFromCurrentDrag();
  // Fails a level that is still open when no chain can be made, not even by recolouring. Call it after a continue.
  void CheckForDeadBoard();
  bool AnyTimeBombsTimedOut() const;
  void ResetBombTimers();
  // Sets off all pieces of those types, and refills.
  Routine ResolveRemainingBeesOfType(PieceType type) { return ResolveRemainingBeesOfTypes({type}); }
  Routine ResolveRemainingBeesOfTypes(std::vector<PieceType> types);
  // Its removal, and back to the pool; the caller has taken it out of its cell.
  Routine RemoveAndDespawn(Ref<Piece> piece, float overrideWait);
  // Each of the cells fires as a piece of its own; then the board refills.
  Routine ResolveAndDrop(Cells bees);
  // Towards the middle of the board, or Up, four times in ten.
  Direction GetDirectionTowardsMiddle(const Hex& cell) const;

  // Boosters

  bool IsWaitingForBoosterAcceptance() const { return IsSelectingCellToBomb || IsDecidingForExtraMoves; }
  bool IsPossibleToPlaceBooster() const;
  // The selection stays empty when the wait is cancelled.
  Routine WaitForSelectingCellToBomb(EnumeratorResult<Ref<Hex>> selection);
  Routine DetonateBomberBee(Ref<Hex> hex);
  // Whether the last press hit the dark backdrop of a booster's message.
  bool PointedToBlackness() const;
  // The bomb's hits around the cell, in the cells' hit states.
  void RadiusRemoval(const Ref<Hex>& hex);
  Routine WaitForUserAcceptance(Answer callback);
  Routine ActivateColorDestroyer(CellAnimation callback);
  Routine ActivatePowerPiecesBooster(int numBees, CellAnimation callback);
  Routine ActivatePiecePainter(PaintAnimation callback, Answer wasBoosterUsed);
  Routine ActivateRotatorBee(CellAnimation callback, Answer wasBoosterUsed);

  // Animations

  Routine PlayPiecesSpawnAnimation();
  // The first level's snacks gather at the stage's spawn point and fly to their cells one after another.
  Routine PlayPiecesSpawnAnimationFirstLevel();
  // Flies the piece from the stage's spawn point to the cell, and lands it there with a squash.
  Routine MovePieceToCurrentCell(Ref<Piece> piece, Ref<Hex> targetCell);
  Routine PlayHoneyAttentionAnimation(bool isInitiating, float multiplier);
  Routine PlayVictoryAnimation();
  Routine ResolveGameOverByBombs();
  void StartIdleCountdown();
  // Once a frame, from the screen.
  void UpdateRandomAnimation();

  // The tutorial

  GameBoardTutorial& Tutorial() { return gameBoardTutorial; }

  // With the chain, and the number of pieces to go until a free power piece.
  Event<const Cells&, int> OnChainModified;
  Event<> OnChainRelease;
  Event<> AftermathStarted, AftermathEnded;
  Event<const TutorialStep&> TutorialStepStarted, TutorialStepCompleted;

  TurnState turnState;
  int TurnPoints = 0;
  int larvasLeftForFreePowerBee = 0;
  bool AfterWin = false;
  // The templates that dress the pieces, read at Initialize; empty in the rule tests, which play the bare kinds.
  std::shared_ptr<const PiecesDatabase> pieceLooks;
  // The finger of the screen around the board, taken at Initialize; a board without one shows its tutorials unpointed.
  Ref<TutorialFinger> tutorialFinger;
  // A booster waits for the player. Clearing the flag cancels the wait, except during a tutorial step.
  bool IsSelectingCellToBomb = false;
  bool IsDecidingForExtraMoves = false;
  // Monsters stand on cells without being their pieces.
  std::vector<Ref<JumperMonsterPiece>> allJumperMonsters;
  std::vector<Ref<Coffee>> allCoffees;
  std::vector<Ref<DestroyerMonster>> allDestroyerMonsters;

 private:
  // Where and in which colour a move's points show.
  struct LastPieceInChain {
    std::optional<Vec3> position;
    PieceType type = PieceType::Unknown;
    PieceColor color = PieceColor::Unknown;
  };

  void OnDestroy() override;
  void OnGameEvent(const GameEvent& event);
  void BuildCells();
  void UpdateBoardCellParameters();
  void GenerateMaskCells();
  void PlaceStartingPiece(const Ref<Hex>& cell);
  Ref<Piece> Place(const Ref<Piece>& piece, PieceType requestedType, Vec3 position, Direction dir);

  void AddToChain(const Ref<Hex>& cell);
  void RemoveLastFromChain();
  void RefreshPreview();
  void RebuildTrailFromChain();
  void ResetDragVisualization();
  void ClearPreviewPoints();
  void ShowPreviewPoints();
  void Release();
  void ResolveDraggedChain();
  void ClearDragChain();

  void OnSpawnPiece(const Ref<Piece>& piece);
  void OnDespawnPiece(const Ref<Piece>& piece);

  // Hits
  void CalculateDragDamage(const Cells& chain, const std::vector<Ref<Piece>>& powerPieces, PieceColor dragColor,
                           int numTrapped, bool previewOnly);
  void CalculateSplashDamage(const Cells& chain, bool previewOnly);
  void CalculateAllHitsFromPowerBees(const Cells& chain);

  // The move
  Routine ResolveTurn(Cells draggedChain);
  Routine ResolveAfterInteraction(Cells draggedChain, bool resetHitStates, bool usedBooster);
  Routine ResolvePieces(Cells chain, bool activatePowersAsGroup, bool resetHitStates);
  Routine ResolveClearingCell(Ref<Hex> cell, bool awardPoints);
  Routine HandleHoney(Ref<Hex> cell);
  Routine CollectDropPieces();
  bool IsDropPiecePickupTarget(const Hex& cell) const;
  void SpawnTurnPoints();
  Routine CreateNewPowerPieces(Cells draggedChain, std::shared_ptr<Replacements> bees, bool clearDictionary,
                               int numBees);
  void SendSpecificAchievementEvents();
  bool GoalOpen() const;

  // Hazards
  void TryToRemoveSpider(const Ref<Hex>& cell);
  void TryToRemoveSlug(const Ref<Hex>& cell);
  void TryToRemoveGolem(const Ref<Hex>& cell);
  Routine SpreadRandomWeb();
  Routine SpreadWeb(Ref<JumperMonsterPiece> spider, Ref<Hex> cell, float delay);
  Routine SpreadRandomGoo();
  Routine SpreadGoo(Ref<Coffee> slug, Ref<Hex> cell, float delay);
  Routine HandleLavaPools();
  Routine HandleFactories();
  Routine SpreadRandomCracks();
  Routine SpreadCracks(Ref<DestroyerMonster> golem, Ref<Hex> cell);

  // Gravity
  Routine PerformDropPieceRoutine(bool withDropWithoutSides);
  void DropPieces(bool allowSideDrop);
  Ref<Hex> SlidePiecesInColumn(int x, bool allowSideDrop, bool& checkForDrops);
  Ref<Piece> SpawnNewPiece(const Ref<Hex>& lastCell, bool canCollectJar, bool& checkForDrops);
  bool CanCollectJar(int x) const;
  Routine RunDropAnimations();
  Routine EndMove();
  Routine TickBombsSoon();
  void TickBombs();

  Routine CountIdleTime();
  // Seconds between one piece's entrance and the next.
  float PieceBuildupStep() const;

  std::shared_ptr<Template> cellPrefab, maskCell;
  Ref<SimpleTrailMesh> selectionTrail;
  float cellBorderSize = 0.33f;
  std::vector<Color> cellColors;                           // three shades, so that no two neighbours share one
  std::vector<std::shared_ptr<Material>> borderMaterials;  // one for each shade

  BoardSetup setup;
  std::shared_ptr<const Level> level;
  Ref<IBoardHost> host;
  Ref<SceneObject> cellsRoot, maskCells;
  Ref<GameBoardPieceSpawner> gameBoardPieceSpawner;
  GameBoardTutorial gameBoardTutorial;
  ConveyorModule conveyorModule;
  Cells boardCells, draggedCellChain;
  LastPieceInChain lastPieceInChain;
  Fiber resolveFiber, idlePlayerFiber;
  Subscription gameEvents;
  RoutineHandle pendingBombTick;
  float timeForNextRandomAnimation = 0;
  int currentIdleTime = 0;
  bool countIdle = false;
  bool isTouching = false;
  bool boardIsBuilt = false;
  bool bombsTicked = true;  // in the move at hand
  int dropIteration = 0;
  int numCellCleared = 0;
};

}  // namespace tobrin::puzzle
