/*
 * Connects the push SDK to the game: it starts the SDK, tracks the player's permission and passes
 * messages on as PushNotificationReceived. With an SDK present, the constructor installs the
 * handlers and then initializes it. Registration goes from RegisterForPush through the prompt to
 * HandleRegistration, which a later permission change can reach as well. The registered flag and
 * the token live in memory, while the asked flag and the player id are stored in the preferences
 * and outlast the run.
 */
#include "support/notifications/push_service.h"

#include <fmt/format.h>

#include "base/text.h"
#include "platform/lifecycle/activity_manager.h"
#include "platform/logging/log.h"
#include "platform/storage/player_prefs.h"
#include "sdk/push/push_sdk.h"

namespace tobrin::support::PushService {
namespace {

using Prefs = QuorvelPlayerPrefs;
constexpr std::string_view kLogCategory = "PushService";

// Strings go in as they are and other values as JSON, so a text "5" under Coins reads "[Coins=5]".
std::string DataText(const Hashtable& data) {
  std::vector<std::string> pairs;
  for (const auto& [key, value] : data)
    pairs.push_back(key + "=" + (value.IsString() ? value.AsString() : WriteJson(value)));
  return "[" + Join(pairs, ", ") + "]";
}

std::string_view PermissionName(sdk::PushPermission permission) {
  switch (permission) {
    case sdk::PushPermission::Authorized: return "authorized";
    case sdk::PushPermission::Denied: return "denied";
    case sdk::PushPermission::NotDetermined: break;
  }
  return "not determined";
}

}  // namespace

void Analytics::RegisteredForPushEvent::Describe(TypeBuilder<RegisteredForPushEvent>& type) {
  using T = RegisteredForPushEvent;
  type.Base<BasicEvent>()
      .FullName("QuorvelModules.PushService.Analytics.RegisteredForPushEvent")
      .Mark(EventAttribute{"registeredForPush"})
      .Field("AndroidRegistrationId", &T::AndroidRegistrationId)
      .Field("PushNotificationToken", &T::PushNotificationToken);
}

void PushServiceManager::Describe(TypeBuilder<PushServiceManager>& type) {
  type.FullName("PushServiceManager").Base<Object>();
}

PushServiceManager::PushServiceManager(std::string appId, IApplicationLifeCycleEvents& lifeCycleEvents,
                                       IAnalytics* analytics)
    : appId(std::move(appId)), analytics(analytics), sdk(sdk::NativeBridge::Find<sdk::PushSdk>()) {
  // Added before the SDK check below; SendTags tests for the SDK and the provider itself.
  lifeCycleEvents.BootCompleted.Add(this, &PushServiceManager::SendTags);
  LogState("Created");
  if (!sdk) return;
  // The handlers have to be in place before Initialize starts the SDK, or a message delivered
  // during the start would find none.
  Setup();
  Initialize();
}

void PushServiceManager::Setup() {
  sdk->SetRequiresPrivacyConsent(true);
  sdk->ProvidePrivacyConsent(true);
  sdk->SetNotificationOpenedHandler([this](const sdk::PushMessage& message) {
    Log::Debug(kLogCategory, "Opened {} {}", message.notificationId, DataText(message.additionalData));
    Raise(message);
  });
  // The game hears of the message first; then it goes back to the SDK unchanged.
  sdk->SetNotificationWillShowHandler([this](const sdk::PushMessage& message) -> std::optional<sdk::PushMessage> {
    Log::Debug(kLogCategory, "Received {} {}", message.notificationId, DataText(message.additionalData));
    Raise(message);
    return message;
  });
  sdk->SetPermissionObserver(
      [this](sdk::PushPermission current, sdk::PushPermission) { OnPermissionChanged(current); });
}

void PushServiceManager::Initialize() {
  sdk->Initialize(appId);
  const auto subscription = sdk->GetSubscriptionState();
  const bool authorized = sdk->GetPermission() == sdk::PushPermission::Authorized;
  // Without both permission and a subscription the token stays empty, so the player counts as not
  // registered.
  if (authorized && subscription) {
    pushNotificationsToken = subscription->pushToken;
    Prefs::SetString(std::string(kPlayerIdKey), subscription->userId);
  }
  isRegisteredForNotifications = authorized && !pushNotificationsToken.empty();
  // A player who is already registered at the start is marked as asked, so RegisterForPush will
  // not prompt.
  if (isRegisteredForNotifications) Prefs::SetBool(std::string(kHasAskedKey), true);
  LogState("Initialized");
  sdk->GetTags(
      [](const std::map<std::string, std::string>& tags) { Log::Debug(kLogCategory, "Tags: {}", tags.size()); });
  sdk->ClearNotifications();
  // Added just here, so without an SDK no resume reaches this manager.
  platform::ActivityManager::OnResumeEvent().Add(this, &PushServiceManager::OnResume);
}

void PushServiceManager::OnResume() {
  if (!sdk) return;
  sdk->ClearNotifications();
  // Sends the tags again, since the provider's values may have changed while the game was away.
  SendTags();
  LogState("Resumed");
}

void PushServiceManager::SendTags() {
  if (sdk && tagProvider) sdk->SendTags(tagProvider->GetTags());
}

// One stored flag decides, so the answer holds across restarts.
bool PushServiceManager::ShouldAskForPermission() const { return !Prefs::GetBool(std::string(kHasAskedKey)); }

std::string PushServiceManager::GetPlayerId() const { return Prefs::GetString(std::string(kPlayerIdKey)); }

// Leaves the asked flag alone: HandleRegistration sets it once the prompt is answered, so an
// unanswered prompt can be shown again.
void PushServiceManager::RegisterForPush() {
  if (!sdk || !ShouldAskForPermission()) return;
  LogState("Prompting");
  // The callback holds a shared reference, which keeps the manager alive until the answer comes.
  sdk->PromptForPushNotifications([self = SharedFrom(*this)](bool accepted) { self->HandleRegistration(accepted); });
}

// Expects an SDK without testing for it, because it is reached through the SDK's own callbacks.
void PushServiceManager::HandleRegistration(bool authorized) {
  // Set for a refusal as well, so the player is not prompted twice.
  Prefs::SetBool(std::string(kHasAskedKey), true);
  const auto subscription = sdk->GetSubscriptionState();
  pushNotificationsToken = subscription ? subscription->pushToken : std::string();
  if (subscription) Prefs::SetString(std::string(kPlayerIdKey), subscription->userId);
  // Acceptance alone is not enough: with permission but no token yet, this stays false until a
  // later pass finds one.
  isRegisteredForNotifications = authorized && !pushNotificationsToken.empty();
  if (isRegisteredForNotifications && analytics) {
    // The token travels in the Android field; the other field is set to an empty string rather
    // than left unset.
    analytics->LogEvent(Analytics::RegisteredForPushEvent{.AndroidRegistrationId = pushNotificationsToken,
                                                          .PushNotificationToken = std::string()});
  }
  Prefs::Save();
  LogState("Registered");
}

void PushServiceManager::OnPermissionChanged(sdk::PushPermission current) {
  // Before the player has been asked, changes are ignored here, and the prompt's own callback does
  // the registration.
  if (ShouldAskForPermission()) return;
  if (current == sdk::PushPermission::Authorized) {
    HandleRegistration(true);
  } else {
    // Losing permission clears the flag but keeps the token and the stored player id.
    isRegisteredForNotifications = false;
  }
  LogState("Permission changed");
}

void PushServiceManager::RegisterTagsProvider(std::shared_ptr<platform::IPushTagProvider> provider) {
  // Sends nothing by itself; the tags go out at the next boot completion or resume.
  tagProvider = std::move(provider);
}

void PushServiceManager::EnableSubscription() {
  // The SDK's switch is inverted: false turns pushes on.
  if (sdk) sdk->DisablePush(false);
}

void PushServiceManager::DisableSubscription() {
  if (sdk) sdk->DisablePush(true);
}

void PushServiceManager::Raise(const sdk::PushMessage& message) {
  // The table is cloned so that listeners get their own, as the will-show handler still hands the
  // message back to the SDK afterwards.
  const platform::PushNotificationData data{.payload = {.title = message.title,
                                                        .body = message.body,
                                                        .launchURL = message.launchURL,
                                                        .additionalData = message.additionalData.Clone()}};
  PushNotificationReceived.RaiseGuarded(data);
}

// The token itself stays out of the log: only whether there is one.
void PushServiceManager::LogState(std::string_view step) const {
  Log::Debug(kLogCategory, [&] {
    // Also runs without an SDK: permission then reads "none" and subscribed false.
    const auto subscription = sdk ? sdk->GetSubscriptionState() : std::nullopt;
    return fmt::format("{}: asked {}, permission {}, registered {}, token {}, player {}, subscribed {}", step,
                       !ShouldAskForPermission(), sdk ? PermissionName(sdk->GetPermission()) : "none",
                       isRegisteredForNotifications, pushNotificationsToken.empty() ? "none" : "present", GetPlayerId(),
                       subscription && subscription->optedIn);
  });
}

PushServiceSystem PushServiceSystemBuilder::Build(boot::IConstantsProvider& constants,
                                                  IApplicationLifeCycleEvents& lifeCycleEvents, IAnalytics& analytics) {
  // The manager takes analytics as a pointer that may be null, hence the address; callers get it
  // back as IPushNotification.
  return {std::make_shared<PushServiceManager>(constants.GetConstantValue("PUSHSERVICE_APP_ID"), lifeCycleEvents,
                                               &analytics)};
}

}  // namespace tobrin::support::PushService
