/*
 * Keeps the score sheet of one play and decides when it is won or out of moves. StartNewGame
 * resets the counters and derives colours, star thresholds and goal from the level. From then on
 * game events feed HandleGameEvent, which adds to the counters and, after a resolved turn, checks
 * for completion or failure. Goal queries are computed from the counters on each call. The bonus
 * phase runs through an Aftermath made for the current board. A second, small class counts watched
 * videos in the player's saved settings.
 */
#include "level/session/level_session.h"

#include <algorithm>
#include <numeric>

#include "base/hash.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "core/collections/collection_extensions.h"
#include "core/random/random_sources.h"
#include "engine/render/screen.h"
#include "engine/scene/time.h"
#include "level/session/presents.h"
#include "platform/storage/player_prefs.h"
#include "puzzle/board/game_board.h"
#include "puzzle/pieces/piece.h"

namespace tobrin::level {
namespace {

using platform::QuorvelPlayerPrefs;
using puzzle::GameEventType;
using puzzle::PieceType;

// The order matters: the seeded shuffle starts from it, so reordering the list would give existing
// levels other colours.
constexpr std::array kAllColors{PieceColor::Red, PieceColor::Green, PieceColor::Blue, PieceColor::Yellow,
                                PieceColor::Pink};

// Pairs a goal with the piece kind that advances it: a cleared FrozenPiece counts under FreePieces
// and is ignored under CollectDropPieces.
bool CountsAsSpecialItem(GoalType goal, PieceType piece) {
  return (goal == GoalType::CollectDropPieces && piece == PieceType::DropPiece) ||
         (goal == GoalType::UNUSED_RemoveRocks && piece == PieceType::Obstacle) ||
         (goal == GoalType::UNUSED_RemoveWeb && piece == PieceType::JumperMonsterObstacle) ||
         (goal == GoalType::FreePieces && piece == PieceType::FrozenPiece) ||
         (goal == GoalType::RemoveJumperMonsters && piece == PieceType::JumperMonster);
}

}  // namespace

LevelSession::SessionID::SessionID() : Id(NewGuid()) {}

void LevelSession::Describe(TypeBuilder<LevelSession>& type) { type.FullName("TobrinNomwick.LevelSession"); }

LevelSession::LevelSession(playerdata::IUserSettings& userSettings, puzzle::GameEventManager& eventManager)
    : userSettings(userSettings), eventManager(eventManager) {
  // Subscribed once for the session's whole life; starting another play adds no second handler,
  // which would count every event twice.
  eventManager.OnGameEvent.Add(this, &LevelSession::HandleGameEvent);
}

LevelSession::SessionID LevelSession::CreateSessionID() {
  SessionId = SessionID();
  return SessionId;
}

// Points survive when isGameStart is false, while moves, goal counters and boosters are reset
// either way.
void LevelSession::StartNewGame(const LevelFlowParameters& setupParameters,
                                const std::vector<StartBoosterType>& startingBoosters, const SessionID& /*sessionID*/,
                                bool isGameStart) {
  state = SessionState::Initiating;
  levelProxy = setupParameters.levelProxy;
  // An asset of another kind gives null here, and the methods below then answer with neutral
  // values such as a goal of 0.
  level = levelProxy.IsValid() ? std::dynamic_pointer_cast<puzzle::Level>(levelProxy.LevelAsset()) : nullptr;
  LevelId = setupParameters.levelIndex;
  levelType = setupParameters.levelType;
  FeaturesRelatedToSession = setupParameters.featuresRelatedToFlow;
  IsGateLevel = levelType == LevelType::Gate;
  FreeBeeVideosWatched = 0;
  PaidForFreeGoodie = false;
  if (isGameStart) Points = 0;
  // A level that a live range makes hard without giving it a hard move limit plays its own limit, not none.
  MovesLeft = !level                                            ? 0
              : IsHard() && level->MovesAvailableHardMode() > 0 ? level->MovesAvailableHardMode()
                                                                : level->MovesAvailable();
  SpecialItemsCollected = HoneyDestroyed = SlimeDestroyed = BusyBeeHitBusyBee = ConnectedBusyBees = 0;
  MovesUsed = ExtraMovesAdded = MovesLeftBeforeAftermath = 0;
  StartingBoosters = startingBoosters;
  continuesUsed = continuesSpecialUsed = InGameBoostersUsed = InGameBoostersExtraMovesAdded = 0;
  colorsToCollect.clear();
  turnsWithIngredient.clear();
  boostersUsed.clear();
  pendingPresents = 0;
  // The order of these steps counts: a gate level's goal is its first star threshold, so
  // thresholds come before GoalAmount, and the colours to collect are assigned by the pool's
  // slots, so the pool comes before both.
  BuildRandomColorPool();
  CalculateStarThresholds();
  itemsLeft = GoalAmount();
  if (level && level->goalType == GoalType::CollectDropPieces) {
    const int moves = level->MovesAvailable();
    const int goal = level->goalAmount + (IsHard() ? level->hardLevelParameters.goalAmountToAd : 0);
    // Spreads the drops evenly over the moves: 20 moves and a goal of 4 give a step of 4 and the
    // turns 0, 4, 8, 12 and 16. Adding 1 also keeps the divisor above zero for a goal of 0.
    const float step = static_cast<float>(moves) / static_cast<float>(goal + 1);
    for (int turn = 0, dropped = 0; turn < moves; ++turn) {
      if (step * static_cast<float>(dropped) <= static_cast<float>(turn)) {
        turnsWithIngredient.push_back(turn);
        ++dropped;
      }
    }
  }
  if (level && level->goalType == GoalType::CollectPieces) CalculateColorsToCollect();
  levelBeginTime = DateTime::UtcNow();
}

void LevelSession::End(GameResult::ResultType result) {
  // Only a loss touches the stored streak; Won and Quit leave it as it was.
  if (result == GameResult::ResultType::Lost) EmitSameLevelEventIfAble();
  state = SessionState::InActive;
}

// Running out of moves left the state at NoMoreMoves, so it has to return to Playing, which
// UpdateTimer also requires. The conditional yields the counter itself, not a copy, so the
// increment reaches the chosen one.
void LevelSession::UseContinue(bool isSpecial) {
  state = SessionState::Playing;
  ++(isSpecial ? continuesSpecialUsed : continuesUsed);
}

void LevelSession::BuildRandomColorPool() {
  randomizedColorPool.clear();
  if (!level) return;
  // The pool then equals the level's own colours in their order, so each slot stands for itself.
  if (level->noRandomColorSeed) {
    randomizedColorPool = level->enabledColours;
    return;
  }
  // The same colours in every play of a level, without disturbing the game's own sequence.
  randomizedColorPool.assign(kAllColors.begin(), kAllColors.end());
  // A generator of its own, seeded with the level's index, repeats the same shuffle on each play.
  core::SeededRandom byLevel(LevelId);
  core::CollectionExtensions::Shuffle(randomizedColorPool, byLevel);
  // Keeps as many colours as the level enables: with four enabled, the first four of the shuffled
  // five. The minimum stops resize from padding the pool when the level lists more.
  randomizedColorPool.resize(std::min(randomizedColorPool.size(), level->enabledColours.size()));
}

// Moves each amount from the designed colour to the one that took its slot. If slot 0 is designed
// as Red with 20 and the pool starts with Blue, Blue has to be collected 20 times. Colours in no
// slot stay at 0.
void LevelSession::CalculateColorsToCollect() {
  for (const PieceColor color : kAllColors) colorsToCollect[color] = 0;
  for (size_t slot = 0; slot < level->enabledColours.size() && slot < randomizedColorPool.size(); ++slot) {
    // The colour's enum value is the index into amountPerColor; one beyond the list's end asks for
    // nothing.
    const auto colour = static_cast<size_t>(level->enabledColours[slot]);
    int amount = colour < level->amountPerColor.size() ? level->amountPerColor[colour] : 0;
    // A colour with no amount stays at zero, so a hard level asks for more of its colours but not
    // for additional ones.
    if (IsHard() && amount > 0) amount += level->hardLevelParameters.goalAmountToAd;
    colorsToCollect[randomizedColorPool[slot]] = amount;
  }
}

void LevelSession::CalculateStarThresholds() {
  starThresholds.clear();
  if (!levelProxy.IsValid()) return;
  for (const int threshold : levelProxy.StarThresholds()) starThresholds.push_back(threshold);
  // Only a points goal shifts the stars. With 500 added, thresholds of 1000, 2000 and 3000 become
  // 1500, 2500 and 3500, so the gaps between them stay the same.
  if (level && IsHard() && level->goalType == GoalType::Points) {
    for (int& threshold : starThresholds) threshold += level->hardLevelParameters.goalAmountToAd;
  }
}

int LevelSession::GoalAmount() const {
  if (!level) return 0;
  if (level->goalType == GoalType::CollectPieces) {
    const auto& amounts = level->amountPerColor;
    return std::accumulate(amounts.begin(), amounts.begin() + std::min<std::ptrdiff_t>(5, std::ssize(amounts)), 0);
  }
  // A gate asks for one star's worth of points instead of the level's own goal amount.
  if (IsGateLevel) return starThresholds.empty() ? 0 : starThresholds[0];
  return IsHard() ? level->GoalAmountHardMode() : level->goalAmount;
}

int LevelSession::GoalProgress() const {
  if (!level) return 0;
  switch (level->goalType) {
    case GoalType::Points: return Points;
    case GoalType::CollectDropPieces:
    case GoalType::UNUSED_RemoveRocks:
    case GoalType::FreePieces:
    case GoalType::RemoveJumperMonsters: return SpecialItemsCollected;
    case GoalType::RemoveWaffles: return HoneyDestroyed;
    // itemsLeft starts at the goal amount, so progress is 0 until the first resolved turn counts
    // the board. With a goal of 10 and 7 obstacles left it is 3; with 12 left it is held at 0.
    case GoalType::UNUSED_RemoveWeb: return std::max(GoalAmount() - itemsLeft, 0);
    case GoalType::CollectPieces: {
      int left = 0;
      for (const auto& [color, count] : colorsToCollect) left += count;
      return GoalAmount() - left;
    }
    case GoalType::HitPowerPieceByOtherPowerPiece: return std::min(BusyBeeHitBusyBee, GoalAmount());
    case GoalType::ConnectPowerPieces: return ConnectedBusyBees;
    default: return 0;
  }
}

float LevelSession::GoalProgressFraction() const {
  const int amount = GoalAmount();
  // A goal of zero gives a fraction of 0 rather than a division by zero.
  return amount < 1 ? 0.f : static_cast<float>(GoalProgress()) / static_cast<float>(amount);
}

bool LevelSession::HasReachedGoal() const {
  if (!level) return false;
  if (level->goalType == GoalType::CollectPieces) {
    // Judged colour by colour: a surplus of one cannot make up for another, since each count stops
    // at zero.
    return std::ranges::all_of(colorsToCollect, [](const auto& entry) { return entry.second < 1; });
  }
  return GoalProgress() >= GoalAmount();
}

int LevelSession::StarsAchieved() const {
  // Searches from the highest star down and relies on ascending thresholds. With 1000, 2000 and
  // 3000, a score of 2500 fails the third, passes the second and gives 2.
  for (int stars = std::ssize(starThresholds); stars > 0; --stars) {
    if (Points >= starThresholds[static_cast<size_t>(stars - 1)]) return stars;
  }
  return 0;
}

int LevelSession::GetRemainingToCollect(PieceColor color) const {
  const auto found = colorsToCollect.find(color);
  return found == colorsToCollect.end() ? -1 : found->second;
}

void LevelSession::EnsurePointsForReachedGoal() {
  // Meeting the goal guarantees at least one star: 800 points against a first threshold of 1000
  // are raised to 1000.
  if (HasReachedGoal() && !starThresholds.empty() && Points < starThresholds[0]) Points = starThresholds[0];
}

int LevelSession::GetSecondsPlayed() const {
  // Elapsed clock time since the play began, so time spent in a pause counts too.
  return static_cast<int>((DateTime::UtcNow() - levelBeginTime).TotalSeconds());
}

void LevelSession::UpdateTimer() {
  if (SecondsLeft > 0 && state == SessionState::Playing) SecondsLeft -= Time::DeltaTime();
}

void LevelSession::AddExtraMoves(int numExtra) {
  MovesLeft += numExtra;
  ExtraMovesAdded += numExtra;
}

// The goal is tested first, so reaching it with the last move wins. Running out counts as failure
// only when the level has a move limit.
void LevelSession::CheckIfLevelComplete(int levelNumber) {
  if (HasReachedGoal()) {
    // Points are raised before the event goes out, so its listeners read the final score.
    EnsurePointsForReachedGoal();
    eventManager.EmitSafe({.type = GameEventType::LevelComplete, .value = levelNumber});
  } else if (level && level->MovesAvailable() >= 1 && MovesLeft <= 0) {
    // Set before the event, which carries the new state as its context.
    state = SessionState::NoMoreMoves;
    eventManager.EmitSafe({.type = GameEventType::LevelFailed, .value = levelNumber, .context = Any(state)});
  }
}

void LevelSession::UseMove() {
  --MovesLeft;
  ++MovesUsed;
  // MovesLeft is already lowered here, so a move that leaves fewer than two earns no present. The
  // goal test also excludes the moves that the bonus phase converts.
  if (!level || !level->tutorialSteps.empty() || !PresentsEnabled() || HasReachedGoal() || MovesLeft < 2) return;
  if (ManagerRepository::Get<IPresents>().CountQualifyingMove()) ++pendingPresents;
}

bool LevelSession::PresentsEnabled() const {
  const auto* presents = ManagerRepository::Find<IPresents>();
  return presents && presents->ArePresentsEnabled();
}

bool LevelSession::ConsumePresent() {
  // Earned presents wait in the counter until the board takes them, one per successful call.
  if (!PresentsEnabled() || pendingPresents < 1) return false;
  --pendingPresents;
  return true;
}

PieceColor LevelSession::GetRandomColor() { return core::ListExtensions::GetRandom(randomizedColorPool); }

bool LevelSession::WantToDropFlowerThisTurn(const puzzle::GameBoard& board) const {
  if (!level || level->goalType != GoalType::CollectDropPieces) return false;
  const int onBoard = static_cast<int>(board.GetCellsWithPieceType(PieceType::DropPiece).size());
  // Pieces on the board count as on their way: a goal of 5 with 1 on the board and 2 collected
  // leaves 2 to drop. The maximum lets a level that sets no limit still have one at a time.
  return GoalAmount() - onBoard - SpecialItemsCollected > 0 && onBoard < std::max(level->maxJarsOnBoard, 1);
}

void LevelSession::FlowerDropped() {
  if (!level) return;
  std::erase(turnsWithIngredient, level->MovesAvailable() - MovesLeft);
}

int LevelSession::GetTimesBoosterWasUsed(StartBoosterType booster) const {
  // Looked up with find, so asking about an unused booster adds no entry to the map.
  const auto found = boostersUsed.find(booster);
  return found == boostersUsed.end() ? 0 : found->second;
}

FreeBoostType LevelSession::GetRandomFreeBee(bool paid) {
  const auto statistics = userSettings.GetSettings<GameStatistics::PersistableState>();
  FreeBoostType drawn = FreeBoostType::ExtraMove;
  // Until a watched video has been recorded, the result stays an extra move. After that the
  // level's chance decides: at 0.3, a draw of 0.2 gives an extra move and 0.5 a power piece.
  if (statistics && statistics->TotalFreeBeesWatched > 0 && level) {
    const float draw = core::EngineRandom().GetNextFloat();
    drawn = draw < level->chanceForExtraMoveFreeBee ? FreeBoostType::ExtraMove : FreeBoostType::PowerPiece;
  }
  PaidForFreeGoodie = paid;
  LastFreeBoostType = drawn;
  return drawn;
}

int LevelSession::GetContinuousFailsForThisLevel() const {
  // Only one level's streak is stored, so a different stored level means no failures in a row for
  // this one.
  if (QuorvelPlayerPrefs::GetInt(kLastFailedLevelId, -1) != LevelId) return 0;
  return QuorvelPlayerPrefs::GetInt(kFailsForSameLevel, 0);
}

// Counts losses in a row on one level. Three losses on level 12 emit 1, 2 and 3; a loss on level
// 13 then restarts the count and emits 1.
void LevelSession::EmitSameLevelEventIfAble() {
  if (QuorvelPlayerPrefs::GetInt(kLastFailedLevelId, -1) != LevelId) {
    QuorvelPlayerPrefs::SetInt(kLastFailedLevelId, LevelId);
    QuorvelPlayerPrefs::SetInt(kFailsForSameLevel, 0);
  }
  const int fails = QuorvelPlayerPrefs::GetInt(kFailsForSameLevel, 0) + 1;
  QuorvelPlayerPrefs::SetInt(kFailsForSameLevel, fails);
  eventManager.Emit(GameEventType::FailedLevelInRow, Any(LevelId), fails);
}

void LevelSession::HandleGameEvent(const puzzle::GameEvent& gameEvent) {
  switch (gameEvent.type) {
    case GameEventType::TurnResolved:
      // The obstacles are recounted before the completion check below, which would otherwise judge
      // the board as it was a turn earlier.
      if (level && level->goalType == GoalType::UNUSED_RemoveWeb) {
        if (const auto board = gameEvent.context.As<Ref<puzzle::GameBoard>>()) {
          itemsLeft = static_cast<int>(board->GetCellsWithPieceType(PieceType::JumperMonsterObstacle).size());
        }
      }
      CheckIfLevelComplete(levelProxy.HumanNumber());
      break;
    case GameEventType::RemovedWaffle: HoneyDestroyed += gameEvent.value; break;
    case GameEventType::ClearedPiece: {
      if (!level) break;
      const auto args = gameEvent.context.As<puzzle::ClearedPieceArgs>();
      if (!args.piece) break;
      const PieceType type = args.piece->Type;
      // A special item adds the event's value, while a coloured piece lowers its own colour's
      // count by one and stops at zero.
      if (CountsAsSpecialItem(level->goalType, type)) {
        SpecialItemsCollected += gameEvent.value;
      } else if (level->goalType == GoalType::CollectPieces && puzzle::HasColor(type)) {
        if (const auto count = colorsToCollect.find(args.piece->GetPieceColor()); count != colorsToCollect.end()) {
          count->second = std::max(count->second - 1, 0);
        }
      }
      break;
    }
    // The bonus phase scores through this event too, so its points join the same total.
    case GameEventType::GotPoints: Points += gameEvent.value; break;
    case GameEventType::WatchedFreeBoost: ++FreeBeeVideosWatched; break;
    case GameEventType::PowerPieceHitPowerPiece: BusyBeeHitBusyBee += gameEvent.value; break;
    case GameEventType::ConnectedPowerPieces: ConnectedBusyBees += gameEvent.value; break;
    default: break;
  }
}

void LevelSession::SetBoard(Ref<puzzle::GameBoard> board) {
  // Each board gets a new Aftermath bound to this session; passing no board drops the previous
  // one.
  aftermath = board ? std::make_shared<Aftermath>(board, *this) : nullptr;
  if (!aftermath) return;
  // Passes the phase's events on to the board's own, so the board's listeners need not know the
  // Aftermath. The board is tested again when the event fires, not just here.
  aftermath->AftermathStarted.Add(aftermath.get(), [board] {
    if (board) board->AftermathStarted.Raise();
  });
  aftermath->AftermathEnded.Add(aftermath.get(), [board] {
    if (board) board->AftermathEnded.Raise();
  });
}

Routine LevelSession::ResolveAfterMath() {
  // Without a board the routine finishes at once.
  if (aftermath) co_yield aftermath->ResolveAfterMath();
}

// The in-level screen hosts the board and answers these itself; a board hosted by the session alone, as in tests,
// plays in the middle of the world.
Vec3 LevelSession::ScreenToWorld(Vec2 screenPos) const { return {screenPos.x, screenPos.y, 0}; }
float LevelSession::ScreenAspect() const {
  // Height over width: a portrait screen of 1080 by 1920 gives about 1.78. A width of zero yields
  // 1 instead of a division by zero.
  return Screen::Width() > 0 ? static_cast<float>(Screen::Height()) / static_cast<float>(Screen::Width()) : 1;
}
Routine LevelSession::AnimateCollectedObjective(puzzle::CollectedObjectiveAnimationType, Vec3) { co_return; }
Routine LevelSession::ExplainPresents() { co_return; }
Vec3 LevelSession::BusyBeeFlyoutPosition() const { return {}; }
Vec3 LevelSession::PiecesSpawnPosition() const { return {}; }
Vec3 LevelSession::MovesCounterPosition() const { return {}; }
Ref<SceneObject> LevelSession::BoosterMessageBackground() const { return {}; }

void GameStatistics::Describe(TypeBuilder<GameStatistics>& type) { type.FullName("TobrinNomwick.GameStatistics"); }

// The count is saved under the key given to Json, so renaming that key would leave counts saved
// earlier unread.
void GameStatistics::PersistableState::Describe(TypeBuilder<PersistableState>& type) {
  type.FullName("TobrinNomwick.GameStatistics.PersistableState")
      .Base<playerdata::IPersistableState>()
      .Mark(playerdata::SettingsProvider{"st", false})
      .Json("fbw", &PersistableState::TotalFreeBeesWatched);
}

void GameStatistics::PersistableState::MergeFromOther(const PersistableState& newest, const PersistableState*) {
  // Takes the larger total instead of the sum, because two copies of the state can include the
  // same videos: 5 and 7 merge to 7, not 12.
  TotalFreeBeesWatched = std::max(TotalFreeBeesWatched, newest.TotalFreeBeesWatched);
}

GameStatistics::GameStatistics(puzzle::GameEventManager& gameEventManager, playerdata::IUserSettings& userSettings)
    : userSettings(userSettings) {
  gameEventManager.OnGameEvent.Add(this, &GameStatistics::HandleGameEvent);
}

int GameStatistics::TotalFreeBeesWatched() const {
  const auto state = userSettings.GetSettings<PersistableState>();
  return state ? state->TotalFreeBeesWatched : 0;
}

void GameStatistics::HandleGameEvent(const puzzle::GameEvent& gameEvent) {
  // Other events return before the save, so settings are written only when a video was watched.
  if (gameEvent.type != puzzle::GameEventType::WatchedFreeBoost) return;
  if (const auto state = userSettings.GetSettings<PersistableState>()) ++state->TotalFreeBeesWatched;
  userSettings.SaveLocalSettings();
}

}  // namespace tobrin::level
