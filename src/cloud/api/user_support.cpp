/*
 * Describes the JSON of the support conversation: messages with their attachments and backups,
 * unread checks, claiming, uploads and submitting. Each Describe pairs keys with members. Text and
 * names in a received message carry marks from json_marks.h, passed as the fourth argument of
 * Json. The unread check builds on the message list through Base, so a change to the list
 * description reaches both answers.
 */
#include "cloud/api/user_support.h"

#include "core/json/json_marks.h"

namespace tobrin::cloud {

void UserSupportBackupParameters::Describe(TypeBuilder<UserSupportBackupParameters>& type) {
  type.Json("messageId", &UserSupportBackupParameters::MessageId);
}

void UserSupportAttachmentDTO::Describe(TypeBuilder<UserSupportAttachmentDTO>& type) {
  using T = UserSupportAttachmentDTO;
  // These keys include no id, so name is the one that tells attachments of a message apart.
  type.Json("name", &T::Name).Json("amount", &T::Amount).Json("claimed", &T::Claimed);
}

void UserSupportFileAttachmentDTO::Describe(TypeBuilder<UserSupportFileAttachmentDTO>& type) {
  using T = UserSupportFileAttachmentDTO;
  type.Json("url", &T::Url).Json("fileType", &T::FileType).Json("fileName", &T::FileName);
}

void UserSupportBackupDTO::Describe(TypeBuilder<UserSupportBackupDTO>& type) {
  using T = UserSupportBackupDTO;
  type.Json("state", &T::State).Json("data", &T::Data).Json("lastModified", &T::LastModified);
}

void UserSupportMessageDTO::Describe(TypeBuilder<UserSupportMessageDTO>& type) {
  using T = UserSupportMessageDTO;
  type.Json("_id", &T::Id).Json("createdAt", &T::CreatedAt).Json("updatedAt", &T::UpdatedAt);
  // The translated text carries the same kOutsideMessage mark as the original body below. Keep
  // them alike, since either can hold what the sender wrote.
  type.Json("bodyTranslated", &T::BodyTranslated, NullOmissionOption::DefaultBehavior, core::kOutsideMessage)
      .Json("context", &T::Context)
      .Json("read", &T::Read);
  type.Json("body", &T::Body, NullOmissionOption::DefaultBehavior, core::kOutsideMessage)
      .Json("sender", &T::Sender)
      .Json("senderEmail", &T::SenderEmail);
  // Marked as a name, not as a message: the mark depends on what the field holds, so a new text
  // field needs its own choice.
  type.Json("senderName", &T::SenderName, NullOmissionOption::DefaultBehavior, core::kOutsideName)
      .Json("conversationId", &T::ConversationId);
  // Gifts under attachments and files under fileAttachments are separate keys with separate types,
  // so code that handles one does not see the other.
  type.Json("attachments", &T::Attachments).Json("device", &T::Device).Json("fileAttachments", &T::FileAttachments);
  type.Json("backup", &T::Backup);
}

void UserSupportMessagesResult::Describe(TypeBuilder<UserSupportMessagesResult>& type) {
  type.Json("messages", &UserSupportMessagesResult::Messages);
}

void UserSupportConversationCheckUnreadResult::Describe(TypeBuilder<UserSupportConversationCheckUnreadResult>& type) {
  // Base brings in messages, and unread is added beside it, so this answer can carry the list and
  // the unread state at once.
  type.Base<UserSupportMessagesResult>().Json("unread", &UserSupportConversationCheckUnreadResult::Unread);
}

void UserSupportConversationsClaimAttachmentsResult::Describe(
    TypeBuilder<UserSupportConversationsClaimAttachmentsResult>& type) {
  type.Json("claimedAttachments", &UserSupportConversationsClaimAttachmentsResult::ClaimedAttachments);
}

void UserSupportConversationsClaimAllAttachmentsParameters::Describe(
    TypeBuilder<UserSupportConversationsClaimAllAttachmentsParameters>& type) {
  // Claiming everything needs just the claim id; there is no message or attachment name to narrow
  // it.
  type.Json("claimId", &UserSupportConversationsClaimAllAttachmentsParameters::ClaimId);
}

void UserSupportConversationsClaimAttachmentsParameters::Describe(
    TypeBuilder<UserSupportConversationsClaimAttachmentsParameters>& type) {
  using T = UserSupportConversationsClaimAttachmentsParameters;
  // The narrower claim: it names a message and the attachments wanted from it, and it carries a
  // claimId just as claiming everything does.
  type.Json("messageId", &T::MessageId).Json("attachmentNames", &T::AttachmentNames).Json("claimId", &T::ClaimId);
}

void PartialRequestDTO::Describe(TypeBuilder<PartialRequestDTO>& type) {
  using T = PartialRequestDTO;
  // These keys match the form fields of an Amazon S3 POST upload, so their spelling and mixed case
  // have to stay exactly as they are.
  type.Json("AWSAccessKeyId", &T::AWSAccessKeyId).Json("policy", &T::Policy).Json("signature", &T::Signature);
  // Cache-Control has a hyphen, which a C++ identifier cannot contain, hence the differing member
  // name.
  type.Json("acl", &T::Acl).Json("Cache-Control", &T::CacheControl).Json("key", &T::Key);
}

void ImageUploadParameters::Describe(TypeBuilder<ImageUploadParameters>& type) {
  // The form fields and the address to post them to are separate: partialRequest is a nested
  // object, and postUrl sits beside it.
  type.Json("partialRequest", &ImageUploadParameters::PartialRequest).Json("postUrl", &ImageUploadParameters::PostUrl);
}

void UserSupportConversationsGeneratePartialUploadRequestResult::Describe(
    TypeBuilder<UserSupportConversationsGeneratePartialUploadRequestResult>& type) {
  // The answer is wrapped in one more object, so a reader goes through result before reaching the
  // upload details.
  type.Json("result", &UserSupportConversationsGeneratePartialUploadRequestResult::Result);
}

void UserSupportConversationsSetConversationsReadParameters::Describe(
    TypeBuilder<UserSupportConversationsSetConversationsReadParameters>& type) {
  type.Json("read", &UserSupportConversationsSetConversationsReadParameters::Read);
}

void UserSupportMessageCreateDTO::Describe(TypeBuilder<UserSupportMessageCreateDTO>& type) {
  using T = UserSupportMessageCreateDTO;
  // The outgoing counterpart of UserSupportMessageDTO. The body and senderName keys are the same
  // but carry no marks here, and the ids, timestamps and read state are absent.
  type.Json("body", &T::Body).Json("senderEmail", &T::SenderEmail).Json("senderName", &T::SenderName);
  type.Json("context", &T::Context).Json("fileAttachments", &T::FileAttachments).Json("meta", &T::Meta);
}

void UserSupportConversationsSubmitParameters::Describe(TypeBuilder<UserSupportConversationsSubmitParameters>& type) {
  // The new message is nested under message, so its body is found at message.body and not at the
  // top level.
  type.Json("message", &UserSupportConversationsSubmitParameters::Message);
}

void UserSupportConversationsSubmitResult::Describe(TypeBuilder<UserSupportConversationsSubmitResult>& type) {
  using T = UserSupportConversationsSubmitResult;
  // Returns two ids, the _id and the conversation's, and not the message itself.
  type.Json("_id", &T::Id).Json("conversationId", &T::ConversationId);
}

}  // namespace tobrin::cloud
