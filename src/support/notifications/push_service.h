#pragma once

#include <memory>
#include <string>

#include "base/object.h"
#include "base/type_builder.h"
#include "boot/composition/constants_provider.h"
#include "boot/composition/system_builder.h"
#include "platform/analytics/analytics.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/notifications/push_notification.h"

namespace tobrin::sdk {
class PushSdk;
struct PushMessage;
enum class PushPermission;
}  // namespace tobrin::sdk

// The push SDK behind the game's IPushNotification: it asks the player once, keeps the registration and this
// installation's id, and raises every push that arrives while the game runs, or that the player opens.
namespace tobrin::support::PushService {

namespace Analytics {

struct RegisteredForPushEvent : BasicEvent {
  static void Describe(TypeBuilder<RegisteredForPushEvent>& type);
  OptionalParam<std::string> AndroidRegistrationId;
  OptionalParam<std::string> PushNotificationToken;
};

}  // namespace Analytics

class PushServiceManager final : public Object, public platform::IPushNotification {
 public:
  static void Describe(TypeBuilder<PushServiceManager>& type);

  static constexpr std::string_view kHasAskedKey = "PushServiceManagerHasAskedForNotificationsPermission";
  static constexpr std::string_view kPlayerIdKey = "PushServiceManagerPlayerId";

  // Without an installed SDK the device takes no pushes and is never asked.
  PushServiceManager(std::string appId, IApplicationLifeCycleEvents& lifeCycleEvents, IAnalytics* analytics);

  bool ShouldAskForPermission() const override;
  bool IsRegisteredForNotifications() const override { return isRegisteredForNotifications; }
  std::string GetPlayerId() const override;
  void RegisterForPush() override;
  void RegisterTagsProvider(std::shared_ptr<platform::IPushTagProvider> provider) override;
  void EnableSubscription() override;
  void DisableSubscription() override;

  const std::string& PushNotificationsToken() const { return pushNotificationsToken; }

 private:
  void Setup();
  void Initialize();
  void OnResume();
  void SendTags();
  void HandleRegistration(bool authorized);
  void OnPermissionChanged(sdk::PushPermission current);
  void Raise(const sdk::PushMessage& message);
  void LogState(std::string_view step) const;

  std::string appId;
  IAnalytics* analytics;
  std::shared_ptr<sdk::PushSdk> sdk;
  std::shared_ptr<platform::IPushTagProvider> tagProvider;
  bool isRegisteredForNotifications = false;
  std::string pushNotificationsToken;
};

struct PushServiceSystem {
  std::shared_ptr<platform::IPushNotification> pushNotification;
};

struct PushServiceSystemBuilder : ISystemBuilder {
  static PushServiceSystem Build(boot::IConstantsProvider& constants, IApplicationLifeCycleEvents& lifeCycleEvents,
                                 IAnalytics& analytics);
};

}  // namespace tobrin::support::PushService
