#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/apple/apple_signin.h"
#include "boot/composition/system_builder.h"
#include "cloud/external/external_account.h"

// Sign in with Apple as one of the game's sign-in providers.
namespace tobrin::accounts {

class IAppleLoginCommand {
 public:
  virtual ~IAppleLoginCommand() = default;
  // Leaves the result empty when the login failed.
  virtual Routine Execute(EnumeratorResult<std::optional<AppleUser>> enumeratorResult) = 0;
};

class IAppleLogoutCommand {
 public:
  virtual ~IAppleLogoutCommand() = default;
  virtual Routine Execute(EnumeratorResult<bool> enumeratorResult) = 0;
};

class IAppleCommandFactory {
 public:
  virtual ~IAppleCommandFactory() = default;
  virtual std::unique_ptr<IAppleLoginCommand> CreateLoginCommand() = 0;
  virtual std::unique_ptr<IAppleLogoutCommand> CreateLogoutCommand() = 0;
};

class AppleCommandFactory final : public IAppleCommandFactory {
 public:
  explicit AppleCommandFactory(IAppleSignin& appleSignin) : appleSignin(appleSignin) {}
  std::unique_ptr<IAppleLoginCommand> CreateLoginCommand() override;
  std::unique_ptr<IAppleLogoutCommand> CreateLogoutCommand() override;

 private:
  IAppleSignin& appleSignin;
};

class AppleAccount final : public Object, public cloud::IExternalAccount {
 public:
  static constexpr std::string_view kAccountType = "apple";

  AppleAccount(std::shared_ptr<IAppleCommandFactory> commandFactory, IAppleSignin& appleSignin,
               IAppleEvents& appleEvents);

  std::string AccountType() const override { return std::string(kAccountType); }
  bool IsAccountSupportedOnPlatform() const override { return appleSignin.IsPlatformSupported(); }
  bool HasValidUser() const override { return appleSignin.GetAppleUser().has_value(); }
  bool IsInitialized() const override { return true; }
  bool IsSessionValid() const override { return appleSignin.HasValidCredentials(); }
  std::optional<cloud::ExternalUser> GetUser() const override;
  std::vector<cloud::ExternalUser> GetFriendsUsers() const override;

  Routine DoLogin(EnumeratorResult<bool> result) override;
  Routine DoLogout(cloud::ExternalLogoutOptions logoutOptions, EnumeratorResult<bool> result) override;
  Routine DoSilentLogout(cloud::ExternalLogoutOptions logoutOptions, EnumeratorResult<bool> result) override;

 private:
  std::shared_ptr<IAppleCommandFactory> commandFactory;
  IAppleSignin& appleSignin;
};

struct AppleSigninSupport {
  static constexpr int MIN_SUPPORTED_MAJOR_VERSION = 13;
  // Whether an operating system of that version ("16.2") has Sign in with Apple.
  static bool IsVersionSupported(std::string_view version);
};

struct AppleSynchronizationSystem {
  Owned appleAccount;  // empty where Apple sign-in is not offered
};

struct AppleSynchronizationSystemBuilder : ISystemBuilder {
  static AppleSynchronizationSystem Build(cloud::IExternalAccountRegistry& registry,
                                          std::shared_ptr<IAppleSignin> appleSignin,
                                          std::shared_ptr<IAppleEvents> appleEvents);
  // No iOS device runs this build; the desktop plays one with Apple sign-in, which IsSupported learns from the plugin.
  static constexpr bool IsIos() { return false; }
  // Whether this device plays one with Apple sign-in: the platform's plugin answers that.
  static bool IsSupported(const IAppleSignin& appleSignin) { return appleSignin.IsPlatformSupported(); }
};

}  // namespace tobrin::accounts
