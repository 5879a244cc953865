/*
 * Compares a backup with the running game, restores it, and reports the outcome to the service.
 * The summary provider reads level and coins once from live data and once from raw backup text,
 * while the restorer passes its call on to the saved game's own restorer. The status logger writes
 * the outcome to a local store; when boot completes it reads that record, logs an analytics event
 * and starts a request on the fiber pool. The record is deleted only after a valid response, so a
 * failed call leaves it there for the next submit.
 */
#include "support/user_support/backups.h"

#include "boot/fibers/fiber_ctrl.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/inventory/inventory_state.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "playerdata/backup/user_settings_backup.h"
#include "playerdata/settings/user_settings.h"
#include "progression/main/main_progression.h"

namespace tobrin::support::UserSupport {
namespace {

using Progress = progression::MainProgressionManager::PersistableState;

// The map's number of the farthest completed level: 0 for none.
int LevelNumberOf(const Progress* progress) {
  // The stored id counts from zero and is negative when nothing is completed, so the clamp to -1
  // keeps the result from going below 0: id -5 or -1 gives 0, id 0 gives 1, id 41 gives 42.
  return progress ? std::max(progress->FarthestCompletedLevelId(), -1) + 1 : 0;
}

}  // namespace

Model::BackupSummary UserSupportBackupSummaryProvider::GetCurrentUserSettingsDetails() const {
  // The level comes from the settings table and the coins from the live inventory manager, whereas
  // a backup's coins are read from its own table.
  return {.MaxReachedLevel = LevelNumberOf(userSettings.GetSettings<Progress>().get()), .Coins = inventory.Coins()};
}

std::optional<Model::BackupSummary> UserSupportBackupSummaryProvider::GetNewBackupSummary(
    std::string_view rawBackupData) const {
  // Reading foreign text can throw, and the catch below turns any standard exception into the same
  // empty result as a backup without either table.
  try {
    const auto progress = userSettings.GetSettingsFromRawData<Progress>(rawBackupData);
    const auto items = userSettings.GetSettingsFromRawData<economy::PersistableState>(rawBackupData);
    // One table is enough for a summary; the missing one then counts as 0 levels or 0 coins.
    if (!progress && !items) return std::nullopt;
    return Model::BackupSummary{.MaxReachedLevel = LevelNumberOf(progress.get()),
                                .Coins = items ? items->Get("Coin") : 0};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

UserSupportBackupRestorer::UserSupportBackupRestorer(playerdata::IUserSettings& userSettings)
    : restorer(std::make_unique<playerdata::UserSupportBackupRestorer>(userSettings)) {}

// Defined here because the header only forward-declares the owned restorer, and unique_ptr needs
// the complete type to delete it.
UserSupportBackupRestorer::~UserSupportBackupRestorer() = default;

bool UserSupportBackupRestorer::TryRestore(std::string_view backupData) { return restorer->TryRestore(backupData); }

namespace BackupLogging {

namespace {

// Tells the service how a backup ended, and then the caller how that went.
Routine Report(std::shared_ptr<Cloud::ICloudRequest> request, std::function<void()> onSuccess,
               std::function<void()> onError) {
  // The coroutine holds the request and both callbacks by value, so they outlive the caller's
  // frame while this waits. The response may be read only after this step.
  co_yield request->Execute();
  const auto response = request->GetResponse();
  // A missing response counts as an error too. Either callback may be empty, in which case that
  // outcome passes silently.
  const std::function<void()> then = response && request->IsValid(*response) ? onSuccess : onError;
  if (then) then();
}

}  // namespace

Routine BackupRequests::BackupApplied(Model::MessagePtr message, std::function<void()> onSuccess,
                                      std::function<void()> onError) {
  // The request is built and filled during the call itself; only the sending is left to the
  // returned routine.
  auto request = requestFactory.Create<Cloud::ApplyBackupCloudRequest>();
  request->Message = std::move(message);
  return Report(std::move(request), std::move(onSuccess), std::move(onError));
}

Routine BackupRequests::BackupDismissed(Model::MessagePtr message, std::function<void()> onSuccess,
                                        std::function<void()> onError) {
  auto request = requestFactory.Create<Cloud::DismissBackupCloudRequest>();
  request->Message = std::move(message);
  return Report(std::move(request), std::move(onSuccess), std::move(onError));
}

}  // namespace BackupLogging

void BackupRestoreStatus::Describe(TypeBuilder<BackupRestoreStatus>& type) {
  // The status is mapped as a plain number, so the values of StatusFlag belong to the stored
  // format, as do the two keys.
  type.FullName("QuorvelModules.UserSupport.BackupLogging.BackupRestoreStatus")
      .Json("status", &BackupRestoreStatus::Status)
      .Json("message", &BackupRestoreStatus::Message);
}

void BackupAnalyticsEventBase::Describe(TypeBuilder<BackupAnalyticsEventBase>& type) {
  type.FullName("QuorvelModules.UserSupport.BackupLogging.BackupAnalyticsEventBase")
      .Base<BasicEvent>()
      .Field("MessageId", &BackupAnalyticsEventBase::MessageId)
      .Field("LastModified", &BackupAnalyticsEventBase::LastModified);
}

void BackupAnalyticsEventBase::SetFrom(const Model::Message& message) {
  MessageId = message.Id;
  // A message without a backup gives an empty string, so that both required fields are set in
  // either case.
  LastModified = message.Backup ? message.Backup->LastModifiedAsString : std::string();
}

void BackupAppliedEvent::Describe(TypeBuilder<BackupAppliedEvent>& type) {
  // Adds no field to the base; the attribute's name is what tells this event from the dismissed
  // one.
  type.FullName("QuorvelModules.UserSupport.BackupLogging.BackupAppliedEvent")
      .Base<BackupAnalyticsEventBase>()
      .Mark(EventAttribute{"userSupportBackupApplied"});
}

void BackupDismissedEvent::Describe(TypeBuilder<BackupDismissedEvent>& type) {
  type.FullName("QuorvelModules.UserSupport.BackupLogging.BackupDismissedEvent")
      .Base<BackupAnalyticsEventBase>()
      .Mark(EventAttribute{"userSupportBackupDismissed"});
}

void BackupStatusRequestSentEvent::Describe(TypeBuilder<BackupStatusRequestSentEvent>& type) {
  type.FullName("QuorvelModules.UserSupport.BackupLogging.BackupStatusRequestSentEvent")
      .Base<BackupAnalyticsEventBase>()
      .Mark(EventAttribute{"userSupportBackupStatusRequestSent"})
      .Field("Status", &BackupStatusRequestSentEvent::Status);
}

BackupStatusLogger::BackupStatusLogger(std::shared_ptr<BackupStatusStore> store,
                                       BackupLogging::IBackupRequests& requests, IAnalytics& analytics,
                                       platform::IApplicationLifeCycleEvents& lifeCycleEvents)
    : store(std::move(store)), requests(requests), analytics(analytics) {
  // The event source is used just for this subscription and is not kept.
  lifeCycleEvents.BootCompleted.Add(this, &BackupStatusLogger::SubmitStatus);
}

void BackupStatusLogger::StoreStatus(bool success, const Model::Message& message) {
  using Flag = BackupRestoreStatus::StatusFlag;
  // Only saves; the service hears of the outcome from SubmitStatus. Success is written as 1 and
  // failure as 2, and a failure also logs a client error at once.
  store->Save({.Status = static_cast<int>(success ? Flag::Success : Flag::Failed), .Message = message});
  if (!success) analytics.LogEvent(ClientErrorEvent{.errorName = "UserSupport.ApplyBackupFailed"});
}

void BackupStatusLogger::SubmitStatus() {
  using Flag = BackupRestoreStatus::StatusFlag;
  const BackupRestoreStatus status = store->Load();
  // Default means that there is nothing to report. A stored number outside the enum, such as 7,
  // survives the cast and is turned away here as well.
  if (status.GetStatus() != Flag::Success && status.GetStatus() != Flag::Failed) return;
  // The request and the event both need the message, so a record without one is not sent.
  if (!status.Message) return;
  // The event is logged before the request's result is known, so each further attempt after a
  // failed call logs it again.
  BackupStatusRequestSentEvent event;
  event.SetFrom(*status.Message);
  event.Status = std::string(status.GetStatus() == Flag::Success ? "Success" : "Failed");
  analytics.LogEvent(std::move(event));
  // The routine runs on after this method returns, so it needs its own copy rather than a pointer
  // into the local status.
  const auto message = std::make_shared<Model::Message>(*status.Message);
  // Captures the shared pointer and not the logger, so the store stays alive until the request is
  // done. The error callback below is null, which is what keeps the record for another try.
  auto forget = [store = store] { store->Delete(); };
  // A failed restore reaches the service as a dismissed backup.
  FiberCtrl::Pool().Run(status.GetStatus() == Flag::Success ? requests.BackupApplied(message, forget, nullptr)
                                                            : requests.BackupDismissed(message, forget, nullptr));
}

}  // namespace tobrin::support::UserSupport
