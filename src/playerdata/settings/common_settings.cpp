/*
 * Maps the settings types to their stored keys and gives each persistable state its rule for
 * merging with another copy. A merge changes the object it is called on: `newest` is the other
 * side, and `last`, where a rule uses it, is the state at the previous merge and may be null. The
 * rules differ by kind of data: overwriting, flags that stick, counted gains, or the larger value.
 */
#include "playerdata/settings/common_settings.h"

#include <algorithm>

#include "base/type_builder.h"

namespace tobrin::playerdata {

void PublicUserSettings::Describe(TypeBuilder<PublicUserSettings>& type) {
  using T = PublicUserSettings;
  type.Base<IPersistableState>()
      .Mark(SettingsProvider{"commonPublic", true})
      .Json("tsp", &T::TotalSecondsPlayed)
      .Json("sp", &T::SessionsPlayed)
      .Json("at", &T::LatestUnlockedLevel)
      .Json("mrl", &T::MaxReachedLevel)
      .Json("ldq", &T::CompletedQuestNumber)
      .Json("vip", &T::UserIsVip)
      .Json("cha", &T::PlayingInChallengeVersion)
      .Json("chl", &T::HighestCompletedChallengeLevel);
}

void PublicUserSettings::MergeFromOther(const PublicUserSettings& newest, const PublicUserSettings*) {
  // The assignment below overwrites every field, so this device's level is read before it and put
  // back after it.
  const int ownMaxReachedLevel = MaxReachedLevel;
  *this = newest;
  MaxReachedLevel = ownMaxReachedLevel;
}

void PrivateUserSettings::Describe(TypeBuilder<PrivateUserSettings>& type) {
  using T = PrivateUserSettings;
  type.Base<IPersistableState>()
      .Mark(SettingsProvider{"privateSettings", false})
      .Json("lu", &T::LikeUsFreeBeeConsumed)
      .Json("ft", &T::FollowUsFreeBeeConsumedTwitter)
      .Json("fi", &T::FollowFreeBeeConsumedInstagram)
      .Json("fy", &T::FollowFreeBeeConsumedYoutube);
}

void PrivateUserSettings::MergeFromOther(const PrivateUserSettings& newest, const PrivateUserSettings* last) {
  // A flag set in any of the three copies ends up set, and no merge clears one; `last` is tested
  // first because it may be null.
  const auto merge = [&](bool PrivateUserSettings::* flag) {
    this->*flag = this->*flag || newest.*flag || (last && last->*flag);
  };
  merge(&PrivateUserSettings::LikeUsFreeBeeConsumed);
  merge(&PrivateUserSettings::FollowUsFreeBeeConsumedTwitter);
  merge(&PrivateUserSettings::FollowFreeBeeConsumedInstagram);
  merge(&PrivateUserSettings::FollowFreeBeeConsumedYoutube);
}

void CloudUserSettings::Describe(TypeBuilder<CloudUserSettings>& type) {
  using T = CloudUserSettings;
  type.Json("_id", &T::CloudId)
      .Json("userId", &T::UserId)
      .Json("version", &T::Version)
      .Json("privateSettings", &T::Private)
      .Json("publicSettings", &T::Public);
}

void BoostManagerPersistableState::Describe(TypeBuilder<BoostManagerPersistableState>& type) {
  type.Base<IPersistableState>()
      .Mark(SettingsProvider{"bo", false})
      .Json("inv", &BoostManagerPersistableState::Inventory)
      .Json("att", &BoostManagerPersistableState::NeedAttention);
}

void BoostManagerPersistableState::MergeFromOther(const BoostManagerPersistableState& newest,
                                                  const BoostManagerPersistableState* last) {
  // Names found only in this object's Inventory are not visited and keep their counts.
  for (const auto& [name, count] : newest.Inventory) {
    int& own = Inventory.GetOrAdd(name);
    if (last) {
      // With 5 at the last merge, 3 here and 7 in `newest`, the result is 7 + 3 - 5 = 5: two
      // gained there, two spent here. With 0 here and 1 there it would be -4, hence the floor.
      own = std::max(0, count + own - last->Inventory.GetOr(name, 0));
    } else {
      own = std::max(count, own);
    }
  }
}

bool BoostManagerPersistableState::DataEqual(const BoostManagerPersistableState& other) const {
  if (Inventory.size() != other.Inventory.size()) return false;
  // Equal sizes, plus each of the other's names found here with the same count, mean the same set
  // of names. A stored 0 differs from a missing name.
  return std::ranges::all_of(other.Inventory, [&](const auto& entry) {
    const int* own = Inventory.Find(entry.first);
    return own && *own == entry.second;
  });
}

void TournamentManagerPersistableState::Describe(TypeBuilder<TournamentManagerPersistableState>& type) {
  using T = TournamentManagerPersistableState;
  type.Base<IPersistableState>()
      .Mark(SettingsProvider{"tu", false})
      .Json("tu", &T::TournamentUnlocked)
      .Json("li", &T::Lives)
      .Json("bt", &T::BronzeTickets)
      .Json("st", &T::SilverTickets)
      .Json("gt", &T::GoldTickets);
}

void TournamentManagerPersistableState::MergeFromOther(const TournamentManagerPersistableState& newest,
                                                       const TournamentManagerPersistableState*) {
  // Taking the larger value needs no earlier state: 2 lives against 3 gives 3, and merging the
  // same copy again changes nothing.
  TournamentUnlocked = std::max(TournamentUnlocked, newest.TournamentUnlocked);
  Lives = std::max(Lives, newest.Lives);
  BronzeTickets = std::max(BronzeTickets, newest.BronzeTickets);
  SilverTickets = std::max(SilverTickets, newest.SilverTickets);
  GoldTickets = std::max(GoldTickets, newest.GoldTickets);
}

bool TournamentManagerPersistableState::DataEqual(const TournamentManagerPersistableState& other) const {
  return TournamentUnlocked == other.TournamentUnlocked && Lives == other.Lives &&
         BronzeTickets == other.BronzeTickets && SilverTickets == other.SilverTickets &&
         GoldTickets == other.GoldTickets;
}

}  // namespace tobrin::playerdata
