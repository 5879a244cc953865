#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/event.h"
#include "base/json.h"
#include "base/ordered_map.h"
#include "base/routine.h"
#include "cloud/api/user_settings.h"
#include "cloud/user/cloud_user.h"
#include "playerdata/settings/settings_provider.h"

namespace tobrin::playerdata {

// Provider objects by name.
using ProviderMap = OrderedMap<std::string, Instance>;

// The save game. Provider objects are live: callers change them in place and then save. A load, a merge, a restore or
// a reset may replace an object, so fetch it anew after a yield.
class IUserSettings {
 public:
  virtual ~IUserSettings() = default;

  // After a synchronisation that ended in agreement with the web service.
  Event<> SettingsSynced;
  // Part of the interface; this game's store never raises it.
  Event<> SettingsSaved;
  // After a cloud record was merged into the live tables, in the same frame and before they are saved.
  Event<> SettingsMerged;

  // Every registered provider, public and private, in registry order.
  virtual ProviderMap GetAllSettings() const = 0;

  template <class T>
  std::shared_ptr<T> GetSettings() const {
    return GetSettings(TypeOf<T>()).template As<T>();
  }
  // Empty when the class is no registered provider.
  virtual Instance GetSettings(const Type& provider) const = 0;

  // A friend's copy of a public provider, read from the friends cache.
  template <class T>
  std::shared_ptr<T> GetFriendSettings(const cloud::CloudUser& user) const {
    return GetFriendSettings(TypeOf<T>(), user).template As<T>();
  }
  virtual Instance GetFriendSettings(const Type& provider, const cloud::CloudUser& user) const = 0;

  // Writes both tables to the preferences, which reach the disk at the end of the frame.
  virtual void SaveLocalSettings() = 0;
  virtual void SyncUserSettings() = 0;
  virtual Routine SyncUserSettingsAndWaitForFinish() = 0;

  // Both tables as they would be saved.
  virtual void UserSettingsToHashTable(Hashtable& privateSettings, Hashtable& publicSettings) = 0;

  // From text with "publicSettings" and "privateSettings". Each table replaces its live objects only when it could be
  // read, and both are then saved; true when both could.
  virtual bool Restore(std::string_view userSettingsJson) = 0;
  virtual bool Restore(const std::optional<Hashtable>& publicSettings,
                       const std::optional<Hashtable>& privateSettings) = 0;

  // A provider read out of a save game given as text or tables; the live state is not touched.
  template <class T>
  std::shared_ptr<T> GetSettingsFromRawData(std::string_view userSettingsJson) const {
    return GetSettingsFromRawData(TypeOf<T>(), userSettingsJson).template As<T>();
  }
  virtual Instance GetSettingsFromRawData(const Type& provider, std::string_view userSettingsJson) const = 0;
  virtual Instance GetSettingsFromRawData(const Type& provider, const std::optional<Hashtable>& publicSettings,
                                          const std::optional<Hashtable>& privateSettings) const = 0;

  // A new default object in place of the live one; nothing is saved. Nothing happens for a class that is no provider.
  template <class T>
  void ResetSettings() {
    ResetSettings(TypeOf<T>());
  }
  virtual void ResetSettings(const Type& provider) = 0;

  // Modules that read another provider while they merge their own ask for that one to be merged first.
  virtual void AddMergeDependency(const Type& provider, const Type& dependency) = 0;
};

template <class T>
class IUserSettingsGetter {
 public:
  virtual ~IUserSettingsGetter() = default;
  virtual std::shared_ptr<T> Get() const = 0;
  virtual std::shared_ptr<T> GetFriend(const cloud::CloudUser& user) const = 0;
};

template <class T>
class UserSettingsGetter final : public IUserSettingsGetter<T> {
 public:
  explicit UserSettingsGetter(const IUserSettings& userSettings) : userSettings(userSettings) {}
  std::shared_ptr<T> Get() const override { return userSettings.GetSettings<T>(); }
  std::shared_ptr<T> GetFriend(const cloud::CloudUser& user) const override {
    return userSettings.GetFriendSettings<T>(user);
  }

 private:
  const IUserSettings& userSettings;
};

// Hands out typed getters over the store.
class IUserSettingsGetterFactory {
 public:
  virtual ~IUserSettingsGetterFactory() = default;
  template <class T>
  std::shared_ptr<IUserSettingsGetter<T>> GetUserSettings() const {
    return std::make_shared<UserSettingsGetter<T>>(Settings());
  }

 protected:
  virtual const IUserSettings& Settings() const = 0;
};

class UserSettingsGetterFactory final : public IUserSettingsGetterFactory {
 public:
  explicit UserSettingsGetterFactory(std::shared_ptr<const IUserSettings> userSettings)
      : userSettings(std::move(userSettings)) {}

 private:
  const IUserSettings& Settings() const override { return *userSettings; }
  std::shared_ptr<const IUserSettings> userSettings;
};

}  // namespace tobrin::playerdata
