#pragma once

#include "service/service.h"

// One file for each family of endpoints.
namespace tobrin::service {

void AddEndpoints(Service& service);

void AddDeviceEndpoints(Service& service);
void AddUserEndpoints(Service& service);
void AddConfigurationEndpoints(Service& service);
void AddFileEndpoints(Service& service);
void AddScheduleEndpoints(Service& service);
void AddAnalyticsEndpoints(Service& service);
void AddLegalEndpoints(Service& service);
void AddTournamentEndpoints(Service& service);
void AddLeaderboardEndpoints(Service& service);
void AddCrossPromotionEndpoints(Service& service);
void AddProfileEndpoints(Service& service);
void AddUserSettingsEndpoints(Service& service);
void AddStarTournamentEndpoints(Service& service);
void AddLevelDashEndpoints(Service& service);
void AddSupportEndpoints(Service& service);
void AddEngagementEndpoints(Service& service);
void AddPushEndpoints(Service& service);
void AddSocialNetworkEndpoints(Service& service);

// The push service's player that a device's record names, while it is that device's own: the first device to name a
// player owns it. And the device whose own a player is.
std::optional<std::string> PushPlayerOf(Database& database, const std::string& device);
std::optional<std::string> DeviceOfPushPlayer(Database& database, const std::string& player);

// A round of the schedule by its id, as the schedule lists it; none when the schedule has no such round.
std::optional<Hashtable> ScheduledRound(const Service& service, std::string_view id);

// The stand-in social network: the account whose token it is while it is neither unknown nor revoked; the ids of an
// account's friends; and the public table of a made-up person who plays, by their cloud id.
std::optional<std::string> SocialNetworkAccountOf(Service& service, const std::string& token);
std::vector<std::string> SocialNetworkFriendsOf(Service& service, const std::string& account);
std::optional<Hashtable> MadeUpPublicSettings(Service& service, const std::string& cloudId);
// A request of that type from a friend, named by the start of their name, to an account; false when there is no such
// friend, or one of that kind waits unclaimed already.
bool SendAsFriend(Service& service, const std::string& friendName, const std::string& account, const std::string& type);

}  // namespace tobrin::service
