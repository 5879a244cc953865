/*
 * Declares the holder of the cloud user, which serves five user interfaces and takes part in cloud
 * synchronization with one and the same state. Synchronize gives an optional UserRegistration and
 * OnNewData takes one, so a registration travels as a value apart from the stored state. What is
 * held is a PersistedState, the user together with a hash, and GetUser reads it from memory.
 */
#pragma once

#include <optional>
#include <string>

#include "cloud/api/users.h"
#include "cloud/external/external_account.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "cloud/user/cloud_user.h"
#include "platform/storage/local_storage_object.h"

namespace tobrin::cloud {

struct UserRegistration {
  enum class State { Failed, Success, AlreadyUpToDate };

  // Starts as Failed, so a registration that nobody has filled in never passes for a success.
  State ResultState = State::Failed;
  CloudUser user;
  std::string UserHash;  // of the facts that were sent
};

// Keeps the cloud user, from the outside account's first registration to its sign-out.
class UserRegistrator final : public CloudSynchronizable<UserRegistration>,
                              public IUserRegistrator,
                              public IUserCache,
                              public IUserEvents,
                              public IUserState,
                              public IUserDeletion {
 public:
  UserRegistrator(IRequestFactory& requestFactory, ICloudSynchronizer& synchronizer,
                  IExternalAccountRepository& externalAccounts);

  // Gives a copy, which is empty while no user is held and does not follow later changes.
  std::optional<CloudUser> GetUser() const override { return state.CloudUser; }
  Routine CreateOrUpdateUser(EnumeratorResult<bool> result) override;
  Routine ClearUser(LogoutOptions logoutOptions) override;
  Routine DeleteUser(CloudUser user, EnumeratorResult<DeleteUserResult> result) override;

  // User mode would not do here: its provider is available only once there is a valid user, and
  // the first registration has yet to obtain one.
  AuthenticationMode GetAuthenticationMode() const override { return AuthenticationMode::Device; }
  // Or else a parked registration would bring back a user who has since signed out.
  bool DataBelongsToUser() const override { return true; }
  // Always gives a result.
  Routine Synchronize(EnumeratorResult<std::optional<UserRegistration>> result) override;
  void OnNewData(const UserRegistration& registration) override;

 private:
  struct PersistedState {
    static void Describe(TypeBuilder<PersistedState>& type);

    // The field has the name of its type, so the type has to be qualified here.
    std::optional<cloud::CloudUser> CloudUser;
    std::optional<std::string> CloudUserHash;
  };

  UserRegistration ReadRegistration(const CloudResponse<CreateOrUpdateUserResult>& response, std::string hash) const;
  void Store(PersistedState newState);
  void AnnounceUserChange();

  IRequestFactory& requestFactory;
  ICloudSynchronizer& synchronizer;
  IExternalAccountRepository& externalAccounts;
  LocalStorageJSONObject<PersistedState> storage;
  PersistedState state;
  bool isSigningOut = false;
};

}  // namespace tobrin::cloud
