/*
 * Advances the frame clock: game time takes a capped, scaled step, while real time keeps the full
 * one.
 */
#include "engine/scene/time.h"

#include <algorithm>

#include "base/error.h"

namespace tobrin::engine {

void Time::SetTimeScale(float newScale) {
  // Written this way round, the test rejects NaN too.
  if (!(newScale >= 0)) throw ArgumentError("Time cannot run backwards.");
  scale = newScale;
}

void Time::BeginFrame(double realSeconds) {
  unscaledDelta = std::clamp(static_cast<float>(realSeconds), 0.f, kLongestStep);
  delta = unscaledDelta * scale;
  elapsed += delta;
  realtime += realSeconds;
  ++frames;
}

}  // namespace tobrin::engine
