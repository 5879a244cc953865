/*
 * Plays a push SDK as a small state machine driven once a frame by Step. Initialize starts it;
 * each change of permission, tags or opt-out marks the registration as out of date, and Step sends
 * that before it polls again. At most one request or reading is under way at a time. A poll's
 * answer goes from ReadPoll to a worker, back to Step, and on to ShowPolled, which picks the tray
 * or single banners. Each poll acknowledges the pushes of the last answer read.
 */
#include "sdk/push/desktop_push.h"

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/hash.h"
#include "base/text.h"
#include "engine/overlay/system_overlay.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/system/application.h"
#include "engine/system/system_language.h"

namespace tobrin::sdk {
namespace {

using engine::SystemText;

// A banner without a title of its own is headed by the app's name, which no language translates.
constexpr std::string_view kAppName = "Tobrin Nomwick";

// What a banner keeps of a push's texts, which anyone who can send a push chooses.
constexpr size_t kMostTitleCharacters = 200;
constexpr size_t kMostBodyCharacters = 5000;
// No text of a push is longer, its link and data included: what is longer is cut as the poll's answer is read.
constexpr size_t kLongestText = kMostBodyCharacters;

// These words are what the state file holds; with any other value there, or none, the player has
// not been asked yet.
constexpr std::string_view kAuthorized = "authorized";
constexpr std::string_view kDenied = "denied";

// Runs on a worker, so it touches nothing but its arguments. Every numbered entry goes into
// `seen`, to be acknowledged later; missing fields become empty ones.
std::vector<PushMessage> ReadMessages(const JsonValue& answer, std::vector<int64_t>& seen) {
  std::vector<PushMessage> messages;
  if (!answer["notifications"].IsList()) return messages;
  for (const JsonValue& entry : answer["notifications"].AsList()) {
    const auto seq = entry["seq"].TryLong();
    // Without a number a push could not be acknowledged, so it is passed over.
    if (!seq) continue;
    seen.push_back(*seq);
    PushMessage message{.notificationId = std::to_string(*seq),
                        .title = CutText(entry["title"].TryString().value_or(""), kMostTitleCharacters),
                        .body = CutText(entry["body"].TryString().value_or(""), kMostBodyCharacters),
                        .launchURL = entry["launchURL"].TryString().value_or(""),
                        .additionalData = entry["data"].TryMap().value_or(Hashtable())};
    messages.push_back(std::move(message));
  }
  return messages;
}

// Trimming drops the line break that is left when a push has only a title or only a body.
std::string Lines(const std::vector<PushMessage>& messages) {
  std::vector<std::string> lines;
  for (const PushMessage& message : messages) lines.push_back(Trim(message.title + "\n" + message.body));
  return Join(lines, "\n\n");
}

}  // namespace

std::shared_ptr<DesktopPush> DesktopPush::Install(const std::filesystem::path& dataFolder, std::string host) {
  const auto plugin = std::make_shared<DesktopPush>(dataFolder, std::move(host));
  NativeBridge::Install<PushSdk>(plugin);
  return plugin;
}

DesktopPush::DesktopPush(const std::filesystem::path& dataFolder, std::string host)
    : state(dataFolder, "push"), host(std::move(host)) {
  if (!state.values["tags"].IsMap()) state.values.Set("tags", Hashtable());
  // A return from a pause counts like a start: what the next answer brings is taken as having come
  // meanwhile.
  Application::OnPause.Add(this, [this](bool paused) {
    if (!paused) nextPollIsTray = true;
  });
}

// May be called again: the player id is made once and kept in the state, the new app id is
// registered, and the frame subscription is not doubled.
void DesktopPush::Initialize(const std::string& id) {
  appId = id;
  if (state.values["playerId"].TryString().value_or("").empty()) {
    state.values.Set("playerId", NewGuid());
    state.Save();
  }
  registrationChanged = true;
  if (!polling) {
    frames = Scene::Current().On(FramePhase::SystemEvents).Subscribe([this] { Step(); });
    polling = true;
  }
}

PushPermission DesktopPush::GetPermission() const {
  const std::string permission = state.values["permission"].TryString().value_or("");
  if (permission == kAuthorized) return PushPermission::Authorized;
  if (permission == kDenied) return PushPermission::Denied;
  return PushPermission::NotDetermined;
}

// Nothing is returned until Initialize has given an app id. The token is shown only while
// permission is granted, though the state keeps it after a denial; opting in needs both the
// permission and push not being disabled.
std::optional<PushSubscription> DesktopPush::GetSubscriptionState() const {
  const std::string playerId = state.values["playerId"].TryString().value_or("");
  if (playerId.empty() || appId.empty()) return std::nullopt;
  const bool authorized = GetPermission() == PushPermission::Authorized;
  return PushSubscription{.userId = playerId,
                          .pushToken = authorized ? state.values["token"].TryString().value_or("") : "",
                          .optedIn = authorized && !state.values["pushDisabled"].TryBool().value_or(false)};
}

void DesktopPush::GetTags(std::function<void(std::map<std::string, std::string>)> answer) {
  std::map<std::string, std::string> tags;
  for (const auto& [key, value] : state.values["tags"].AsMap()) {
    if (value.IsString()) tags[key] = value.AsString();
  }
  // The tags are gathered at the time of the call, so a change made before the next frame is not
  // in this answer.
  RunNextFrame([answer = std::move(answer), tags] { answer(tags); });
}

void DesktopPush::SendTags(const std::map<std::string, std::string>& tags) {
  // Tags are added to those that the device has; an empty value removes one.
  Hashtable stored = state.values["tags"].AsMap();
  for (const auto& [key, value] : tags) {
    if (value.empty()) {
      stored.Remove(key);
    } else {
      stored.Set(key, value);
    }
  }
  state.Save();
  registrationChanged = true;
}

void DesktopPush::DisablePush(bool disabled) {
  state.values.Set("pushDisabled", disabled);
  state.Save();
  registrationChanged = true;
}

void DesktopPush::PromptForPushNotifications(std::function<void(bool accepted)> answer) {
  // A decided permission is never asked about again; the caller hears the kept answer on the next
  // frame, not within this call.
  if (GetPermission() != PushPermission::NotDetermined) {
    const bool allowed = GetPermission() == PushPermission::Authorized;
    RunNextFrame([answer = std::move(answer), allowed] { answer(allowed); });
    return;
  }
  waitingForAnswer.push_back(std::move(answer));
  // One prompt answers everyone who asked meanwhile.
  if (waitingForAnswer.size() > 1) return;
  // Buttons count from 0, so 1 is "Allow"; "Don't Allow" and a sheet closed without a button both
  // count as a denial.
  prompt = SystemOverlay::Show(
      {.title = SystemText("Allow Tobrin Nomwick to send you notifications?"),
       .message = SystemText("Notifications may include alerts, sounds and icon badges."),
       .buttons = {SystemText("Don't Allow"), SystemText("Allow")},
       .standInNote = SystemText("No push service outside this computer is asked."),
       .onAnswer = [self = SharedFrom(*this)](std::optional<int> button) { self->Answer(button == 1); }});
}

// Also works with no prompt on screen, and so can change a decision that was already made.
void DesktopPush::SetPermission(bool allowed) {
  if (const auto shown = std::exchange(prompt, nullptr)) SystemOverlay::Dismiss(shown);
  Answer(allowed);
}

// Both the sheet and SetPermission end here. The decision is saved before any callback runs, so
// callbacks that ask for the permission see the new one.
void DesktopPush::Answer(bool allowed) {
  prompt = nullptr;
  const PushPermission previous = GetPermission();
  state.values.Set("permission", std::string(allowed ? kAuthorized : kDenied));
  // The token is made at the first consent, 32 random bytes as 64 hex digits, and stays the same
  // through later changes.
  if (allowed && state.values["token"].TryString().value_or("").empty()) {
    state.values.Set("token", ToHex(SecureRandomBytes(32)));
  }
  state.Save();
  registrationChanged = true;
  const PushPermission current = GetPermission();
  // The list is taken out first, so a callback that prompts again does not alter it during the
  // loop.
  for (const auto& answer : std::exchange(waitingForAnswer, {})) Guarded([&] { answer(allowed); });
  // The observer hears only real changes: allowing twice calls it once.
  if (current != previous && permissionObserver) Guarded([&] { permissionObserver(current, previous); });
}

void DesktopPush::Register() {
  const auto subscription = GetSubscriptionState();
  // Returning here leaves `registrationChanged` set, so Step tries again each frame until consent
  // is given.
  if (!subscription || !MaySend()) return;
  Hashtable body{{"app_id", appId},
                 {"id", subscription->userId},
                 {"token", subscription->pushToken},
                 {"tags", state.values["tags"]},
                 {"subscribed", subscription->optedIn}};
  // The first registration has no secret yet; later ones send the one that the service gave.
  if (const auto secret = state.values["secret"].TryString()) body.Set("secret", *secret);
  registration = engine::WebRequest::Send({.method = "POST",
                                           .url = host + "/push/v1/players",
                                           .headers = {{"Content-Type", "application/json"}},
                                           .body = WriteJson(body),
                                           .timeout = std::chrono::seconds(30)});
  // Cleared at sending, not at the answer: a tag changed while the request is under way sets it
  // again, and another registration follows.
  registrationChanged = false;
}

// The order matters: finished work is collected first, and only then is at most one new request
// sent.
void DesktopPush::Step() {
  if (registration && registration->IsDone()) {
    const auto done = std::exchange(registration, nullptr);
    const JsonValue answer = ParseJson(done->Text());
    if (!done->Error() && answer["secret"].IsString()) {
      state.values.Set("secret", answer["secret"]);
      state.Save();
    } else {
      // A failed registration, or an answer without a secret, is tried again after the poll
      // interval and not on the next frame.
      registrationChanged = true;
      nextPoll = Time::RealtimeSinceStartup() + kPollSeconds;
    }
  }
  if (poll && poll->IsDone()) ReadPoll(std::exchange(poll, nullptr));
  if (reading && reading->IsDone()) {
    const auto read = std::exchange(reading, nullptr);
    const auto answer = std::exchange(polled, nullptr);
    // Both pointers were emptied above, so a failure of the worker is thrown once and the next
    // poll can go out. The earlier acknowledgements then stay in place.
    read->Rethrow();
    // Replaced before anything is shown, so pushes that ShowPolled drops are acknowledged as well.
    toAcknowledge = std::move(answer->seen);
    ShowPolled(std::move(answer->messages));
  }
  if (registration || poll || reading || Time::RealtimeSinceStartup() < nextPoll) return;
  // Registration goes before polling, because a poll needs the secret that it brings.
  if (registrationChanged) return Register();
  const auto secret = state.values["secret"].TryString();
  const auto subscription = GetSubscriptionState();
  if (!secret || !subscription || !MaySend()) return;
  ArrayList acknowledged;
  for (const int64_t seq : toAcknowledge) acknowledged.Add(seq);
  poll = engine::WebRequest::Send(
      {.method = "POST",
       .url = host + "/push/v1/poll",
       .headers = {{"Content-Type", "application/json"}},
       .body = WriteJson(
           Hashtable{{"app_id", appId}, {"id", subscription->userId}, {"secret", *secret}, {"ack", acknowledged}}),
       .timeout = std::chrono::seconds(30)});
  // Counted from the sending: a poll sent at 10.0 and answered at 10.4 is followed by the next at
  // 13.0.
  nextPoll = Time::RealtimeSinceStartup() + kPollSeconds;
}

// The answer is read on a worker, as a phone's push kit reads away from the game's thread, and every text in it is cut
// as it is read: a queue of pushes with links of megabytes costs the frames nothing. On a stepped clock the look in the
// same step waits for it, so that the pushes show in the frame that they came in.
void DesktopPush::ReadPoll(std::shared_ptr<engine::WebRequest> request) {
  // After a failed poll `toAcknowledge` is unchanged, so the next poll sends the same numbers
  // again.
  if (request->Error()) return;
  polled = std::make_shared<Polled>();
  // The worker holds the request and the result through shared pointers and does not use the
  // plugin itself.
  reading = BackgroundWork::Start([request, read = polled] {
    read->messages = ReadMessages(ParseJson(request->Text(), kLongestText), read->seen);
  });
}

void DesktopPush::ShowPolled(std::vector<PushMessage> messages) {
  // Taken down before the checks below, so even an empty first answer uses up the tray, and later
  // pushes show as banners.
  const bool tray = std::exchange(nextPollIsTray, false);
  if (messages.empty() || GetPermission() != PushPermission::Authorized) return;
  if (tray) return Show(std::move(messages));
  for (const PushMessage& message : messages) {
    // Without a handler the push shows as it came; a handler may return a changed one, or none to
    // keep it off the screen.
    std::optional<PushMessage> shown = message;
    if (willShow) Guarded([&] { shown = willShow(message); });
    if (!shown) continue;
    SystemOverlay::Show({.title = shown->title.empty() ? std::string(kAppName) : shown->title,
                         .message = shown->body,
                         .buttons = {SystemText("OK")},
                         .standInNote = SystemText("A phone would have shown this banner at the top of the screen.")});
  }
}

void DesktopPush::Show(std::vector<PushMessage> messages) {
  SystemOverlay::Show({.title = messages.size() == 1 ? SystemText("Notification")
                                                     : Format(SystemText("{0} notifications"), messages.size()),
                       .message = Lines(messages),
                       .buttons = {SystemText("Close"), SystemText("Open")},
                       .standInNote = SystemText("A phone would have shown these while the game was closed."),
                       .onAnswer = [self = SharedFrom(*this), messages](std::optional<int> button) {
                         // Button 1 is "Open". The handler is looked up when the player answers,
                         // so one set after the tray appeared still gets every push on it, in
                         // order.
                         if (button != 1 || !self->opened) return;
                         for (const PushMessage& message : messages) Guarded([&] { self->opened(message); });
                       }});
}

}  // namespace tobrin::sdk
