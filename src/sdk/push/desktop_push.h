#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "base/background_work.h"
#include "base/event.h"
#include "engine/net/web_request.h"
#include "engine/overlay/system_overlay.h"
#include "sdk/native/stand_in_state.h"
#include "sdk/push/push_sdk.h"

namespace tobrin::sdk {

// The push SDK of a phone, played by the desktop. The player's permission, this installation's id (a GUID), its token
// and tags are kept in stand-ins/push.json. It registers with the stand-in push service at `host` and asks it every
// 3 seconds, while the game runs, for what was sent; each push stays queued there until a later poll acknowledges it.
// A push that arrives during play shows as a banner; those that came while the game was away show at its start, on
// a tray whose "Open" opens them. The permission prompt is a sheet of the system overlay.
class DesktopPush final : public PushSdk {
 public:
  static constexpr double kPollSeconds = 3;

  static std::shared_ptr<DesktopPush> Install(const std::filesystem::path& dataFolder, std::string host);
  DesktopPush(const std::filesystem::path& dataFolder, std::string host);

  void SetRequiresPrivacyConsent(bool required) override { consentRequired = required; }
  void ProvidePrivacyConsent(bool granted) override { consentGiven = granted; }
  void SetNotificationOpenedHandler(OpenedHandler handler) override { opened = std::move(handler); }
  void SetNotificationWillShowHandler(WillShowHandler handler) override { willShow = std::move(handler); }
  void SetPermissionObserver(PermissionObserver observer) override { permissionObserver = std::move(observer); }
  void Initialize(const std::string& appId) override;
  PushPermission GetPermission() const override;
  std::optional<PushSubscription> GetSubscriptionState() const override;
  void GetTags(std::function<void(std::map<std::string, std::string>)> answer) override;
  void SendTags(const std::map<std::string, std::string>& tags) override;
  void ClearNotifications() override {}
  void PromptForPushNotifications(std::function<void(bool accepted)> answer) override;
  void DisablePush(bool disabled) override;

  // For the driver: the player's answer to the prompt, as if given on the sheet.
  void SetPermission(bool allowed);

 private:
  bool MaySend() const { return !consentRequired || consentGiven; }
  void Register();
  void Step();
  void ReadPoll(std::shared_ptr<engine::WebRequest> request);
  void ShowPolled(std::vector<PushMessage> messages);
  void Show(std::vector<PushMessage> messages);
  void Answer(bool allowed);

  StandInState state;
  std::string host;
  std::string appId;
  bool consentRequired = false;
  bool consentGiven = false;
  OpenedHandler opened;
  WillShowHandler willShow;
  PermissionObserver permissionObserver;
  std::vector<std::function<void(bool)>> waitingForAnswer;
  std::shared_ptr<Sheet> prompt;
  std::shared_ptr<engine::WebRequest> registration;
  std::shared_ptr<engine::WebRequest> poll;
  // A poll's answer, read on a worker: what it brought and the pushes to acknowledge.
  struct Polled {
    std::vector<PushMessage> messages;
    std::vector<int64_t> seen;
  };
  std::shared_ptr<BackgroundWork> reading;
  std::shared_ptr<Polled> polled;
  bool registrationChanged = false;
  // Seen since the last poll, to be acknowledged by the next one.
  std::vector<int64_t> toAcknowledge;
  // Those that came while the game was away show on the tray, once after each start or return.
  bool nextPollIsTray = true;
  double nextPoll = 0;
  Subscription frames;
  bool polling = false;
};

}  // namespace tobrin::sdk
