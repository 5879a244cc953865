#include "social/facebook/facebook_sdk.h"

#include "boot/fibers/fiber.h"
#include "platform/device/activity_android.h"

namespace tobrin::social {
namespace {

std::optional<std::string> ActionTypeName(FacebookActionType actionType) {
  switch (actionType) {
    case FacebookActionType::Send: return "send";
    case FacebookActionType::AskFor: return "askfor";
    case FacebookActionType::Turn: return "turn";
  }
  return std::nullopt;
}

}  // namespace

sdk::SocialNetworkSdk& FacebookSDK::Sdk() {
  static const auto none = std::make_shared<sdk::SocialNetworkSdk>();
  const std::shared_ptr<sdk::SocialNetworkSdk> installed = sdk::NativeBridge::Find<sdk::SocialNetworkSdk>();
  return installed ? *installed : *none;
}

void FacebookSDK::Initialize(std::function<void()> onInitComplete) {
  if (!IsInitialized()) return Sdk().Init(std::move(onInitComplete));
  if (onInitComplete) onInitComplete();
}

std::string FacebookSDK::GetAccessToken() const {
  if (!IsSessionValid()) return "";
  return Sdk().CurrentAccessToken()->tokenString;
}

bool FacebookSDK::IsSessionValid() const {
  return Sdk().IsInitialized() && Sdk().IsLoggedIn() && Sdk().CurrentAccessToken().has_value();
}

void FacebookSDK::LoginWithReadPermissions(std::vector<std::string> permissions,
                                           sdk::SocialNetworkSdk::LoginCallback callback) {
  Sdk().LogInWithReadPermissions(std::move(permissions), std::move(callback));
}

void FacebookSDK::AppRequestWithoutFilter(std::string message, FacebookActionType actionType, std::string objectId,
                                          std::vector<std::string> to, std::string data, std::string title,
                                          sdk::SocialNetworkSdk::AppRequestCallback callback) {
  Sdk().AppRequest({.message = std::move(message),
                    .actionType = ActionTypeName(actionType),
                    .objectId = std::move(objectId),
                    .to = std::move(to),
                    .data = std::move(data),
                    .title = std::move(title)},
                   std::move(callback));
}

void FacebookSDK::AppRequestWithFilter(std::string message, FacebookActionType actionType, std::string objectId,
                                       std::vector<std::string> filters, std::vector<std::string> excludeIds,
                                       std::optional<int> maxRecipients, std::string data, std::string title,
                                       sdk::SocialNetworkSdk::AppRequestCallback callback) {
  Sdk().AppRequest({.message = std::move(message),
                    .actionType = ActionTypeName(actionType),
                    .objectId = std::move(objectId),
                    .filters = std::move(filters),
                    .excludeIds = std::move(excludeIds),
                    .maxRecipients = maxRecipients,
                    .data = std::move(data),
                    .title = std::move(title)},
                   std::move(callback));
}

void FacebookSDK::AppRequestWithNoObjectId(std::string message, std::vector<std::string> to,
                                           std::vector<std::string> filters, std::vector<std::string> excludeIds,
                                           std::optional<int> maxRecipients, std::string data, std::string title,
                                           sdk::SocialNetworkSdk::AppRequestCallback callback) {
  Sdk().AppRequest({.message = std::move(message),
                    .to = std::move(to),
                    .filters = std::move(filters),
                    .excludeIds = std::move(excludeIds),
                    .maxRecipients = maxRecipients,
                    .data = std::move(data),
                    .title = std::move(title)},
                   std::move(callback));
}

void FacebookSDK::LogAppEvent(std::string logEvent, std::optional<float> valueToSum, Hashtable parameters) {
  Sdk().LogAppEvent(std::move(logEvent), valueToSum, std::move(parameters));
}

void FacebookSDK::RunAPIRequest(std::string query, sdk::SocialHttpMethod method,
                                sdk::SocialNetworkSdk::GraphCallback callback,
                                std::optional<std::map<std::string, std::string>> formData) {
  Sdk().Api(std::move(query), method, std::move(callback), std::move(formData));
}

Routine FacebookLoginRequest::Execute() {
  if (!facebookSdk.IsInitialized()) {
    Respond(std::make_shared<FacebookLoginResult>(false, false, std::string(NOT_INITIALIZED_ERROR)));
    co_return;
  }
  activityResumeHandler.PushIgnoreNextOnResumeEvent();
  co_yield Fiber::OnExit{[handler = &activityResumeHandler] { handler->PopIgnoreNextOnResumeEvent(); }};
  const auto answer = std::make_shared<std::optional<sdk::SocialLoginResult>>();
  facebookSdk.LoginWithReadPermissions(permissions,
                                       [answer](const sdk::SocialLoginResult& result) { *answer = result; });
  while (!*answer) co_yield kNextFrame;
  Respond(std::make_shared<FacebookLoginResult>(facebookSdk.IsLoggedIn(), (*answer)->cancelled,
                                                NoneIfEmpty((*answer)->error)));
}

Routine FacebookLogoutRequest::Execute() {
  if (!facebookSdk.IsSessionValid()) {
    Respond(std::make_shared<FacebookLogoutResult>("Not logged in"));
    co_return;
  }
  facebookSdk.LogOut();
  Respond(std::make_shared<FacebookLogoutResult>(std::nullopt));
}

AdvertiserTrackingEnabler::AdvertiserTrackingEnabler(
    IFacebookSDK& facebookSDK, analytics::AppTracking::AdvertisementIdAccess::ITrackingStatus& trackingStatus)
    : facebookSDK(facebookSDK) {
  trackingStatus.OnStatusChanged.Add(this, [this](TrackingAuthorizationStatus status) {
    this->facebookSDK.SetAdvertiserTrackingEnabled(status == TrackingAuthorizationStatus::Authorized);
  });
}

bool FacebookAndroid::IsAndroid() { return platform::AndroidPluginManager::IsOnAndroid(); }

std::optional<std::string> FacebookAndroid::GetAttributionId() {
  if (!IsAndroid()) return std::nullopt;
  static const std::shared_ptr<sdk::FacebookPlugin> plugin =
      platform::AndroidPluginManager::GetPlugin<sdk::FacebookPlugin>();
  return plugin ? plugin->GetAttributionId() : std::nullopt;
}

}  // namespace tobrin::social
