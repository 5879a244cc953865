#include <fmt/format.h>

#include "accounts/account/account.h"
#include "base/text.h"
#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "sdk/apple/desktop_apple_signin.h"

// Signing in: how the stand-in Apple sign-in answers, and who the account says the player is.
namespace tobrin::drive {
namespace {

std::shared_ptr<sdk::DesktopAppleSignIn> StandInApple() {
  const auto apple = sdk::DesktopAppleSignIn::Installed();
  if (!apple) throw CommandError("There is no stand-in Apple sign-in.");
  return apple;
}

// "ada" or "bo", by the given name of the Apple ID.
std::string_view AppleIdNamed(const std::string& name) {
  for (const sdk::StandInAppleId& appleId : sdk::DesktopAppleSignIn::kAppleIds) {
    if (ToLower(std::string(appleId.givenName)) == ToLower(name)) return appleId.userId;
  }
  throw CommandError(fmt::format("The stand-in knows the Apple IDs \"ada\" and \"bo\", not \"{}\".", name));
}

JsonValue DescribeAccount() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  if (!account) return {};
  Hashtable described{{"signedIn", account->IsUserLoggedIn()}};
  for (const char* provider : {"apple", "facebook"}) {
    if (account->IsLoggedInToPlatform(provider)) described.Set("provider", provider);
  }
  if (const auto user = account->GetCloudUser()) {
    described.Set("cloudUser", Hashtable{{"externalId", user->ExternalId}, {"displayName", user->DisplayName}});
  }
  if (const auto user = account->GetExternalUser()) {
    described.Set("externalUser", Hashtable{{"id", user->Id}, {"email", user->Email}});
  }
  return described;
}

}  // namespace

void AddAccountCommands(Driver& driver) {
  driver.AddCommand("apple ask|approve|cancel|fail|expire|none|revoke [ada|bo]", [](const Arguments& arguments) {
    const auto apple = StandInApple();
    const std::string& word = arguments.Text(0);
    if (word == "revoke") return apple->Revoke();
    const auto answer = sdk::AppleAnswerNamed(word);
    if (!answer) throw CommandError("The stand-in Apple sign-in answers ask, approve, cancel, fail, expire or none.");
    if (arguments.Count() > 1) {
      if (answer != sdk::AppleAnswer::Approve) throw CommandError("Only `apple approve` takes an Apple ID.");
      apple->ApproveAs(AppleIdNamed(arguments.Text(1)));
    }
    apple->SetAnswer(*answer);
  });
  driver.AddDumpKey("account", DescribeAccount);
}

}  // namespace tobrin::drive
