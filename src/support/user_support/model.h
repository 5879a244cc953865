#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "base/event.h"
#include "base/type_builder.h"
#include "economy/inventory/inventory_item.h"

// The player's conversation with support as the game holds it: messages from either side, the items, files and
// backups that support attaches, and the unread messages that the service last reported.
namespace tobrin::support::UserSupport::Model {

// An item that support grants with a message: an inventory item, or "AdsOff", which makes the player a paying one.
struct Attachment {
  static constexpr std::string_view ADS_OFF = "AdsOff";
  static void Describe(TypeBuilder<Attachment>& type);

  // Claimed, but never shown or handed out as an item.
  static std::vector<std::string> GetNonRenderableNames() { return {std::string(ADS_OFF)}; }
  static economy::ItemAmount ToItemAmount(const Attachment& attachment) { return {attachment.Name, attachment.Amount}; }

  std::string Name;
  int Amount = 0;
  bool Claimed = false;
};

// A picture, document or film that a message carries, by its address.
struct FileAttachment {
  struct MimeTypes {
    static constexpr std::string_view JPG = "image/jpeg";
    static constexpr std::string_view JPEG = "image/jpg";
    static constexpr std::string_view PNG = "image/png";
    static constexpr std::string_view PDF = "application/pdf";
    static constexpr std::string_view MP4 = "video/mp4";
  };
  static void Describe(TypeBuilder<FileAttachment>& type);

  bool IsImage() const;
  bool IsFile() const;
  // The shipped icon of a document's kind; "" for a kind without one.
  static std::string GetIconPathForMimeType(std::string_view mimeType);
  // Only a secure address is opened or loaded; anything else that the network sends is ignored.
  bool HasSecureUrl() const { return Url.starts_with("https://"); }

  std::string Url;
  std::string Type;
};

struct Backup {
  static constexpr std::string_view PENDING = "pending";
  static constexpr std::string_view DISMISSED = "dismissed";
  static constexpr std::string_view APPLIED = "applied";
  static void Describe(TypeBuilder<Backup>& type);

  // The minimum date when none, or none that reads, is given.
  DateTime LastModified() const;
  // "Tuesday, 05 January 2027" in local time; "" without a date.
  std::string GetPrettyFormattedDate() const;

  std::string State;
  std::string Data;  // the saved game's two tables, as JSON text
  std::string LastModifiedAsString;
};

// What the backup dialogue shows of a saved game: the map's number of the farthest completed main level (0 for none),
// and the coins.
struct BackupSummary {
  int MaxReachedLevel = 0;
  int Coins = 0;
};

struct Message : IJsonSerializationCallback {
  static void Describe(TypeBuilder<Message>& type);

  std::string GetTranslatedMessageBodyOrDefault() const { return HasTranslatedMessageBody() ? BodyTranslated : Body; }
  bool HasTranslatedMessageBody() const { return !BodyTranslated.empty(); }
  // A message that the player sent always counts as read.
  void SetIsRead(bool read) { IsRead = read || Sender == "user"; }
  std::vector<Attachment> GetUnclaimedAttachments() const;
  bool HasUnclaimedAdsOff() const;
  bool HasPendingBackup() const { return Backup && Backup->State == Model::Backup::PENDING; }
  bool HasImages() const;
  bool HasFiles() const;

  void PreSerialize() override {}
  void PostDeserialize() override { SetIsRead(IsRead); }

  bool IsRead = true;
  std::string Id;
  std::string TicketId;
  std::string CreatedAt;
  std::string UpdatedAt;
  std::string Subject;
  std::string BodyTranslated;
  std::string Context;
  std::string Body;
  std::string Sender;
  std::string SenderEmail;
  std::string SenderName;
  std::vector<Attachment> Attachments;
  std::vector<FileAttachment> FileAttachments;
  std::optional<Model::Backup> Backup;
};

using MessagePtr = std::shared_ptr<Message>;
using MessageList = std::vector<MessagePtr>;

class IConversation {
 public:
  virtual ~IConversation() = default;
  virtual const MessageList& GetMessages() const = 0;
  virtual void SetMessages(MessageList messages) = 0;
  virtual const MessageList& GetUnreadMessages() = 0;
  virtual MessageList GetMessagesFromUser() const = 0;
  virtual std::vector<Attachment> GetUnclaimedAttachments() const = 0;
};

class Conversation final : public IConversation {
 public:
  const MessageList& GetMessages() const override { return messages; }
  void SetMessages(MessageList list) override { messages = std::move(list); }
  // Worked out on the first read and kept.
  const MessageList& GetUnreadMessages() override;
  MessageList GetMessagesFromUser() const override;
  std::vector<Attachment> GetUnclaimedAttachments() const override;

 private:
  MessageList messages;
  std::optional<MessageList> unread;
};

class IUnreadMessages {
 public:
  virtual ~IUnreadMessages() = default;
  Event<const MessageList&> NewMessagesAvailable;
  virtual int GetNumberOfUnreadMessagesAvailableOnServer() const = 0;
  virtual const MessageList& GetNewMessagesAvailableOnServer() const = 0;
  virtual void SetNewMessagesAvailable(MessageList messages) = 0;
};

// The unread support messages that the service last reported.
class UnreadMessages final : public IUnreadMessages {
 public:
  int GetNumberOfUnreadMessagesAvailableOnServer() const override { return static_cast<int>(messages.size()); }
  const MessageList& GetNewMessagesAvailableOnServer() const override { return messages; }
  // Raises every time, also for an empty or unchanged list.
  void SetNewMessagesAvailable(MessageList list) override;

 private:
  MessageList messages;
};

class NullUnreadMessages final : public IUnreadMessages {
 public:
  int GetNumberOfUnreadMessagesAvailableOnServer() const override { return 0; }
  const MessageList& GetNewMessagesAvailableOnServer() const override { return empty; }
  void SetNewMessagesAvailable(MessageList) override {}

 private:
  MessageList empty;
};

}  // namespace tobrin::support::UserSupport::Model

namespace tobrin::support::UserSupport::Queries {

// Questions about the unread messages, by the purpose that the service tags them with.
class ContextMessagesQuery {
 public:
  explicit ContextMessagesQuery(const Model::IUnreadMessages& unread) : unread(unread) {}
  Model::MessageList GetMessagesWithContext(std::string_view context) const;

 private:
  const Model::IUnreadMessages& unread;
};

class HasContextMessageQuery {
 public:
  explicit HasContextMessageQuery(const Model::IUnreadMessages& unread) : unread(unread) {}
  bool HasMessageWithContext(std::string_view context) const;

 private:
  const Model::IUnreadMessages& unread;
};

class HasMessageWithDifferentContextQuery {
 public:
  explicit HasMessageWithDifferentContextQuery(const Model::IUnreadMessages& unread) : unread(unread) {}
  bool HasMessageWithDifferentContext(std::string_view context) const;

 private:
  const Model::IUnreadMessages& unread;
};

// Engagement rewards whose gift was claimed already are news no more.
bool IsEngagementRewardToClaim(const Model::Message& message);

}  // namespace tobrin::support::UserSupport::Queries
