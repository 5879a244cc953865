#include "cloud/api/social_challenge.h"

namespace tobrin::cloud {

void LevelRatingGetParameters::Describe(TypeBuilder<LevelRatingGetParameters>& type) {
  type.Json("levels", &LevelRatingGetParameters::Levels);
}

void LevelRatingEmotionDTO::Describe(TypeBuilder<LevelRatingEmotionDTO>& type) {
  type.Json("emotion", &LevelRatingEmotionDTO::Emotion).Json("count", &LevelRatingEmotionDTO::Count);
}

void LevelRatingDTO::Describe(TypeBuilder<LevelRatingDTO>& type) {
  type.Json("levelHash", &LevelRatingDTO::LevelHash).Json("emotions", &LevelRatingDTO::Emotions);
}

void LevelRatingGetResult::Describe(TypeBuilder<LevelRatingGetResult>& type) {
  type.Json("ratings", &LevelRatingGetResult::Ratings);
}

void SocialChallengeVersionParameters::Describe(TypeBuilder<SocialChallengeVersionParameters>& type) {
  type.Json("challengeVersion", &SocialChallengeVersionParameters::ChallengeVersion);
}

void SocialChallengePlayerDTO::Describe(TypeBuilder<SocialChallengePlayerDTO>& type) {
  using T = SocialChallengePlayerDTO;
  type.Json("userId", &T::UserId).Json("highestLevelCompleted", &T::HighestLevelCompleted);
}

void SocialChallengeGetResult::Describe(TypeBuilder<SocialChallengeGetResult>& type) {
  type.Json("users", &SocialChallengeGetResult::Users).Json("entries", &SocialChallengeGetResult::Entries);
}

void SocialChallengeUserEntryDTO::Describe(TypeBuilder<SocialChallengeUserEntryDTO>& type) {
  using T = SocialChallengeUserEntryDTO;
  type.Json("challengeId", &T::ChallengeId).Json("challengeEntryId", &T::ChallengeEntryId);
  type.Json("highestLevelCompleted", &T::HighestLevelCompleted).Json("highestChestOpened", &T::HighestChestOpened);
}

void SocialChallengeReseatResult::Describe(TypeBuilder<SocialChallengeReseatResult>& type) {
  type.Json("userEntry", &SocialChallengeReseatResult::UserEntry);
}

void SocialChallengeStatusParameters::Describe(TypeBuilder<SocialChallengeStatusParameters>& type) {
  using T = SocialChallengeStatusParameters;
  type.Base<SocialChallengeVersionParameters>().Json("isPlaying", &T::IsPlaying);
  type.Json("expirationDate", &T::ExpirationDate);
}

void SocialChallengeStatusResult::Describe(TypeBuilder<SocialChallengeStatusResult>& type) {
  using T = SocialChallengeStatusResult;
  type.Json("secondsLeft", &T::SecondsLeft).Json("userEntry", &T::UserEntry);
}

void SocialChallengeSubmitChestParameters::Describe(TypeBuilder<SocialChallengeSubmitChestParameters>& type) {
  type.Base<SocialChallengeVersionParameters>().Json("chestRank", &SocialChallengeSubmitChestParameters::ChestRank);
}

void SocialChallengeSubmitResult::Describe(TypeBuilder<SocialChallengeSubmitResult>& type) {
  type.Json("submitted", &SocialChallengeSubmitResult::Submitted);
}

void SocialChallengeSubmitLevelParameters::Describe(TypeBuilder<SocialChallengeSubmitLevelParameters>& type) {
  type.Base<SocialChallengeVersionParameters>().Json("levelId", &SocialChallengeSubmitLevelParameters::LevelId);
}

}  // namespace tobrin::cloud
