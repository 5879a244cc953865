/*
 * Gives the shapes of the data that the user-support-conversations routes take and answer, and
 * ties each route to its shapes. The structs hold plain fields, and each declares a static
 * Describe that receives a TypeBuilder of its own type. The aliases at the end join a path, one
 * parameter struct and one result struct through DeviceRequest; NullParameters or NullResult fills
 * the place of a side with no shape of its own. The path is a template argument, so editing it
 * yields a different request type.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/request/cloud_request.h"

// The player's conversations with support.
namespace tobrin::cloud {

// Shared by the apply-backup and dismiss-backup requests, so a field added here goes to both.
struct UserSupportBackupParameters {
  static void Describe(TypeBuilder<UserSupportBackupParameters>& type);
  std::optional<std::string> MessageId;
};

// Serves both as a part of a message and as the answer of a claim, so a change here touches both
// payloads.
struct UserSupportAttachmentDTO {
  static void Describe(TypeBuilder<UserSupportAttachmentDTO>& type);
  std::string Name;
  // The initializers here and on Claimed matter: an int or bool left without one would hold an
  // indeterminate value when the payload lacks the field.
  int Amount = 0;
  bool Claimed = false;
};

// Travels in both directions: inside the messages that arrive and inside the message that a player
// submits.
struct UserSupportFileAttachmentDTO {
  static void Describe(TypeBuilder<UserSupportFileAttachmentDTO>& type);
  std::optional<std::string> Url;
  std::optional<std::string> FileType;
  std::optional<std::string> FileName;
};

// State and LastModified are plain text here, so code that wants a known state or a point in time
// must interpret them itself.
struct UserSupportBackupDTO {
  static void Describe(TypeBuilder<UserSupportBackupDTO>& type);
  std::string State;
  std::string Data;
  std::string LastModified;
};

// Messages arrive as flat lists with no conversation type around them; ConversationId is what
// groups them.
struct UserSupportMessageDTO {
  static void Describe(TypeBuilder<UserSupportMessageDTO>& type);
  std::string Id;
  std::string CreatedAt;
  std::string UpdatedAt;
  std::string BodyTranslated;
  std::string Context;
  bool Read = false;
  std::string Body;
  std::string Sender;
  std::string SenderEmail;
  std::string SenderName;
  std::string ConversationId;
  // Not optional, unlike the list in UserSupportMessagesResult, so a missing list and an empty one
  // look the same here.
  std::vector<UserSupportAttachmentDTO> Attachments;
  std::string Device;
  std::vector<UserSupportFileAttachmentDTO> FileAttachments;
  // Test it before use, since a message may come without a backup.
  std::optional<UserSupportBackupDTO> Backup;
};

struct UserSupportMessagesResult {
  static void Describe(TypeBuilder<UserSupportMessagesResult>& type);
  // Unset means that no list came, which is different from a list with no messages in it.
  std::optional<std::vector<UserSupportMessageDTO>> Messages;
};

// Inherits Messages, so an unread check can carry messages too. Its Describe hides the inherited
// one, which takes a builder of another type.
struct UserSupportConversationCheckUnreadResult : UserSupportMessagesResult {
  static void Describe(TypeBuilder<UserSupportConversationCheckUnreadResult>& type);
  int Unread = 0;
};

// Both claim requests answer with this type, one of them through the alias below, so the two
// cannot drift apart.
struct UserSupportConversationsClaimAttachmentsResult {
  static void Describe(TypeBuilder<UserSupportConversationsClaimAttachmentsResult>& type);
  std::optional<std::vector<UserSupportAttachmentDTO>> ClaimedAttachments;
};
using UserSupportConversationsClaimAllAttachmentsResult = UserSupportConversationsClaimAttachmentsResult;

// A claim of every attachment. The id, when given, names the claim: asked again with it, the service answers what that
// claim took and takes nothing more.
struct UserSupportConversationsClaimAllAttachmentsParameters {
  static void Describe(TypeBuilder<UserSupportConversationsClaimAllAttachmentsParameters>& type);
  // Keep the id when repeating a claim whose answer was lost, and the same attachments are
  // reported again; a new id makes it another claim.
  std::optional<std::string> ClaimId;
};

// A claim of one message's named attachments, with an id as the claim of every one has.
struct UserSupportConversationsClaimAttachmentsParameters {
  static void Describe(TypeBuilder<UserSupportConversationsClaimAttachmentsParameters>& type);
  std::optional<std::string> MessageId;
  std::optional<std::vector<std::string>> AttachmentNames;
  std::optional<std::string> ClaimId;
};

// The form fields of a signed S3 POST upload. The signature covers the policy, so both must be
// passed on exactly as received.
struct PartialRequestDTO {
  static void Describe(TypeBuilder<PartialRequestDTO>& type);
  std::string AWSAccessKeyId;
  std::string Policy;
  std::string Signature;
  std::string Acl;
  std::string CacheControl;
  std::string Key;  // the start of the stored file's name
};

// PartialRequest holds the form fields and PostUrl the address they are posted to; the file itself
// is for the caller to add.
struct ImageUploadParameters {
  static void Describe(TypeBuilder<ImageUploadParameters>& type);
  std::optional<PartialRequestDTO> PartialRequest;
  std::string PostUrl;
};

struct UserSupportConversationsGeneratePartialUploadRequestResult {
  static void Describe(TypeBuilder<UserSupportConversationsGeneratePartialUploadRequestResult>& type);
  // Two levels can be unset: check Result first, then the PartialRequest inside it.
  std::optional<ImageUploadParameters> Result;
};

struct UserSupportConversationsSetConversationsReadParameters {
  static void Describe(TypeBuilder<UserSupportConversationsSetConversationsReadParameters>& type);
  // A default-built object asks for false, so marking as read needs an explicit true. No id goes
  // along to pick out a single conversation.
  bool Read = false;
};

// Has no id, because the service assigns one and returns it in
// UserSupportConversationsSubmitResult. The optional fields keep "not given" apart from an empty
// text.
struct UserSupportMessageCreateDTO {
  static void Describe(TypeBuilder<UserSupportMessageCreateDTO>& type);
  std::optional<std::string> Body;
  std::optional<std::string> SenderEmail;
  std::optional<std::string> SenderName;
  std::optional<std::string> Context;
  std::optional<std::vector<UserSupportFileAttachmentDTO>> FileAttachments;
  // A free-form table, so its keys are not checked by any type here.
  std::optional<Hashtable> Meta;
};

struct UserSupportConversationsSubmitParameters {
  static void Describe(TypeBuilder<UserSupportConversationsSubmitParameters>& type);
  std::optional<UserSupportMessageCreateDTO> Message;
};

// Brings back only the two ids, not the stored message.
struct UserSupportConversationsSubmitResult {
  static void Describe(TypeBuilder<UserSupportConversationsSubmitResult>& type);
  std::string Id;
  std::string ConversationId;
};

using UserSupportConversationsApplyBackupRequest =
    DeviceRequest<"/game/v1/user-support-conversations/apply-backup", UserSupportBackupParameters, NullResult>;
using UserSupportConversationCheckUnreadRequest =
    DeviceRequest<"/game/v1/user-support-conversations/check-unread", NullParameters,
                  UserSupportConversationCheckUnreadResult>;
using UserSupportConversationsClaimAllAttachmentsRequest =
    DeviceRequest<"/game/v1/user-support-conversations/claim-all-attachments",
                  UserSupportConversationsClaimAllAttachmentsParameters,
                  UserSupportConversationsClaimAllAttachmentsResult>;
using UserSupportConversationsClaimAttachmentsRequest =
    DeviceRequest<"/game/v1/user-support-conversations/claim-attachments",
                  UserSupportConversationsClaimAttachmentsParameters, UserSupportConversationsClaimAttachmentsResult>;
using UserSupportConversationsDismissBackupRequest =
    DeviceRequest<"/game/v1/user-support-conversations/dismiss-backup", UserSupportBackupParameters, NullResult>;
using UserSupportConversationsGeneratePartialUploadRequestRequest =
    DeviceRequest<"/game/v1/user-support-conversations/generate-partial-upload-request", NullParameters,
                  UserSupportConversationsGeneratePartialUploadRequestResult>;
using UserSupportConversationsGetAllRequest =
    DeviceRequest<"/game/v1/user-support-conversations/get-all", NullParameters, UserSupportMessagesResult>;
using UserSupportConversationsSetConversationsReadRequest =
    DeviceRequest<"/game/v1/user-support-conversations/set-conversation-read",
                  UserSupportConversationsSetConversationsReadParameters, NullResult>;
using UserSupportConversationsSubmitRequest =
    DeviceRequest<"/game/v1/user-support-conversations/submit", UserSupportConversationsSubmitParameters,
                  UserSupportConversationsSubmitResult>;

}  // namespace tobrin::cloud
