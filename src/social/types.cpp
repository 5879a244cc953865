/*
 * Adds the records of the social features to the type registry in one call: the saved state of
 * friends and of the Facebook synchronization, Facebook users, responses and portraits, and app
 * requests with their cooldowns.
 */
#include "social/types.h"

#include "social/app_requests/app_requests.h"
#include "social/facebook/facebook_requests.h"
#include "social/facebook_account/facebook_account.h"
#include "social/friends/friends_synchronization.h"
#include "social/portraits/portraits.h"

namespace tobrin::social {

void RegisterSocialTypes(TypeRegistry& types) {
  types.Add<FriendsSynchronization::PersistableState>();
  types.Add<FacebookUser, PortraitResponseBody, FacebookResponseError, FacebookResponseBody,
            FacebookSynchronization::PersistedState>();
  types.Add<AppRequestData, AppRequest, StoredAppRequests, CooldownInfo, StoredCooldowns>();
  types.Add<FacebookPortraitWithProgress>();
}

}  // namespace tobrin::social
