/*
 * Brings the player's friends and their settings from the cloud into a record stored on the
 * device. A download runs Synchronize, which puts a useful answer in a shared result, then
 * OnNewData, which turns the received entries into the stored kinds and passes them to the
 * handler. The handler answers readers from memory and writes the whole record at each change.
 * Build ties the parts together and registers the downloader with the cloud synchroniser.
 */
#include "social/friends/friends_synchronization.h"

#include <algorithm>

#include "platform/storage/local_storage_string.h"

namespace tobrin::social {

namespace FriendsSynchronization {

void PersistableState::Describe(TypeBuilder<PersistableState>& type) {
  // These names are the keys in the stored JSON, so after a rename, lists saved under the old key
  // would not be found.
  type.Json("friendsSettings", &PersistableState::FriendsSettings).Json("friendsUsers", &PersistableState::CloudUsers);
}

// The record is read through the member, since the parameter of the same name has already been
// moved from; for this, storage has to stay declared before state.
PersistedStateHandler::PersistedStateHandler(std::shared_ptr<platform::ILocalStorageObject<PersistableState>> storage)
    : storage(std::move(storage)), state(this->storage->Load()) {
  std::erase_if(state.CloudUsers, [](const cloud::CloudUser& user) { return user.ExternalId.empty(); });
}

void PersistedStateHandler::SetFriendsSettings(
    std::optional<std::vector<cloud::UserSettingsForCloudUser>> friendsSettings) {
  state.FriendsSettings = std::move(friendsSettings).value_or(std::vector<cloud::UserSettingsForCloudUser>{});
  storage->Save(state);
}

void PersistedStateHandler::SetFriendsUsers(std::optional<std::vector<cloud::CloudUser>> cloudUsers) {
  state.CloudUsers = std::move(cloudUsers).value_or(std::vector<cloud::CloudUser>{});
  storage->Save(state);
}

// A shared_ptr must already own the downloader, or shared_from_this throws, so the constructor
// can't do this.
void FriendsDataDownloader::Register() { cloudSynchronizer.RegisterCloudSynchronizable(shared_from_this(), 0); }

Routine FriendsDataDownloader::Synchronize(EnumeratorResult<std::optional<cloud::GetFriendsDataResult>> result) {
  auto request = requestFactory.Create<cloud::GetFriendsDataRequest>({}, cloud::RequestPriority::Default);
  co_yield request.Execute();
  const auto& response = request.GetResponse();
  if (!response.WasSuccessful()) co_return;
  const cloud::GetFriendsDataResult& answer = *response.GetResult();
  // One filled list is enough: with two settings and no friends, OnNewData stores an empty friends
  // list beside the two settings.
  const bool hasFriends = answer.Friends && !answer.Friends->empty();
  const bool hasSettings = answer.Settings && !answer.Settings->empty();
  if (hasFriends || hasSettings) result.Set(answer);
}

void FriendsDataDownloader::OnNewData(const cloud::GetFriendsDataResult& data) {
  std::vector<cloud::CloudUser> users;
  for (const cloud::CloudUserDTO& received : data.Friends.value_or(std::vector<cloud::CloudUserDTO>{})) {
    // A friend's secret is theirs: only who they are is kept.
    users.push_back({.CloudId = received.Id,
                     .ExternalId = received.ExternalId,
                     .DisplayName = received.DisplayName,
                     .PushEnabled = received.PushEnabled});
  }
  persistedStateHandler.SetFriendsUsers(std::move(users));

  std::vector<cloud::UserSettingsForCloudUser> settings;
  for (const cloud::FriendUserSettingsDTO& received :
       data.Settings.value_or(std::vector<cloud::FriendUserSettingsDTO>{})) {
    // A friend without public settings still gets an entry, with an empty table and the version
    // received.
    settings.push_back({received.UserId, received.PublicSettings.value_or(Hashtable()), received.Version});
  }
  persistedStateHandler.SetFriendsSettings(std::move(settings));
  // Raised after both lists are stored, so a listener that reads the handler finds them both
  // replaced.
  FriendsAndSettingsSynchronized.Raise();
}

Routine FriendsDataDownloader::UpdateFriendDataNow() { return DownloadAndApply(shared_from_this()); }

// Static, with the owner passed by value, so that the routine's frame keeps the downloader alive
// across its waits.
Routine FriendsDataDownloader::DownloadAndApply(std::shared_ptr<FriendsDataDownloader> self) {
  const EnumeratorResult<std::optional<cloud::GetFriendsDataResult>> result;
  co_yield self->Synchronize(result);
  if (result.Value()) self->OnNewData(*result.Value());
}

// Writes the record twice, once for each list, and raises no event.
void FriendsDataDownloader::ResetData() {
  persistedStateHandler.SetFriendsSettings(std::nullopt);
  persistedStateHandler.SetFriendsUsers(std::nullopt);
}

}  // namespace FriendsSynchronization

FriendsSynchronizationSystem FriendsSynchronizationSystemBuilder::Build(cloud::IRequestFactory& requestFactory,
                                                                        cloud::ICloudSynchronizer& cloudSynchronizer) {
  using namespace FriendsSynchronization;
  auto storage = std::make_shared<platform::LocalStorageJSONObject<PersistableState>>(
      platform::PlayerPrefsSignedString("UserSettings", "FriendData"));
  auto handler = std::make_shared<PersistedStateHandler>(std::move(storage));
  auto downloader = std::make_shared<FriendsDataDownloader>(requestFactory, *handler, cloudSynchronizer);
  downloader->Register();
  // The downloader refers to the handler, and the system keeps both for the process.
  return {handler, downloader, downloader};
}

}  // namespace tobrin::social
