/*
 * Declares the bundle of user interfaces that the rest of the program works with, and the builder
 * that makes it and hooks it into requests and synchronization.
 */
#pragma once

#include <memory>

#include "boot/composition/system_builder.h"
#include "cloud/external/external_account.h"
#include "cloud/pipeline/request_decorators.h"
#include "cloud/request/cloud_request.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "cloud/user/cloud_user.h"

namespace tobrin::cloud {

// The fields are views of one object, and holding any of them keeps that object alive.
struct UserSynchronizationSystem {
  std::shared_ptr<IUserEvents> userEvents;
  std::shared_ptr<IUserCache> userCache;
  std::shared_ptr<IUserState> userState;
  std::shared_ptr<IUserRegistrator> userRegistrator;
  std::shared_ptr<IUserDeletion> UserDeletion;
};

// Build keeps references to the synchronizer, the request factory and the external accounts, so
// these must live longer than the system.
struct UserSynchronizationSystemBuilder : ISystemBuilder {
  static UserSynchronizationSystem Build(IRequestFactory& requestFactory, ICloudSynchronizer& synchronizer,
                                         IAuthenticationProviderRepository& authentication,
                                         IContextDecorator& contextDecorator,
                                         IExternalAccountRepository& externalAccounts);
};

}  // namespace tobrin::cloud
