#pragma once

#include "bake/baker.h"
#include "bake/sound/recording.h"
#include "bake/sound/score.h"

namespace tobrin::bake {

// Played, levelled, and either closed into a loop or faded out. Empty when none of its notes makes a sound.
Recording Perform(const Score& score);

// content/sounds/X.yaml is one score, which becomes the clip "Sounds/X", or several by name: "Sounds/X/name".
void BakeSounds(Job& job);

}  // namespace tobrin::bake
