/*
 * Advances the network and the current scene by hand, one fixed frame at a time, so that waiting
 * costs game time and not real time.
 */
#include "support/engine/frames.h"

#include "base/routine_stack.h"
#include "engine/net/web_request.h"
#include "engine/scene/scene.h"

namespace tobrin {

void StepFrames(int count) {
  for (; count > 0; --count) {
    Network::Pump();
    Scene::Current().Step();
  }
}

void StepSeconds(float seconds) { StepFrames(RoundToInt(seconds / Time::kFrame)); }

int StepUntil(FunctionRef<bool()> isDone, float seconds, std::source_location where) {
  int frames = 0;
  for (; !isDone(); ++frames) {
    if (frames * Time::kFrame > seconds) throw Error("Waited in vain at " + ToString(where), where);
    StepFrames();
  }
  return frames;
}

int RunToEnd(Routine routine, float seconds, std::source_location where) {
  RoutineStack stack;
  stack.Push(std::move(routine));
  // The routine advances inside the condition, ahead of each frame, so one that ends in its first
  // step gives 0.
  return StepUntil([&] { return !stack.Step(); }, seconds, where);
}

}  // namespace tobrin
