#pragma once

#include "bake/sound/recording.h"
#include "bake/sound/score.h"

namespace tobrin::bake {

inline constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Fills a recording with those tracks of a score that the sound font plays.
void PlaySoundFont(const Score& score, Recording& recording);

}  // namespace tobrin::bake
