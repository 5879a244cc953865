#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/any.h"
#include "base/object.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "level/flow/map_view_init_data.h"
#include "level/session/level_flow_parameters.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::level {

class LevelSession;

// A view's closing result as an int: the int 0 of a view that was closed from outside reads as that view's "no".
int ClosingInt(const Any& closing);

// The closing actions of the result and failed views.
enum class LevelResultAction { Dismiss, Replay, PlayNext };

// The screens that a flow strings together. Each step waits until its screen has closed and hands back its closing
// result as it came.
class IGameFlowViews {
 public:
  virtual ~IGameFlowViews() = default;
  // 1 to start, 0 when dismissed.
  virtual Routine ShowLevelStartView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) = 0;
  // Covers the screen, closes every view, starts the level's session through `start`, shows the in-level screen and
  // waits for its GameResult. The session starts only once nothing else is on the screen, so that no screen of the
  // way there can end it.
  virtual Routine PlayLevel(std::shared_ptr<LevelFlowParameters> data, std::function<void()> start,
                            EnumeratorResult<Any> closing) = 0;
  virtual Routine ShowLevelResultView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) = 0;
  virtual Routine ShowLevelFailedView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) = 0;
  // After a won gate quest: the lock turns into a tick.
  virtual Routine ShowGateResultView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) = 0;
  // Null asks for the map without a level to show.
  virtual void TransitionToMap(std::optional<MapViewInitData> initData) = 0;
  // The same for the map of a live event, which is that view.
  virtual void TransitionToFeatureMap(views::ViewKey mapView, std::optional<MapViewInitData> initData);
  // Another screen than the map behind the clouds, such as the tournament's.
  virtual void TransitionToView(std::string view, std::vector<Any> parameters);
  // Runs `work` under a spinner with the message, and takes the spinner down afterwards.
  virtual Routine ShowProgressWhile(std::string message, Routine work);
};

// The main map's view, the map module's, by the name of its class.
inline constexpr std::string_view kMainMapView = "MapView";
// A view of a higher module, or one added under that name, by its name.
views::ViewKey ViewNamed(std::string view);

// The road of one attempt at a level, from the request to the map. One runs at a time.
class GameFlow : public Object {
 public:
  static void Describe(TypeBuilder<GameFlow>& type);

  // What plays the levels of a live event's own map: a new flow, with the event's instance among the data's related
  // features.
  using FlowFactory = std::function<std::shared_ptr<GameFlow>(LevelFlowParameters& data)>;
  // The event's module sets it at boot; an empty one takes it away.
  static void SetFlowFactory(LevelType levelType, FlowFactory factory);

  // The only way into a level. A request while a flow runs is dropped, and its callback never called.
  static void StartNewGameFlow(std::shared_ptr<LevelFlowParameters> data, std::function<void()> onFlowEndCallback = {});
  static bool IsRunning() { return gameFlow != nullptr; }
  static const std::shared_ptr<GameFlow>& Running() { return gameFlow; }
  // The level assets of the latest flows, oldest first, for crash reports.
  static const std::deque<std::string>& LevelPlayedQueue() { return levelPlayedQueue; }
  // The screens that flows show: the boot sets the game's own (`GameFlowViews`), a test its own. A flow that shows one
  // while none are set is an InvalidOperationError.
  static void SetViews(std::shared_ptr<IGameFlowViews> views);

  virtual void StartFlow(std::shared_ptr<LevelFlowParameters> data, std::function<void()> onFlowEndCallback);
  const Fiber& FlowFiber() const { return flowFiber; }

 protected:
  virtual Routine DoGameFlow() = 0;

  // Each step reads its screen's closing result. A screen that was closed from outside, as every view is when the
  // game switches screens, gives the int 0: it counts as dismissed.
  Routine WaitForLevelStartView(EnumeratorResult<bool> started);
  Routine WaitForLevelPlayed(EnumeratorResult<GameResult> result);
  Routine WaitForLevelResultView(bool didProgress);
  // Back to the main map, or to that feature map.
  Routine WaitForLevelFailedView(std::optional<views::ViewKey> featureMap = std::nullopt);
  void StartGame();

  static IGameFlowViews& Views();
  LevelSession& Session() const;

  std::shared_ptr<LevelFlowParameters> data;
  progression::LevelProxy levelProxy = progression::LevelProxy::Invalid();
  std::function<void()> onFlowEndCallback;
  std::string levelSessionId;
  Fiber flowFiber{FiberBucket::Update};

 private:
  Routine Run();

  static inline std::shared_ptr<GameFlow> gameFlow;
  static inline std::map<LevelType, FlowFactory> flowFactories;
  static inline std::deque<std::string> levelPlayedQueue;
};

// A level of the main map.
class NormalLevelGameFlow final : public GameFlow {
 public:
  static void Describe(TypeBuilder<NormalLevelGameFlow>& type);
  void StartFlow(std::shared_ptr<LevelFlowParameters> data, std::function<void()> onFlowEndCallback) override;

 protected:
  Routine DoGameFlow() override;

 private:
  // Records a won play, and tells whether the player got farther.
  bool RecordWin(const GameResult& result);
  // A loss, or leaving after a move, ends the hot streak's run of wins.
  void ResetHotStreak() const;
};

// The map's start-up for a closing action; none for an action that no view gives.
std::optional<MapViewInitData> MapInitDataAfterResult(int action, const progression::LevelProxy& level,
                                                      const progression::LevelProxy& next, LevelType levelType,
                                                      bool didProgress);
std::optional<MapViewInitData> MapInitDataAfterFailure(int action, const progression::LevelProxy& level,
                                                       LevelType levelType);

}  // namespace tobrin::level
