#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/namespaces.h"

namespace tobrin::cloud {

// Who a request is signed as.
enum class AuthenticationMode { None, DeviceRegistration, Device, User };

std::string_view NameOf(AuthenticationMode mode);

class IAuthenticationProvider {
 public:
  virtual ~IAuthenticationProvider() = default;
  virtual AuthenticationMode GetAuthorizationMode() const = 0;
  virtual bool IsAvailable() const = 0;
  // Its share of the key that requests are signed with.
  virtual std::string GetSecretPart() const = 0;
};

// One provider for each mode but None. A second one, or a missing one, is an InvalidOperationError.
class IAuthenticationProviderRepository {
 public:
  virtual ~IAuthenticationProviderRepository() = default;
  virtual void Register(std::shared_ptr<IAuthenticationProvider> provider) = 0;
  virtual const IAuthenticationProvider& GetAuthenticationProvider(AuthenticationMode mode) const = 0;

  bool CanAuthenticate(AuthenticationMode mode) const {
    return mode == AuthenticationMode::None || GetAuthenticationProvider(mode).IsAvailable();
  }
};

class AuthenticationProviderRepository final : public IAuthenticationProviderRepository {
 public:
  void Register(std::shared_ptr<IAuthenticationProvider> provider) override;
  const IAuthenticationProvider& GetAuthenticationProvider(AuthenticationMode mode) const override;

 private:
  std::map<AuthenticationMode, std::shared_ptr<IAuthenticationProvider>> providers;
};

}  // namespace tobrin::cloud
