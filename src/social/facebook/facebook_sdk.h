#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/privacy/app_tracking.h"
#include "base/event.h"
#include "base/routine.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "sdk/social/social_network_sdk.h"
#include "social/facebook/facebook_results.h"

// The game reaches the social network's SDK only through this facade, which adds nothing of its own to it.
namespace tobrin::social {

// What a request to friends does with its object.
enum class FacebookActionType { Send = 0, AskFor = 1, Turn = 2 };

class IFacebookSDK {
 public:
  virtual ~IFacebookSDK() = default;
  virtual bool IsInitialized() const = 0;
  // Starts the SDK's initialisation, or calls back at once when it is done already.
  virtual void Initialize(std::function<void()> onInitComplete) = 0;
  // Empty without a valid session.
  virtual std::string GetAccessToken() const = 0;
  virtual void LoginWithReadPermissions(std::vector<std::string> permissions,
                                        sdk::SocialNetworkSdk::LoginCallback callback) = 0;
  virtual void AppRequestWithoutFilter(std::string message, FacebookActionType actionType, std::string objectId,
                                       std::vector<std::string> to, std::string data, std::string title,
                                       sdk::SocialNetworkSdk::AppRequestCallback callback) = 0;
  virtual void AppRequestWithFilter(std::string message, FacebookActionType actionType, std::string objectId,
                                    std::vector<std::string> filters, std::vector<std::string> excludeIds,
                                    std::optional<int> maxRecipients, std::string data, std::string title,
                                    sdk::SocialNetworkSdk::AppRequestCallback callback) = 0;
  virtual void AppRequestWithNoObjectId(std::string message, std::vector<std::string> to,
                                        std::vector<std::string> filters, std::vector<std::string> excludeIds,
                                        std::optional<int> maxRecipients, std::string data, std::string title,
                                        sdk::SocialNetworkSdk::AppRequestCallback callback) = 0;
  virtual void LogAppEvent(std::string logEvent, std::optional<float> valueToSum, Hashtable parameters) = 0;
  virtual void LogOut() = 0;
  // Initialised, logged in and holding a token.
  virtual bool IsSessionValid() const = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual void RunAPIRequest(std::string query, sdk::SocialHttpMethod method,
                             sdk::SocialNetworkSdk::GraphCallback callback,
                             std::optional<std::map<std::string, std::string>> formData) = 0;
  virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
};

// Over the installed SDK, or over one that has none when nothing is installed.
class FacebookSDK final : public IFacebookSDK {
 public:
  bool IsInitialized() const override { return Sdk().IsInitialized(); }
  void Initialize(std::function<void()> onInitComplete) override;
  std::string GetAccessToken() const override;
  void LoginWithReadPermissions(std::vector<std::string> permissions,
                                sdk::SocialNetworkSdk::LoginCallback callback) override;
  void AppRequestWithoutFilter(std::string message, FacebookActionType actionType, std::string objectId,
                               std::vector<std::string> to, std::string data, std::string title,
                               sdk::SocialNetworkSdk::AppRequestCallback callback) override;
  void AppRequestWithFilter(std::string message, FacebookActionType actionType, std::string objectId,
                            std::vector<std::string> filters, std::vector<std::string> excludeIds,
                            std::optional<int> maxRecipients, std::string data, std::string title,
                            sdk::SocialNetworkSdk::AppRequestCallback callback) override;
  void AppRequestWithNoObjectId(std::string message, std::vector<std::string> to, std::vector<std::string> filters,
                                std::vector<std::string> excludeIds, std::optional<int> maxRecipients, std::string data,
                                std::string title, sdk::SocialNetworkSdk::AppRequestCallback callback) override;
  void LogAppEvent(std::string logEvent, std::optional<float> valueToSum, Hashtable parameters) override;
  void LogOut() override { Sdk().LogOut(); }
  bool IsSessionValid() const override;
  bool IsLoggedIn() const override { return Sdk().IsLoggedIn(); }
  void RunAPIRequest(std::string query, sdk::SocialHttpMethod method, sdk::SocialNetworkSdk::GraphCallback callback,
                     std::optional<std::map<std::string, std::string>> formData) override;
  void SetAdvertiserTrackingEnabled(bool enabled) override { Sdk().SetAdvertiserTrackingEnabled(enabled); }

