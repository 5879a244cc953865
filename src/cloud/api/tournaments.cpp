/*
 * Gives the competition messages their JSON names: a struct's Describe pairs each key with a
 * pointer to member, and an enum's pairs each text with an enumerator. A derived struct first
 * takes in its parent through Base and then adds its own keys. Calls are chained or split over
 * statements on the same builder, so the line breaks carry no meaning. Renaming a C++ field leaves
 * the message unchanged, but editing a quoted key changes what the service must understand.
 * Nothing is sent from here.
 */
#include "cloud/api/tournaments.h"

#include "core/json/json_marks.h"

namespace tobrin::cloud {

// The using enum stays inside the function because Unknown is an enumerator of all three enums
// here, and bringing them into the namespace together would make the name ambiguous.
void Describe(TypeBuilder<TournamentType>& type) {
  using enum TournamentType;
  // The texts are written by hand, so a new enumerator needs its own pair here besides its place
  // in the enum.
  type.Values({{"Unknown", Unknown}, {"Bronze", Bronze}, {"Silver", Silver}, {"Gold", Gold}});
}

void Describe(TypeBuilder<Presentation>& type) {
  using enum Presentation;
  type.Values({{"Unknown", Unknown},
               {"NoValidEntry", NoValidEntry},
               {"TournamentActive", TournamentActive},
               {"Presented", Presented},
               {"PreviouslyPresented", PreviouslyPresented}});
}

// Shares five names with Presentation, but the enums are separate types, so a change to one table
// does not reach the other.
void Describe(TypeBuilder<LevelDashRewardStatus>& type) {
  using enum LevelDashRewardStatus;
  type.Values({{"Default", Default},
               {"Unknown", Unknown},
               {"NoValidEntry", NoValidEntry},
               {"TournamentActive", TournamentActive},
               {"Presented", Presented},
               {"PreviouslyPresented", PreviouslyPresented}});
}

void LeaderboardsGetParameters::Describe(TypeBuilder<LeaderboardsGetParameters>& type) {
  type.Json("leaderboard", &LeaderboardsGetParameters::Leaderboard);
}

void LeaderboardScoreDTO::Describe(TypeBuilder<LeaderboardScoreDTO>& type) {
  using T = LeaderboardScoreDTO;
  type.Json("score", &T::Score).Json("userId", &T::UserId).Json("leaderboard", &T::Leaderboard);
}

void LeaderboardsGetResult::Describe(TypeBuilder<LeaderboardsGetResult>& type) {
  type.Json("scores", &LeaderboardsGetResult::Scores);
}

void LeaderboardSubmitDTO::Describe(TypeBuilder<LeaderboardSubmitDTO>& type) {
  type.Json("score", &LeaderboardSubmitDTO::Score).Json("leaderboard", &LeaderboardSubmitDTO::Leaderboard);
}

// The key score appears at two depths: 500 points on leaderboard 3 become
// {"score":{"score":500,"leaderboard":3}}. The outer one holds the object, the inner one the
// number.
void LeaderboardSubmitParameters::Describe(TypeBuilder<LeaderboardSubmitParameters>& type) {
  type.Json("score", &LeaderboardSubmitParameters::Score);
}

void LeaderboardSubmitResult::Describe(TypeBuilder<LeaderboardSubmitResult>& type) {
  type.Json("score", &LeaderboardSubmitResult::Score);
}

// Join and submit build on this description through Base, so a key changed here changes their
// messages as well.
void LevelDashStatusParameters::Describe(TypeBuilder<LevelDashStatusParameters>& type) {
  type.Json("featureId", &LevelDashStatusParameters::FeatureId);
}

void LevelDashJoinParameters::Describe(TypeBuilder<LevelDashJoinParameters>& type) {
  // This Describe hides the inherited static one rather than adding to it, so the Base call is
  // what brings featureId in. Level 12 of feature "x" gives featureId "x" and level 12.
  type.Base<LevelDashStatusParameters>().Json("level", &LevelDashJoinParameters::Level);
}

void LevelDashEntryDTO::Describe(TypeBuilder<LevelDashEntryDTO>& type) {
  using T = LevelDashEntryDTO;
  // Both ids carry the kOutsideId mark. It is the fourth argument, so the third has to be spelled
  // out even though it asks for the default behaviour.
  type.Json("userId", &T::UserId, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("deviceId", &T::DeviceId, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("maxLevel", &T::MaxLevel);
  type.Json("tournamentId", &T::TournamentId);
}

void LevelDashCompetitorsDTO::Describe(TypeBuilder<LevelDashCompetitorsDTO>& type) {
  type.Json("entries", &LevelDashCompetitorsDTO::Entries).Json("users", &LevelDashCompetitorsDTO::Users);
}

void LevelDashResult::Describe(TypeBuilder<LevelDashResult>& type) {
  using T = LevelDashResult;
  type.Json("rewardStatus", &T::RewardStatus).Json("entry", &T::Entry).Json("featureId", &T::FeatureId);
  type.Json("endAt", &T::EndAt).Json("competitors", &T::Competitors);
}

void LevelDashSubmitParameters::Describe(TypeBuilder<LevelDashSubmitParameters>& type) {
  // The completed level goes under levelId here but under level when joining; the two keys are not
  // interchangeable.
  type.Base<LevelDashStatusParameters>().Json("levelId", &LevelDashSubmitParameters::LevelId);
}

void StarTournamentStatusParameters::Describe(TypeBuilder<StarTournamentStatusParameters>& type) {
  type.Json("featureId", &StarTournamentStatusParameters::FeatureId);
}

void StarTournamentEntryDTO::Describe(TypeBuilder<StarTournamentEntryDTO>& type) {
  using T = StarTournamentEntryDTO;
  // The same marks as in LevelDashEntryDTO and TournamentEntryDTO. The three entry types share no
  // parent, so a change to how ids are marked has to be made in each.
  type.Json("userId", &T::UserId, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("deviceId", &T::DeviceId, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("stars", &T::Stars);
  type.Json("maxLevel", &T::MaxLevel);
}

void StarTournamentCompetitorsDTO::Describe(TypeBuilder<StarTournamentCompetitorsDTO>& type) {
  type.Json("entries", &StarTournamentCompetitorsDTO::Entries).Json("users", &StarTournamentCompetitorsDTO::Users);
}

void StarTournamentPresentResult::Describe(TypeBuilder<StarTournamentPresentResult>& type) {
  using T = StarTournamentPresentResult;
  type.Json("presentResult", &T::PresentResult).Json("competitors", &T::Competitors);
}

void StarTournamentPlayerEntryDTO::Describe(TypeBuilder<StarTournamentPlayerEntryDTO>& type) {
  // The parent's description supplies userId, deviceId, stars and maxLevel, with the marks on the
  // ids, and tournamentId makes the fifth key.
  type.Base<StarTournamentEntryDTO>().Json("tournamentId", &StarTournamentPlayerEntryDTO::TournamentId);
}

void StarTournamentStatusResult::Describe(TypeBuilder<StarTournamentStatusResult>& type) {
  using T = StarTournamentStatusResult;
  type.Json("entry", &T::Entry).Json("competitors", &T::Competitors).Json("featureId", &T::FeatureId);
  type.Json("endAt", &T::EndAt);
}

void StarTournamentJoinParameters::Describe(TypeBuilder<StarTournamentJoinParameters>& type) {
  type.Base<StarTournamentStatusParameters>().Json("level", &StarTournamentJoinParameters::Level);
}

void StarTournamentSubmitParameters::Describe(TypeBuilder<StarTournamentSubmitParameters>& type) {
  using T = StarTournamentSubmitParameters;
  // Four keys result: featureId from the parent, then stars, levelId and submissionId. The last
  // must keep its value when a submission is sent again, or the stars count twice.
  type.Base<StarTournamentStatusParameters>()
      .Json("stars", &T::Stars)
      .Json("levelId", &T::LevelId)
      .Json("submissionId", &T::SubmissionId);
}

void TournamentReferenceParameters::Describe(TypeBuilder<TournamentReferenceParameters>& type) {
  using T = TournamentReferenceParameters;
  type.Json("periodId", &T::PeriodId).Json("tournamentId", &T::TournamentId);
}

void TournamentEntryDTO::Describe(TypeBuilder<TournamentEntryDTO>& type) {
  using T = TournamentEntryDTO;
  type.Json("userId", &T::UserId, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("deviceId", &T::DeviceId, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("scores", &T::Scores);
}

void TournamentResult::Describe(TypeBuilder<TournamentResult>& type) {
  using T = TournamentResult;
  // Entries and users are separate arrays under separate keys; an entry holds ids and scores, not
  // the user object.
  type.Json("entries", &T::Entries).Json("users", &T::Users).Json("periodId", &T::PeriodId);
  type.Json("tournamentId", &T::TournamentId).Json("ends", &T::Ends).Json("closes", &T::Closes);
}

void TournamentJoinParameters::Describe(TypeBuilder<TournamentJoinParameters>& type) {
  // Inside the struct's scope TournamentType names the data member, which hides the enum of the
  // same name, so this is a valid pointer to member.
  type.Json("tournamentType", &TournamentJoinParameters::TournamentType);
}

void TournamentPresentResult::Describe(TypeBuilder<TournamentPresentResult>& type) {
  // Adds a seventh key to the six that TournamentResult describes, so a key added to the parent
  // shows up in this answer too.
  type.Base<TournamentResult>().Json("presentResult", &TournamentPresentResult::PresentResult);
}

void TournamentSubmitParameters::Describe(TypeBuilder<TournamentSubmitParameters>& type) {
  using T = TournamentSubmitParameters;
  // The two reference keys are listed again because this struct does not derive from
  // TournamentReferenceParameters; keep both lists in step. The score is an object, as in
  // LeaderboardSubmitParameters.
  type.Json("periodId", &T::PeriodId).Json("tournamentId", &T::TournamentId).Json("score", &T::Score);
}

}  // namespace tobrin::cloud
