/*
 * Maps the service's JSON to messages with their attachments, files and backups, and answers
 * questions about them. The Describe methods tie JSON keys to fields, and the key does not always
 * resemble the field's name. Conversation and UnreadMessages keep separate lists of shared message
 * pointers, so a message can be in both and a change to it shows in both. The queries at the end
 * hold no list of their own: they read UnreadMessages anew on every call, and so follow its latest
 * report.
 */
#include "support/user_support/model.h"

#include <algorithm>
#include <array>

#include "core/json/json_marks.h"
#include "views/localization/l.h"

namespace tobrin::support::UserSupport::Model {
namespace {

// Types are compared exactly, including case. One that is in neither list makes an attachment that
// is neither image nor file.
constexpr std::array kImageTypes = {FileAttachment::MimeTypes::JPG, FileAttachment::MimeTypes::JPEG,
                                    FileAttachment::MimeTypes::PNG};
constexpr std::array kFileTypes = {FileAttachment::MimeTypes::PDF, FileAttachment::MimeTypes::MP4};

}  // namespace

void Attachment::Describe(TypeBuilder<Attachment>& type) {
  type.FullName("QuorvelModules.UserSupport.Model.Attachment")
      .Json("name", &Attachment::Name)
      .Json("amount", &Attachment::Amount)
      .Json("claimed", &Attachment::Claimed);
}

void FileAttachment::Describe(TypeBuilder<FileAttachment>& type) {
  type.FullName("QuorvelModules.UserSupport.Model.FileAttachment")
      .Json("url", &FileAttachment::Url)
      .Json("fileType", &FileAttachment::Type);
}

bool FileAttachment::IsImage() const { return std::ranges::find(kImageTypes, Type) != kImageTypes.end(); }

bool FileAttachment::IsFile() const { return std::ranges::find(kFileTypes, Type) != kFileTypes.end(); }

std::string FileAttachment::GetIconPathForMimeType(std::string_view mimeType) {
  if (mimeType == MimeTypes::MP4) return "UserSupportFileIcons/mp4";
  if (mimeType == MimeTypes::PDF) return "UserSupportFileIcons/pdf";
  return "";
}

void Backup::Describe(TypeBuilder<Backup>& type) {
  type.FullName("QuorvelModules.UserSupport.Model.Backup")
      .Json("state", &Backup::State)
      .Json("data", &Backup::Data)
      .Json("lastModified", &Backup::LastModifiedAsString);
}

DateTime Backup::LastModified() const {
  // The minimum date doubles as "no date", which is what GetPrettyFormattedDate tests for.
  if (LastModifiedAsString.empty()) return DateTime::MinValue();
  return DateTime::TryParse(LastModifiedAsString).value_or(DateTime::MinValue());
}

std::string Backup::GetPrettyFormattedDate() const {
  const DateTime date = LastModified();
  if (date == DateTime::MinValue()) return "";
  // A date with its zone reads as UTC and shows in the player's time.
  const DateTime shown = date.Kind() == DateTimeKind::Utc ? date.ToLocalTime() : date;
  // A date that is not marked as UTC is shown unshifted, since nothing tells which zone it was
  // written in.
  return views::L::FormatDateTimeAsLongDate(shown);
}

void Message::Describe(TypeBuilder<Message>& type) {
  type.FullName("QuorvelModules.UserSupport.Model.Message")
      .Json("read", &Message::IsRead)
      .Json("_id", &Message::Id)
      .Json("ticketId", &Message::TicketId)
      .Json("createdAt", &Message::CreatedAt)
      .Json("updatedAt", &Message::UpdatedAt)
      .Json("subject", &Message::Subject, NullOmissionOption::DefaultBehavior, core::kOutsideTitle)
      .Json("bodyTranslated", &Message::BodyTranslated, NullOmissionOption::DefaultBehavior, core::kOutsideMessage)
      .Json("context", &Message::Context)
      .Json("body", &Message::Body, NullOmissionOption::DefaultBehavior, core::kOutsideMessage)
      .Json("sender", &Message::Sender)
      .Json("senderEmail", &Message::SenderEmail)
      .Json("senderName", &Message::SenderName, NullOmissionOption::DefaultBehavior, core::kOutsideName)
      .Json("attachments", &Message::Attachments)
      .Json("fileAttachments", &Message::FileAttachments)
      .Json("backup", &Message::Backup);
}

std::vector<Attachment> Message::GetUnclaimedAttachments() const {
  // These are copies: marking one as claimed leaves the message itself unchanged.
  std::vector<Attachment> unclaimed;
  std::ranges::copy_if(Attachments, std::back_inserter(unclaimed), [](const Attachment& a) { return !a.Claimed; });
  return unclaimed;
}

bool Message::HasUnclaimedAdsOff() const {
  // Both conditions must hold for the same attachment; a claimed "AdsOff" beside an unclaimed item
  // gives false.
  return std::ranges::any_of(Attachments,
                             [](const Attachment& a) { return a.Name == Attachment::ADS_OFF && !a.Claimed; });
}

bool Message::HasImages() const { return std::ranges::any_of(FileAttachments, &FileAttachment::IsImage); }

bool Message::HasFiles() const { return std::ranges::any_of(FileAttachments, &FileAttachment::IsFile); }

const MessageList& Conversation::GetUnreadMessages() {
  // The optional tells "not worked out yet" from "worked out and empty", so a conversation without
  // unread messages is not scanned again on later calls.
  if (!unread) {
    unread.emplace();
    std::ranges::copy_if(messages, std::back_inserter(*unread), [](const MessagePtr& m) { return !m->IsRead; });
  }
  return *unread;
}

MessageList Conversation::GetMessagesFromUser() const {
  MessageList fromUser;
  std::ranges::copy_if(messages, std::back_inserter(fromUser), [](const MessagePtr& m) { return m->Sender == "user"; });
  return fromUser;
}

std::vector<Attachment> Conversation::GetUnclaimedAttachments() const {
  std::vector<Attachment> unclaimed;
  for (const MessagePtr& message : messages) {
    // The inner call returns a temporary list of copies, so moving out of it takes nothing from
    // the messages. Items keep the order of the conversation, and equal names are not added up.
    for (Attachment& attachment : message->GetUnclaimedAttachments()) unclaimed.push_back(std::move(attachment));
  }
  return unclaimed;
}

void UnreadMessages::SetNewMessagesAvailable(MessageList list) {
  // The list is stored before the event is raised, so a listener that asks this object for its
  // count or messages already gets the new ones.
  messages = std::move(list);
  NewMessagesAvailable.Raise(messages);
}

}  // namespace tobrin::support::UserSupport::Model

