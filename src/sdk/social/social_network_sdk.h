#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "sdk/native/native_bridge.h"

namespace tobrin::sdk {

struct SocialAccessToken {
  std::string tokenString;  // the "access_token" of the network's Graph addresses
  std::string userId;
  std::vector<std::string> permissions;
};

struct SocialLoginResult {
  std::string error;  // empty when there is none
  bool cancelled = false;
};

// One of the network's request dialogs. Without an action type the request carries no object either.
struct SocialAppRequest {
  std::string message;
  std::optional<std::string> actionType;  // "askfor" or "send"
  std::optional<std::string> objectId;
  std::vector<std::string> to;       // preset recipients; when empty the player picks among those that `filters` allow
  std::vector<std::string> filters;  // "app_users", "app_non_users"
  std::vector<std::string> excludeIds;
  std::optional<int> maxRecipients;
  std::string data;
  std::string title;
};

struct SocialAppRequestResult {
  std::string error;
  bool cancelled = false;
  std::string requestId;
  std::vector<std::string> to;
};

struct SocialGraphResult {
  std::string error;
  Hashtable result;
};

enum class SocialHttpMethod { Get, Post, Delete };

// The social network's SDK: sign-in, its request dialog, app events and one Graph call of its own. Every callback is
// called once, on a later frame, or never when the SDK stays silent.
//
// As it stands here it is the SDK of a platform without it: it finishes initialising at once, unsuccessfully, and
// answers nothing else.
class SocialNetworkSdk : public NativePlugin {
 public:
  static constexpr std::string_view kClassName = "com.quorvel.socialnetwork.Sdk";

  using LoginCallback = std::function<void(const SocialLoginResult&)>;
  using AppRequestCallback = std::function<void(const SocialAppRequestResult&)>;
  using GraphCallback = std::function<void(const SocialGraphResult&)>;

  virtual void Init(std::function<void()> onInitComplete) {
    if (onInitComplete) RunNextFrame(std::move(onInitComplete));
  }
  virtual bool IsInitialized() const { return false; }
  virtual bool IsLoggedIn() const { return false; }
  // None while nobody is signed in.
  virtual std::optional<SocialAccessToken> CurrentAccessToken() const { return std::nullopt; }
  virtual void LogInWithReadPermissions(std::vector<std::string> /*permissions*/, LoginCallback /*callback*/) {}
  virtual void LogOut() {}
  virtual void AppRequest(SocialAppRequest /*request*/, AppRequestCallback /*callback*/) {}
  virtual void LogAppEvent(std::string /*name*/, std::optional<float> /*valueToSum*/, Hashtable /*parameters*/) {}
  virtual void Api(std::string /*query*/, SocialHttpMethod /*method*/, GraphCallback /*callback*/,
                   std::optional<std::map<std::string, std::string>> /*formData*/) {}
  virtual void SetAdvertiserTrackingEnabled(bool /*enabled*/) {}
};

// The network's native helper on Android, which knows the device's attribution id.
class FacebookPlugin : public NativePlugin {
 public:
  static constexpr std::string_view kClassName = "com.quorvel.facebook.FacebookPlugin";

  virtual std::optional<std::string> GetAttributionId() const { return std::nullopt; }
};

}  // namespace tobrin::sdk
