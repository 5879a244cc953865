#pragma once

#include <string>

#include "base/type_builder.h"

namespace tobrin::events {

// The best score of a level reached on this device.
struct LocalScore {
  static void Describe(TypeBuilder<LocalScore>& type);

  int Leaderboard = 0;  // the level's index
  int Score = 0;
  int VideoId = 0;
  bool SubmittedToCloud = false;  // once this very score has been sent
};

// A score of the player or a friend, as the service last gave it.
struct CloudScore {
  static void Describe(TypeBuilder<CloudScore>& type);

  int Leaderboard = 0;
  int Score = 0;
  int VideoId = 0;
  std::string UserId;
};

}  // namespace tobrin::events