namespace tobrin::support::UserSupport::Queries {

Model::MessageList ContextMessagesQuery::GetMessagesWithContext(std::string_view context) const {
  Model::MessageList found;
  // The result shares its messages with the unread list, yet stays intact when a later report
  // replaces that list.
  std::ranges::copy_if(unread.GetNewMessagesAvailableOnServer(), std::back_inserter(found),
                       [context](const Model::MessagePtr& m) { return m->Context == context; });
  return found;
}

bool HasContextMessageQuery::HasMessageWithContext(std::string_view context) const {
  return std::ranges::any_of(unread.GetNewMessagesAvailableOnServer(),
                             [context](const Model::MessagePtr& m) { return m->Context == context; });
}

bool HasMessageWithDifferentContextQuery::HasMessageWithDifferentContext(std::string_view context) const {
  // One message with another context is enough, even if others match; with no unread messages the
  // answer is false. This is therefore not the opposite of HasMessageWithContext: contexts "a" and
  // "b" make both true for "a".
  return std::ranges::any_of(unread.GetNewMessagesAvailableOnServer(),
                             [context](const Model::MessagePtr& m) { return m->Context != context; });
}

bool IsEngagementRewardToClaim(const Model::Message& message) {
  // A reward message without attachments has nothing unclaimed and so does not count either.
  return message.Context == "facebook_engagement_reward" && !message.GetUnclaimedAttachments().empty();
}

}  // namespace tobrin::support::UserSupport::Queries
