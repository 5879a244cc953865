/*
 * Builds the user part of the cloud around a single UserRegistrator. Build registers it for
 * synchronization, lets requests draw their user id and secret from it, and adds a checker that
 * signs the user out once the outside session is no longer valid. The provider, the decorator and
 * the checker keep no user of their own but ask the registrator at each call, so a sign-in or
 * sign-out shows at once.
 */
#include "cloud/user/user_system.h"

#include "cloud/user/user_registrator.h"

namespace tobrin::cloud {
namespace {

class UserAuthenticationProvider final : public IAuthenticationProvider {
 public:
  explicit UserAuthenticationProvider(const IUserCache& cache) : cache(cache) {}

  AuthenticationMode GetAuthorizationMode() const override { return AuthenticationMode::User; }
  bool IsAvailable() const override { return cache.HasValidUser(); }
  // Without a user this falls back to the secret of a default CloudUser rather than reading an
  // empty optional, so it may be called even when IsAvailable is false.
  std::string GetSecretPart() const override { return cache.GetUser().value_or(CloudUser()).AuthSecret; }

 private:
  const IUserCache& cache;
};

class ContextUserIdDecorator final : public IContextDecorationProvider {
 public:
  explicit ContextUserIdDecorator(const IUserCache& cache) : cache(cache) {}

  std::string GetKey() const override { return "userId"; }
  std::string GetValue() const override { return cache.GetUser().value_or(CloudUser()).CloudId; }

 private:
  const IUserCache& cache;
};

// Sees to it that the cloud user does not outlive the outside sign-in that it came from.
class CloudUserCheckerSynchronizer final : public ICloudSynchronizable {
 public:
  CloudUserCheckerSynchronizer(UserRegistrator& users, IExternalAccountRepository& externalAccounts)
      : users(users), externalAccounts(externalAccounts) {}

  AuthenticationMode GetAuthenticationMode() const override { return AuthenticationMode::User; }
  SynchronizationFrequency GetSynchronizationFrequency() const override { return SynchronizationFrequency::Resume; }
  void OnNewData(const Any&) override {}

  // Works by side effect only: it leaves the result unset, and OnNewData has nothing to store. The
  // wait comes first because an account that is still starting up must not be mistaken for one
  // that has signed out. With no valid user there is nothing to clear, and the routine just ends.
  Routine Synchronize(EnumeratorResult<Any>) override {
    while (!externalAccounts.AreAllInitialized()) co_yield kNextFrame;
    if (!externalAccounts.IsSessionValid() && users.HasValidUser())
      co_yield users.ClearUser({.LogoutEverywhere = true});
  }

 private:
  UserRegistrator& users;
  IExternalAccountRepository& externalAccounts;
};

}  // namespace

UserSynchronizationSystem UserSynchronizationSystemBuilder::Build(IRequestFactory& requestFactory,
                                                                  ICloudSynchronizer& synchronizer,
                                                                  IAuthenticationProviderRepository& authentication,
                                                                  IContextDecorator& contextDecorator,
                                                                  IExternalAccountRepository& externalAccounts) {
  // The helpers below hold plain references to this object, so it has to outlive them.
  const auto users = std::make_shared<UserRegistrator>(requestFactory, synchronizer, externalAccounts);
  synchronizer.RegisterCloudSynchronizable(users, 0);
  contextDecorator.Register(std::make_shared<ContextUserIdDecorator>(*users));
  authentication.Register(std::make_shared<UserAuthenticationProvider>(*users));
  synchronizer.RegisterCloudSynchronizable(std::make_shared<CloudUserCheckerSynchronizer>(*users, externalAccounts), 0);
  // All five pointers share ownership of the same registrator, so a change made through one is
  // seen through the others.
  return {users, users, users, users, users};
}

}  // namespace tobrin::cloud
