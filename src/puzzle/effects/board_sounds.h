#pragma once

#include "engine/audio/audio_source.h"
#include "platform/sound/sound_database.h"

namespace tobrin::puzzle {

// Plays one sound of the game's table, as `PlaySound(&SoundDatabase::foodPop)`. Empty when it does not sound: in its
// cool-down, or where no table is loaded, as in the rule tests. A sound draws its variant and pitch from the cosmetic
// generator, so that the board's rules see the same draws however its sounds fall.
Ref<AudioSource> PlaySound(SoundDefinition SoundDatabase::* sound, float pitch = 1, bool loop = false);

// Whether the game's tables are there to be read; the rule tests play without them. Once they are, they stay.
bool GameDatabaseLoaded();

// The pitch of a snack that joins a chain of `chainLength` cells: higher with every cell.
float ChainPitch(int chainLength);

}  // namespace tobrin::puzzle
