#include "levelbot/bot_game.h"

#include <fmt/format.h>

#include "base/routine_stack.h"
#include "engine/net/web_request.h"
#include "engine/scene/random.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "level/session/level_session.h"
#include "levelbot/level_bot.h"
#include "puzzle/board/game_board.h"

namespace tobrin::levelbot {
namespace {

using puzzle::GameEventType;
using puzzle::SessionState;

constexpr int kMostMoves = 200;        // a level that is still open after so many moves has a bot that is stuck
constexpr float kLongestMove = 120.f;  // seconds of game time that a move, or the ending, may take

struct Clock {
  float frameSeconds;

  void Step() const {
    Network::Pump();
    Scene::Current().Step(frameSeconds);
  }

  // False when `seconds` of game time were not enough.
  template <class Done>
  bool StepUntil(Done isDone, float seconds = kLongestMove) const {
    for (float waited = 0; !isDone(); waited += frameSeconds) {
      if (waited > seconds) return false;
      Step();
    }
    return true;
  }

  bool Run(Routine routine, float seconds = kLongestMove) const {
    RoutineStack stack;
    stack.Push(std::move(routine));
    return StepUntil([&] { return !stack.Step(); }, seconds);
  }
};

// Lets go of the board when the play ends, also by an exception.
struct BoardOnStage {
  explicit BoardOnStage(level::LevelSession& session) : session(session) {
    board = SceneObject::Create("BotBoard")->AddComponent<puzzle::GameBoard>();
  }
  ~BoardOnStage() {
    session.SetBoard(nullptr);
    session.SetState(SessionState::InActive);
    if (board) {
      board->CancelResolving();
      board->Owner().DestroyImmediate();
    }
  }
  level::LevelSession& session;
  Ref<puzzle::GameBoard> board;
};

}  // namespace

BotGame PlayLevel(level::LevelSession& session, const progression::LevelProxy& proxy, const BotGameOptions& options) {
  const Clock clock{options.frameSeconds};
  Random::Generator().Seed(options.seed);
  level::LevelFlowParameters parameters;
  parameters.levelProxy = proxy;
  parameters.levelIndex = proxy.Index();
  parameters.levelType = options.gateQuest ? level::LevelType::Gate : level::LevelType::Normal;
  session.StartNewGame(parameters, {}, session.CreateSessionID(), true);
  BotGame game;
  const auto level = session.Level();
  if (!level) {
    game.fault = "the level's asset is no level of the board";
    return game;
  }
  if (options.hard) session.MovesLeft = level->MovesAvailableHardMode();
  if (options.movesOverride) session.MovesLeft = *options.movesOverride;
  game.limit = session.MovesLeft;

  bool goalReached = false;
  bool failed = false;
  const Subscription ending =
      puzzle::GameEventManager::Instance().OnGameEvent.Subscribe([&](const puzzle::GameEvent& event) {
        if (event.type == GameEventType::LevelComplete) goalReached = true;
        // The board checks for a dead board after a winning move too: a won level stays won.
        if (event.type == GameEventType::LevelFailed && !goalReached) failed = true;
      });

  BoardOnStage stage(session);
  const Ref<puzzle::GameBoard>& board = stage.board;
  board->Initialize({.levelAsset = level,
                     .humanNumber = proxy.HumanNumber(),
                     .isHard = session.IsHard() || options.hard,
                     .isFirstLevel = !options.gateQuest && proxy.Index() == 0},
                    Ref<puzzle::IBoardHost>(&session));
  session.SetBoard(board);
  if (!clock.StepUntil([&] { return board->BoardIsBuilt(); })) {
    game.fault = "the board was never built";
    return game;
  }
  // The opening: waffles pop in, as the screen shows them, and the pieces enter.
  if (level->goalType == GoalType::RemoveWaffles && !clock.Run(board->PlayHoneyAttentionAnimation(true, 1.5f))) {
    game.fault = "the waffles never came in";
    return game;
  }
  if (!clock.Run(board->PlayPiecesSpawnAnimation())) {
    game.fault = "the pieces never came in";
    return game;
  }
  session.SetState(SessionState::Playing);
  board->Tutorial().ApplyTutorialStep();

  while (!goalReached && !failed) {
    if (session.MovesUsed >= kMostMoves) {
      game.fault = fmt::format("the level is still open after {} moves", kMostMoves);
      break;
    }
    const std::vector<int> chain = ChooseChain(*board, session, false);
    if (chain.empty()) {
      game.fault = "the bot finds no chain on an open board";
      break;
    }
    const int movesBefore = session.MovesUsed;
    board->OnPress(true);
    // As a finger drags it: through each cell's middle, on a screen that is the board's own space.
    for (const int index : chain) {
      const Vec3 at = board->BoardCells().at(static_cast<size_t>(index))->Position();
      board->DragTo({at.x, at.y});
    }
    board->OnPress(false);
    if (!clock.StepUntil([&] { return !board->IsResolving(); })) {
      game.fault = "a move never came to rest";
      break;
    }
    if (session.MovesUsed == movesBefore && !goalReached && !failed) {
      game.fault = fmt::format("the board took no move from the chain {}", fmt::join(chain, " "));
      break;
    }
  }
  game.movesUsed = session.MovesUsed;
  game.goalProgress = session.GoalProgress();
  game.goalAmount = session.GoalAmount();
  game.movesLeft = session.MovesLeft;
  game.pointsAtGoal = session.Points;
  if (goalReached && game.fault.empty()) {
    // As the in-level screen ends a won level: the power pieces still on the board go off, and the moves that are
    // left become bonus pieces.
    if (!clock.Run(board->ResolveRemainingBeesOfType(puzzle::PieceType::PowerPiece))) {
      game.fault = "the power pieces left at the end never came to rest";
    }
    session.SetMovesLeftBeforeAftermath();
    if (game.fault.empty() && options.bonusPhase && level->enableAftermath && session.MovesLeft > 0) {
      puzzle::GameEventManager::Instance().Emit(GameEventType::StartAfterMath);
      const float seconds = kLongestMove + 3.f * static_cast<float>(session.MovesLeft);
      if (!clock.Run(session.ResolveAfterMath(), seconds)) game.fault = "the bonus phase never ended";
    }
    session.SetState(SessionState::Completed);
    game.won = game.fault.empty();
  }
  game.points = session.Points;
  game.stars = game.won ? session.StarsAchieved() : 0;
  return game;
}

}  // namespace tobrin::levelbot
