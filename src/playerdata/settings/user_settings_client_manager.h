#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boot/managers/manager_repository.h"
#include "cloud/request/cloud_request.h"
#include "playerdata/settings/settings_provider.h"
#include "playerdata/settings/user_settings.h"
#include "playerdata/settings/user_settings_upgrader.h"
#include "playerdata/sync/cloud_synchronizer.h"
#include "playerdata/sync/store_views.h"

namespace tobrin::playerdata {

// The save game of this game: the providers of the public and the private table, stored as signed preference texts,
// with the cloud record that was last seen and a three-way merge of newer cloud records into the live objects.
class UserSettingsClientManager final : public Object,
                                        public IUserSettings,
                                        public IChangeDetector,
                                        public ICloudDataCache,
                                        public IDataMerger,
                                        public ILocalDataCache,
                                        public boot::IManager {
 public:
  static constexpr std::string_view kLocalPublicKey = "UserSettingsManagerLocalPublicUserSettings";
  static constexpr std::string_view kLocalPrivateKey = "UserSettingsManagerLocalPrivateUserSettings";
  static constexpr std::string_view kCachedCloudKey = "UserSettingsManagerCachedCloudUserSettings";
  static constexpr std::string_view kVersionKey = "_settingsVersion";

  static void Describe(TypeBuilder<UserSettingsClientManager>& type);

  // Loads both tables and the cached cloud record at once, so every provider exists before anyone asks.
  UserSettingsClientManager(int currentDataVersion, std::shared_ptr<cloud::IUserCache> userCache,
                            std::shared_ptr<cloud::IUserEvents> userEvents,
                            std::shared_ptr<cloud::IRequestFactory> requestFactory, VersionConverter versionConverter,
                            SettingsProviderRegistry registry = SettingsProviderRegistry::Collect());
  ~UserSettingsClientManager() override;

  // The store that was made last. Throws NullError before there is one.
  static UserSettingsClientManager& Instance();
  static bool HasInstance() { return instance != nullptr; }
  template <class T>
  static std::shared_ptr<T> Get() {
    return Instance().GetSettings<T>();
  }

  using IUserSettings::GetFriendSettings;
  using IUserSettings::GetSettings;
  using IUserSettings::GetSettingsFromRawData;
  using IUserSettings::ResetSettings;

  ProviderMap GetAllSettings() const override;
  ::tobrin::Instance GetSettings(const Type& provider) const override;
  ::tobrin::Instance GetFriendSettings(const Type& provider, const cloud::CloudUser& user) const override;
  void SaveLocalSettings() override;
  void SaveLocalPublicUserSettings();
  void SaveLocalPrivateUserSettings();
  void SyncUserSettings() override;
  Routine SyncUserSettingsAndWaitForFinish() override;
  void UserSettingsToHashTable(Hashtable& privateSettings, Hashtable& publicSettings) override;
  bool Restore(std::string_view userSettingsJson) override;
  bool Restore(const std::optional<Hashtable>& publicSettings,
               const std::optional<Hashtable>& privateSettings) override;
  ::tobrin::Instance GetSettingsFromRawData(const Type& provider, std::string_view userSettingsJson) const override;
  ::tobrin::Instance GetSettingsFromRawData(const Type& provider, const std::optional<Hashtable>& publicSettings,
                                            const std::optional<Hashtable>& privateSettings) const override;
  void ResetSettings(const Type& provider) override;
  void AddMergeDependency(const Type& provider, const Type& dependency) override {
    registry.AddMergeDependency(provider, dependency);
  }

  const std::optional<cloud::UserSettingsDTO>& CloudSettings() const { return cloudSettings; }
  void SetCloudSettings(std::optional<cloud::UserSettingsDTO> settings);
  void ClearHasLoadedSettingsThisSession() { hasLoadedSettingsThisSession = false; }
  void OverrideUserSettings(ProviderMap privateMap, ProviderMap publicMap);
  // Folds a record received from the web service into the live objects, then caches it and saves.
  // False, with a warning and nothing changed, for a record that this version cannot read.
  bool MergeNewCloudSettings(const cloud::UserSettingsDTO& settings);

  // IChangeDetector
  bool AnyLocalChanges() override;
  void GetChanges(Hashtable& valuesToSet, Hashtable& valuesToUnset) override;
  // ICloudDataCache
  bool HasCachedData() const override { return cloudSettings.has_value(); }
  const std::optional<cloud::UserSettingsDTO>& Get() const override { return cloudSettings; }
  void Set(std::optional<cloud::UserSettingsDTO> data) override { SetCloudSettings(std::move(data)); }
  // IDataMerger
  bool MergeLocalWithData(const cloud::UserSettingsDTO& data) override { return MergeNewCloudSettings(data); }
  // ILocalDataCache
  Hashtable GetPrivateSettings() override;
  Hashtable GetPublicSettings() override;
  void SetPrivateSettings(const Hashtable& settings) override;
  void SetPublicSettings(const Hashtable& settings) override;
  bool CanRead(const Hashtable& privateSettings, const Hashtable& publicSettings) const override;
  void Save() override { SaveLocalSettings(); }
  // IManager
  void ManagersConstructed() override {}

  const SettingsProviderRegistry& Registry() const { return registry; }

  // What the store's own exchange shares with the synchroniser. Until it is given, the exchange sends nothing.
  struct CloudPaths {
    SaveGameSyncGuard guard;
    ISynchronizationBlocker& blocker;
    ICompatibility& compatibility;
    IUserStore& userStore;
    PendingWrites& pendingWrites;
    INewUserSettingsGift& gift;
    IUserSettingsCloudSynchronizer& synchronizer;
  };
  void ConnectCloudPaths(CloudPaths paths);

 private:
  // The objects of one table, and the members that no provider reads, which are stored again as they came.
  struct Table {
    ProviderMap providers;
    Hashtable unknown;
    // Providers whose member was there but no object. They read as defaults, but a merge must not take those for a
    // copy that another device wrote.
    std::vector<std::string> unreadable;

    const base::Instance* Readable(std::string_view name) const;
  };

  Table ReadTable(const std::optional<Hashtable>& table, bool isPublic) const;
  Hashtable BuildTable(const Table& table, bool isPublic) const;
  Table& TableOf(bool isPublic) { return isPublic ? localPublic : localPrivate; }
  const Table& TableOf(bool isPublic) const { return isPublic ? localPublic : localPrivate; }
  bool LoadLocalTables();
  void LoadCachedCloudRecord();
  void WriteCachedCloudRecord();
  void MergeProviders(const Table& newestPrivate, const Table& newestPublic, const Table* lastPrivate,
                      const Table* lastPublic);
  Routine Synchronize();
  Routine Exchange(std::shared_ptr<bool> leftToSynchronizer);
  Routine CreateCloudRecord();
  Routine UpdateCloudRecord();
  void UserChangedHandler(const std::optional<cloud::CloudUser>& user);
  // The record as the cached copy, and its user as the owner of the local tables.
  void AdoptCloudRecord(const cloud::UserSettingsDTO& record);
  // Folds another device's record in, unless it is this device's own write whose answer was lost.
  bool MergeOrAdopt(const cloud::UserSettingsDTO& record);

  static inline UserSettingsClientManager* instance = nullptr;

  int currentDataVersion = 0;
  std::shared_ptr<cloud::IUserCache> userCache;
  std::shared_ptr<cloud::IUserEvents> userEvents;
  std::shared_ptr<cloud::IRequestFactory> requestFactory;
  SettingsProviderRegistry registry;
  std::optional<cloud::UserSettingsDTO> cloudSettings;
  Table localPrivate;
  Table localPublic;
  bool hasLoadedSettingsThisSession = false;
  VersionConverter versionConverter;
  std::optional<CloudPaths> cloudPaths;
};

}  // namespace tobrin::playerdata
