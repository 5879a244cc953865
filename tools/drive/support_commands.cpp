#include <set>

#include <fmt/format.h>

#include "accounts/account/account.h"
#include "base/files.h"
#include "base/hash.h"
#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "economy/purchasing/in_app_purchase.h"
#include "engine/assets/resources.h"
#include "engine/render/image.h"
#include "platform/constants/constants.h"
#include "platform/storage/local_storage_object.h"
#include "platform/storage/local_storage_string.h"
#include "platform/storage/player_prefs.h"
#include "playerdata/settings/user_settings.h"
#include "sdk/images/desktop_image_picker.h"
#include "sdk/notifications/desktop_notifications.h"
#include "sdk/push/desktop_push.h"
#include "service/endpoints/support.h"
#include "service/push.h"
#include "service/server.h"
#include "support/notifications/android_notifications.h"
#include "support/notifications/push_service.h"
#include "support/notifications/remote_notification_manager.h"
#include "support/review/review_manager.h"
#include "support/user_support/model.h"
#include "support/user_support/screens.h"
#include "views/localization/l.h"

// Player support, pushes and the review prompt, as the player and the service see them.
namespace tobrin::drive {
namespace {

// Sends a push with those keys and values, and a fresh "notificationId", to every subscribed player of the service.
void SendPush(service::Server& server, const Arguments& arguments) {
  Hashtable data{{"notificationId", NewGuid()}};
  for (int index = 0; index < arguments.Count(); ++index) {
    const std::string& pair = arguments.Text(index);
    const size_t equals = pair.find('=');
    if (equals == std::string::npos || equals == 0) throw CommandError("A push carries KEY=VALUE pairs.");
    data.Set(pair.substr(0, equals), pair.substr(equals + 1));
  }
  const std::string appId = Constants::Get("PUSHSERVICE_APP_ID");
  const service::Response response =
      server.service.Handle({.path = "/push/v1/notifications",
                             .headers = {{"authorization", "Basic " + service::PushServiceKey(server.service, appId)}},
                             .body = WriteJson(Hashtable{{"app_id", appId},
                                                         {"title", "A gift from Tobrin"},
                                                         {"body", "Open the game to collect it!"},
                                                         {"data", data}})});
  if (response.status != 200) throw CommandError("The push service refused the push: " + response.body);
}

JsonValue PushState(service::Server* server) {
  ArrayList dump;
  const auto* push = ManagerRepository::Find<support::PushService::PushServiceManager>();
  if (!push) return JsonValue(dump);
  dump.Add(push->ShouldAskForPermission() ? "not asked" : "asked");
  dump.Add(push->IsRegisteredForNotifications() ? "registered" : "not registered");
  const std::string player = push->GetPlayerId();
  dump.Add("player " + (player.empty() ? std::string("none") : player));
  if (auto* rewards = ManagerRepository::Find<support::RemoteNotificationManager>()) {
    for (const auto& [item, amount] : rewards->GetPendingItems()) {
      dump.Add(fmt::format("pending {} {}", support::NameOf(item), amount));
    }
  }
  if (server && !player.empty()) {
    const auto queued = server->service.Inspect("SELECT COUNT(*) AS n FROM push_queue WHERE player = ?", {player});
    dump.Add(fmt::format("queued {}", queued.empty() ? 0 : queued.front()["n"].AsInt()));
    for (const Hashtable& device : server->service.Inspect("SELECT facts FROM devices")) {
      const JsonValue& stored = device["facts"];
      const JsonValue facts = stored.IsString() ? ParseJson(stored.AsString()) : stored;
      if (facts["gameThriveId"].TryString() == player) dump.Add("device knows player");
    }
  }
  return JsonValue(dump);
}

// The game's reminders still to come, each as its id and the number of the phone's notification that shows it, or
// "missing" where the phone has none; then "stray N" for each notification still to come on the phone that the game no
// longer knows, and so could never cancel.
JsonValue Reminders() {
  using support::LocalNotifications::PlatformAdapters::PersistentAndroidNotification;
  const auto phone =
      std::dynamic_pointer_cast<sdk::DesktopNotifications>(sdk::NativeBridge::Find<sdk::NotificationPlugin>());
  const Hashtable held = phone ? phone->Scheduled() : Hashtable();
  const int64_t now = DateTime::UtcNow().ToUnixSeconds();
  const auto toCome = [&](const std::string& number) { return held[number]["fireTime"].TryLong().value_or(0) > now; };
  const auto reminders = platform::LocalStorageJSONObject<std::vector<platform::LocalNotifications::Notification>>(
                             platform::PlayerPrefsSignedString("LocalNotifications", "Notifications"))
                             .Load();
  const auto entries = platform::LocalStorageJSONObject<std::vector<PersistentAndroidNotification>>(
                           platform::PlayerPrefsSignedString("LocalNotifications", "AndroidIds"))
                           .Load();
  ArrayList dump;
  std::set<std::string> known;
  for (const PersistentAndroidNotification& entry : entries) known.insert(std::to_string(entry.AndroidId));
  for (const auto& reminder : reminders) {
    if (reminder.UtcWhen.ToUnixSeconds() <= now) continue;
    const auto entry = std::ranges::find(entries, reminder.Id, &PersistentAndroidNotification::Id);
    const bool shown = entry != entries.end() && toCome(std::to_string(entry->AndroidId));
    dump.Add(fmt::format("{} {}", reminder.Id, shown ? std::to_string(entry->AndroidId) : "missing"));
  }
  for (const std::string& number : held.Keys()) {
    if (toCome(number) && !known.contains(number)) dump.Add("stray " + number);
  }
  return JsonValue(dump);
}

// The id that the service gave this device.
std::string ThisDevice() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  const auto id = account ? account->GetCloudDeviceId() : std::nullopt;
  if (!id) throw CommandError("This device has not registered with the service yet.");
  return *id;
}

void AddHistory(service::Server& server, const Arguments& arguments) {
  const bool pictured = arguments.Count() == 4 && arguments.Text(2) == "pictures";
  if (arguments.Count() != 2 && !pictured) throw CommandError("The history takes \"N [pictures M]\".");
  if (service::AddSupportHistory(server.service, ThisDevice(), arguments.Int(1), pictured ? arguments.Int(3) : 0) < 1) {
    throw CommandError("A history has at least one message.");
  }
}

// The service's support document, in which the scripted agent's words stand.
JsonValue SupportDocument() {
  const auto document = TryReadFile(Resources::Folder() / "Service/Support.json");
  return document ? ParseJson(*document) : JsonValue();
}

// The agent's answer of that id, in English as the service sends it.
std::string SupportReply(std::string_view id) {
  for (const JsonValue& reply : SupportDocument()["replies"].TryList().value_or(ArrayList{})) {
    if (reply["id"].TryString() == id) return reply["body"].TryString().value_or("");
  }
  return "";
}

// A player's question and support's answer, as a conversation of the service reads: the answer in the service's own
// words, with the translation that the service sends beside them where the player's language has one.
support::UserSupport::Model::MessageList SampleConversation() {
  using support::UserSupport::Model::Message;
  auto question = std::make_shared<Message>();
  question->Sender = "user";
  question->CreatedAt = "2026-12-28T18:02:00Z";
  question->Body = "Can you switch the ads off? They keep coming between my levels.";
  auto answer = std::make_shared<Message>();
  answer->Sender = "support";
  answer->SenderName = "Mara";
  answer->CreatedAt = "2026-12-28T19:15:00Z";
  answer->Body = SupportReply("ads");
  if (const std::string translated = views::L::Get(answer->Body); translated != answer->Body) {
    answer->BodyTranslated = translated;
  }
  return {question, answer};
}

// The team's welcome gift, the first such gift that a player meets, in the words of the service's support document.
std::string WelcomeGiftText() { return SupportDocument()["welcome"]["body"].TryString().value_or(""); }

}  // namespace

