/*
 * Declares the store through which support code reads loaded messages, claims attachments and
 * hears of changes. Callers fill it with Set and claim through NotifyClaimed, and listeners follow
 * through the three events. The message queries look at the first conversation, while GetEntries
 * gives the whole list. A stand-by variant answers the same interface with empty results.
 */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/event.h"
#include "base/object.h"
#include "economy/inventory/inventory_item.h"
#include "support/user_support/attachments.h"
#include "support/user_support/model.h"

// The conversation that the last full load brought, with what the game does at once with it.
namespace tobrin::support::UserSupport {

class IConversations {
 public:
  virtual ~IConversations() = default;

  // Raised at the end of Set, so its listeners see attachments that are already filtered.
  Event<> Loaded;
  // Raised inside Set, once for each message with an unclaimed AdsOff, before the filter and
  // before Loaded.
  Event<const Model::Message&> AdsOffClaimed;
  // Raised when the attachments listener calls back, which need not be before NotifyClaimed
  // returns.
  Event<> AttachmentsClaimed;

  // The first conversation, or a new empty one.
  virtual std::shared_ptr<Model::IConversation> GetConversation() const = 0;
  // Replaces the whole list; nothing of the earlier load is merged in.
  virtual void Set(std::vector<std::shared_ptr<Model::Conversation>> conversations) = 0;
  virtual void NotifyClaimed(std::vector<economy::ItemAmount> attachments) = 0;
  // The list is a copy, but its pointers lead to the same conversations that the store holds.
  virtual std::vector<std::shared_ptr<Model::Conversation>> GetEntries() const = 0;
  virtual Model::MessageList GetUnreadConversationMessages() const = 0;
  virtual bool IsAttachmentSupported(const Model::Attachment& attachment) const = 0;
  virtual bool IsAttachmentRenderable(const Model::Attachment& attachment) const = 0;
  virtual bool HasPendingBackup() const = 0;
  // The latest message whose backup waits.
  virtual Model::MessagePtr GetPendingBackup() const = 0;
};

class Conversations final : public IConversations, public Object {
 public:
  Conversations(IAttachmentsListener& attachmentsListener, std::shared_ptr<ISupportedAttachments> supportedAttachments)
      : attachmentsListener(attachmentsListener), supportedAttachments(std::move(supportedAttachments)) {}

  std::shared_ptr<Model::IConversation> GetConversation() const override;
  // Hands out "AdsOff" first, then keeps only the attachments that the game can hand out and show.
  void Set(std::vector<std::shared_ptr<Model::Conversation>> conversations) override;
  void NotifyClaimed(std::vector<economy::ItemAmount> attachments) override;
  std::vector<std::shared_ptr<Model::Conversation>> GetEntries() const override { return entries; }
  Model::MessageList GetUnreadConversationMessages() const override;
  bool IsAttachmentSupported(const Model::Attachment& attachment) const override;
  bool IsAttachmentRenderable(const Model::Attachment& attachment) const override;
  bool HasPendingBackup() const override { return GetPendingBackup() != nullptr; }
  Model::MessagePtr GetPendingBackup() const override;

 private:
  // Held by reference, so the listener must outlive the store.
  IAttachmentsListener& attachmentsListener;
  std::shared_ptr<ISupportedAttachments> supportedAttachments;
  std::vector<std::shared_ptr<Model::Conversation>> entries;
};

// What views hold until they are given the real store.
class NullConversations final : public IConversations {
 public:
  // Makes a new object at each call, so a change to one result does not show in the next.
  std::shared_ptr<Model::IConversation> GetConversation() const override {
    return std::make_shared<Model::Conversation>();
  }
  void Set(std::vector<std::shared_ptr<Model::Conversation>>) override {}
  // Raises no event, so a caller must not wait for AttachmentsClaimed here.
  void NotifyClaimed(std::vector<economy::ItemAmount>) override {}
  std::vector<std::shared_ptr<Model::Conversation>> GetEntries() const override { return {}; }
  Model::MessageList GetUnreadConversationMessages() const override { return {}; }
  bool IsAttachmentSupported(const Model::Attachment&) const override { return false; }
  bool IsAttachmentRenderable(const Model::Attachment&) const override { return false; }
  bool HasPendingBackup() const override { return false; }
  Model::MessagePtr GetPendingBackup() const override { return nullptr; }
};

}  // namespace tobrin::support::UserSupport
