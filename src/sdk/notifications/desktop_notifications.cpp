#include "sdk/notifications/desktop_notifications.h"

#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text.h"
#include "engine/overlay/system_overlay.h"
#include "engine/storage/preferences.h"
#include "engine/system/application.h"
#include "engine/system/system_language.h"

namespace tobrin::sdk {
namespace {

using engine::SystemText;

Hashtable Describe(const LocalNotification& notification, std::string_view channelId) {
  return {{"title", notification.title},
          {"text", notification.text},
          {"fireTime", notification.fireTime.ToUnixSeconds()},
          {"channel", channelId}};
}

}  // namespace

std::shared_ptr<DesktopNotifications> DesktopNotifications::Install(const std::filesystem::path& dataFolder) {
  const auto plugin = std::make_shared<DesktopNotifications>(dataFolder);
  NativeBridge::Install<NotificationPlugin>(plugin);
  RunNextFrame([plugin] { plugin->ShowDue(); });
  return plugin;
}

DesktopNotifications::DesktopNotifications(const std::filesystem::path& dataFolder)
    : state(dataFolder, "notifications") {
  // A missing or wrongly typed entry is replaced, since the other methods read both as maps
  // without checking.
  if (!state.values["scheduled"].IsMap()) state.values.Set("scheduled", Hashtable());
  if (!state.values["channels"].IsMap()) state.values.Set("channels", Hashtable());
  Application::OnPause.Add(this, [this](bool paused) {
    if (!paused) ShowDue();
  });
  Preferences::Instance().OnCommit.Add(this, &DesktopNotifications::WriteChanges);
}

void DesktopNotifications::WriteChanges() {
  // Taking the flag down here means that a commit with no change since the last one writes
  // nothing.
  if (!std::exchange(unwritten, false)) return;
  state.Save();
}

Hashtable DesktopNotifications::Scheduled() const { return state.values["scheduled"].AsMap(); }

void DesktopNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
  state.values["channels"].AsMap().Set(
      channel.id,
      Hashtable{{"name", channel.name}, {"description", channel.description}, {"importance", channel.importance}});
  Changed();
}

int DesktopNotifications::SendNotification(const LocalNotification& notification, std::string_view channelId) {
  // Checked before the state is touched, so a refused notification uses up no number.
  if (state.values["fail"].TryBool().value_or(false)) {
    throw InvalidOperationError("The notification service refused the notification.");
  }
  // The counter is kept with the records, so numbers go on across runs: the first send returns 1
  // and stores 2.
  const int id = state.values["nextId"].TryInt().value_or(1);
  state.values.Set("nextId", id + 1);
  Scheduled().Set(std::to_string(id), Describe(notification, channelId));
  Changed();
  return id;
}

void DesktopNotifications::UpdateScheduledNotification(int id, const LocalNotification& notification,
                                                       std::string_view channelId) {
  // A number that has left the list is entered again by this.
  Scheduled().Set(std::to_string(id), Describe(notification, channelId));
  Changed();
}

void DesktopNotifications::CancelNotification(int id) {
  // Cancelling an unknown number, or one shown already, causes no write.
  if (Scheduled().Remove(std::to_string(id))) Changed();
}

void DesktopNotifications::CancelAllNotifications() {
  Scheduled().Clear();
  Changed();
}

void DesktopNotifications::ShowDue() {
  std::vector<std::string> lines;
  const int64_t now = DateTime::UtcNow().ToUnixSeconds();
  for (const std::string& id : Scheduled().Keys()) {
    const JsonValue& shown = Scheduled()[id];
    // The comparison is in whole seconds: at 1000, a time of 1000 is shown and 1001 waits. A
    // record without a time counts as 0 and is due at once.
    if (shown["fireTime"].TryLong().value_or(0) > now) continue;
    // A record that says nothing leaves the list unseen.
    std::string line =
        Trim(fmt::format("{}\n{}", shown["title"].TryString().value_or(""), shown["text"].TryString().value_or("")));
    if (!line.empty()) lines.push_back(std::move(line));
    Scheduled().Remove(id);
  }
  if (lines.empty()) return;
  Changed();
  SystemOverlay::Show(
      {.title = lines.size() == 1 ? SystemText("Notification") : Format(SystemText("{0} notifications"), lines.size()),
       .message = Join(lines, "\n\n"),
       .buttons = {SystemText("OK")},
       .standInNote = SystemText("A phone would have shown these while the game was closed.")});
}

}  // namespace tobrin::sdk
