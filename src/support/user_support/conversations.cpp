/*
 * Keeps the conversations that a load hands over and works on the first of them. Set stores the
 * list, settles AdsOff, filters the attachments and then raises Loaded. Claims go to the
 * attachments listener, whose callback raises AttachmentsClaimed. The queries work out their
 * answers on demand from what the latest Set left.
 */
#include "support/user_support/conversations.h"

#include <algorithm>

#include "base/ref.h"

namespace tobrin::support::UserSupport {

std::shared_ptr<Model::IConversation> Conversations::GetConversation() const {
  if (entries.empty()) return std::make_shared<Model::Conversation>();
  return entries.front();
}

void Conversations::Set(std::vector<std::shared_ptr<Model::Conversation>> conversations) {
  entries = std::move(conversations);
  const std::shared_ptr<Model::IConversation> current = GetConversation();
  // Looks at the messages as loaded, before the loop below drops entries from their attachments.
  for (const Model::MessagePtr& message : current->GetMessages()) {
    if (!message->HasUnclaimedAdsOff()) continue;
    attachmentsListener.AdsOffClaimed();
    AdsOffClaimed.Raise(*message);
  }
  for (const Model::MessagePtr& message : current->GetMessages()) {
    // Erases from the shared messages themselves, so GetEntries shows the filtered lists too.
    // Conversations after the first keep theirs whole.
    std::erase_if(message->Attachments, [this](const Model::Attachment& attachment) {
      return !IsAttachmentSupported(attachment) || !IsAttachmentRenderable(attachment);
    });
  }
  Loaded.Raise();
}

void Conversations::NotifyClaimed(std::vector<economy::ItemAmount> attachments) {
  attachmentsListener.AttachmentClaimed(std::move(attachments), [self = Ref(this)] {
    // The callback may come after this object is gone, hence the check before raising.
    if (self) self->AttachmentsClaimed.Raise();
  });
}

Model::MessageList Conversations::GetUnreadConversationMessages() const {
  Model::MessageList unread;
  std::ranges::copy_if(GetConversation()->GetMessages(), std::back_inserter(unread),
                       [](const Model::MessagePtr& message) { return !message->IsRead; });
  return unread;
}

bool Conversations::IsAttachmentSupported(const Model::Attachment& attachment) const {
  const std::vector<std::string> supported = supportedAttachments->GetSupportedAttachments();
  return std::ranges::find(supported, attachment.Name) != supported.end();
}

bool Conversations::IsAttachmentRenderable(const Model::Attachment& attachment) const {
  const std::vector<std::string> hidden = Model::Attachment::GetNonRenderableNames();
  return std::ranges::find(hidden, attachment.Name) == hidden.end();
}

Model::MessagePtr Conversations::GetPendingBackup() const {
  const Model::MessageList& messages = GetConversation()->GetMessages();
  // Searched from the back: with backups pending at positions 1 and 3, the message at 3 is found.
  const auto found = std::ranges::find_if(messages.rbegin(), messages.rend(),
                                          [](const Model::MessagePtr& message) { return message->HasPendingBackup(); });
  return found == messages.rend() ? nullptr : *found;
}

}  // namespace tobrin::support::UserSupport
