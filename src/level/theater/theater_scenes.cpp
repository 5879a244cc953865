/*
 * Moves the props and characters of each goal type's scene in answer to the board's events. The
 * scenes save the rest pose of their props before moving them, so that an animation cut short can
 * put them back; Squash is the wobble they share. Some scenes react as soon as a piece is hit or
 * cleared. The coloured-snack and jumper-monster scenes only note what happened and choose one
 * reaction when the dragged-chain event arrives, so they need the clearing events of a move to
 * come before it. Fibers held as members let a new move or the end of the level stop what still
 * runs.
 */
#include "level/theater/theater_scenes.h"

#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "core/collections/collection_extensions.h"
#include "engine/assets/clone.h"
#include "engine/scene/random.h"
#include "platform/database/database.h"
#include "puzzle/board/game_board.h"
#include "puzzle/databases/pieces_database.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/pieces/fill_spot.h"
#include "puzzle/pieces/hex.h"
#include "ui/common/shown.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::level {

using puzzle::Piece;
using puzzle::PieceColor;
using puzzle::PieceType;

// Wobbles `target` around the position it has when the routine starts, while the rest pose serves
// only for the restoring. With None it stays as the last step of the curve leaves it.
Routine Squash(Ref<SceneObject> target, Vec3 restScale, Vec3 restPosition, SquashRestore restore) {
  if (restore != SquashRestore::None) {
    // Registered before the first change, so that the target gets its rest pose back even when the
    // fiber is stopped midway.
    co_yield Fiber::OnExit{[target, restScale, restPosition, restore] {
      if (!target) return;
      if (restore == SquashRestore::All) {
        target->SetLocalScale(restScale);
        target->SetLocalPosition(restPosition);
        return;
      }
      // Keeps the current z, which other code may have changed on purpose, as PutBucketBack does
      // with the ice bucket.
      const Vec3 scale = target->LocalScale(), position = target->LocalPosition();
      target->SetLocalScale({restScale.x, restScale.y, scale.z});
      target->SetLocalPosition({restPosition.x, restPosition.y, position.z});
    }};
  }
  if (!target) co_return;
  const Vec3 from = target->LocalPosition();
  // The same wobble as a snack that lands on the board.
  const AnimationCurve& wobble = Database::Get<puzzle::PiecesDatabase>().dropEndWobble;
  co_yield FiberAnimation::Animate(0, wobble, [target, from](float c) {
    if (!target) return;
    // At c = 1 the scale is (1.4, .7, .987) and the target sits 10 lower; at c = .5 it is (1.2,
    // .85, .9935) and 5 lower. The scale is absolute, so at c = 0 it is 1 whatever the rest scale
    // was.
    target->SetLocalScale(Vec3(1) + (Vec3(1.4f, .7f, .987f) - Vec3(1)) * c);
    target->SetLocalPosition(from + Vec3(0, -10, 0) * c);
  });
}

// Points

void PointsTheaterScene::Describe(TypeBuilder<PointsTheaterScene>& type) {
  type.Base<GameplayTheaterScene>().Field("sandwich", &PointsTheaterScene::sandwich);
}

void PointsTheaterScene::Initialize() {
  GameplayTheaterScene::Initialize();
  sandwichIngredients = sandwich->ChildRefs();
  for (const Ref<SceneObject>& ingredient : sandwichIngredients) {
    // Kept in the same order as the ingredients, because DropRun looks up both with one index.
    ingredientPositions.push_back(ingredient->LocalPosition());
    ingredient->SetActive(false);
  }
  const std::shared_ptr<const puzzle::Level> level = Level();
  // A sandwich without ingredients has nothing to show.
  if (level && !sandwichIngredients.empty()) {
    // Integer division: a goal of 1000 with 6 ingredients gives steps of 166, so the last one
    // falls at 996 points, just before the goal. A goal smaller than the number of ingredients
    // gives 0, and the first chain then drops them all.
    pointsPerStep = level->goalAmount / static_cast<int>(sandwichIngredients.size());
  }
}

void PointsTheaterScene::OnDraggedChain(int piecesOnChain) {
  GameplayTheaterScene::OnDraggedChain(piecesOnChain);
  ingredientsFiber.Start(DropRun());
}

