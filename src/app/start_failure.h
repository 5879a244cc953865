#pragma once

#include <exception>
#include <string>

namespace tobrin::app {

// What the player reads when the game cannot start, in the system's language: "The game could not start." and what
// the error has to tell the player (``WithPlayerText``), with its paths and the system's own reasons as they are. An
// error that has nothing for the player follows in English. The translations are read here, and only here.
std::string StartFailureMessage(const std::exception& error);

}  // namespace tobrin::app
