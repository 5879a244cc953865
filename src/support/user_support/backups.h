/*
 * Declares three cooperating parts behind interfaces: a summary provider, a restorer, and a logger
 * that remembers an outcome and reports it later. The logger ties together a local store, the
 * backup requests, analytics and the boot event; StoreStatus writes the record and SubmitStatus
 * reads it back. The event structs share a base that is filled from the message concerned.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/object.h"
#include "base/routine.h"
#include "base/type_builder.h"
#include "platform/analytics/analytics.h"
#include "platform/storage/local_storage_object.h"
#include "support/user_support/cloud_requests.h"
#include "support/user_support/model.h"

namespace tobrin::economy {
class IInventoryManager;
}  // namespace tobrin::economy
namespace tobrin::playerdata {
class IUserSettings;
// Has the same name as the wrapper below, but lives in playerdata. Being incomplete here, it
// obliges the wrapper to define its constructor and destructor in the source file.
class UserSupportBackupRestorer;
}  // namespace tobrin::playerdata
namespace tobrin::platform {
class IApplicationLifeCycleEvents;
}  // namespace tobrin::platform

// Backups of the saved game that support offers: their summaries, the restore, and the report of how it ended, which
// the next start sends because the game has quit by then.
namespace tobrin::support::UserSupport {

class IUserSupportBackupDetailsProvider {
 public:
  virtual ~IUserSupportBackupDetailsProvider() = default;
  // The counterpart of GetNewBackupSummary for the game as it stands, with the same two figures,
  // so that the two can be set side by side. It has no empty result: missing progress reads as
  // level 0.
  virtual Model::BackupSummary GetCurrentUserSettingsDetails() const = 0;
  // None for a backup whose tables do not read.
  virtual std::optional<Model::BackupSummary> GetNewBackupSummary(std::string_view rawBackupData) const = 0;
};

// Holds references only, so the settings and the inventory must outlive it.
class UserSupportBackupSummaryProvider final : public IUserSupportBackupDetailsProvider {
 public:
  UserSupportBackupSummaryProvider(playerdata::IUserSettings& userSettings, economy::IInventoryManager& inventory)
      : userSettings(userSettings), inventory(inventory) {}
  Model::BackupSummary GetCurrentUserSettingsDetails() const override;
  std::optional<Model::BackupSummary> GetNewBackupSummary(std::string_view rawBackupData) const override;

 private:
  playerdata::IUserSettings& userSettings;
  economy::IInventoryManager& inventory;
};

class IUserSupportBackupRestorer {
 public:
  virtual ~IUserSupportBackupRestorer() = default;
  // Both tables or nothing.
  virtual bool TryRestore(std::string_view backupData) = 0;
};

// The saved game's own restorer.
class UserSupportBackupRestorer final : public IUserSupportBackupRestorer {
 public:
  explicit UserSupportBackupRestorer(playerdata::IUserSettings& userSettings);
  // An inline default would not compile, as the owned type is incomplete at this point.
  ~UserSupportBackupRestorer() override;
  bool TryRestore(std::string_view backupData) override;

 private:
  // Sole owner of the inner restorer, which makes this class impossible to copy.
  std::unique_ptr<playerdata::UserSupportBackupRestorer> restorer;
};

namespace BackupLogging {

// Once the request has finished, one of the two callbacks runs: onSuccess for a valid response,
// otherwise onError. Either may be null. Nothing is reported unless the returned routine is run.
class IBackupRequests {
 public:
  virtual ~IBackupRequests() = default;
  virtual Routine BackupApplied(Model::MessagePtr message, std::function<void()> onSuccess,
                                std::function<void()> onError) = 0;
  virtual Routine BackupDismissed(Model::MessagePtr message, std::function<void()> onSuccess,
                                  std::function<void()> onError) = 0;
};

class BackupRequests final : public IBackupRequests, public Object {
 public:
  explicit BackupRequests(Cloud::ICloudRequestFactory& requestFactory) : requestFactory(requestFactory) {}
  Routine BackupApplied(Model::MessagePtr message, std::function<void()> onSuccess,
                        std::function<void()> onError) override;
  Routine BackupDismissed(Model::MessagePtr message, std::function<void()> onSuccess,
                          std::function<void()> onError) override;

 private:
  // Must outlive this object, as both calls create their request through it.
  Cloud::ICloudRequestFactory& requestFactory;
};

}  // namespace BackupLogging

struct BackupRestoreStatus {
  // These numbers are written to the device, so renumbering them would change the meaning of
  // records already saved.
  enum class StatusFlag { Default = 0, Success = 1, Failed = 2 };
  static void Describe(TypeBuilder<BackupRestoreStatus>& type);

  // An unchecked cast: a number outside the enum comes back as a value that equals none of its
  // names, so callers should compare with the names they accept.
  StatusFlag GetStatus() const { return static_cast<StatusFlag>(Status); }

  int Status = static_cast<int>(StatusFlag::Default);  // stored as its number
  // Empty in a default record; SubmitStatus reports nothing without it.
  std::optional<Model::Message> Message;
};

using BackupStatusStore = platform::ILocalStorageObject<BackupRestoreStatus>;

struct BackupAnalyticsEventBase : BasicEvent {
  static void Describe(TypeBuilder<BackupAnalyticsEventBase>& type);
  // Call this before logging, since it fills both required fields below.
  void SetFrom(const Model::Message& message);

  RequiredParam<std::string> MessageId;
  RequiredParam<std::string> LastModified;
};

struct BackupAppliedEvent : BackupAnalyticsEventBase {
  static void Describe(TypeBuilder<BackupAppliedEvent>& type);
};

struct BackupDismissedEvent : BackupAnalyticsEventBase {
  static void Describe(TypeBuilder<BackupDismissedEvent>& type);
};

struct BackupStatusRequestSentEvent : BackupAnalyticsEventBase {
  static void Describe(TypeBuilder<BackupStatusRequestSentEvent>& type);
  // Holds the word "Success" or "Failed", not the stored number.
  RequiredParam<std::string> Status;
};

class IBackupStatusLogger {
 public:
  virtual ~IBackupStatusLogger() = default;
  // Keeps the outcome on the device without calling the service.
  virtual void StoreStatus(bool success, const Model::Message& message) = 0;
  virtual BackupRestoreStatus GetStoredStatus() const = 0;
  // Does nothing when no finished restore is stored, so it can be called at every start.
  virtual void SubmitStatus() = 0;
};

// Keeps how the last restore ended on this device alone, never in the saved game that the restore replaces, and
// reports it at each start until the service has taken it.
class BackupStatusLogger final : public IBackupStatusLogger, public Object {
 public:
  // The logger itself does not read these two names; the store it is given is already made.
  static constexpr std::string_view kDomain = "UserSupport";
  static constexpr std::string_view kKey = "BackupRestoreStatus";

  BackupStatusLogger(std::shared_ptr<BackupStatusStore> store, BackupLogging::IBackupRequests& requests,
                     IAnalytics& analytics, platform::IApplicationLifeCycleEvents& lifeCycleEvents);

  void StoreStatus(bool success, const Model::Message& message) override;
  // Reads the store at each call, so it shows a deletion as soon as the service has accepted the
  // report.
  BackupRestoreStatus GetStoredStatus() const override { return store->Load(); }
  void SubmitStatus() override;

 private:
  // Shared because the callback that deletes the record holds its own reference while a request is
  // under way.
  std::shared_ptr<BackupStatusStore> store;
  BackupLogging::IBackupRequests& requests;
  IAnalytics& analytics;
};

}  // namespace tobrin::support::UserSupport