Routine PointsTheaterScene::DropRun() {
  std::vector<Routine> drops;
  float delay = 0;
  const int points = Session().Points();
  for (size_t i = 0; i < sandwichIngredients.size(); ++i) {
    const Ref<SceneObject>& ingredient = sandwichIngredients[i];
    // With steps of 166 and 400 points, the first two ingredients are due (166 and 332) and the
    // third (498) is not. One that is already active has dropped before and is skipped.
    if (points < pointsPerStep * static_cast<int>(i + 1) || ingredient->IsActiveSelf()) continue;
    ingredient->SetActive(true);
    // Grows only for ingredients that fall in this run, so they land .1 seconds apart without gaps
    // for those skipped.
    delay += .1f;
    drops.push_back(DropIngredient(ingredient, ingredientPositions[i], delay, static_cast<int>(i)));
  }
  co_yield FiberHelper::RunParallel(std::move(drops));
}

Routine PointsTheaterScene::DropIngredient(Ref<SceneObject> ingredient, Vec3 restPosition, float delay,
                                           int pitchIndex) {
  // A drop cut short by the next move lands at once, instead of hanging in the air.
  co_yield Fiber::OnExit{[ingredient, restPosition] {
    if (ingredient) ingredient->SetLocalPosition(restPosition);
  }};
  ingredient->SetLocalPosition(restPosition + Vec3(0, 500, 0));
  co_yield FiberHelper::Wait(delay);
  co_yield FiberAnimation::MoveLocalTransform(ingredient, ingredient->LocalPosition(), restPosition, {}, .3f);
  // The pitch rises with the place in the sandwich: index 0 plays at 1, index 3 at 1.15.
  Database::Sounds().SandwitchIngredientLand.Play(1 + .05f * static_cast<float>(pitchIndex));
  // None is enough here, since the exit handler above already restores the position.
  co_yield Squash(ingredient, Vec3(1), restPosition, SquashRestore::None);
}

void PointsTheaterScene::OnDisable() {
  GameplayTheaterScene::OnDisable();
  // Stopping the fiber runs the exit handlers, which set falling ingredients down at their places.
  ingredientsFiber.Terminate();
}

// Drop pieces

void DropPieceTheaterScene::Describe(TypeBuilder<DropPieceTheaterScene>& type) { type.Base<GameplayTheaterScene>(); }

void DropPieceTheaterScene::Initialize() {
  // Tobrin is his own scene actor here, so the base class's handlers for chains, aftermath and
  // resolved turns act on him.
  Actor = &Tobrin();
  GameplayTheaterScene::Initialize();
}

void DropPieceTheaterScene::OnClearedPiece(const Ref<Piece>& piece, int, PieceColor) {
  if (piece->Type != PieceType::DropPiece) return;
  // Keeps a chain reaction from following in the same turn; OnTurnResolved allows it again.
  Tobrin().IsChainAnimationAllowed = false;
  Tobrin().PlayCasserole();
}

// Waffles

void SpecialTilesTheaterScene::Describe(TypeBuilder<SpecialTilesTheaterScene>& type) {
  type.Base<GameplayTheaterScene>()
      .Field("waffleMountain", &SpecialTilesTheaterScene::waffleMountain)
      .Field("wafflePrefab", &SpecialTilesTheaterScene::wafflePrefab)
      .Field("waffleSprites", &SpecialTilesTheaterScene::waffleSprites);
}

void SpecialTilesTheaterScene::Initialize() {
  GameplayTheaterScene::Initialize();
  wafflePrefab->SetActive(true);
  // The prefab is itself the lowest waffle, so a goal of 5 makes a pile of 6 entries, as long as
  // kMostWaffles does not cap the copies.
  waffles = {wafflePrefab};
  const Vec3 prefabPosition = wafflePrefab->LocalPosition();
  float y = prefabPosition.y;
  const std::shared_ptr<const puzzle::Level> level = Level();
  const int copies = std::min(level ? level->goalAmount : 0, kMostWaffles);
  for (int i = 0; i < copies; ++i) {
    const Ref<SceneObject> copy = Clone(*wafflePrefab, waffleMountain);
    // Adds up from copy to copy: the third one lies 15 to 30 above the prefab.
    y += Random::Range(5.f, 10.f);
    // Each one in front of those below it.
    copy->SetLocalPosition({prefabPosition.x + Random::Range(-5.f, 5.f), y, prefabPosition.z - .01f * (i + 1)});
    if (!waffleSprites.empty()) {
      if (const Ref<UISprite> sprite = copy->GetComponent<UISprite>()) {
        sprite->SetSpriteName(waffleSprites[Random::Range(0, static_cast<int>(waffleSprites.size()))]);
      }
    }
    copy->SetActive(false);
    waffles.push_back(copy);
  }
  // Now every waffle is hidden, and OnRemovedWaffle brings them back one at a time from the
  // bottom.
  wafflePrefab->SetActive(false);
  originalScale = waffleMountain->LocalScale();
  originalPosition = waffleMountain->LocalPosition();
  if (Actor) Actor->PlayIdle();
}

