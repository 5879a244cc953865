#include "support/user_support/user_support_system.h"

namespace tobrin::support::UserSupport {

UserSupportSystem UserSupportSystemBuilder::Build(cloud::IRequestFactory& requestFactory, accounts::IAccount& account) {
  static UserStorageFactory storageFactory;
  const auto user = std::make_shared<User>(storageFactory, &account, MAX_USER_NAME_LENGTH);
  return {.requestFactory = std::make_shared<Cloud::CloudRequestFactory>(requestFactory), .user = user};
}

}  // namespace tobrin::support::UserSupport