 private:
  static sdk::SocialNetworkSdk& Sdk();
};

class IFacebookEvents {
 public:
  virtual ~IFacebookEvents() = 0;
  // A Graph answer said that the token is no longer valid.
  Event<> OnLogout;
  // A Graph answer said that a permission is missing.
  Event<> OnUpdateCachedPermissions;
};

inline IFacebookEvents::~IFacebookEvents() = default;

class IFacebookEventBroadcaster {
 public:
  virtual ~IFacebookEventBroadcaster() = default;
  virtual void InvokeLogout() = 0;
  virtual void InvokeUpdateCachedPermissions() = 0;
};

class FacebookEventBroadcaster final : public IFacebookEvents, public IFacebookEventBroadcaster {
 public:
  void InvokeLogout() override { OnLogout.Raise(); }
  void InvokeUpdateCachedPermissions() override { OnUpdateCachedPermissions.Raise(); }
};

class IFacebookLoginResult : public IFacebookResult {
 public:
  virtual bool IsLoggedIn() const = 0;
  virtual bool LoginCancelled() const = 0;
};

class FacebookLoginResult final : public FacebookResultOf<IFacebookLoginResult> {
 public:
  FacebookLoginResult(bool isLoggedIn, bool loginCancelled, std::optional<std::string> error)
      : FacebookResultOf(std::move(error)), isLoggedIn(isLoggedIn), loginCancelled(loginCancelled) {}

  bool DidCompleteWithoutError() const override { return !HasError() && !loginCancelled; }
  bool IsLoggedIn() const override { return isLoggedIn; }
  bool LoginCancelled() const override { return loginCancelled; }

 private:
  bool isLoggedIn;
  bool loginCancelled;
};

class FacebookLogoutResult final : public FacebookResultBase {
 public:
  using FacebookResultBase::FacebookResultBase;
};

// Coming back from the SDK's screen is no return to the game.
class FacebookLoginRequest final : public FacebookRequestBase<IFacebookLoginResult> {
 public:
  static constexpr std::string_view NOT_INITIALIZED_ERROR = "Facebook not initialized";
  static constexpr std::string_view NO_RESULT_ERROR = "No Login Result returned from Facebook";

  FacebookLoginRequest(std::vector<std::string> permissions, IFacebookSDK& facebookSdk,
                       IActivityResumeHandler& activityResumeHandler)
      : permissions(std::move(permissions)), facebookSdk(facebookSdk), activityResumeHandler(activityResumeHandler) {}

  Routine Execute() override;

 private:
  std::vector<std::string> permissions;
  IFacebookSDK& facebookSdk;
  IActivityResumeHandler& activityResumeHandler;
};

class FacebookLogoutRequest final : public FacebookRequestBase<FacebookLogoutResult> {
 public:
  explicit FacebookLogoutRequest(IFacebookSDK& facebookSdk) : facebookSdk(facebookSdk) {}
  Routine Execute() override;

 private:
  IFacebookSDK& facebookSdk;
};

// Tells the SDK whether the player allows advertiser tracking, at each change of the answer.
class AdvertiserTrackingEnabler final : public Object {
 public:
  AdvertiserTrackingEnabler(IFacebookSDK& facebookSDK,
                            analytics::AppTracking::AdvertisementIdAccess::ITrackingStatus& trackingStatus);

 private:
  IFacebookSDK& facebookSDK;
};

// The network's Android helper.
struct FacebookAndroid {
  static bool IsAndroid();
  // None off Android.
  static std::optional<std::string> GetAttributionId();
};

}  // namespace tobrin::social
