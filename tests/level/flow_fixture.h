/*
 * Runs real game flows against screens that a test scripts in advance. FlowTest installs a
 * ScriptedViews in GameFlow; when a flow opens a screen, the matching method adds a name to shown,
 * keeps the data worth checking and closes with the value preset by the test. Afterwards the test
 * reads shown and the kept values to see which way the flow went. The views are set statically on
 * GameFlow, so the fixture takes them out again at its end.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/flow/game_flow.h"
#include "level_fixture.h"
#include "map/ftue/first_time_user_experience.h"
#include "views/localization/localization_system.h"

namespace tobrin::level {

// Screens that close as a test says, recording what a flow showed and where it went.
class ScriptedViews final : public IGameFlowViews {
 public:
  Routine ShowLevelStartView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) override {
    // Recorded before the wait, so a test that holds the screen open can already see that it was
    // shown.
    shown.push_back("start");
    title = data->titleText;
    while (holdStart) co_yield kNextFrame;
    closing.Set(startClosing);
  }
  Routine PlayLevel(std::shared_ptr<LevelFlowParameters>, std::function<void()> start,
                    EnumeratorResult<Any> closing) override {
    shown.push_back("game");
    // The order matters: start runs first, so the state noted next is that of a started session,
    // and onPlay runs before gameClosing is read, so it can still choose the result.
    if (start) start();
    sessionStateWhilePlaying = ManagerRepository::Get<LevelSession>().State();
    if (onPlay) onPlay();
    closing.Set(gameClosing);
    // Makes this a coroutine although it has no yield; it runs through without waiting for a
    // frame.
    co_return;
  }
  Routine ShowLevelResultView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) override {
    shown.push_back("result");
    resultStars = data->numberOfStars;
    closing.Set(resultClosing);
    co_return;
  }
  Routine ShowLevelFailedView(std::shared_ptr<LevelFlowParameters>, EnumeratorResult<Any> closing) override {
    shown.push_back("failed");
    closing.Set(failedClosing);
    co_return;
  }
  Routine ShowGateResultView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) override {
    shown.push_back("gate result");
    points = data->points;
    closing.Set(0);
    co_return;
  }
  void TransitionToMap(std::optional<map::MapViewInitData> initData) override {
    shown.push_back("map");
    map = initData;
  }
  // Shares the map field with TransitionToMap, so the entry in shown is what tells the two apart.
  void TransitionToFeatureMap(views::ViewKey, std::optional<map::MapViewInitData> initData) override {
    shown.push_back("feature map");
    map = initData;
  }
  void TransitionToView(std::string view, std::vector<Any> parameters) override {
    shown.push_back(std::move(view));
    viewParameters = std::move(parameters);
  }
  Routine ShowProgressWhile(std::string message, Routine work) override {
    shown.push_back("progress " + message);
    // Yielding the work runs it as a nested routine, so the flow's real work is done behind the
    // scripted progress screen.
    co_yield std::move(work);
  }

  bool holdStart = false;
  Any startClosing = 1;
  Any gameClosing;
  Any resultClosing = 0;
  Any failedClosing = 0;
  std::function<void()> onPlay;
  std::vector<std::string> shown;
  std::string title;
  // Starts at -1 so that a result screen that was not shown differs from one with 0 stars.
  int resultStars = -1;
  int points = -1;
  puzzle::SessionState sessionStateWhilePlaying = puzzle::SessionState::InActive;
  std::optional<map::MapViewInitData> map;
  std::vector<Any> viewParameters;
};

// Game flows over the shipped map, with scripted screens instead of the real ones.
class FlowTest : public PlayTest {
 protected:
  FlowTest() {
    views::LocalizationSystemBuilder::Build({});
    repository.Register(session);
    repository.Register(saveGame->store);
    GameFlow::SetViews(views);
  }
  ~FlowTest() override {
    GameFlow::SetViews(nullptr);
    // A new player's first look, which a test may have made, is not the next test's.
    map::FirstTimeUserExperienceManager::ResetInstance();
  }

  static GameResult Result(GameResult::ResultType type, int points, int stars, bool moved = true) {
    return {.GameResultType = type, .points = points, .stars = stars, .anyMoveMade = moved};
  }

  std::shared_ptr<ScriptedViews> views = std::make_shared<ScriptedViews>();
};

}  // namespace tobrin::level
