#pragma once

#include <memory>

#include "accounts/account/account.h"
#include "boot/composition/system_builder.h"
#include "cloud/request/cloud_request.h"
#include "support/user_support/cloud_requests.h"
#include "support/user_support/user.h"

namespace tobrin::support::UserSupport {

// What the rest of the game reaches of player support.
// TODO(support): the conversation screens' controller factory, the conversation store and the unread store.
struct UserSupportSystem {
  std::shared_ptr<Cloud::ICloudRequestFactory> requestFactory;
  std::shared_ptr<IUser> user;
};

struct UserSupportSystemBuilder : ISystemBuilder {
  static constexpr int MAX_USER_NAME_LENGTH = 50;
  static UserSupportSystem Build(cloud::IRequestFactory& requestFactory, accounts::IAccount& account);
};

}  // namespace tobrin::support::UserSupport
