#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/json.h"
#include "sdk/native/native_bridge.h"

// The push SDK: this device's registration at the push service, the player's permission, and the pushes themselves.
// Its answers and callbacks come on the main thread.
namespace tobrin::sdk {

enum class PushPermission { NotDetermined, Denied, Authorized };

struct PushSubscription {
  std::string userId;     // the push service's id of this installation
  std::string pushToken;  // empty until the device may be reached
  bool optedIn = false;
};

struct PushMessage {
  std::string notificationId;  // the SDK's own
  std::string title;
  std::string body;
  std::string launchURL;
  Hashtable additionalData;
};

class PushSdk : public NativePlugin {
 public:
  static constexpr std::string_view kClassName = "com.quorvelgames.push.PushSdk";

  using OpenedHandler = std::function<void(const PushMessage&)>;
  // Answers the push to show, or none to keep it quiet.
  using WillShowHandler = std::function<std::optional<PushMessage>(const PushMessage&)>;
  using PermissionObserver = std::function<void(PushPermission current, PushPermission previous)>;

  virtual void SetRequiresPrivacyConsent(bool required) = 0;
  virtual void ProvidePrivacyConsent(bool granted) = 0;
  virtual void SetNotificationOpenedHandler(OpenedHandler handler) = 0;
  virtual void SetNotificationWillShowHandler(WillShowHandler handler) = 0;
  virtual void SetPermissionObserver(PermissionObserver observer) = 0;
  virtual void Initialize(const std::string& appId) = 0;
  virtual PushPermission GetPermission() const = 0;
  virtual std::optional<PushSubscription> GetSubscriptionState() const = 0;
  virtual void GetTags(std::function<void(std::map<std::string, std::string>)> answer) = 0;
  virtual void SendTags(const std::map<std::string, std::string>& tags) = 0;
  virtual void ClearNotifications() = 0;
  // Asks the player; the answer says whether they allowed it.
  virtual void PromptForPushNotifications(std::function<void(bool accepted)> answer) = 0;
  virtual void DisablePush(bool disabled) = 0;
};

}  // namespace tobrin::sdk