void FillSupportSample(const views::UIViewState& shown) {
  namespace UserSupport = support::UserSupport;
  if (const auto conversation = shown.View().As<UserSupport::View::ConversationView>()) {
    conversation->RenderMessages(SampleConversation());
  } else if (const auto backup = shown.View().As<UserSupport::View::BackupDialogueView>()) {
    const UserSupport::Model::Backup offered{.LastModifiedAsString = "2026-12-20T10:30:00Z"};
    backup->ShowBackupDetails(UserSupport::Model::BackupSummary{.MaxReachedLevel = 12, .Coins = 340},
                              UserSupport::Model::BackupSummary{.MaxReachedLevel = 47, .Coins = 2150},
                              offered.GetPrettyFormattedDate());
  } else if (const auto result = shown.View().As<UserSupport::View::BackupRestoreResultView>()) {
    result->Show(views::L::Get("Restoring!"),
                 views::L::Get("The application will now close. Please relaunch the application"));
  } else if (const auto gift = shown.View().As<UserSupport::View::ClaimEngagementRewardsView>()) {
    gift->Initialize(views::L::Get(WelcomeGiftText()));
  } else if (const auto alert = shown.View().As<UserSupport::View::AlertView>()) {
    // The notice of a request that could not be made, the one that support shows most.
    alert->Show(views::L::Get(
        "It was not possible to complete the request at this time, please check your internet connection or try "
        "again later."));
  }
}

