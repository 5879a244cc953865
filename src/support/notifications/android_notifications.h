#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/time/clock.h"
#include "platform/analytics/analytics.h"
#include "sdk/notifications/notification_plugin.h"
#include "support/notifications/local_notifications.h"

namespace tobrin::support::LocalNotifications::PlatformAdapters {

// Which platform notification a reminder became, so that it can be updated or cancelled after a restart.
struct PersistentAndroidNotification {
  static void Describe(TypeBuilder<PersistentAndroidNotification>& type);
  std::string Id;
  int AndroidId = 0;
  DateTime FireTime;
};

using AndroidIdStorage = platform::ILocalStorageObject<std::vector<PersistentAndroidNotification>>;

// Posts reminders through the system's notification service, on the channel "default" when important and
// "unintrusive" otherwise. A failure to send is reported, never passed on.
class PlatformAdapterAndroid final : public IPlatformAdapter {
 public:
  static constexpr std::string_view CHANNEL_ID_DEFAULT = "default";
  static constexpr std::string_view CHANNEL_ID_UNINTRUSIVE = "unintrusive";

  PlatformAdapterAndroid(std::shared_ptr<AndroidIdStorage> storage, std::shared_ptr<core::IQuorvelDateTime> clock,
                         IAnalytics& analytics, std::shared_ptr<sdk::NotificationPlugin> plugin);

  void Schedule(const Notification& notification) override;
  // One that was never sent, or is no longer known, is sent as new.
  void Update(const Notification& notification) override;
  void Cancel(const std::string& id) override;
  void Schedule(const std::vector<Notification>& notifications) override;
  void CancelAll() override;

  const std::vector<PersistentAndroidNotification>& Entries() const { return entries; }

 private:
  void Add(const Notification& notification);
  void RemoveExpired();
  void Save() const { storage->Save(entries); }

  std::shared_ptr<AndroidIdStorage> storage;
  std::shared_ptr<core::IQuorvelDateTime> clock;
  IAnalytics& analytics;
  std::shared_ptr<sdk::NotificationPlugin> plugin;
  std::vector<PersistentAndroidNotification> entries;
};

class PlatformAdapterFactory {
 public:
  explicit PlatformAdapterFactory(IAnalytics& analytics) : analytics(analytics) {}
  std::shared_ptr<IPlatformAdapter> CreatePlatform() const;

 private:
  IAnalytics& analytics;
};

}  // namespace tobrin::support::LocalNotifications::PlatformAdapters
