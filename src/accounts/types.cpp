#include "accounts/types.h"

#include "accounts/apple/apple_signin.h"
#include "accounts/profile/profile.h"

namespace tobrin::accounts {

void RegisterAccountsTypes(TypeRegistry& types) {
  types.Add<AppleUser, PersistableStateHandler::PersistableState, StandInAppleCommandHandler>();
  types.Add<AvatarFeatures, Avatar, ProfileData, DefaultProfileData>();
}

}  // namespace tobrin::accounts
