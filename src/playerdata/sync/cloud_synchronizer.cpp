/*
 * Moves the saved game between the local tables and the cloud. A run takes the shared guard, gives
 * up if the compatibility block is on, then patches or downloads, depending on the cached copy and
 * the local changes. Records that come back reach Merge or Adopt, which keep the cached copy, the
 * attached user and the pending write in step; another user's record may go to the selector
 * instead. Each path ends by handing an answer to the compatibility handler, which can block later
 * runs.
 */
#include "playerdata/sync/cloud_synchronizer.h"

#include "boot/fibers/fiber.h"
#include "boot/fibers/fiber_ctrl.h"
#include "platform/logging/log.h"

namespace tobrin::playerdata {
namespace {

constexpr std::string_view kLogCategory = "UserSettings";

// The player signed in to another user and chose to take the cloud's save game.
struct LoginSwitchUserEvent {
  static void Describe(TypeBuilder<LoginSwitchUserEvent>& type) {
    type.Mark(EventAttribute{"loginSwitchUser"}).Field("NewUserId", &LoginSwitchUserEvent::NewUserId);
  }
  RequiredParam<std::string> NewUserId;  // the id of the newly logged in user
};

// The player signed in to another user and chose to keep this device's save game.
struct LoginCancelSwitchUserEvent {
  static void Describe(TypeBuilder<LoginCancelSwitchUserEvent>& type) {
    type.Mark(EventAttribute{"loginCancelSwitchUser"}).Field("NewUserId", &LoginCancelSwitchUserEvent::NewUserId);
  }
  RequiredParam<std::string> NewUserId;  // the id of the user that was not logged in to
};

Routine QuitAfterASecond(std::function<void()> quit) {
  co_yield Fiber::Wait{1};
  quit();
}

}  // namespace

Routine UserSettingsSelector::HandleSwitchingUser(cloud::UserSettingsDTO userSettings,
                                                  EnumeratorResult<LoginPickResult> enumeratorResult) {
  co_yield parts.provider.ChooseUserSettingsForUserSwitch(
      parts.localData.GetPrivateSettings(), userSettings.PrivateSettings.value_or(Hashtable()), enumeratorResult);
  // A copy that this version cannot read cannot be taken: this device's stays, as when the player keeps it.
  if (enumeratorResult.Value() == LoginPickResult::Continue &&
      !parts.localData.CanRead(userSettings.PrivateSettings.value_or(Hashtable()),
                               userSettings.PublicSettings.value_or(Hashtable()))) {
    // The caller shares this result, so the analytics decorator sees Cancel too and logs that
    // event.
    enumeratorResult.Set(LoginPickResult::Cancel);
  }
  if (enumeratorResult.Value() == LoginPickResult::Continue) {
    // The cached copy, the attached user and both tables change together: old tables beside the
    // new record would count as local changes to patch into the new user's copy. A table that the
    // record lacks becomes empty.
    parts.cloudData.Set(userSettings);
    parts.userStore.SetAttachedUserId(userSettings.UserId.value_or(""));
    parts.localData.SetPrivateSettings(userSettings.PrivateSettings.value_or(Hashtable()));
    parts.localData.SetPublicSettings(userSettings.PublicSettings.value_or(Hashtable()));
    parts.localData.Save();
    co_yield parts.provider.ShowApplicationQuitView();
    // Runs as a fiber of its own, so that this routine ends now and the decorator can log before
    // the quit.
    FiberCtrl::Pool().Run(QuitAfterASecond(parts.quit));
    co_return;
  }
  const EnumeratorResult<bool> signedOut;
  co_yield parts.account.DoLogout(signedOut, accounts::LogoutOptions{.SilentLogout = true, .LogoutEverywhere = false});
}

Routine UserSettingsSelectorAnalyticsDecorator::HandleSwitchingUser(
    cloud::UserSettingsDTO userSettings, EnumeratorResult<LoginPickResult> enumeratorResult) {
  co_yield selector.HandleSwitchingUser(userSettings, enumeratorResult);
  const std::string userId = userSettings.UserId.value_or("");
  if (enumeratorResult.Value() == LoginPickResult::Continue) {
    analytics.LogEvent(LoginSwitchUserEvent{userId});
  } else {
    analytics.LogEvent(LoginCancelSwitchUserEvent{userId});
  }
}

UserSettingsCloudSynchronizer::UserSettingsCloudSynchronizer(Parts parts, IApplicationLifeCycleEvents& lifeCycleEvents)
    : parts(std::move(parts)) {
  // Coming back to the foreground starts a new session, so the next run without local changes
  // downloads again.
  lifeCycleEvents.ApplicationWillEnterForeground.Add(this, [this] { downloadedThisSession = false; });
}

// The flag comes off in an exit handler, so that a run cut short does not block every later one.
Routine UserSettingsCloudSynchronizer::Synchronize(EnumeratorResult<bool> result) {
  co_yield parts.guard.Take();
  // Registered only after Take: earlier, a run cut short while waiting would free the guard that
  // another run holds. The copy in the lambda shares the same busy flag.
  co_yield Fiber::OnExit{[guard = parts.guard] { guard.Release(); }};
  co_yield Run(result);
}

Routine UserSettingsCloudSynchronizer::Run(EnumeratorResult<bool> result) {
  // Asked after the wait for the guard, since the run before this one may have set the block.
  if (parts.blocker.IsBlocked()) {
    Log::Warning(kLogCategory, "Syncing is blocked");
    result.Set(false);
    co_return;
  }
  co_yield kNextFrame;
  // Local changes go before a session download, because a refused patch brings the newer record
  // with it. With a cached copy, no changes and the flag set, nothing is sent and the result is
  // left untouched.
  if (parts.cloudData.HasCachedData() && parts.changes.AnyLocalChanges()) {
    co_yield Patch(result);
  } else if (!parts.cloudData.HasCachedData()) {
    co_yield FirstTimeDownload(result);
  } else if (!downloadedThisSession) {
    co_yield SessionDownload(result);
  }
  if (result.Value()) SettingsSynced.Raise();
}

// A record without a user id leaves the attached user as it was. The pending write goes, since the
// cached copy now stands for what the cloud holds.
void UserSettingsCloudSynchronizer::Adopt(const cloud::UserSettingsDTO& record) {
  parts.cloudData.Set(record);
  if (record.UserId) parts.userStore.SetAttachedUserId(*record.UserId);
  parts.pendingWrites.Forget();
}

bool UserSettingsCloudSynchronizer::Merge(const cloud::UserSettingsDTO& record) {
  if (parts.pendingWrites.IsAppliedPendingWrite(record)) {
    Log::Info(kLogCategory, "The cloud holds this device's last write; taking it without merging.");
  } else if (!parts.merger.MergeLocalWithData(record)) {
    return false;
  }
  Adopt(record);
  return true;
}

// Sends the local changes, at most twice. With version 7 cached and 9 in the cloud, the first
// patch is refused with record 9, Merge makes that the cached copy, and the second patch carries
// version 9 with changes worked out afresh. If that is refused too, its record is still merged,
// and remaining changes wait for a later run.
Routine UserSettingsCloudSynchronizer::Patch(EnumeratorResult<bool> result) {
  const EnumeratorResult<SaveGameAnswer> sent;
  for (int attempt = 0; attempt < 2; ++attempt) {
    Hashtable set, unset;
    parts.changes.GetChanges(set, unset);
    const cloud::UserSettingsDTO& cached = *parts.cloudData.Get();
    Log::Info(kLogCategory, [&] { return "PATCH SET: " + WriteJson(set, true); });
    Log::Info(kLogCategory, [&] { return "PATCH UNSET: " + WriteJson(unset, true); });
    // Whole tables are remembered, not the set and unset paths, because a returned record is
    // compared with them in full.
    parts.pendingWrites.Remember({.Version = cached.Version,
                                  .UserId = cached.UserId,
                                  .PrivateSettings = parts.localData.GetPrivateSettings(),
                                  .PublicSettings = parts.localData.GetPublicSettings()});
    co_yield SendSaveGameRequest(
        parts.requests.Create<cloud::UserSettingsPathRequest>({.Version = cached.Version, .Set = set, .Unset = unset},
                                                              cloud::RequestPriority::Default),
        sent);
    const SaveGameAnswer& answer = sent.Value();
    if (answer.answer.Successful && answer.record) {
      Log::Info(kLogCategory, "Received latest version of cloud settings.");
      Adopt(*answer.record);
      result.Set(true);
      break;
    }
    // Only a refusal that carries the newer record can be retried. After other failures the
    // pending write is kept, as the cloud may have applied it without its answer arriving.
    if (answer.answer.ReturnCode != cloud::ReturnCode::NotLatestVersion || !answer.record) {
      Log::Info(kLogCategory, "Failed patching cloud settings. Return code {}",
                static_cast<int>(answer.answer.ReturnCode));
      result.Set(false);
      break;
    }
    Log::Info(kLogCategory, "Did not have most recent version of cloud settings");
    // Has to be read before Merge, which ends in Adopt and so forgets the pending write.
    const bool ownWrite = parts.pendingWrites.IsAppliedPendingWrite(*answer.record);
    if (!Merge(*answer.record)) {
      result.Set(false);
      break;
    }
    // This device's own write, applied: nothing is left to send unless the tables changed since.
    if (ownWrite && !parts.changes.AnyLocalChanges()) {
      result.Set(true);
      break;
    }
    if (attempt == 0) Log::Info(kLogCategory, "Local data too old. Merging new data and retrying patch.");
    result.Set(false);
  }
  // The last answer is enough: a refusal as incompatible ends the loop at once, so no retry
  // overwrites it.
  parts.compatibility.UpdateState(sent.Value().answer);
}

Routine UserSettingsCloudSynchronizer::FirstTimeDownload(EnumeratorResult<bool> result) {
  Log::Info(kLogCategory, "No cached cloud data, downloading first time data...");
  const EnumeratorResult<SaveGameAnswer> got;
  co_yield SendSaveGameRequest(
      parts.requests.Create<cloud::UserSettingsGetRequest>({}, cloud::RequestPriority::Default), got);
  const SaveGameAnswer& answer = got.Value();
  if (!answer.answer.Successful) {
    Log::Info(kLogCategory, "Failed downloading cloud data. Return code {}, Error info: {}",
              static_cast<int>(answer.answer.ReturnCode), answer.answer.ErrorInfo);
    result.Set(false);
  } else if (!answer.record) {
    Log::Info(kLogCategory, "No data in cloud, creating...");
    Log::Info(kLogCategory, "Data for this user does not yet exist in the cloud, creating data in cloud");
    const cloud::UserSettingsDTO record{.PrivateSettings = parts.localData.GetPrivateSettings(),
                                        .PublicSettings = parts.localData.GetPublicSettings()};
    const EnumeratorResult<SaveGameAnswer> created;
    co_yield SendSaveGameRequest(parts.requests.Create<cloud::UserSettingsCreateRequest>(
                                     {.UserSettings = record}, cloud::RequestPriority::Default),
                                 created);
    if (created.Value().answer.Successful && created.Value().record) {
      Log::Info(kLogCategory, "Successfully created user settings in the cloud.");
      Adopt(*created.Value().record);
    } else {
      Log::Info(kLogCategory, "Failed creating user settings in the cloud. Return code {}, Error Info: {}",
                static_cast<int>(created.Value().answer.ReturnCode), created.Value().answer.ErrorInfo);
    }
  } else {
    downloadedThisSession = true;
    const cloud::UserSettingsDTO& record = *answer.record;
    const std::optional<std::string> attached = parts.userStore.GetAttachedUserId();
    // The player is asked only when a different user is attached: with "u1" attached, a record of
    // "u2" asks and one of "u1" merges. With nobody attached, or for this device's own applied
    // write, it merges without asking.
    if (attached && *attached != record.UserId.value_or("") && !parts.pendingWrites.IsAppliedPendingWrite(record)) {
      const EnumeratorResult<LoginPickResult> pick;
      co_yield parts.selector.HandleSwitchingUser(record, pick);
      result.Set(true);
    } else {
      result.Set(Merge(record));
    }
  }
  parts.compatibility.UpdateState(answer.answer);
}

Routine UserSettingsCloudSynchronizer::SessionDownload(EnumeratorResult<bool> result) {
  Log::Info(kLogCategory, "Downloading cloud data for this session...");
  const EnumeratorResult<SaveGameAnswer> got;
  co_yield SendSaveGameRequest(
      parts.requests.Create<cloud::UserSettingsGetRequest>({}, cloud::RequestPriority::Default), got);
  if (got.Value().answer.Successful && got.Value().record) {
    // Set only when a record has come, so a failed download is tried again at the next run. A
    // record that cannot be read still counts as this session's download.
    downloadedThisSession = true;
    result.Set(Merge(*got.Value().record));
  } else {
    result.Set(false);
  }
  parts.compatibility.UpdateState(got.Value().answer);
}

Routine UserSettingsSynchronizer::Synchronize(EnumeratorResult<Any>) {
  const EnumeratorResult<bool> outcome;
  co_yield synchronizer.Synchronize(outcome);
}

}  // namespace tobrin::playerdata
