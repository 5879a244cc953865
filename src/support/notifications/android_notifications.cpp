/*
 * Turns reminders into system notifications and keeps a stored list that links a reminder's own id
 * to the number the plugin gave it. Sending adds an entry; updating or cancelling looks the entry
 * up to learn which system notification to change. The list is loaded once, in the constructor,
 * and is then held in memory and written back whole. Entries whose time has passed are dropped at
 * construction and before an update.
 */
#include "support/notifications/android_notifications.h"

#include <algorithm>

#include "base/type_builder.h"
#include "platform/device/activity_android.h"

namespace tobrin::support::LocalNotifications::PlatformAdapters {
namespace {

sdk::LocalNotification ToPlatform(const Notification& notification) {
  // A reminder without a title is sent with an empty string in its place.
  return {.title = notification.Title.value_or(""),
          .text = notification.Body,
          .smallIcon = "notification_icon_small",
          .largeIcon = "app_icon_quorvel",
          .fireTime = notification.UtcWhen,
          .shouldAutoCancel = true,
          .showTimestamp = true};
}

std::string_view ChannelOf(const Notification& notification) {
  return notification.IsImportant ? PlatformAdapterAndroid::CHANNEL_ID_DEFAULT
                                  : PlatformAdapterAndroid::CHANNEL_ID_UNINTRUSIVE;
}

}  // namespace

// These keys are the stored format: after renaming one, ids saved earlier could no longer be
// matched to their fields.
void PersistentAndroidNotification::Describe(TypeBuilder<PersistentAndroidNotification>& type) {
  type.Json("id", &PersistentAndroidNotification::Id)
      .Json("androidId", &PersistentAndroidNotification::AndroidId)
      .Json("fireTime", &PersistentAndroidNotification::FireTime);
}

PlatformAdapterAndroid::PlatformAdapterAndroid(std::shared_ptr<AndroidIdStorage> storage,
                                               std::shared_ptr<core::IQuorvelDateTime> clock, IAnalytics& analytics,
                                               std::shared_ptr<sdk::NotificationPlugin> plugin)
    : storage(std::move(storage)), clock(std::move(clock)), analytics(analytics), plugin(std::move(plugin)) {
  // Both channels are registered before anything can be sent, because Add names one of them with
  // each notification.
  for (const auto& [id, name, description, importance] :
       {std::tuple{CHANNEL_ID_DEFAULT, "Default", "Normal notifications", 4},
        {CHANNEL_ID_UNINTRUSIVE, "Unintrusive", "Unintrusive notifications", 3}}) {
    this->plugin->RegisterNotificationChannel(
        {.id = std::string(id), .name = name, .description = description, .importance = importance});
  }
  // With nothing stored yet, the still empty list is written first, so that Load has a record to
  // read.
  if (!this->storage->Exists()) Save();
  entries = this->storage->Load();
  RemoveExpired();
}

void PlatformAdapterAndroid::RemoveExpired() {
  const DateTime now = clock->UtcNow();
  // The comparison is strict: at 12:00:00 an entry due at 11:59:59 goes, and one due at 12:00:00
  // stays.
  std::erase_if(entries, [&](const auto& entry) { return entry.FireTime < now; });
  Save();
}

void PlatformAdapterAndroid::Add(const Notification& notification) {
  try {
    const int androidId = plugin->SendNotification(ToPlatform(notification), ChannelOf(notification));
    // Reached only when the send did not throw. A failed send leaves no entry, so a later Update
    // treats the reminder as new.
    entries.push_back({notification.Id, androidId, notification.UtcWhen});
  } catch (const std::exception&) {
    analytics.LogEvent(ClientErrorEvent::Of("LocalNotificationsSchedulingException"));
  }
}

void PlatformAdapterAndroid::Schedule(const Notification& notification) {
  Add(notification);
  Save();
}

void PlatformAdapterAndroid::Schedule(const std::vector<Notification>& notifications) {
  for (const Notification& notification : notifications) Add(notification);
  // One write covers the whole batch.
  Save();
}

void PlatformAdapterAndroid::Update(const Notification& notification) {
  // Must run before the search: it drops reminders that are already due, which are then sent as
  // new, and erasing afterwards would invalidate the iterator.
  RemoveExpired();
  const auto entry = std::ranges::find(entries, notification.Id, &PersistentAndroidNotification::Id);
  if (entry == entries.end()) return Schedule(notification);
  try {
    plugin->UpdateScheduledNotification(entry->AndroidId, ToPlatform(notification), ChannelOf(notification));
    // Moved only once the plugin call has returned; after a failure the entry keeps its old time
    // and expires by that.
    entry->FireTime = notification.UtcWhen;
  } catch (const std::exception&) {
    analytics.LogEvent(ClientErrorEvent::Of("LocalNotificationsSchedulingException"));
  }
  Save();
}

void PlatformAdapterAndroid::Cancel(const std::string& id) {
  const auto entry = std::ranges::find(entries, id, &PersistentAndroidNotification::Id);
  if (entry == entries.end()) return;
  plugin->CancelNotification(entry->AndroidId);
  entries.erase(entry);
  Save();
}

void PlatformAdapterAndroid::CancelAll() {
  plugin->CancelAllNotifications();
  entries.clear();
  Save();
}

std::shared_ptr<IPlatformAdapter> PlatformAdapterFactory::CreatePlatform() const {
  std::shared_ptr<sdk::NotificationPlugin> plugin = AndroidPluginManager::GetPlugin<sdk::NotificationPlugin>();
  // Without a registered plugin a new one is made, so the adapter gets a non-null pointer either
  // way.
  if (!plugin) plugin = std::make_shared<sdk::NotificationPlugin>();
  return std::make_shared<PlatformAdapterAndroid>(
      std::make_shared<platform::LocalStorageJSONObject<std::vector<PersistentAndroidNotification>>>(
          platform::PlayerPrefsSignedString("LocalNotifications", "AndroidIds")),
      std::make_shared<core::QuorvelDateTime>(), analytics, std::move(plugin));
}

}  // namespace tobrin::support::LocalNotifications::PlatformAdapters
