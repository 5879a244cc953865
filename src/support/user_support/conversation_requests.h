#pragma once

#include <memory>
#include <string>

#include "base/event.h"
#include "base/object.h"
#include "base/routine.h"
#include "base/type_builder.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "platform/notifications/push_notification.h"
#include "support/user_support/cloud_requests.h"
#include "support/user_support/conversations.h"
#include "support/user_support/model.h"
#include "support/user_support/user.h"

namespace tobrin::accounts {
class IAccount;
}  // namespace tobrin::accounts
namespace tobrin::platform {
class ISystemInfo;
}  // namespace tobrin::platform
namespace tobrin::playerdata {
class IUserSettings;
}  // namespace tobrin::playerdata

// The flows that the support screens run, the background check of unread messages, and what a message that the player
// writes tells support about the game.
namespace tobrin::support::UserSupport {

class IClientMessageMetaDataProvider {
 public:
  virtual ~IClientMessageMetaDataProvider() = default;
  virtual void AddUserSettings(Hashtable& privateUserSettings, Hashtable& publicUserSettings) = 0;
  virtual void AddCustomData(Hashtable& customData) = 0;
  virtual bool UserIsPaying() const = 0;
};

// The game's part of the metadata: the saved game and whether the player pays.
class ClientMessageMetaDataProvider final : public IClientMessageMetaDataProvider {
 public:
  explicit ClientMessageMetaDataProvider(playerdata::IUserSettings& userSettings) : userSettings(userSettings) {}
  void AddUserSettings(Hashtable& privateUserSettings, Hashtable& publicUserSettings) override;
  void AddCustomData(Hashtable& customData) override { customData = Hashtable(); }
  bool UserIsPaying() const override;

 private:
  playerdata::IUserSettings& userSettings;
};

class IMessageMetaData {
 public:
  virtual ~IMessageMetaData() = default;
  virtual Hashtable CreateMetaData() = 0;
};

// The device, the version, the accounts and the whole saved game, as texts. The account's access token stays out: it
// is a secret of the player's, and support has no use for it.
class MessageMetaData final : public IMessageMetaData {
 public:
  MessageMetaData(IClientMessageMetaDataProvider& client, const accounts::IAccount* account,
                  const platform::ISystemInfo& systemInfo)
      : client(client), account(account), systemInfo(systemInfo) {}
  Hashtable CreateMetaData() override;

 private:
  IClientMessageMetaDataProvider& client;
  const accounts::IAccount* account;
  const platform::ISystemInfo& systemInfo;
};

namespace Cloud {

class IConversationRequests {
 public:
  virtual ~IConversationRequests() = default;
  Event<const ICloudRequestsSequence&> RequestsFailed;

  virtual Routine LoadMessages() = 0;
  virtual Routine SubmitMessage(std::string message) = 0;
  virtual Routine SubmitMessage(SubmitMessageData messageData) = 0;
  virtual Routine SetRead() = 0;
  virtual Routine Claim() = 0;
  virtual Routine BackupDismissed(Model::MessagePtr message) = 0;
};

class ConversationRequests final : public IConversationRequests, public Object {
 public:
  ConversationRequests(ICloudRequestFactory& requestFactory, IConversations& conversations, IUser& user,
                       Model::IUnreadMessages& unreadMessages, IMessageMetaData& metaData);

  Routine LoadMessages() override;
  Routine SubmitMessage(std::string message) override;
  Routine SubmitMessage(SubmitMessageData messageData) override;
  Routine SetRead() override;
  Routine Claim() override;
  Routine BackupDismissed(Model::MessagePtr message) override;

 private:
  void OnAdsOffClaimed(const Model::Message& message);
  Routine ClaimAdsOff(Model::MessagePtr message);
  Routine Run(std::vector<std::shared_ptr<ICloudRequest>> requests);
  std::shared_ptr<ICloudRequest> GetAll() { return requestFactory.Create<GetAllCloudRequest>(); }
  std::shared_ptr<ICloudRequest> CheckUnread();

  ICloudRequestFactory& requestFactory;
  IUser& user;
  Model::IUnreadMessages& unreadMessages;
  IMessageMetaData& metaData;
};

}  // namespace Cloud

// What support tells through a push: the event, and the player's unread messages then.
struct PushNotificationPayload {
  static constexpr std::string_view EVENT_FIELD = "event";
  static constexpr std::string_view UNREAD_MESSAGES_FIELD = "unreadMessages";
  std::string Event;
  int UnreadMessages = 0;
};

class IPushNotificationHandler {
 public:
  virtual ~IPushNotificationHandler() = default;
  Event<const PushNotificationPayload&> NotificationReceived;
};

// Picks support's own pushes out of all that arrive.
class PushNotificationsHandler final : public IPushNotificationHandler, public Object {
 public:
  explicit PushNotificationsHandler(platform::IPushNotification& push);
  // None for a push that is not support's, or whose fields do not read.
  static std::optional<PushNotificationPayload> Parse(const Hashtable& additionalData);

 private:
  void OnPush(const platform::PushNotificationData& data);
};

namespace Cloud {

// Checks for unread messages at each new session and whenever support pushes.
class UserSupportSynchronizer final : public cloud::CloudSynchronizable<bool>, public Object {
 public:
  UserSupportSynchronizer(ICloudRequestFactory& requestFactory, IPushNotificationHandler& pushHandler,
                          Model::IUnreadMessages& unreadMessages, cloud::ICloudSynchronizer& synchronizer);

  void Register(std::shared_ptr<UserSupportSynchronizer> self);
  cloud::AuthenticationMode GetAuthenticationMode() const override { return cloud::AuthenticationMode::Device; }
  cloud::SynchronizationFrequency GetSynchronizationFrequency() const override {
    return cloud::SynchronizationFrequency::NewSession;
  }
  Routine Synchronize(EnumeratorResult<std::optional<bool>> result) override;
  void OnNewData(const bool&) override {}
  Routine CheckUnread();

 private:
  Routine ClaimKeptMessageAttachments();

  ICloudRequestFactory& requestFactory;
  Model::IUnreadMessages& unreadMessages;
  cloud::ICloudSynchronizer& synchronizer;
};

}  // namespace Cloud

}  // namespace tobrin::support::UserSupport
