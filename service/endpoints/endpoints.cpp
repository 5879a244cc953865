/*
 * Sets up all endpoint families on a service by calling each family's own function in turn; a new
 * family can be reached only once it is called from here.
 */
#include "service/endpoints/endpoints.h"

#include "service/game_api.h"

namespace tobrin::service {

void AddEndpoints(Service& service) {
  // Comes first so that the tables exist before any route is added.
  CreateNonceTables(service.database);
  AddDeviceEndpoints(service);
  AddUserEndpoints(service);
  AddConfigurationEndpoints(service);
  AddFileEndpoints(service);
  AddScheduleEndpoints(service);
  AddAnalyticsEndpoints(service);
  AddLegalEndpoints(service);
  AddTournamentEndpoints(service);
  AddLeaderboardEndpoints(service);
  AddCrossPromotionEndpoints(service);
  AddProfileEndpoints(service);
  AddUserSettingsEndpoints(service);
  AddSocialNetworkEndpoints(service);
  AddStarTournamentEndpoints(service);
  AddLevelDashEndpoints(service);
  AddSupportEndpoints(service);
  AddEngagementEndpoints(service);
  AddPushEndpoints(service);
}

}  // namespace tobrin::service
