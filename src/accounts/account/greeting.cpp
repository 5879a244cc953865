/*
 * Builds the player's name and greeting for texts. All three public functions rest on
 * SignedInFirstName, where an empty string stands for no name.
 */
#include "accounts/account/greeting.h"

#include <optional>

#include "accounts/account/account.h"
#include "base/text.h"
#include "boot/managers/manager_repository.h"
#include "views/localization/l.h"

namespace tobrin::accounts {
namespace {

using views::L;

constexpr int kFirstNameLength = 20;

std::string SignedInFirstName() {
  const auto* account = ManagerRepository::Find<IAccount>();
  // A missing account manager and a missing cloud user end the same way, as an empty name.
  const auto user = account ? account->GetCloudUser() : std::nullopt;
  return user ? user->GetFirstName(kFirstNameLength) : std::string();
}

}  // namespace

std::string GetUserNameForNotification() {
  const std::string name = SignedInFirstName();
  return name.empty() ? L::Get("Tob-Friend") : name;
}

std::string TryGetGreetingWithName() {
  const std::string name = SignedInFirstName();
  if (name.empty()) return "";
  // The trailing space lets a message follow directly: "Hi Ada. " + "Welcome" gives "Hi Ada.
  // Welcome".
  return Format(L::Get("Hi {0}."), name) + " ";
}

std::string TryAddGreetingWithName(const std::string& message) { return TryGetGreetingWithName() + message; }

}  // namespace tobrin::accounts
