/*
 * Keeps the player's support details in signed local storage and decides which name support sees.
 * The User constructor picks a record by the account's external id and loads it once; setters that
 * save write the whole record, so a changed stored message goes out with them.
 */
#include "support/user_support/user.h"

#include <algorithm>

#include "accounts/account/account.h"
#include "base/text.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::support::UserSupport {

void UploadedFile::Describe(TypeBuilder<UploadedFile>& type) {
  type.Json("url", &UploadedFile::Url)
      .Json("fileType", &UploadedFile::FileType)
      .Json("fileName", &UploadedFile::FileName);
}

std::string SubmitMessageData::ToString() const {
  return "[SubmitMessageData] Name: " + Name + ", Email: " + Email + ", Message: " + Message;
}

void UserDetails::Describe(TypeBuilder<UserDetails>& type) {
  type.FullName("QuorvelModules.UserSupport.UserDetails")
      .Json("name", &UserDetails::Name)
      .Json("storedMessage", &UserDetails::StoredMessage)
      .Json("translation", &UserDetails::PrefersTranslation);
}

std::shared_ptr<UserStorage> UserStorageFactory::GetStorage(const std::string& domain, const std::string& key) {
  // A new key creates an empty slot, which is filled through this reference, so later calls get
  // the same store.
  std::shared_ptr<UserStorage>& store = stores[domain + key];
  if (!store) {
    store =
        std::make_shared<platform::LocalStorageJSONObject<UserDetails>>(platform::PlayerPrefsSignedString(domain, key));
  }
  return store;
}

User::User(IUserStorageFactory& storageFactory, const accounts::IAccount* account, int maxNameLength)
    : account(account), maxNameLength(maxNameLength) {
  const auto external = account ? account->GetExternalUser() : std::nullopt;
  const std::string id = external ? external->Id : std::string();
  // An external id of 42 gives the key 42_User; without an external user it is just _User.
  storage = storageFactory.GetStorage(std::string(PLAYER_PREFS_DOMAIN), id + std::string(PLAYER_PREFS_USER_KEY));
  details = storage->Load();
}

std::optional<std::string> User::GetName() const {
  if (account) {
    // The account's name comes first and is not cut; an empty one counts as none.
    if (const auto displayName = account->GetDisplayName(); displayName && !displayName->empty()) return displayName;
  }
  if (!details.Name) return std::nullopt;
  // With a limit of 10, a 12-character name loses its last 2; a negative limit counts as 0.
  return Substring(*details.Name, 0, static_cast<size_t>(std::max(maxNameLength, 0)));
}

void User::SetName(const std::string& name) {
  details.Name = name;
  storage->Save(details);
}

void User::SetPrefersTranslation(bool prefers) {
  details.PrefersTranslation = prefers;
  storage->Save(details);
}

std::string User::ToString() const { return "[QuorvelModules.UserSupport.User] Name: " + GetName().value_or(""); }

}  // namespace tobrin::support::UserSupport
