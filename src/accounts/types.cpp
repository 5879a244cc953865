/*
 * Adds the classes for Apple sign-in, the player's profile and the login, logout and account views
 * to the type registry it is given, with one Add call for each related group.
 */
#include "accounts/types.h"

#include "accounts/apple/apple_signin.h"
#include "accounts/authentication/account_views.h"
#include "accounts/authentication/login.h"
#include "accounts/authentication/logout.h"
#include "accounts/profile/profile.h"

namespace tobrin::accounts {

void RegisterAccountsTypes(TypeRegistry& types) {
  types.Add<AppleUser, PersistableStateHandler::PersistableState, StandInAppleCommandHandler>();
  types.Add<AvatarFeatures, Avatar, ProfileData, DefaultProfileData>();
  // PlatformBenefitUIInfo is nested in PlatformBenefitsComponentExtension and has its own entry
  // beside it.
  types.Add<LoginView, LoginViewExtension, PlatformButton, PlatformButtonExtension, PlatformBenefitsComponent,
            PlatformBenefitsComponentExtension, PlatformBenefitsComponentExtension::PlatformBenefitUIInfo,
            AuthenticationProviderButtonToggler>();
  types.Add<LogoutView, LogoutViewExtension, InfoView, InfoViewExtension, AuthenticationResultView>();
  types.Add<MyAccountView, DeleteAccountConfirmationView, DeleteAccountResultView>();
}

}  // namespace tobrin::accounts
