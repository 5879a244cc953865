/*
 * Keeps one authentication provider for each mode and turns a double registration or a failed
 * lookup into an error.
 */
#include "cloud/request/authentication.h"

#include <fmt/format.h>

#include "base/error.h"

namespace tobrin::cloud {

// The mode's number is the index, so the names must follow the order of the enum. A mode added
// without a name would read past the end.
std::string_view NameOf(AuthenticationMode mode) {
  constexpr std::string_view kNames[] = {"None", "DeviceRegistration", "Device", "User"};
  return kNames[static_cast<int>(mode)];
}

void AuthenticationProviderRepository::Register(std::shared_ptr<IAuthenticationProvider> provider) {
  // Read first, because the provider is moved from in the next line.
  const AuthenticationMode mode = provider->GetAuthorizationMode();
  if (providers.emplace(mode, std::move(provider)).second) return;
  throw InvalidOperationError(fmt::format("Authentication provider for {} is already registered!", NameOf(mode)));
}

const IAuthenticationProvider& AuthenticationProviderRepository::GetAuthenticationProvider(
    AuthenticationMode mode) const {
  if (const auto found = providers.find(mode); found != providers.end()) return *found->second;
  throw InvalidOperationError(fmt::format("No authentication provider for {} is registered!", NameOf(mode)));
}

}  // namespace tobrin::cloud
