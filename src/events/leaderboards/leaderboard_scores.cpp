/*
 * Binds the fields of both score records to their JSON keys, short ones for the local record and
 * full words for the cloud one.
 */
#include "events/leaderboards/leaderboard_scores.h"

namespace tobrin::events {

void LocalScore::Describe(TypeBuilder<LocalScore>& type) {
  using T = LocalScore;
  type.Json("l", &T::Leaderboard).Json("s", &T::Score).Json("v", &T::VideoId).Json("sc", &T::SubmittedToCloud);
}

void CloudScore::Describe(TypeBuilder<CloudScore>& type) {
  using T = CloudScore;
  type.Json("leaderboard", &T::Leaderboard).Json("score", &T::Score).Json("videoId", &T::VideoId);
  type.Json("userId", &T::UserId);
}

}  // namespace tobrin::events
