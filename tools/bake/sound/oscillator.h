#pragma once

#include "bake/sound/recording.h"
#include "bake/sound/score.h"

namespace tobrin::bake {

// Adds a track whose voice is an oscillator to a recording that is long enough for it.
void PlayOscillator(const Track& track, Recording& recording);

}  // namespace tobrin::bake
