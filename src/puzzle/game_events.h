#pragma once

#include <memory>
#include <string>

#include "base/any.h"
#include "base/event.h"
#include "puzzle/cells/hit_info.h"

namespace tobrin::puzzle {

// Missions name these by number. A comment gives the context and the value where they are not "none; 1".
enum class GameEventType {
  TurnResolved = 0,   // Ref<GameBoard>
  LevelComplete = 1,  // none; the level's human number
  LevelFailed = 2,    // SessionState
  NoChainsAvailable = 3,
  RemovedWaffle = 4,
  ClearedPiece = 5,  // ClearedPieceArgs
  GotPoints = 6,     // none; the points
  StartAfterMath = 7,
  ConvertedMoveOrSecondToAfterMath = 8,
  PurchasedItem = 9,
  PowerPieceCascaded = 10,     // HitInfo; its multiplier
  ClearedBombsInOneMove = 11,  // this and the next four: none; how many
  ClearedTilesInOneMove = 12,
  ClearedJarsInOneMove = 13,
  ClearedPowerPiecesInOneMove = 14,
  ClearedFrozenPiecesInOneMove = 15,
  UsedBooster = 16,  // StartBoosterType
  SentLife = 17,
  WatchedFreeBoost = 18,
  GotFirstPlaceOnHighscore = 19,  // the level's index
  SlapJumperMonster = 20,
  RemovedJumperMonster = 21,  // Ref<Piece>
  ClearedTheBoard = 22,
  TotalScoreInLevel = 23,  // the level's index; the points
  SentGateKey = 24,
  FailedLevelInRow = 25,  // the level's id; how often
  RemovedSlug = 26,       // Ref<Piece>
  LevelUnlocked = 27,
  MapViewWillAppear = 28,
  RemovedStomperMonster = 29,  // Ref<Piece>
  BoosterUnlocked = 30,
  FeatureUnlocked = 31,
  SentTournamentLife = 32,
  LevelStarted = 33,  // the level's index
  PowerPieceHitPowerPiece = 34,
  ConnectedPowerPieces = 35,
  NiceMove = 36,
  DraggedChain = 37,        // Cells, empty for the bomb booster
  HitPiece = 38,            // Ref<Piece>: a frozen one that holds out
  JumperMonsterMoved = 39,  // Ref<GameBoard>
  // One number on purpose: whoever counts played levels hears won and failed ones alike.
  LevelResultViewEntered = 40,
  LevelFailedViewEntered = 40,
};

struct GameEvent {
  // "[GameEvent: 40]"
  std::string ToString() const;

  GameEventType type = GameEventType::TurnResolved;
  int value = 1;
  Any context;
};

struct ClearedPieceArgs {
  Ref<Piece> piece;
  HitCause hitCause = HitCause::None;
};

// Carries what happens in a level to everyone who cares. Listeners have all run when Emit returns, and may emit too.
class GameEventManager {
 public:
  static std::shared_ptr<GameEventManager> CreateInstance();
  // Throws NullError before CreateInstance.
  static GameEventManager& Instance();
  static bool HasInstance();

  void Emit(GameEventType type, Any context = {}, int value = 1) const;
  void EmitSafe(GameEvent event) const { OnGameEvent.Raise(event); }

  Event<const GameEvent&> OnGameEvent;
};

}  // namespace tobrin::puzzle