// Finds the waffle that OnRemovedWaffle will show next, so it has to be asked before that event is
// handled. When the whole pile shows, the top one serves.
Ref<SceneObject> SpecialTilesTheaterScene::CollectWafflePivot() const {
  for (const Ref<SceneObject>& waffle : waffles) {
    if (!waffle->IsActiveSelf()) return waffle;
  }
  return waffles.empty() ? waffleMountain : waffles.back();
}

void SpecialTilesTheaterScene::OnRemovedWaffle(int) {
  Tobrin().IsChainAnimationAllowed = false;
  Tobrin().PlayWaffle();
  if (Actor) Actor->PlayWaffle();
  // Starts from the saved rest pose for its restoring, so waffles that come in quick succession do
  // not leave the pile squashed.
  wafflesFiber.Start(Squash(waffleMountain, originalScale, originalPosition, SquashRestore::All));
  for (const Ref<SceneObject>& waffle : waffles) {
    // One hidden waffle appears for each event; once all show, the pile stays as it is and only
    // the reactions play.
    if (waffle->IsActiveSelf()) continue;
    waffle->SetActive(true);
    break;
  }
}

// Frozen snacks

void FreePiecesTheaterScene::Describe(TypeBuilder<FreePiecesTheaterScene>& type) {
  type.Base<GameplayTheaterScene>()
      .Field("iceBalls", &FreePiecesTheaterScene::iceBalls)
      .Field("iceBucket", &FreePiecesTheaterScene::iceBucket);
}

void FreePiecesTheaterScene::Initialize() {
  GameplayTheaterScene::Initialize();
  for (const Ref<SceneObject>& ball : iceBalls) ball->SetActive(false);
  iceBucketOriginalScale = iceBucket->LocalScale();
  iceBucketOriginalPosition = iceBucket->LocalPosition();
  // The frozen pieces can be counted only once the board is built, which may be later than this
  // call, so a fiber looks for it every .1 seconds.
  waitForBoardFiber.Start(WaitForBoard());
}

Routine FreePiecesTheaterScene::WaitForBoard() {
  while (true) {
    const Ref<puzzle::GameBoard> board = puzzle::GameBoard::Instance();
    if (board && board->BoardIsBuilt()) {
      std::vector<Ref<Piece>> pieces;
      for (const Ref<puzzle::Hex>& cell : board->GetCellsWithPieceType(PieceType::FrozenPiece)) {
        if (cell && cell->piece) pieces.push_back(cell->piece);
      }
      CountFrozenPieces(std::move(pieces));
      co_return;
    }
    co_yield FiberHelper::Wait(.1f);
  }
}

void FreePiecesTheaterScene::CountFrozenPieces(std::vector<Ref<Piece>> pieces) {
  frozenPieces.clear();
  totalHits = 0;
  for (const Ref<Piece>& piece : pieces) {
    const Ref<puzzle::FillSpot> frozen = piece->GetComponent<puzzle::FillSpot>();
    if (!frozen) continue;
    frozenPieces.push_back(piece);
    // The total counts hits, not pieces: three pieces with 2 turns left each make 6.
    totalHits += frozen->TurnsLeft();
  }
  // Kept as a float so that the steps stay even: 6 hits over 4 balls give 1.5, with balls due at
  // 1.5, 3, 4.5 and 6. Without balls it is 0, which also avoids dividing by zero.
  hitsPerStep = iceBalls.empty() ? 0 : static_cast<float>(totalHits) / static_cast<float>(iceBalls.size());
}

