#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/type_builder.h"
#include "platform/storage/local_storage_object.h"

namespace tobrin::accounts {
class IAccount;
}  // namespace tobrin::accounts

// Who writes to support, and what a message that the player writes carries.
namespace tobrin::support::UserSupport {

// A file that the player uploaded and that an outgoing message carries.
struct UploadedFile {
  static void Describe(TypeBuilder<UploadedFile>& type);
  std::string Url;
  std::string FileType;
  std::string FileName;
};

struct SubmitMessageData {
  std::string Name;
  std::string Email;
  std::string Message;
  std::string Context;
  std::vector<UploadedFile> Files;

  std::string ToString() const;
};

namespace MessageSender {
inline constexpr std::string_view USER = "user";
inline constexpr std::string_view SUPPORT = "support";
}  // namespace MessageSender

namespace MessageContext {
inline constexpr std::string_view FACEBOOK = "facebook_engagement_reward";
}  // namespace MessageContext

namespace UserSupportMessageContext {
inline constexpr std::string_view Review = "review";
}  // namespace UserSupportMessageContext

struct UserDetails {
  static void Describe(TypeBuilder<UserDetails>& type);
  std::optional<std::string> Name;
  std::string StoredMessage;
  bool PrefersTranslation = true;
};

using UserStorage = platform::ILocalStorageObject<UserDetails>;

class IUserStorageFactory {
 public:
  virtual ~IUserStorageFactory() = default;
  virtual std::shared_ptr<UserStorage> GetStorage(const std::string& domain, const std::string& key) = 0;
};

// One store per domain and key, over a signed preference text.
class UserStorageFactory final : public IUserStorageFactory {
 public:
  std::shared_ptr<UserStorage> GetStorage(const std::string& domain, const std::string& key) override;

 private:
  std::map<std::string, std::shared_ptr<UserStorage>> stores;
};

class IUser {
 public:
  virtual ~IUser() = default;
  virtual std::optional<std::string> GetName() const = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual std::string GetEmail() const = 0;
  virtual void SetEmail(const std::string& email) = 0;
  virtual std::string GetStoredMessage() const = 0;
  virtual void SetStoredMessage(const std::string& message) = 0;
  virtual void Clear() = 0;
  virtual bool GetPrefersTranslation() const = 0;
  virtual void SetPrefersTranslation(bool prefers) = 0;
};

// The player as support knows them: the signed-in account's name, or the one they gave, kept per external account.
class User final : public IUser {
 public:
  static constexpr std::string_view PLAYER_PREFS_DOMAIN = "UserSupport";
  static constexpr std::string_view PLAYER_PREFS_USER_KEY = "_User";

  // The account may be null; its external user decides the record, once.
  User(IUserStorageFactory& storageFactory, const accounts::IAccount* account, int maxNameLength);

  std::optional<std::string> GetName() const override;
  void SetName(const std::string& name) override;
  std::string GetEmail() const override { return ""; }
  void SetEmail(const std::string&) override {}
  std::string GetStoredMessage() const override { return details.StoredMessage; }
  // In memory until the record is next saved.
  void SetStoredMessage(const std::string& message) override { details.StoredMessage = message; }
  void Clear() override { storage->Delete(); }
  bool GetPrefersTranslation() const override { return details.PrefersTranslation; }
  void SetPrefersTranslation(bool prefers) override;

  std::string ToString() const;

 private:
  const accounts::IAccount* account;
  int maxNameLength;
  std::shared_ptr<UserStorage> storage;
  UserDetails details;
};

}  // namespace tobrin::support::UserSupport
