#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/json.h"
#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "cloud/api/user_settings.h"
#include "cloud/request/cloud_request.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "cloud/user/cloud_user.h"
#include "cloud/user/friends.h"
#include "platform/storage/local_storage_object.h"

// Keeps the web service's view of the signed-in player's friends (`cloud/user/friends.h`) up to date: each friend's
// cloud user, which carries their social network id, and the public tables of the friend's save game. The service
// answers for whoever signs the request.
namespace tobrin::social {
namespace FriendsSynchronization {

// What the device keeps, in "UserSettings" + "FriendData".
struct PersistableState {
  static void Describe(TypeBuilder<PersistableState>& type);
  std::vector<cloud::UserSettingsForCloudUser> FriendsSettings;
  std::vector<cloud::CloudUser> CloudUsers;
};

class IPersistedStateHandler {
 public:
  virtual ~IPersistedStateHandler() = default;
  // Each replaces its list and writes the record; none counts as an empty list.
  virtual void SetFriendsSettings(std::optional<std::vector<cloud::UserSettingsForCloudUser>> friendsSettings) = 0;
  virtual const std::vector<cloud::UserSettingsForCloudUser>& GetFriendsData() const = 0;
  virtual void SetFriendsUsers(std::optional<std::vector<cloud::CloudUser>> cloudUsers) = 0;
  virtual const std::vector<cloud::CloudUser>& GetFriendsUsers() const = 0;
};

class PersistedStateHandler final : public IPersistedStateHandler, public cloud::IFriendsCache {
 public:
  // Loads the record, leaving out friends that have no social network id; that is written with the next change.
  explicit PersistedStateHandler(std::shared_ptr<platform::ILocalStorageObject<PersistableState>> storage);

  void SetFriendsSettings(std::optional<std::vector<cloud::UserSettingsForCloudUser>> friendsSettings) override;
  const std::vector<cloud::UserSettingsForCloudUser>& GetFriendsData() const override { return state.FriendsSettings; }
  void SetFriendsUsers(std::optional<std::vector<cloud::CloudUser>> cloudUsers) override;
  const std::vector<cloud::CloudUser>& GetFriendsUsers() const override { return state.CloudUsers; }

  const std::vector<cloud::CloudUser>& GetFriendsCloudUser() const override { return state.CloudUsers; }
  const std::vector<cloud::UserSettingsForCloudUser>& GetFriendsSettings() const override {
    return state.FriendsSettings;
  }

 private:
  std::shared_ptr<platform::ILocalStorageObject<PersistableState>> storage;
  PersistableState state;
};

// Runs in the synchronisations of a new session while a user is signed in, and at once after a sign-in.
class FriendsDataDownloader final : public cloud::CloudSynchronizable<cloud::GetFriendsDataResult>,
                                    public cloud::IFriendsEvents,
                                    public cloud::IFriendsDataDownloader,
                                    public std::enable_shared_from_this<FriendsDataDownloader> {
 public:
  FriendsDataDownloader(cloud::IRequestFactory& requestFactory, IPersistedStateHandler& persistedStateHandler,
                        cloud::ICloudSynchronizer& cloudSynchronizer)
      : requestFactory(requestFactory),
        persistedStateHandler(persistedStateHandler),
        cloudSynchronizer(cloudSynchronizer) {}

  void Register();

  cloud::AuthenticationMode GetAuthenticationMode() const override { return cloud::AuthenticationMode::User; }
  // Leaves the result empty for a failure and for an answer without friends or settings, so that neither replaces
  // what is stored.
  Routine Synchronize(EnumeratorResult<std::optional<cloud::GetFriendsDataResult>> result) override;
  void OnNewData(const cloud::GetFriendsDataResult& data) override;

  Routine UpdateFriendDataNow() override;
  void ResetData() override;

 private:
  static Routine DownloadAndApply(std::shared_ptr<FriendsDataDownloader> self);

  cloud::IRequestFactory& requestFactory;
  IPersistedStateHandler& persistedStateHandler;
  cloud::ICloudSynchronizer& cloudSynchronizer;
};

}  // namespace FriendsSynchronization

struct FriendsSynchronizationSystem {
  std::shared_ptr<cloud::IFriendsCache> friendsCache;
  std::shared_ptr<cloud::IFriendsEvents> friendsEvents;
  std::shared_ptr<cloud::IFriendsDataDownloader> friendsDataDownloader;
};

struct FriendsSynchronizationSystemBuilder : ISystemBuilder {
  static FriendsSynchronizationSystem Build(cloud::IRequestFactory& requestFactory,
                                            cloud::ICloudSynchronizer& cloudSynchronizer);
};

}  // namespace tobrin::social
