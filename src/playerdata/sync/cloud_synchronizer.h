#pragma once

#include <memory>
#include <optional>
#include <string>

#include "accounts/account/account.h"
#include "base/event.h"
#include "base/routine.h"
#include "cloud/api/user_settings.h"
#include "cloud/request/cloud_request.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "platform/analytics/analytics.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "playerdata/sync/compatibility.h"
#include "playerdata/sync/save_game_sync.h"
#include "playerdata/sync/store_views.h"
#include "playerdata/sync/user_settings_provider.h"

// Keeps the saved game and its cloud copy in step: local changes go up as a patch, the copy comes down once a session,
// and a first download of another user's copy asks the player which to keep.
namespace tobrin::playerdata {

class IUserSettingsSelector {
 public:
  virtual ~IUserSettingsSelector() = default;
  // Carries out the player's choice between the local save game and the record, except the quit that follows.
  virtual Routine HandleSwitchingUser(cloud::UserSettingsDTO userSettings,
                                      EnumeratorResult<LoginPickResult> enumeratorResult) = 0;
};

// Whatever the player picks, the cloud's save game is either kept whole or dropped; nothing is mixed.
class UserSettingsSelector final : public IUserSettingsSelector {
 public:
  struct Parts {
    ILocalDataCache& localData;
    accounts::IAccount& account;
    ICloudDataCache& cloudData;
    IUserStore& userStore;
    IUserSettingsProvider& provider;
    std::function<void()> quit;  // ends the application
  };

  explicit UserSettingsSelector(Parts parts) : parts(std::move(parts)) {}
  Routine HandleSwitchingUser(cloud::UserSettingsDTO userSettings,
                              EnumeratorResult<LoginPickResult> enumeratorResult) override;

 private:
  Parts parts;
};

class UserSettingsSelectorAnalyticsDecorator final : public IUserSettingsSelector {
 public:
  UserSettingsSelectorAnalyticsDecorator(IUserSettingsSelector& selector, IAnalytics& analytics)
      : selector(selector), analytics(analytics) {}
  Routine HandleSwitchingUser(cloud::UserSettingsDTO userSettings,
                              EnumeratorResult<LoginPickResult> enumeratorResult) override;

 private:
  IUserSettingsSelector& selector;
  IAnalytics& analytics;
};

class IUserSettingsCloudSynchronizer {
 public:
  virtual ~IUserSettingsCloudSynchronizer() = default;
  virtual Routine Synchronize(EnumeratorResult<bool> result) = 0;
  // At the end of a run that succeeded.
  Event<> SettingsSynced;
};

class UserSettingsCloudSynchronizer final : public Object, public IUserSettingsCloudSynchronizer {
 public:
  struct Parts {
    cloud::IRequestFactory& requests;
    IChangeDetector& changes;
    ICloudDataCache& cloudData;
    ILocalDataCache& localData;
    IDataMerger& merger;
    ISynchronizationBlocker& blocker;
    ICompatibility& compatibility;
    IUserStore& userStore;
    IUserSettingsSelector& selector;
    PendingWrites& pendingWrites;
    SaveGameSyncGuard guard;
  };

  UserSettingsCloudSynchronizer(Parts parts, IApplicationLifeCycleEvents& lifeCycleEvents);

  Routine Synchronize(EnumeratorResult<bool> result) override;

 private:
  Routine Run(EnumeratorResult<bool> result);
  Routine Patch(EnumeratorResult<bool> result);
  Routine FirstTimeDownload(EnumeratorResult<bool> result);
  Routine SessionDownload(EnumeratorResult<bool> result);
  // The record as the new cached copy, and its user as the owner of the local tables.
  void Adopt(const cloud::UserSettingsDTO& record);
  // Folds another device's record in, unless it is this device's own write whose answer was lost; false, with nothing
  // taken, when the record cannot be read.
  bool Merge(const cloud::UserSettingsDTO& record);

  Parts parts;
  bool downloadedThisSession = false;
};

// The synchroniser as one of the cloud synchronisation's runs: after every level too, and only with a signed-in user.
class UserSettingsSynchronizer final : public cloud::ICloudSynchronizable {
 public:
  explicit UserSettingsSynchronizer(IUserSettingsCloudSynchronizer& synchronizer) : synchronizer(synchronizer) {}
  cloud::AuthenticationMode GetAuthenticationMode() const override { return cloud::AuthenticationMode::User; }
  cloud::SynchronizationFrequency GetSynchronizationFrequency() const override {
    return cloud::SynchronizationFrequency::Resume;
  }
  Routine Synchronize(EnumeratorResult<Any> result) override;
  void OnNewData(const Any&) override {}

 private:
  IUserSettingsCloudSynchronizer& synchronizer;
};

// One answer of the save game's endpoints, with the record that it carried, if any.
struct SaveGameAnswer {
  CloudAnswer answer;
  std::optional<cloud::UserSettingsDTO> record;
};

// Sends a request of the save game and reads its answer, whatever it is.
template <class Request>
Routine SendSaveGameRequest(Request request, EnumeratorResult<SaveGameAnswer> result) {
  co_yield request.Execute();
  const auto response = request.GetResponse();
  SaveGameAnswer answer{.answer = {.ReturnCode = response.GetReturnCode(),
                                   .ResponseBody = response.Body(),
                                   .Successful = response.WasSuccessful(),
                                   .ErrorInfo = response.GetErrorInfo()}};
  if (const auto parsed = response.GetResult()) answer.record = parsed->UserSettings;
  result.Set(std::move(answer));
}

}  // namespace tobrin::playerdata