void FreePiecesTheaterScene::OnPieceHit(const Ref<Piece>& piece) {
  if (piece->Type != PieceType::FrozenPiece) return;
  int sum = 0;
  // Runs backwards so that an erased entry does not shift those still to be visited. A piece that
  // is gone, or has no FillSpot any more, drops out and thereby counts as fully hit.
  for (auto entry = frozenPieces.size(); entry-- > 0;) {
    const Ref<puzzle::FillSpot> frozen =
        frozenPieces[entry] ? frozenPieces[entry]->GetComponent<puzzle::FillSpot>() : nullptr;
    if (!frozen) {
      frozenPieces.erase(frozenPieces.begin() + static_cast<std::ptrdiff_t>(entry));
      continue;
    }
    sum += frozen->TurnsLeft();
  }
  // With 6 hits in total and 2 turns left on the board this is 4, so at 1.5 hits a step the first
  // two balls are due.
  const int current = frozenPieces.empty() ? totalHits : totalHits - sum;

  std::vector<Routine> flights;
  float delay = 0;
  for (size_t j = 0; j < iceBalls.size(); ++j) {
    const Ref<SceneObject>& ball = iceBalls[j];
    // A ball stays inactive until its delay has passed, so the active flag alone would let a
    // second hit send it again; iceballsToMove closes that gap.
    if (hitsPerStep * static_cast<float>(j + 1) > static_cast<float>(current) || ball->IsActiveSelf() ||
        std::ranges::find(iceballsToMove, ball) != iceballsToMove.end()) {
      continue;
    }
    iceballsToMove.push_back(ball);
    delay += .2f;
    // Balls of one hit leave .2 seconds apart, and the pitch follows the ball's index: index 2
    // plays at 1.03.
    flights.push_back(IceballFlight(ball, piece->Owner().Position(), delay, .95f + .04f * static_cast<float>(j)));
  }
  if (flights.empty()) return;
  Tobrin().IsChainAnimationAllowed = false;
  if (Actor) Actor->IsChainAnimationAllowed = false;
  // The flights run side by side and the reaction follows when all of them have ended.
  FiberCtrl::Pool().Run(FiberHelper::RunSerial(FiberHelper::RunParallel(std::move(flights)), IceCreamReaction()), true);
}

void FreePiecesTheaterScene::OnClearedPiece(const Ref<Piece>& piece, int, PieceColor) {
  if (piece->Type != PieceType::FrozenPiece) return;
  // Taken out before the count, so that turns it may still report no longer lower the number of
  // hits.
  std::erase(frozenPieces, piece);
  OnPieceHit(piece);
}

Routine FreePiecesTheaterScene::IceballFlight(Ref<SceneObject> ball, Vec3 from, float delay, float pitch) {
  if (ball->IsActiveSelf()) co_return;
  // Read before the flight changes anything, since the exit handler puts the ball back to this
  // place even after a flight that was stopped.
  const Vec3 rest = ball->LocalPosition();
  const int stageLayer = Owner().Layer();
  co_yield Fiber::OnExit{[ball, rest, stageLayer] {
    if (!ball) return;
    ball->SetLocalPosition(rest);
    ball->SetLayerRecursively(stageLayer);
  }};
  // Both ends are moved by -10 in z for the flight; the exit handler then sets the ball at its
  // true place.
  from += Vec3(0, 0, -10);
  const Vec3 to = ball->Position() + Vec3(0, 0, -10);
  // On its way up from the board the ball is drawn with the board's screen, over the board and its bars.
  if (const Ref<puzzle::GameBoard> board = puzzle::GameBoard::Instance()) {
    ball->SetLayerRecursively(board->Owner().Layer());
  }
  const Vec3 scale = ball->LocalScale();
  co_yield FiberHelper::Wait(delay);
  ball->SetActive(true);
  co_yield FiberAnimation::Animate(.4f, [ball, from, to, scale](float t) {
    if (!ball) return;
    // Shrinks from 1.8 times its size to its own size on the way.
    ball->SetLocalScale(Lerp(scale * 1.8f, scale, t));
    ball->SetPosition(Lerp(from, to, t));
  });
  Database::Sounds().TobrinIceballCounter.Play(pitch);
  // Sets the bucket's depth before the squash, whose restoring leaves z alone, so this depth
  // stays.
  PutBucketBack(10);
  bucketFiber.Start(
      Squash(iceBucket, iceBucketOriginalScale, iceBucketOriginalPosition, SquashRestore::ScaleAndPositionXY));
}

Routine FreePiecesTheaterScene::IceCreamReaction() {
  co_yield FiberHelper::Wait(.5f);
  Tobrin().PlayIce();
  if (Actor) Actor->PlayIce();
  // The reactions start .5 seconds after the last flight has ended, and the sound follows .6
  // seconds after them.
  co_yield FiberHelper::Wait(.6f);
  Database::Sounds().DrummetLickIceCream.Play();
}

