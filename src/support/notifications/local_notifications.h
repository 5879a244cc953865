/*
 * Declares the layers behind the reminder scheduler: a store of pending reminders, a stored on/off
 * switch, and an adapter for the operating system. The scheduler consults the store and the
 * switch, then tells the adapter what to do. A second scheduler with the same interface wraps the
 * first to report what was scheduled, and that is the one the system hands out. The store is the
 * full record of what is pending; the platform mirrors it only while the switch is on.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "boot/composition/system_builder.h"
#include "core/time/clock.h"
#include "platform/analytics/analytics.h"
#include "platform/notifications/local_notifications.h"
#include "platform/storage/local_storage_object.h"

// The scheduler of the reminders that platform/notifications/local_notifications.h declares.
namespace tobrin::support::LocalNotifications {

using platform::LocalNotifications::Notification;

// A record of its own, apart from the reminders, so that the switch can be saved without rewriting
// them.
struct PersistentSettings {
  static void Describe(TypeBuilder<PersistentSettings>& type);
  bool NotificationsAreEnabled = true;
};

using platform::LocalNotifications::IScheduler;

// The read methods are not const, because an implementation may drop expired reminders while
// reading.
class INotificationRepository {
 public:
  virtual ~INotificationRepository() = default;
  virtual std::optional<Notification> GetById(const std::string& id) = 0;
  virtual const std::vector<Notification>& GetAll() = 0;
  virtual void Add(const Notification& notification) = 0;
  virtual void Remove(const Notification& notification) = 0;
};

// The player's switch for all reminders, kept across restarts.
class ISettings {
 public:
  virtual ~ISettings() = default;
  virtual bool GetNotificationsAreEnabled() const = 0;
  virtual void SaveNotificationsAreEnabled(bool value) = 0;
};

namespace PlatformAdapters {

// The operating system's notification service.
class IPlatformAdapter {
 public:
  virtual ~IPlatformAdapter() = default;
  virtual void Schedule(const Notification& notification) = 0;
  // Must also accept an id the platform does not know, and then send the reminder as new.
  virtual void Update(const Notification& notification) = 0;
  virtual void Cancel(const std::string& id) = 0;
  // Sends a whole list at once, used when notifications are switched on again, so that an adapter
  // can save its own state once.
  virtual void Schedule(const std::vector<Notification>& notifications) = 0;
  virtual void CancelAll() = 0;
};

// A platform without a notification service.
class NullPlatformAdapter final : public IPlatformAdapter {
 public:
  void Schedule(const Notification&) override {}
  void Update(const Notification&) override {}
  void Cancel(const std::string&) override {}
  void Schedule(const std::vector<Notification>&) override {}
  void CancelAll() override {}
};

}  // namespace PlatformAdapters

using NotificationStorage = platform::ILocalStorageObject<std::vector<Notification>>;

// The pending records, in memory for the process and written back whole after every change.
class NotificationRepository final : public INotificationRepository {
 public:
  NotificationRepository(std::shared_ptr<NotificationStorage> storage, std::shared_ptr<core::IQuorvelDateTime> clock);

  std::optional<Notification> GetById(const std::string& id) override;
  const std::vector<Notification>& GetAll() override;
  void Add(const Notification& notification) override;
  void Remove(const Notification& notification) override;
  // Called by both read methods, so neither returns a reminder whose time was already past when it
  // was called.
  void RemoveExpired();

 private:
  // Must stay declared before notifications, whose initializer loads through it.
  std::shared_ptr<NotificationStorage> storage;
  std::shared_ptr<core::IQuorvelDateTime> clock;
  std::vector<Notification> notifications;
};

// On for a fresh install.
class Settings final : public ISettings {
 public:
  explicit Settings(std::shared_ptr<platform::ILocalStorageObject<PersistentSettings>> storage);
  // Answered from memory; the store is read just once, in the constructor.
  bool GetNotificationsAreEnabled() const override { return settings.NotificationsAreEnabled; }
  // Writes only when the value differs from the one in memory.
  void SaveNotificationsAreEnabled(bool value) override;

 private:
  std::shared_ptr<platform::ILocalStorageObject<PersistentSettings>> storage;
  PersistentSettings settings;
};

// Keeps the store and the platform in step. While notifications are on, a change goes to both;
// while they are off, it goes to the store alone, and enabling them later catches up.
class Scheduler final : public IScheduler {
 public:
  Scheduler(std::shared_ptr<PlatformAdapters::IPlatformAdapter> platformAdapter,
            std::shared_ptr<INotificationRepository> repository, std::shared_ptr<ISettings> settings);

  void EnableNotifications() override;
  void DisableNotifications() override;
  void ScheduleNotification(const Notification& notification) override;
  void CancelNotification(const std::string& id) override;
  bool AreNotificationsEnabled() const override { return settings->GetNotificationsAreEnabled(); }
  // Tells whether the reminder is pending in the store, even with notifications off. The lookup
  // also removes expired reminders, hence no const.
  bool Contains(const std::string& id) override { return repository->GetById(id).has_value(); }

 private:
  std::shared_ptr<PlatformAdapters::IPlatformAdapter> platformAdapter;
  std::shared_ptr<INotificationRepository> repository;
  std::shared_ptr<ISettings> settings;
};

namespace Analytics {

// The event logged for a scheduled reminder; use Of to fill it, since its three parameters are
// required.
struct ScheduledEvent : BasicEvent {
  static void Describe(TypeBuilder<ScheduledEvent>& type);
  static ScheduledEvent Of(const Notification& notification);
  RequiredParam<std::string> Notification;
  // Seconds since the Unix epoch, written as text.
  RequiredParam<std::string> Time;
  RequiredParam<std::string> NotificationId;
};

// Reports every reminder that is pending after scheduling it.
class SchedulerAnalytics final : public IScheduler {
 public:
  SchedulerAnalytics(std::shared_ptr<IScheduler> scheduler, IAnalytics& analytics)
      : scheduler(std::move(scheduler)), analytics(analytics) {}

  // Switching on sends the pending reminders again but logs no event for them, as this passes
  // straight to the inner scheduler.
  void EnableNotifications() override { scheduler->EnableNotifications(); }
  void DisableNotifications() override { scheduler->DisableNotifications(); }
  void ScheduleNotification(const LocalNotifications::Notification& notification) override;
  void CancelNotification(const std::string& id) override { scheduler->CancelNotification(id); }
  bool AreNotificationsEnabled() const override { return scheduler->AreNotificationsEnabled(); }
  bool Contains(const std::string& id) override { return scheduler->Contains(id); }

 private:
  std::shared_ptr<IScheduler> scheduler;
  // Held by reference, so the analytics must outlive this scheduler.
  IAnalytics& analytics;
};

}  // namespace Analytics

struct LocalNotificationsSystem {
  // The reporting wrapper, not the bare scheduler, so reminders scheduled through it are logged.
  std::shared_ptr<IScheduler> Scheduler;
};

struct LocalNotificationsSystemBuilder : ISystemBuilder {
  // Both the wrapper and the platform adapter keep the analytics by reference, so it must outlive
  // the returned system.
  static LocalNotificationsSystem Build(IAnalytics& analytics);
};

}  // namespace tobrin::support::LocalNotifications
