#pragma once

#include <exception>

#include "engine/app/fatal_error_view.h"

namespace tobrin::app {

// What the player reads when the game cannot start, in the system's language: "The game could not start.", what the
// error has to tell the player (``WithPlayerText``), with its paths and the system's own reasons as they are, and the
// button that closes the game. An error that has nothing for the player follows in English. The translations are read
// here, and only here.
engine::FatalError StartFailure(const std::exception& error);

}  // namespace tobrin::app