void FreePiecesTheaterScene::PutBucketBack(float z) {
  iceBucket->SetLocalPosition(iceBucketOriginalPosition + Vec3(0, 0, z));
}

void FreePiecesTheaterScene::OnDraggedChain(int piecesOnChain) {
  // More than 6 cells is the same limit as kLongLine, so the bucket changes depth along with the
  // long reaction.
  if (piecesOnChain > 6) PutBucketBack(-20);
  if (Actor) Actor->PlayDraggedChain(piecesOnChain);
}

void FreePiecesTheaterScene::OnAfterMathStarted() {
  PutBucketBack(-20);
  if (Actor) Actor->PlayNomwick();
}

// Coloured snacks

void CollectPiecesTheaterScene::Describe(TypeBuilder<CollectPiecesTheaterScene>& type) {
  type.Base<GameplayTheaterScene>()
      .Field("basketPivot", &CollectPiecesTheaterScene::basketPivot)
      .Field("basketOpen", &CollectPiecesTheaterScene::basketOpen)
      .Field("basketClosed", &CollectPiecesTheaterScene::basketClosed)
      .Field("collectedPieceStartPivot", &CollectPiecesTheaterScene::collectedPieceStartPivot)
      .Field("collectedPieceTargetPivot", &CollectPiecesTheaterScene::collectedPieceTargetPivot);
}

void CollectPiecesTheaterScene::OnFirstFrame() {
  const std::shared_ptr<const puzzle::Level> level = Level();
  if (level) {
    for (size_t i = 0; i < level->enabledColours.size(); ++i) {
      const auto colour = static_cast<size_t>(level->enabledColours[i]);
      // The amounts are indexed by the colour's value, while GetPieceColor below takes the place
      // in the enabled list. A colour beyond the list of amounts counts as not wanted.
      const int amount = colour < level->amountPerColor.size() ? level->amountPerColor[colour] : 0;
      if (amount > 0) lastValues[Session().GetPieceColor(static_cast<int>(i))] = amount;
    }
  }
  basketOriginalScale = basketPivot->LocalScale();
  basketOriginalPosition = basketPivot->LocalPosition();
  basketClosed->SetActive(false);
}

void CollectPiecesTheaterScene::OnClearedPiece(const Ref<Piece>& piece, int remaining, PieceColor color) {
  if (color == PieceColor::Unknown || piece->Type != PieceType::Normal) return;
  const auto known = lastValues.find(color);
  // Tests the value from before this piece: with 1 left, the piece that brings it to 0 still
  // counts, and those after it are ignored.
  if (known == lastValues.end() || known->second == 0) return;
  known->second = remaining;
  piecesCollectedInTurn.push_back(color);
  turnAnimation = TargetAnimation::Pieces;
}

void CollectPiecesTheaterScene::OnDraggedChain(int piecesOnChain) {
  if (turnAnimation == TargetAnimation::Pieces) {
    if (Actor) Actor->PlayCollectedPiece();
    // Both characters react to the snacks collected in this move, in place of the chain reaction.
    Tobrin().PlayCollectedPiece();
  } else if (Actor) {
    Actor->PlayDraggedChain(piecesOnChain);
  }
  turnAnimation = TargetAnimation::Chain;
  std::vector<Routine> flights;
  for (size_t i = 0; i < piecesCollectedInTurn.size(); ++i) {
    // The flights start .1 seconds apart, the third one at .2. Each gets its colour by value, so
    // clearing the list afterwards does not touch them.
    flights.push_back(Flight(piecesCollectedInTurn[i], .1f * static_cast<float>(i)));
  }
  if (!flights.empty()) collectedPiecesFiber.Start(FiberHelper::RunParallel(std::move(flights)));
  piecesCollectedInTurn.clear();
}

Routine CollectPiecesTheaterScene::Flight(PieceColor color, float delay) {
  co_yield FiberHelper::Wait(delay);
  // The snack goes on flying if this move's flights are stopped; only its basket's squash is lost.
  const Ref<puzzle::SpawnedEffect> snack = puzzle::EffectManager::SpawnCollectedPiece(
      collectedPieceStartPivot->Position(), Owner().Layer(), color, collectedPieceTargetPivot->Position());
  // Without an effect there is nothing to wait for, and the basket is squashed at once.
  if (snack) co_yield snack->WaitUntilFinished();
  basketFiber.Start(
      Squash(basketPivot, basketOriginalScale, basketOriginalPosition, SquashRestore::ScaleAndPositionXY));
}

