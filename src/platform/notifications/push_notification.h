#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/event.h"
#include "base/json.h"
#include "base/type_builder.h"

// Pushes from the game's push service: whether this device takes them, its id there, and each one that arrives while
// the game runs. The push module implements it; modules below it see only this.
namespace tobrin::platform {

struct PushNotificationPayload {
  std::string title;
  std::string body;
  std::string launchURL;
  Hashtable additionalData;  // the push's own keys and values
};

struct PushNotificationData {
  PushNotificationPayload payload;
};

// Tags that the push service keeps for this device, so that pushes can be aimed at some players.
class IPushTagProvider {
 public:
  virtual ~IPushTagProvider() = default;
  virtual std::map<std::string, std::string> GetTags() = 0;
};

class IPushNotification {
 public:
  virtual ~IPushNotification() = default;

  Event<const PushNotificationData&> PushNotificationReceived;

  // Until the player has been asked, or the device was known to be registered.
  virtual bool ShouldAskForPermission() const = 0;
  virtual bool IsRegisteredForNotifications() const = 0;
  // The push service's id of this installation; empty until it is known.
  virtual std::string GetPlayerId() const = 0;
  // Asks the player once for each installation.
  virtual void RegisterForPush() = 0;
  virtual void RegisterTagsProvider(std::shared_ptr<IPushTagProvider> provider) = 0;
  virtual void EnableSubscription() = 0;
  virtual void DisableSubscription() = 0;
};

}  // namespace tobrin::platform
