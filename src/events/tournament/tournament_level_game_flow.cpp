/*
 * Takes the player through one tournament level and back to the tournament screen. DoGameFlow
 * waits for the start view and then for the play itself, and branches on the result. A win is
 * stored, sent and then cleared from the store, in that order, while a loss or a quit is settled
 * with a life. Once the level has been played, each branch leaves through GoToTournament, with a
 * level number if one should start next.
 */
#include "events/tournament/tournament_level_game_flow.h"

#include <string>

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "events/tournament/tournament_manager.h"
#include "level/game/game_view.h"
#include "level/session/level_session.h"
#include "views/localization/l.h"

namespace tobrin::events {

using level::GameResult;
using level::LevelResultAction;

void TournamentLevelGameFlow::Describe(TypeBuilder<TournamentLevelGameFlow>& type) {
  // The name is given as text, so renaming the class or its namespace does not change it.
  type.FullName("TobrinNomwick.TournamentLevelGameFlow").Base<level::GameFlow>();
}

void TournamentLevelGameFlow::Register() {
  // Each start gets a new flow. The factory ignores its parameters because StartFlow receives
  // them.
  SetFlowFactory(level::LevelType::Tournament,
                 [](level::LevelFlowParameters&) { return std::make_shared<TournamentLevelGameFlow>(); });
}

void TournamentLevelGameFlow::StartFlow(std::shared_ptr<level::LevelFlowParameters> flowData,
                                        std::function<void()> callback) {
  levelProxy = flowData->levelProxy;
  // Read before flowData is moved into the base call, since the pointer is empty afterwards.
  const int dotId = flowData->levelIndex;
  GameFlow::StartFlow(std::move(flowData), std::move(callback));
  ManagerRepository::Get<TournamentManager>().PlayingDotId = dotId;
}

void TournamentLevelGameFlow::GoToTournament(std::optional<int> level) {
  std::vector<Any> parameters;
  // Without a level the list stays empty, so the screen opens without starting one.
  if (level) parameters.emplace_back(*level);
  Views().TransitionToView(std::string(kTournamentView), std::move(parameters));
}

Routine TournamentLevelGameFlow::DoGameFlow() {
  EnumeratorResult<bool> started;
  co_yield WaitForLevelStartView(started);
  if (!started.Value()) co_return;  // backed out before playing: no life is used

  EnumeratorResult<GameResult> played;
  co_yield WaitForLevelPlayed(played);
  const GameResult result = played.Value();
  auto& manager = ManagerRepository::Get<TournamentManager>();
  switch (result.GameResultType) {
    case GameResult::ResultType::Won: {
      // The result view shows these values; the score that is kept and sent is Session().Points.
      data->points = result.points;
      data->numberOfStars = result.stars;
      const int points = Session().Points;
      // Kept on the device before it is sent, so that a process that ends meanwhile does not lose the win.
      manager.SetPersistedUnsubmittedScore(LocalScore{.Leaderboard = data->levelIndex, .Score = points});
      // The answer may come after this routine has gone, so it is kept in shared state.
      const auto error = std::make_shared<std::optional<std::string>>();
      // Waits until the submission has ended, so error is read only after that. An empty value
      // counts as success.
      co_yield Views().ShowProgressWhile(
          views::L::Get("Submitting Score"),
          manager.CloudManager().SubmitScore(data->levelIndex, points,
                                             [error](const std::optional<std::string>& failure) { *error = failure; }));
      if (*error) {
        GoToTournament();  // the screen sends the kept score again
        co_return;
      }
      // Cleared only after a successful submission. Clearing it earlier would leave nothing to
      // send again after a failure.
      manager.SetPersistedUnsubmittedScore(std::nullopt);
      data->subtitleText.clear();
      EnumeratorResult<Any> closing;
      co_yield Views().ShowLevelResultView(data, closing);
      switch (static_cast<LevelResultAction>(level::ClosingInt(closing.Value()))) {
        case LevelResultAction::Replay: GoToTournament(data->levelIndex); break;
        // The next level's number comes from GetNextLevel, not from adding one here.
        case LevelResultAction::PlayNext: GoToTournament(TournamentManager::GetNextLevel(data->levelIndex)); break;
        default: GoToTournament(); break;
      }
      co_return;
    }
    case GameResult::ResultType::Lost: {
      // Taken before the failed view opens, so the life is spent whichever way that view is
      // closed.
      manager.UseLife();
      EnumeratorResult<Any> closing;
      co_yield Views().ShowLevelFailedView(data, closing);
      switch (level::ClosingInt(closing.Value())) {
        case static_cast<int>(LevelResultAction::Replay): GoToTournament(data->levelIndex); break;
        // Whatever else the failed view offers leads back to the tournament as a dismiss does.
        default: GoToTournament(); break;
      }
      co_return;
    }
    case GameResult::ResultType::Quit:
      // Leaving before the first move costs nothing. No result view is shown after a quit.
      if (result.anyMoveMade) manager.UseLife();
      GoToTournament();
      co_return;
  }
}

}  // namespace tobrin::events