void CollectPiecesTheaterScene::OnLevelCompleted() {
  // Flights stop first, because one that landed later would start its squash on basketFiber and
  // take the place of the closing.
  collectedPiecesFiber.Terminate();
  basketFiber.Terminate();
  basketFiber.Start(CloseBasket());
}

Routine CollectPiecesTheaterScene::CloseBasket() {
  basketOpen->SetActive(false);
  basketClosed->SetActive(true);
  co_yield Squash(basketPivot, basketOriginalScale, basketOriginalPosition, SquashRestore::ScaleAndPositionXY);
}

// Jumper monsters

void JumperMonsterTheaterScene::Describe(TypeBuilder<JumperMonsterTheaterScene>& type) {
  type.Base<GameplayTheaterScene>()
      .Field("onions", &JumperMonsterTheaterScene::onions)
      .Field("pizza", &JumperMonsterTheaterScene::pizza)
      .Field("delayToRemoveOnionRing", &JumperMonsterTheaterScene::delayToRemoveOnionRing)
      .Field("delayToRemovePizza", &JumperMonsterTheaterScene::delayToRemovePizza);
}

void JumperMonsterTheaterScene::Initialize() {
  GameplayTheaterScene::Initialize();
  safeOnionRingsList = onions->ChildRefs();
  // RemoveRing takes rings from the back, so shuffling the list makes them come off in random
  // order.
  core::CollectionExtensions::Shuffle(safeOnionRingsList);
  turnAnimation = TargetAnimation::Chain;
}

void JumperMonsterTheaterScene::OnClearedPiece(const Ref<Piece>& piece, int, PieceColor) {
  if (piece->Type == PieceType::JumperMonsterObstacle && !safeOnionRingsList.empty()) {
    // Overrides whatever the move has noted so far. The two monster reactions below are noted only
    // over Chain, so between them the first to arrive wins.
    turnAnimation = TargetAnimation::Obstacle;
  }
}

void JumperMonsterTheaterScene::OnSlappedJumperMonster() {
  if (turnAnimation == TargetAnimation::Chain) turnAnimation = TargetAnimation::MonsterHit;
}

void JumperMonsterTheaterScene::OnRemovedJumperMonster() {
  // Asks for an empty list, so this reaction waits until all the rings have been taken off.
  if (turnAnimation == TargetAnimation::Chain && safeOnionRingsList.empty()) {
    turnAnimation = TargetAnimation::MonsterRemoved;
  }
}

void JumperMonsterTheaterScene::OnDraggedChain(int piecesOnChain) {
  switch (turnAnimation) {
    case TargetAnimation::Chain:
      if (Actor) Actor->PlayDraggedChain(piecesOnChain);
      break;
    case TargetAnimation::Obstacle:
      if (!safeOnionRingsList.empty()) onionRingFiber.Start(RemoveRing());
      break;
    case TargetAnimation::MonsterHit:
      if (Actor) Actor->PlayMonsterHit();
      Tobrin().PlayMonsterHit();
      break;
    case TargetAnimation::MonsterRemoved:
      if (Actor) Actor->PlayMonsterRemoved();
      Tobrin().PlayMonsterRemoved();
      break;
  }
  // The note holds for one move; without this reset the next chain would repeat the reaction.
  turnAnimation = TargetAnimation::Chain;
}

Routine JumperMonsterTheaterScene::RemoveRing() {
  if (safeOnionRingsList.empty()) co_return;
  const Ref<SceneObject> ring = safeOnionRingsList.back();
  // Taken from the list before the wait, so that events arriving meanwhile already see one ring
  // fewer.
  safeOnionRingsList.pop_back();
  Tobrin().PlayRemoveOnion();
  if (Actor) Actor->PlayRemoveOnion();
  co_yield FiberHelper::Wait(delayToRemoveOnionRing);
  SetShown(ring, false);
}

void JumperMonsterTheaterScene::OnLevelCompleted() {
  Tobrin().PlayGoalAchieved();
  pizzaFiber.Start(RemovePizza());
}

Routine JumperMonsterTheaterScene::RemovePizza() {
  co_yield FiberHelper::Wait(delayToRemovePizza);
  pizza->SetActive(false);
  // Hiding the parent hides any rings that are left along with it.
  onions->SetActive(false);
}

}  // namespace tobrin::level
