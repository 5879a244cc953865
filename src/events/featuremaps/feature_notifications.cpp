#include "events/featuremaps/feature_notifications.h"

#include "accounts/account/account.h"
#include "boot/managers/manager_repository.h"

namespace tobrin::events {

std::string UserNameForNotification() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  const auto user = account ? account->GetCloudUser() : std::nullopt;
  const std::string name = user ? user->GetFirstName(20) : std::string();
  return name.empty() ? std::string("Tob-Friend") : name;
}

}  // namespace tobrin::events
