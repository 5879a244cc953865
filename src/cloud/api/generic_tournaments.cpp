/*
 * Ties the generic tournament messages to their JSON keys, for the family built on users and the
 * one built on profiles. Structs that derive from another name its description through Base and
 * then list just the fields they add. The two families use the same keys where they can, and
 * differ mainly in `user` and `device` against `profile`.
 */
#include "cloud/api/generic_tournaments.h"

namespace tobrin::cloud {

void GenericTournamentGetPastUnclaimedParameters::Describe(
    TypeBuilder<GenericTournamentGetPastUnclaimedParameters>& type) {
  type.Json("kind", &GenericTournamentGetPastUnclaimedParameters::Kind);
}

void GenericTournamentBaseEntryDTO::Describe(TypeBuilder<GenericTournamentBaseEntryDTO>& type) {
  using T = GenericTournamentBaseEntryDTO;
  // The key has two leading underscores and the member has none, so the string is the sole link
  // between them.
  type.Json("__v", &T::V).Json("type", &T::Type).Json("updatedAt", &T::UpdatedAt);
  type.Json("tournamentTier", &T::TournamentTier).Json("presented", &T::Presented).Json("createdAt", &T::CreatedAt);
  type.Json("featureId", &T::FeatureId).Json("tournamentId", &T::TournamentId);
}

void GenericTournamentPlayerEntryDTO::Describe(TypeBuilder<GenericTournamentPlayerEntryDTO>& type) {
  using T = GenericTournamentPlayerEntryDTO;
  // Base brings in the fields that GenericTournamentBaseEntryDTO describes, such as `featureId`
  // and `presented`. A field added there therefore reaches this entry and the profile one without
  // a change here.
  type.Base<GenericTournamentBaseEntryDTO>().Json("_id", &T::Id).Json("user", &T::User).Json("device", &T::Device);
  type.Json("score", &T::Score);
}

void GenericTournamentEntryDTO::Describe(TypeBuilder<GenericTournamentEntryDTO>& type) {
  using T = GenericTournamentEntryDTO;
  // There is no Base call, as the struct derives from nothing: an entry in the competitors' list
  // has these four fields and no `featureId` or `presented`.
  type.Json("_id", &T::Id).Json("user", &T::User).Json("device", &T::Device).Json("score", &T::Score);
}

void GenericTournamentCompetitorsDTO::Describe(TypeBuilder<GenericTournamentCompetitorsDTO>& type) {
  using T = GenericTournamentCompetitorsDTO;
  // The entries and the users they belong to are two lists side by side, not users nested in
  // entries.
  type.Json("entries", &T::Entries).Json("users", &T::Users);
}

void GenericTournamentBaseResponseDTO::Describe(TypeBuilder<GenericTournamentBaseResponseDTO>& type) {
  using T = GenericTournamentBaseResponseDTO;
  type.Json("entry", &T::Entry).Json("competitors", &T::Competitors);
}

void GenericTournamentStatusResult::Describe(TypeBuilder<GenericTournamentStatusResult>& type) {
  using T = GenericTournamentStatusResult;
  // `rawCompetitors` has the same layout as the `competitors` that comes from the base, since both
  // use GenericTournamentCompetitorsDTO.
  type.Base<GenericTournamentBaseResponseDTO>().Json("rawCompetitors", &T::RawCompetitors);
  type.Json("featureId", &T::FeatureId).Json("endAt", &T::EndAt);
}

void GenericTournamentIdParameters::Describe(TypeBuilder<GenericTournamentIdParameters>& type) {
  type.Json("featureId", &GenericTournamentIdParameters::FeatureId);
}

void GenericTournamentJoinParameters::Describe(TypeBuilder<GenericTournamentJoinParameters>& type) {
  using T = GenericTournamentJoinParameters;
  // `joinparams` is all lower case, unlike the camel case of `featureId`. The spelling is part of
  // the message, so don't tidy it.
  type.Base<GenericTournamentIdParameters>().Json("joinparams", &T::Joinparams).Json("score", &T::Score);
}

void GenericTournamentPresentResult::Describe(TypeBuilder<GenericTournamentPresentResult>& type) {
  type.Base<GenericTournamentBaseResponseDTO>().Json("presentResult", &GenericTournamentPresentResult::PresentResult);
}

void GenericTournamentSubmitParameters::Describe(TypeBuilder<GenericTournamentSubmitParameters>& type) {
  // The body is the tournament's `featureId` from the base plus the `score`, so it is the join
  // body without `joinparams`.
  type.Base<GenericTournamentIdParameters>().Json("score", &GenericTournamentSubmitParameters::Score);
}

void GenericTournamentProfilePlayerEntryDTO::Describe(TypeBuilder<GenericTournamentProfilePlayerEntryDTO>& type) {
  using T = GenericTournamentProfilePlayerEntryDTO;
  // Takes the same base fields as the user family's entry, but one `profile` stands where that has
  // `user` and `device`.
  type.Base<GenericTournamentBaseEntryDTO>().Json("_id", &T::Id).Json("profile", &T::Profile).Json("score", &T::Score);
}

void GenericTournamentProfileEntryDTO::Describe(TypeBuilder<GenericTournamentProfileEntryDTO>& type) {
  using T = GenericTournamentProfileEntryDTO;
  type.Json("_id", &T::Id).Json("profile", &T::Profile).Json("score", &T::Score);
}

void GenericTournamentProfileCompetitorsDTO::Describe(TypeBuilder<GenericTournamentProfileCompetitorsDTO>& type) {
  using T = GenericTournamentProfileCompetitorsDTO;
  // `profiles` replaces the `users` key of the other family, so a reader of one can't take the
  // other's list.
  type.Json("entries", &T::Entries).Json("profiles", &T::Profiles);
}

void GenericTournamentProfileBaseResponseDTO::Describe(TypeBuilder<GenericTournamentProfileBaseResponseDTO>& type) {
  using T = GenericTournamentProfileBaseResponseDTO;
  type.Json("entry", &T::Entry).Json("competitors", &T::Competitors);
}

void GenericTournamentProfileStatusResult::Describe(TypeBuilder<GenericTournamentProfileStatusResult>& type) {
  using T = GenericTournamentProfileStatusResult;
  // Repeats the keys of GenericTournamentStatusResult on the profile base. The structs aren't
  // related, so a key added to one has to be added to the other by hand.
  type.Base<GenericTournamentProfileBaseResponseDTO>().Json("rawCompetitors", &T::RawCompetitors);
  type.Json("featureId", &T::FeatureId).Json("endAt", &T::EndAt);
}

void GenericTournamentProfilePresentResult::Describe(TypeBuilder<GenericTournamentProfilePresentResult>& type) {
  using T = GenericTournamentProfilePresentResult;
  type.Base<GenericTournamentProfileBaseResponseDTO>().Json("presentResult", &T::PresentResult);
}

}  // namespace tobrin::cloud