// The dump key `support`: the messages of every conversation that have come, oldest first, as "user review More
// levels" (the sender, the context when there is one, and the text without the agent's signature), with "[backup
// pending]" and "[gift waiting]" or "[gift claimed]" where they apply. Empty offline. `support reply ...` answers. The
// commands `push allow|deny`, which answer the permission prompt, and `push KEY=VALUE...`, which sends a push; the dump
// key `push`. The dump key `reminders` (`Reminders`).
void AddSupportDumpKey(Driver& driver, std::shared_ptr<service::Server> server) {
  driver.AddDumpKey("reminders", Reminders);
  driver.AddDumpKey("support", [server]() -> JsonValue {
    ArrayList dump;
    if (!server) return JsonValue(dump);
    for (const Hashtable& row : server->service.Inspect("SELECT sender, context, body, backup, attachments, files FROM "
                                                        "support_messages WHERE due <= ? ORDER BY due, "
                                                        "id",
                                                        {server->service.Now()})) {
      const std::string context = row["context"].TryString().value_or("");
      // The text without the agent's signature, which every answer carries.
      std::string body = row["body"].TryString().value_or("");
      body = body.substr(0, body.find("\n\n"));
      std::string extras;
      if (const auto backup = row["backup"].TryString(); backup && !backup->empty()) {
        extras += " [backup " + ParseJson(*backup)["state"].TryString().value_or("") + "]";
      }
      // A picture that the player sent, by the size that the storage keeps.
      for (const JsonValue& file : ParseJson(row["files"].TryString().value_or("[]")).TryList().value_or(ArrayList())) {
        const std::string url = file["url"].TryString().value_or("");
        const size_t at = url.find("/storage/support/");
        if (at == std::string::npos || row["sender"] != "user") continue;
        const auto bytes =
            TryReadFile(server->service.settings.dataFolder / "service" / "uploads" / url.substr(at + 17));
        if (!bytes) continue;
        try {
          const engine::PixelSize size = engine::Image::Measure(*bytes);
          extras += fmt::format(" [picture {}x{}]", size.width, size.height);
        } catch (const Error&) {
          extras += " [picture unreadable]";
        }
      }
      const ArrayList gift = ParseJson(row["attachments"].TryString().value_or("[]")).TryList().value_or(ArrayList());
      if (!gift.empty()) {
        extras += gift[0]["claimed"].TryBool().value_or(false) ? " [gift claimed]" : " [gift waiting]";
      }
      dump.Add(fmt::format("{} {}{}{}", row["sender"].TryString().value_or(""), context.empty() ? "" : context + " ",
                           body, extras));
    }
    return JsonValue(dump);
  });
  // The dump key `review`: the marked runs since the last question, and whether it may come again.
  driver.AddDumpKey("review", [] {
    using support::ReviewManagerBase;
    return JsonValue(ArrayList{
        fmt::format("runs {}", QuorvelPlayerPrefs::GetInt(std::string(ReviewManagerBase::PREFS_PERSISTED_RUNS_COUNT))),
        QuorvelPlayerPrefs::GetBool(std::string(ReviewManagerBase::PREFS_SHOULD_ASK_AGAIN), true) ? "asks again"
                                                                                                  : "silenced"});
  });
  driver.AddDumpKey("push", [server] { return PushState(server.get()); });
  // The dump key `unread`: the unread support messages that the game last heard of from the service.
  driver.AddDumpKey("unread", [] {
    auto* unread = ManagerRepository::Find<support::UserSupport::Model::IUnreadMessages>();
    return JsonValue(unread ? unread->GetNumberOfUnreadMessagesAvailableOnServer() : 0);
  });
  // The dump key `paying`: whether the player counts as a paying one, which support's "AdsOff" makes them.
  driver.AddDumpKey("paying", [] {
    auto* userSettings = ManagerRepository::Find<playerdata::IUserSettings>();
    const auto state = userSettings ? userSettings->GetSettings<economy::InAppPurchasePersistableState>() : nullptr;
    return JsonValue(state && state->IsPayingUser);
  });
  driver.AddCommand("push allow|deny|KEY=VALUE...", [server](const Arguments& arguments) {
    if (arguments.Count() < 1) throw CommandError("Push what?");
    const std::string& first = arguments.Text(0);
    if (first == "allow" || first == "deny") {
      // The game asks, as after "Allow" on its own question, and the player answers the device's prompt.
      const auto push = std::dynamic_pointer_cast<sdk::DesktopPush>(sdk::NativeBridge::Find<sdk::PushSdk>());
      if (!push) throw CommandError("There is no stand-in push SDK.");
      if (auto* game = ManagerRepository::Find<platform::IPushNotification>()) game->RegisterForPush();
      push->SetPermission(first == "allow");
      return;
    }
    if (!server) throw CommandError("Offline there is no push service.");
    SendPush(*server, arguments);
  });
  // A picture for the stand-in album, which the picker lists from then on.
  driver.AddCommand("album add FILE", [](const Arguments& arguments) {
    if (arguments.Count() != 2 || arguments.Text(0) != "add") throw CommandError("The album takes \"add FILE\".");
    const auto album =
        std::dynamic_pointer_cast<sdk::DesktopImagePicker>(sdk::NativeBridge::Find<sdk::ImagePickerPlugin>());
    if (!album) throw CommandError("There is no stand-in album.");
    if (!album->AddToAlbum(arguments.Text(1))) throw CommandError("That is no PNG or JPEG picture.");
  });
  // Support answers this device at once, as the scripted agent would, with items and the backup of the save game
  // that the device's first message carried.
  // `support history N [pictures M]` adds a long conversation that this device had with support before, for
  // measuring how it shows.
  driver.AddCommand("support reply|history ...", [server](const Arguments& arguments) {
    if (!server) throw CommandError("Offline there is no support.");
    if (arguments.Count() >= 2 && arguments.Text(0) == "history") {
      AddHistory(*server, arguments);
      return;
    }
    if (arguments.Count() < 2 || arguments.Text(0) != "reply") throw CommandError("Support does what?");
    ArrayList gift;
    bool backup = false;
    for (int index = 2; index < arguments.Count(); ++index) {
      if (arguments.Text(index) == "backup") {
        backup = true;
      } else if (arguments.Text(index) == "gift" && index + 2 < arguments.Count()) {
        gift.Add(
            Hashtable{{"name", arguments.Text(index + 1)}, {"amount", arguments.Int(index + 2)}, {"claimed", false}});
        index += 2;
      } else {
        throw CommandError("A reply carries \"gift ITEM N\" and \"backup\".");
      }
    }
    if (!service::AddScriptedSupportReply(server->service, ThisDevice(), arguments.Text(1), gift, backup)) {
      throw CommandError("There is no saved game in this device's first message to offer.");
    }
  });
}

}  // namespace tobrin::drive
