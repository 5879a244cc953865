#pragma once

#include "base/routine.h"

namespace tobrin::views {

// Shakes the whole interface for an impact: every UI camera trembles along a fading path, in whole screen pixels, and
// is put back when the shake ends or is stopped.
class CameraShaker {
 public:
  // `tremor` is in radians per unit of the envelope; with `reverse` the shake builds up instead of fading.
  static Routine ShakeDecreasing(float duration, float amount, float tremor, float phase, bool reverse);

  // While any shake runs.
  static inline bool isShaking = false;
};

}  // namespace tobrin::views
