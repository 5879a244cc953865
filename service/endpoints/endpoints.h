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

// A round of the schedule by its id, as the schedule lists it; none when the schedule has no such round.
std::optional<Hashtable> ScheduledRound(const Service& service, std::string_view id);

}  // namespace tobrin::service
