/*
 * Turns the player's actions, push notifications and cloud synchronisation into support requests.
 * ConversationRequests builds short sequences, typically a change followed by a reload, and raises
 * RequestsFailed once at the end if something in them failed. UserSupportSynchronizer first
 * repeats claims left pending on the device and then checks for unread messages. The metadata
 * class collects the device, account and settings details sent with a message, and the push
 * handler lets through only payloads that parse as a support message.
 */
#include "support/user_support/conversation_requests.h"

#include <limits>

#include "accounts/account/account.h"
#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "economy/purchasing/in_app_purchase.h"
#include "engine/system/system_language.h"
#include "platform/device/system_info.h"
#include "playerdata/settings/user_settings.h"

namespace tobrin::support::UserSupport {

void ClientMessageMetaDataProvider::AddUserSettings(Hashtable& privateUserSettings, Hashtable& publicUserSettings) {
  userSettings.UserSettingsToHashTable(privateUserSettings, publicUserSettings);
}

bool ClientMessageMetaDataProvider::UserIsPaying() const {
  const auto iap = userSettings.GetSettings<economy::InAppPurchasePersistableState>();
  // A player without stored purchase state counts as not paying.
  return iap && iap->IsPayingUser;
}

Hashtable MessageMetaData::CreateMetaData() {
  Hashtable meta;
  meta.Set("Version", systemInfo.GetVersionName() + "-" + systemInfo.GetVersionCode());
  meta.Set("DeviceID", systemInfo.GetDeviceId());
  meta.Set("DeviceType", systemInfo.GetDeviceType());
  meta.Set("DeviceModel", systemInfo.GetModel());
  meta.Set("DeviceManufacturer", systemInfo.GetManufacturer());
  meta.Set("DeviceOperatingSystem", systemInfo.GetDeviceOperatingSystemVersion());
  meta.Set("DeviceLanguage", engine::NameOf(engine::CurrentSystemLanguage()));
  meta.Set("UserIsPaying", client.UserIsPaying() ? "True" : "False");
  // The account is optional, and each of its three blocks stands alone: a device id can be sent
  // for a player who is not logged in. A key whose condition fails is left out entirely, not sent
  // empty.
  if (account) {
    if (const auto external = account->GetExternalUser(); external && account->IsUserLoggedIn()) {
      meta.Set("DisplayName", external->DisplayName);
      meta.Set("ExternalAccountID", external->Id);
      meta.Set("AccountType", external->AccountType);
      if (!external->Email.empty()) meta.Set("Email", external->Email);
    }
    if (const auto device = account->GetCloudDevice(); device && account->HasValidCloudDevice()) {
      meta.Set("QuorvelDeviceID", device->CloudId);
    }
    if (const auto cloudUser = account->GetCloudUser(); cloudUser && account->HasValidCloudUser()) {
      meta.Set("QuorvelUserID", cloudUser->CloudId);
    }
  }
  Hashtable privateSettings;
  Hashtable publicSettings;
  client.AddUserSettings(privateSettings, publicSettings);
  // The two tables are nested as JSON text, so the service receives one string under this key;
  // customData is sent the same way.
  meta.Set("userSettings",
           WriteJson(Hashtable{{"privateSettings", privateSettings}, {"publicSettings", publicSettings}}));
  Hashtable customData;
  client.AddCustomData(customData);
  meta.Set("customData", WriteJson(customData));
  return meta;
}

namespace Cloud {

ConversationRequests::ConversationRequests(ICloudRequestFactory& requestFactory, IConversations& conversations,
                                           IUser& user, Model::IUnreadMessages& unreadMessages,
                                           IMessageMetaData& metaData)
    : requestFactory(requestFactory), user(user), unreadMessages(unreadMessages), metaData(metaData) {
  // The conversations are needed only for this subscription, which is why no member keeps them.
  conversations.AdsOffClaimed.Add(this, &ConversationRequests::OnAdsOffClaimed);
}

std::shared_ptr<ICloudRequest> ConversationRequests::CheckUnread() {
  auto request = requestFactory.Create<CheckUnreadCloudRequest>();
  // The request holds a plain pointer, so the unread messages must outlive it.
  request->UnreadMessages = &unreadMessages;
  return request;
}

Routine ConversationRequests::Run(std::vector<std::shared_ptr<ICloudRequest>> requests) {
  // The routine shares ownership of the sequence, which has to stay alive across the yield and
  // until the handlers below have read its failures.
  const auto sequence = std::make_shared<CloudRequestsSequence>(std::move(requests));
  co_yield sequence->Execute();
  // Raised at most once per run, after the last request, with the sequence that lists the
  // failures.
  if (!sequence->Success()) RequestsFailed.Raise(*sequence);
}

Routine ConversationRequests::LoadMessages() { return Run({GetAll()}); }

Routine ConversationRequests::SubmitMessage(std::string message) {
  // A player without a name is sent with an empty one; the other overload then does the work.
  return SubmitMessage(
      SubmitMessageData{.Name = user.GetName().value_or(""), .Email = user.GetEmail(), .Message = std::move(message)});
}

Routine ConversationRequests::SubmitMessage(SubmitMessageData messageData) {
  auto submit = requestFactory.Create<SubmitCloudRequest>();
  submit->MessageData = std::move(messageData);
  // Collected when the method is called and not when the request is sent, so it describes the game
  // at the moment of submitting.
  submit->MessageMetaData = metaData.CreateMetaData();
  // The reload comes second so that it can bring back the new message. It runs even if the submit
  // failed, as a sequence does not stop at a failure.
  return Run({submit, GetAll()});
}

// Marks as read first, so that the unread check that follows sees the new state.
Routine ConversationRequests::SetRead() { return Run({requestFactory.Create<SetReadCloudRequest>(), CheckUnread()}); }

Routine ConversationRequests::Claim() { return Run({requestFactory.Create<ClaimCloudRequest>(), GetAll()}); }

Routine ConversationRequests::BackupDismissed(Model::MessagePtr message) {
  auto dismiss = requestFactory.Create<DismissBackupCloudRequest>();
  dismiss->Message = std::move(message);
  return Run({dismiss, GetAll()});
}

void ConversationRequests::OnAdsOffClaimed(const Model::Message& message) {
  // The message is only borrowed from the event, so the fiber gets a copy that lasts as long as
  // the claim.
  FiberCtrl::Pool().Run(ClaimAdsOff(std::make_shared<Model::Message>(message)));
}

Routine ConversationRequests::ClaimAdsOff(Model::MessagePtr message) {
  auto claim = requestFactory.Create<ClaimMessageAttachmentsCloudRequest>();
  claim->Message = std::move(message);
  // Claims this one attachment and leaves the rest of the message alone. The request is not marked
  // as kept, so it has no id on the device and is not repeated after a restart.
  claim->AttachmentNames = {std::string(Model::Attachment::ADS_OFF)};
  co_yield Run({claim});
}

UserSupportSynchronizer::UserSupportSynchronizer(ICloudRequestFactory& requestFactory,
                                                 IPushNotificationHandler& pushHandler,
                                                 Model::IUnreadMessages& unreadMessages,
                                                 cloud::ICloudSynchronizer& synchronizer)
    : requestFactory(requestFactory), unreadMessages(unreadMessages), synchronizer(synchronizer) {
  // The payload is ignored: a notification only prompts a check, and the service gives the actual
  // messages.
  pushHandler.NotificationReceived.Add(
      this, [this](const PushNotificationPayload&) { FiberCtrl::Pool().Run(CheckUnread()); });
}

void UserSupportSynchronizer::Register(std::shared_ptr<UserSupportSynchronizer> self) {
  synchronizer.RegisterCloudSynchronizable(std::move(self), 0);
}

// The result slot has no name and is not written to.
Routine UserSupportSynchronizer::Synchronize(EnumeratorResult<std::optional<bool>>) { return CheckUnread(); }

// The claims of a message's attachments that the reward screen sent and never handed out, sent again with their ids;
// what they bring is handed out once all have answered, in the frame that forgets them.
Routine UserSupportSynchronizer::ClaimKeptMessageAttachments() {
  std::vector<std::shared_ptr<ClaimMessageAttachmentsCloudRequest>> answered;
  // Walks a copy loaded once, so claims added while this waits are left for the next check.
  for (const PendingMessageClaim& kept : PendingMessageClaims::Load().Claims) {
    auto request = requestFactory.Create<ClaimMessageAttachmentsCloudRequest>();
    // A bare message is enough, since the request reads nothing but its id.
    request->Message = std::make_shared<Model::Message>();
    request->Message->Id = kept.MessageId;
    request->AttachmentNames = kept.AttachmentNames;
    // With this flag Execute finds the stored entry by message id and names and reuses its id;
    // without it the claim would go out with no id.
    request->KeptUntilHandedOut = true;
    co_yield request->Execute();
    const auto response = request->GetResponse();
    // An unsuccessful claim is not collected, so its entry stays on the device.
    if (response && response->WasSuccessful()) answered.push_back(std::move(request));
  }
  // There is no yield in this loop, so forgetting and handing out stay together for all of them.
  for (const auto& request : answered) request->HandOut();
}

Routine UserSupportSynchronizer::CheckUnread() {
  // A claim whose answer was lost goes again first, so that its items come without a claim of the player's.
  if (ClaimCloudRequest::IsPending()) co_yield requestFactory.Create<ClaimCloudRequest>()->Execute();
  // Neither claim step's outcome is examined here; the unread check follows even when they fail.
  co_yield ClaimKeptMessageAttachments();
  auto request = requestFactory.Create<CheckUnreadCloudRequest>();
  request->UnreadMessages = &unreadMessages;
  co_yield request->Execute();
}

}  // namespace Cloud

PushNotificationsHandler::PushNotificationsHandler(platform::IPushNotification& push) {
  push.PushNotificationReceived.Add(this, &PushNotificationsHandler::OnPush);
}

std::optional<PushNotificationPayload> PushNotificationsHandler::Parse(const Hashtable& additionalData) {
  const JsonValue* event = additionalData.Find(PushNotificationPayload::EVENT_FIELD);
  const JsonValue* unread = additionalData.Find(PushNotificationPayload::UNREAD_MESSAGES_FIELD);
  // The event must be text. The unread field must be present but may hold null, which is read as 0
  // below.
  if (!event || !event->IsString() || !unread) return std::nullopt;
  PushNotificationPayload payload{.Event = event->AsString()};
  if (unread->IsNull()) {
    payload.UnreadMessages = 0;
  } else if (unread->IsNumber()) {
    const auto number = unread->TryLong();
    // Checked before the cast to int: 3000000000 is refused here and not wrapped to a negative
    // count.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    payload.UnreadMessages = static_cast<int>(*number);
  } else if (unread->IsString()) {
    // The count may also come as text, with spaces around it: " 5 " gives 5, while text that is no
    // number rejects the payload.
    const auto number = TryParseInt(Trim(unread->AsString()));
    if (!number) return std::nullopt;
    payload.UnreadMessages = *number;
  } else {
    return std::nullopt;
  }
  // Looks for the name anywhere in the event text, so a longer event name that contains it passes
  // too.
  if (payload.Event.find("newSupportMessage") == std::string::npos) return std::nullopt;
  return payload;
}

void PushNotificationsHandler::OnPush(const platform::PushNotificationData& data) {
  // A push that does not parse is dropped silently, so listeners receive only support messages.
  if (const auto payload = Parse(data.payload.additionalData)) NotificationReceived.Raise(*payload);
}

}  // namespace tobrin::support::UserSupport
