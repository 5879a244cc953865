// One move, from the released chain to the report that it is over.
#include "base/error.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "puzzle/board/game_board.h"
#include "puzzle/cosmetic_random.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/pieces/chain_rules.h"
#include "puzzle/pieces/fill_spot.h"
#include "puzzle/pieces/power_piece.h"
#include "views/localization/l.h"

namespace tobrin::puzzle {
using namespace FiberHelper;

// Resolves a whole turn in a fixed order: the move is paid for, the chain and its consequences
// play out, then the hazards spread, and only then is the next position judged. It is a coroutine
// that holds its own copy of the chain, so the caller's list may change while animations run.
Routine GameBoard::ResolveTurn(Cells draggedChain) {
  host->UseMove();
  // Everything counted later, such as cascades, presents and achievements, is read from this
  // state, so it has to be emptied before the first piece is removed.
  turnState = {};
  for (const Ref<Hex>& cell : boardCells) {
    if (cell->piece) cell->piece->PreMove();
  }
  // Cleared before the routine starts, so that a tick left over from the last turn does not count
  // for this one. The tick then runs beside the resolution and is not awaited here.
  bombsTicked = false;
  pendingBombTick = StartRoutine(TickBombsSoon());
  co_yield ResolveAfterInteraction(draggedChain, true, false);
  if (GoalOpen()) {
    co_yield SpreadRandomWeb();
    co_yield SpreadRandomGoo();
  }
  // Checked after webs and goo have spread, so that the board is judged as the player will find
  // it. The tutorial step comes last for the same reason: it builds its chain from the pieces that
  // now lie in the cells.
  CheckForDeadBoard();
  gameBoardTutorial.ApplyTutorialStep();
}

Routine GameBoard::ResolveAfterInteraction(Cells draggedChain, bool resetHitStates, bool usedBooster) {
  // The idle routine keeps looping but counts no seconds while this is false, so the waffles do
  // not call for attention during a move.
  countIdle = false;
  co_yield ResolvePieces(draggedChain, true, resetHitStates);
  SpawnTurnPoints();
  GameEventManager& events = GameEventManager::Instance();
  events.Emit(GameEventType::DraggedChain, draggedChain);
  // The first power piece in a cascade earns nothing by itself: three of them ask for a punchline
  // of degree 2.
  if (turnState.numPowerPiecesCascadedThisTurn > 1)
    turnState.WantPunchline(turnState.numPowerPiecesCascadedThisTurn - 1);
  if (turnState.NumPieceTypeRemoved(PieceType::Present) >= 1) {
    co_yield host->ExplainPresents();
    PlaySound(&SoundDatabase::collectPresent);
    EffectManager::SpawnPresentMessage({0, 0, -10}, Owner().Layer(), L::GetOrSource(L::Source("Present Collected!")),
                                       L::GetOrSource(L::Source("Get more for bonus boosters")));
    // The present has its own message at the same spot, so praise for this turn is dropped.
    turnState.punchlineDegree = 0;
  }
  if (turnState.punchlineDegree > 0 && level->tutorialSteps.empty()) {
    static constexpr const char* kPraise[] = {L::Source("Getting fat!"), L::Source("Delightful!"),
                                              L::Source("Nutritious!"), L::Source("Real diet!"),
                                              L::Source("Delicious!")};
    EffectManager::SpawnAwesomeMessage({0, 0, -10}, Owner().Layer(),
                                       L::GetOrSource(kPraise[CosmeticRandom().Range(0, 5)]));
    events.Emit(GameEventType::NiceMove);
    turnState.punchlineDegree = 0;
  }
  // Pairs each new power piece with the piece that it will replace. The pairs are made here,
  // before the refill, and used by AttachBees after it. They name pieces and not cells, so they
  // still hold when the pieces have fallen elsewhere.
  const auto newPowerBees = std::make_shared<Replacements>();
  co_yield CreateNewPowerPieces(draggedChain, newPowerBees, false, 1);
  // Boosters do not advance the level's own mechanics, and neither does a level that is already
  // won. The goal is asked again at each of these points, because the steps between can reach it.
  if (!usedBooster && !host->HasReachedGoal()) {
    co_yield HandleLavaPools();
    co_yield HandleFactories();
  }
  co_yield PerformDropPieceRoutine(true);
  co_yield CollectDropPieces();
  co_yield PerformDropPieceRoutine(false);
  co_yield AttachBees(*newPowerBees, true);
  if (!usedBooster && !host->HasReachedGoal()) co_yield conveyorModule.MoveConveyorBelts();
  co_yield CollectDropPieces();
  co_yield PerformDropPieceRoutine(true);
  co_yield CollectDropPieces();
  if (!usedBooster && !host->HasReachedGoal()) co_yield SpreadRandomCracks();
  // Flights and other effects may leave a piece at another depth; at the end of the turn each
  // piece lies in the board's plane again, with x and y untouched.
  for (const Ref<Hex>& cell : boardCells) {
    if (cell->Disabled() || !cell->piece) continue;
    const Vec3 at = cell->piece->Owner().LocalPosition();
    cell->piece->Owner().SetLocalPosition({at.x, at.y, 0});
  }
  SendSpecificAchievementEvents();
  // Sent while the turn's counts are still intact and before EndMove, so listeners see the result
  // of the whole cascade.
  events.Emit(GameEventType::TurnResolved, Ref<GameBoard>(this));
  co_yield EndMove();
}

// Decides how many power pieces to make, picks a direction and a target for each, and spawns them
// off their final cells. With a chain, the count comes from the chain and numBees is ignored; with
// an empty chain, numBees new pieces are made. Nothing is placed in a cell here: the caller gets
// the pairs through bees.
Routine GameBoard::CreateNewPowerPieces(Cells draggedChain, std::shared_ptr<Replacements> bees, bool clearDictionary,
                                        int numBees) {
  if (clearDictionary) bees->Clear();
  std::vector<int> formingIndices;
  std::vector<Routine> flyouts;
  int count = 0;
  if (!draggedChain.empty()) {
    if (!level->disablePowers) {
      for (int i = 0; i < static_cast<int>(draggedChain.size()); ++i) {
        if (!WillChainIndexFormABusyBee(i)) continue;
        formingIndices.push_back(i);
        draggedChain[static_cast<size_t>(i)]->SetShowBusyBeeForming(false);
      }
      count = static_cast<int>(formingIndices.size());
      if (count == 0) {
        // A chain too short to form a power piece still counts towards a free one. With 5 left, a
        // chain of 3 leaves 2, and the next chain of 3 brings it to -1, which gives one piece and
        // starts the interval anew; the surplus is not carried over. Chains that form a power
        // piece leave the counter alone.
        larvasLeftForFreePowerBee -= static_cast<int>(draggedChain.size());
        if (larvasLeftForFreePowerBee < 1) {
          count = 1;
          larvasLeftForFreePowerBee = GameConstants::kIntervalForFreePowerPieces;
        }
      }
    }
  } else {
    count = numBees;
  }
  for (int n = 0; n < count; ++n) {
    Direction dir{};
    if (!draggedChain.empty()) {
      const Ref<Hex>& last = draggedChain.back();
      // The direction comes from the last two cells of the chain. A chain of one cell, or two
      // cells that are not neighbours, falls back to Up.
      dir = draggedChain.size() > 1
                ? draggedChain[draggedChain.size() - 2]->GetDirectionFromNeighboor(last).value_or(Direction::Up)
                : Direction::Up;
    } else {
      dir = static_cast<Direction>(Random::Range(0, 6));
    }
    dir = EnsureUpright(dir);
    Ref<Hex> target;
    // The step just played is still current here, since the next one is applied only at the end of
    // ResolveTurn. Its cell and direction take the place of the random choice.
    if (const int index = gameBoardTutorial.GetSpawnBeeIndex(); index >= 0) {
      target = boardCells.at(static_cast<size_t>(index));
      dir = Direction::UpRight;
    } else {
      target = FindRandomCellWithUntrappedLarva(*bees);
    }
    // With no suitable piece to replace, this power piece is left out and the loop goes on with
    // the next.
    if (!target || !target->piece) continue;
    const PieceColor color = target->piece->GetPieceColor();
    Vec3 at{0, 500, 0};
    if (!draggedChain.empty()) {
      // Each piece starts from the cell that formed it: with forming indices 4 and 7, the first
      // leaves cell 4 and the second cell 7. A free one has no such index and leaves from the end
      // of the chain.
      const size_t from = n < static_cast<int>(formingIndices.size())
                              ? static_cast<size_t>(formingIndices[static_cast<size_t>(n)])
                              : draggedChain.size() - 1;
      at = draggedChain[from]->LocalPosition();
    }
    const Ref<Piece> piece = SpawnPieceAt(at, PieceType::PowerPiece, color, dir, false);
    piece->Owner().SetLocalScale({1, 1, 1});
    if (!draggedChain.empty()) {
      // It pops out of the chain and waits beside the board until the refill gives it a place.
      if (const Ref<PowerPiece> power = piece->Owner().GetComponent<PowerPiece>()) {
        const Vec3 pivot = host->BusyBeeFlyoutPosition();
        // The number of flyouts so far serves as the place in the queue, so a power piece that was
        // left out makes no gap.
        flyouts.push_back(
            power->AnimateFlyout(static_cast<int>(flyouts.size()), host->ScreenAspect() >= 1 ? pivot.y : pivot.x));
      }
      EffectManager::SpawnBlast(piece->Owner().Position(), Owner().Layer(), PieceColor::Unknown, PieceType::Unknown);
      piece->direction = dir;
    }
    bees->Set(piece, target->piece);
  }
  // Ends without either sound when nothing flew out, which includes each call with an empty chain.
  if (flyouts.empty()) co_return;
  PlaySound(&SoundDatabase::powerFoodCreate);
  co_yield RunParallel(std::move(flyouts));
  PlaySound(&SoundDatabase::powerFoodStored);
}

void GameBoard::SendSpecificAchievementEvents() {
  GameEventManager& events = GameEventManager::Instance();
  const auto report = [&](GameEventType type, PieceType piece) {
    if (const int removed = turnState.NumPieceTypeRemoved(piece); removed >= 1) events.Emit(type, {}, removed);
  };
  report(GameEventType::ClearedBombsInOneMove, PieceType::TimeBomb);
  report(GameEventType::ClearedPowerPiecesInOneMove, PieceType::PowerPiece);
  report(GameEventType::ClearedFrozenPiecesInOneMove, PieceType::FrozenPiece);
  report(GameEventType::ClearedJarsInOneMove, PieceType::DropPiece);
  const int total = turnState.TotalPiecesRemoved();
  if (total >= 1) events.Emit(GameEventType::ClearedTilesInOneMove, {}, total);
  // Compares the pieces removed in the whole turn with the number of playable cells: on 30 enabled
  // cells, 30 removed pieces are enough, whether or not the cells were empty at one moment.
  const auto enabled = std::ranges::count_if(boardCells, [](const Ref<Hex>& cell) { return !cell->Disabled(); });
  if (total >= enabled) events.Emit(GameEventType::ClearedTheBoard);
}

}  // namespace tobrin::puzzle

namespace tobrin::puzzle {

// Tells whether the last piece of a kind is close to its end. It is true only when exactly one
// such piece is left; types other than the two handled below give false.
bool GameBoard::CheckIfCritialPointIsMet(PieceType pieceType, int criticalPoint) const {
  const Cells cells = GetCellsWithPieceType(pieceType);
  if (cells.size() != 1) return false;
  const Ref<Hex>& cell = cells[0];
  if (pieceType == PieceType::DropPiece) {
    const Cells below = cell->GetRowOfNeighboors(Direction::Down);
    // Counts the pieces still in the way underneath; empty and disabled cells do not count. With a
    // critical point of 2, two pieces below give true and three give false.
    const auto filled = std::ranges::count_if(below, [](const Ref<Hex>& c) { return !c->Disabled() && c->piece; });
    return filled <= criticalPoint;
  }
  if (pieceType == PieceType::FrozenPiece) {
    const Ref<FillSpot> frozen = cell->piece->Owner().GetComponent<FillSpot>();
    return frozen && frozen->TurnsLeft() <= criticalPoint;
  }
  return false;
}

}  // namespace tobrin::puzzle
