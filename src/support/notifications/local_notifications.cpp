/*
 * Schedules reminders in two places at once: a stored repository that holds what is pending, and
 * the platform adapter that shows it. The repository is kept up to date even while notifications
 * are switched off, and switching them on sends its contents to the platform again. Reminders
 * whose time has passed are dropped whenever the repository is read. The builder puts a reporting
 * layer around the scheduler, so callers pass through it first and an event is logged only for
 * what was really kept.
 */
#include "support/notifications/local_notifications.h"

#include <algorithm>

#include "base/text.h"
#include "base/type_builder.h"
#include "support/notifications/android_notifications.h"
#include "views/localization/l.h"

namespace tobrin::support::LocalNotifications {
namespace {

// Shared by both stored records, which differ in their second key; changing it would leave saved
// reminders and the saved switch unread.
constexpr std::string_view kDomain = "LocalNotifications";

// Ticks count ten million to the second: a time 15,000,000 ticks after the epoch gives 1.5.
double UnixSeconds(DateTime utc) { return static_cast<double>(utc.Ticks() - DateTime::UnixEpoch().Ticks()) / 1e7; }

// The device shows a reminder's texts as they read, not as the game's labels lay them out.
Notification AsTheDeviceShowsIt(Notification notification) {
  // A missing title stays missing and does not become an empty one.
  if (notification.Title) notification.Title = views::L::Plain(*notification.Title);
  notification.Subtitle = views::L::Plain(notification.Subtitle);
  notification.Body = views::L::Plain(notification.Body);
  return notification;
}

}  // namespace

void PersistentSettings::Describe(TypeBuilder<PersistentSettings>& type) {
  type.Json("notificationsAreEnabled", &PersistentSettings::NotificationsAreEnabled);
}

// The list is loaded through the member because the parameter of the same name has already been
// moved from. This relies on storage being declared before notifications in the class.
NotificationRepository::NotificationRepository(std::shared_ptr<NotificationStorage> storage,
                                               std::shared_ptr<core::IQuorvelDateTime> clock)
    : storage(std::move(storage)), clock(std::move(clock)), notifications(this->storage->Load()) {}

void NotificationRepository::RemoveExpired() {
  const DateTime now = clock->UtcNow();
  // Strictly earlier than now, so a reminder due at this very moment is still pending.
  std::erase_if(notifications, [&](const Notification& held) { return held.UtcWhen < now; });
  storage->Save(notifications);
}

// Returns a copy, which stays valid when the list changes afterwards. A reminder that has expired
// counts as unknown.
std::optional<Notification> NotificationRepository::GetById(const std::string& id) {
  RemoveExpired();
  const auto found = std::ranges::find(notifications, id, &Notification::Id);
  return found == notifications.end() ? std::nullopt : std::optional(*found);
}

const std::vector<Notification>& NotificationRepository::GetAll() {
  RemoveExpired();
  // A reference to the live list: a later Add, Remove or read can change it under the caller.
  return notifications;
}

// Does not look for an equal id; the scheduler removes the old record before it adds the new one.
void NotificationRepository::Add(const Notification& notification) {
  notifications.push_back(notification);
  storage->Save(notifications);
}

void NotificationRepository::Remove(const Notification& notification) {
  // Matched by id alone, so the other fields of the argument may differ from the held record.
  const auto found = std::ranges::find(notifications, notification.Id, &Notification::Id);
  if (found != notifications.end()) notifications.erase(found);
  storage->Save(notifications);
}

Settings::Settings(std::shared_ptr<platform::ILocalStorageObject<PersistentSettings>> storage)
    : storage(std::move(storage)) {
  // Writes the default on first use, so that the Load below finds a record.
  if (!this->storage->Exists()) this->storage->Save(PersistentSettings{.NotificationsAreEnabled = true});
  settings = this->storage->Load();
}

void Settings::SaveNotificationsAreEnabled(bool value) {
  if (value == settings.NotificationsAreEnabled) return;
  settings.NotificationsAreEnabled = value;
  storage->Save(settings);
}

Scheduler::Scheduler(std::shared_ptr<PlatformAdapters::IPlatformAdapter> platformAdapter,
                     std::shared_ptr<INotificationRepository> repository, std::shared_ptr<ISettings> settings)
    : platformAdapter(std::move(platformAdapter)), repository(std::move(repository)), settings(std::move(settings)) {}

void Scheduler::ScheduleNotification(const Notification& scheduled) {
  // Without an id a reminder could not be found again to update or cancel it, so it is ignored.
  if (IsBlank(scheduled.Id)) return;
  const Notification notification = AsTheDeviceShowsIt(scheduled);
  const std::optional<Notification> old = repository->GetById(notification.Id);
  const bool enabled = settings->GetNotificationsAreEnabled();
  // An id that is already pending is replaced: the platform notification is updated, the old
  // record is removed and the new one is added below, so the id stays unique.
  if (old) {
    if (enabled) platformAdapter->Update(notification);
    repository->Remove(*old);
  } else if (enabled) {
    platformAdapter->Schedule(notification);
  }
  // Recorded even while notifications are off; EnableNotifications sends it later if it is still
  // due.
  repository->Add(notification);
}

void Scheduler::CancelNotification(const std::string& id) {
  const std::optional<Notification> found = repository->GetById(id);
  if (!found) return;
  // While notifications are off there is nothing to cancel on the platform, since
  // DisableNotifications has cleared it; just the record goes.
  if (settings->GetNotificationsAreEnabled()) platformAdapter->Cancel(id);
  repository->Remove(*found);
}

void Scheduler::EnableNotifications() {
  // Without this check a repeated call would post each pending reminder a second time, because the
  // adapter's Schedule does not look for existing ones.
  if (settings->GetNotificationsAreEnabled()) return;
  settings->SaveNotificationsAreEnabled(true);
  // GetAll drops expired reminders first, so those that came due while notifications were off are
  // not sent late.
  platformAdapter->Schedule(repository->GetAll());
}

void Scheduler::DisableNotifications() {
  if (!settings->GetNotificationsAreEnabled()) return;
  settings->SaveNotificationsAreEnabled(false);
  // The repository is left as it is, which is what allows the reminders to come back when
  // notifications are enabled.
  platformAdapter->CancelAll();
}

void Analytics::ScheduledEvent::Describe(TypeBuilder<ScheduledEvent>& type) {
  type.FullName("QuorvelModules.LocalNotifications.Analytics.ScheduledEvent")
      .Base<BasicEvent>()
      .Mark(EventAttribute{"localNotificationScheduled"})
      .Field("Notification", &ScheduledEvent::Notification)
      .Field("Time", &ScheduledEvent::Time)
      .Field("NotificationId", &ScheduledEvent::NotificationId);
}

Analytics::ScheduledEvent Analytics::ScheduledEvent::Of(const LocalNotifications::Notification& notification) {
  ScheduledEvent event;
  // The event is built from the caller's reminder and not from the scheduler's cleaned copy, so
  // the text is made plain here again.
  event.Notification = views::L::Plain(notification.Body);
  event.Time = ToText(UnixSeconds(notification.UtcWhen));
  event.NotificationId = notification.Id;
  return event;
}

void Analytics::SchedulerAnalytics::ScheduleNotification(const LocalNotifications::Notification& notification) {
  scheduler->ScheduleNotification(notification);
  // Must come after the scheduling. A blank id or a time already past leaves nothing pending and
  // so logs nothing, while a reminder kept with notifications off is logged.
  if (scheduler->Contains(notification.Id)) analytics.LogEvent(ScheduledEvent::Of(notification));
}

LocalNotificationsSystem LocalNotificationsSystemBuilder::Build(IAnalytics& analytics) {
  auto notifications = std::make_shared<platform::LocalStorageJSONObject<std::vector<Notification>>>(
      platform::PlayerPrefsSignedString(kDomain, "Notifications"));
  auto enabled = std::make_shared<platform::LocalStorageJSONObject<PersistentSettings>>(
      platform::PlayerPrefsSignedString(kDomain, "Enabled"));
  // Made before the scheduler, which keeps it; its constructor already reads the stored platform
  // ids and drops the expired ones.
  const std::shared_ptr<PlatformAdapters::IPlatformAdapter> adapter =
      PlatformAdapters::PlatformAdapterFactory(analytics).CreatePlatform();
  auto settings = std::make_shared<Settings>(enabled);
  auto repository = std::make_shared<NotificationRepository>(notifications, std::make_shared<core::QuorvelDateTime>());
  auto scheduler = std::make_shared<Scheduler>(adapter, repository, settings);
  return {std::make_shared<Analytics::SchedulerAnalytics>(scheduler, analytics)};
}

}  // namespace tobrin::support::LocalNotifications
