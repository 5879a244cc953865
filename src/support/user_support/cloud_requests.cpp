/*
 * Carries out support's calls to the web service. A typical Execute hands Send its parameters and
 * an empty shared slot, and goes on only if Send has filled it; Send also keeps the response by
 * which callers judge the request. Message records are converted on the thread pool before they
 * reach the conversation store or the unread messages. Claims that must survive a restart save an
 * id and wait a frame before sending, and drop the id when the items are handed out.
 * CloudRequestsSequence runs requests in order and sorts their outcomes.
 */
#include "support/user_support/cloud_requests.h"

#include <algorithm>

#include "base/hash.h"
#include "core/json/json_serializer.h"
#include "core/tools/thread_enumerator.h"
#include "platform/storage/local_storage_object.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::support::UserSupport::Cloud {
namespace {

cloud::UserSupportBackupParameters BackupParameters(const Model::MessagePtr& message) {
  // A null message sends the parameters without an id instead of being dereferenced.
  return {.MessageId = message ? std::optional(message->Id) : std::nullopt};
}

// Converts on the thread pool; the routine owns what the worker touches.
Routine Convert(std::shared_ptr<const std::vector<cloud::UserSupportMessageDTO>> records,
                std::shared_ptr<Model::MessageList> messages) {
  // The lambda copies both shared pointers, so the vectors stay alive if the routine is dropped
  // while the worker runs. The caller may read the messages only after this yield.
  co_yield core::ThreadEnumeratorFactory().CreateThreadEnumerator()->Run(
      [records, messages] { *messages = ToMessages(*records); });
}

std::shared_ptr<const std::vector<cloud::UserSupportMessageDTO>> Records(
    const cloud::UserSupportMessagesResult& result) {
  // An answer without a message list becomes an empty one, so the conversion needs no case of its
  // own for it.
  return std::make_shared<const std::vector<cloud::UserSupportMessageDTO>>(
      result.Messages.value_or(std::vector<cloud::UserSupportMessageDTO>()));
}

// What a claim's answer hands out; both claims answer alike.
std::vector<economy::ItemAmount> ClaimedItems(const cloud::UserSupportConversationsClaimAttachmentsResult& result,
                                              const IConversations& conversations) {
  return AttachmentsConverter::ConvertToFilteredItemAmounts(
      result.ClaimedAttachments.value_or(std::vector<cloud::UserSupportAttachmentDTO>()), conversations);
}

// One slot for the claim of every attachment, where an empty text means that none is pending. Each
// call makes a new handle to the same stored value.
platform::PlayerPrefsSignedString PendingClaim() { return {"UserSupport", "PendingClaim"}; }

// A list under its own key, since claims for several messages can be pending at once.
platform::LocalStorageJSONObject<PendingMessageClaims> PendingMessageClaimsStore() {
  return platform::LocalStorageJSONObject<PendingMessageClaims>(
      platform::PlayerPrefsSignedString("UserSupport", "PendingMessageClaims"));
}

}  // namespace

Model::MessageList ToMessages(const std::vector<cloud::UserSupportMessageDTO>& records) {
  Model::MessageList messages;
  messages.reserve(records.size());
  for (const cloud::UserSupportMessageDTO& record : records) {
    // Goes through a JSON tree, so record and message are matched by their JSON names and not by
    // C++ members.
    const JsonValue tree = core::JsonSerializer::SerializeProperty(record);
    // A record that does not convert is left out, so the result can be shorter than the input:
    // five records with one unreadable give four messages.
    if (auto message = core::JsonSerializer::HashtableToObject<Model::Message>(tree)) {
      messages.push_back(std::move(message));
    }
  }
  return messages;
}

Routine GetAllCloudRequest::Execute() {
  const auto result = std::make_shared<std::optional<cloud::UserSupportMessagesResult>>();
  co_yield Send<cloud::UserSupportConversationsGetAllRequest>({}, result);
  // On failure the conversations stay as they were, and the response kept by Send tells the caller
  // why.
  if (!*result) co_return;
  const auto messages = std::make_shared<Model::MessageList>();
  co_yield Convert(Records(**result), messages);
  // All messages go into a single conversation that replaces the stored list. A successful answer
  // without messages still sets one, with no messages in it.
  auto conversation = std::make_shared<Model::Conversation>();
  conversation->SetMessages(std::move(*messages));
  conversations.Set({conversation});
}

Routine CheckUnreadCloudRequest::Execute() {
  const auto result = std::make_shared<std::optional<cloud::UserSupportConversationCheckUnreadResult>>();
  co_yield Send<cloud::UserSupportConversationCheckUnreadRequest>({}, result);
  if (!*result) co_return;
  const auto messages = std::make_shared<Model::MessageList>();
  co_yield Convert(Records(**result), messages);
  // The target is optional; without it the request still runs and keeps its response.
  if (UnreadMessages) UnreadMessages->SetNewMessagesAvailable(std::move(*messages));
}

Routine SubmitCloudRequest::Execute() {
  // The attachment list starts as an empty vector and not as an absent value, because the loop
  // below dereferences it.
  cloud::UserSupportMessageCreateDTO message{.Body = MessageData.Message,
                                             .SenderEmail = MessageData.Email,
                                             .SenderName = MessageData.Name,
                                             .Context = MessageData.Context,
                                             .FileAttachments = std::vector<cloud::UserSupportFileAttachmentDTO>(),
                                             .Meta = MessageMetaData};
  for (const UploadedFile& file : MessageData.Files) {
    message.FileAttachments->push_back({.Url = file.Url, .FileType = file.FileType, .FileName = file.FileName});
  }
  // The result slot is made only because Send needs one; whether the message arrived is read from
  // the response.
  co_yield Send<cloud::UserSupportConversationsSubmitRequest>(
      {.Message = std::move(message)}, std::make_shared<std::optional<cloud::UserSupportConversationsSubmitResult>>());
}

Routine SetReadCloudRequest::Execute() {
  co_yield Send<cloud::UserSupportConversationsSetConversationsReadRequest>(
      {.Read = true}, std::make_shared<std::optional<cloud::NullResult>>());
}

// Reads the device each time, and is true from the save in Execute until the delete there.
bool ClaimCloudRequest::IsPending() { return !PendingClaim().Load().empty(); }

Routine ClaimCloudRequest::Execute() {
  platform::PlayerPrefsSignedString pending = PendingClaim();
  // An id found here belongs to a claim that was never completed. It is sent again unchanged, and
  // needs no wait because it was saved earlier.
  std::string id = pending.Load();
  if (id.empty()) {
    id = NewGuid();
    pending.Save(id);
    // On the disk before the service can take anything for it.
    co_yield kNextFrame;
  }
  const auto result = std::make_shared<std::optional<cloud::UserSupportConversationsClaimAllAttachmentsResult>>();
  co_yield Send<cloud::UserSupportConversationsClaimAllAttachmentsRequest>({.ClaimId = id}, result);
  // The id stays stored on failure, so the next claim repeats this one and does not start a new
  // one.
  if (!*result) co_return;
  // No yield may come between the delete and the hand-out: if the game stopped there, the id would
  // be gone and the items not yet given.
  pending.Delete();
  conversations.NotifyClaimed(ClaimedItems(**result, conversations));
}

void PendingMessageClaim::Describe(TypeBuilder<PendingMessageClaim>& type) {
  type.Json("claimId", &PendingMessageClaim::ClaimId)
      .Json("messageId", &PendingMessageClaim::MessageId)
      .Json("attachmentNames", &PendingMessageClaim::AttachmentNames);
}

void PendingMessageClaims::Describe(TypeBuilder<PendingMessageClaims>& type) {
  type.Json("claims", &PendingMessageClaims::Claims);
}

PendingMessageClaims PendingMessageClaims::Load() { return PendingMessageClaimsStore().Load(); }
// Replaces the whole stored list. Load, change and save must therefore happen without a yield
// between them, or a claim added meanwhile would be overwritten.
void PendingMessageClaims::Save() const { PendingMessageClaimsStore().Save(*this); }

Routine ClaimMessageAttachmentsCloudRequest::Execute() {
  const std::optional<std::string> messageId = Message ? std::optional(Message->Id) : std::nullopt;
  // Without the flag or without a message no id is made: the claim goes out without one, and
  // nothing is stored.
  if (KeptUntilHandedOut && messageId) {
    PendingMessageClaims pending = PendingMessageClaims::Load();
    const auto kept = std::ranges::find_if(pending.Claims, [&](const PendingMessageClaim& claim) {
      // The names must match in order as well: a kept claim for A, B is not found by a request for
      // B, A, which gets an id of its own.
      return claim.MessageId == *messageId && claim.AttachmentNames == AttachmentNames;
    });
    if (kept != pending.Claims.end()) {
      claimId = kept->ClaimId;
    } else {
      claimId = NewGuid();
      pending.Claims.push_back({.ClaimId = *claimId, .MessageId = *messageId, .AttachmentNames = AttachmentNames});
      pending.Save();
      // On the disk before the service can take anything for it.
      co_yield kNextFrame;
    }
  }
  const auto result = std::make_shared<std::optional<cloud::UserSupportConversationsClaimAttachmentsResult>>();
  co_yield Send<cloud::UserSupportConversationsClaimAttachmentsRequest>(
      {.MessageId = messageId, .AttachmentNames = AttachmentNames, .ClaimId = claimId}, result);
  // After a failure the claimed items are not touched and the kept entry stays for another try.
  if (*result) claimed = ClaimedItems(**result, conversations);
}

void ClaimMessageAttachmentsCloudRequest::Forget() {
  if (!claimId) return;
  // Loads the list afresh, because other claims may have been added or removed since Execute saved
  // it.
  PendingMessageClaims pending = PendingMessageClaims::Load();
  std::erase_if(pending.Claims, [&](const PendingMessageClaim& claim) { return claim.ClaimId == *claimId; });
  pending.Save();
}

void ClaimMessageAttachmentsCloudRequest::HandOut() {
  // Forgets even when no items came back, so that an answered claim with nothing to give is not
  // sent forever.
  Forget();
  if (!claimed.empty()) conversations.NotifyClaimed(claimed);
}

Routine ApplyBackupCloudRequest::Execute() {
  co_yield Send<cloud::UserSupportConversationsApplyBackupRequest>(
      BackupParameters(Message), std::make_shared<std::optional<cloud::NullResult>>());
}

Routine DismissBackupCloudRequest::Execute() {
  co_yield Send<cloud::UserSupportConversationsDismissBackupRequest>(
      BackupParameters(Message), std::make_shared<std::optional<cloud::NullResult>>());
}

Routine UploadParametersRequest::Execute() {
  const auto answer =
      std::make_shared<std::optional<cloud::UserSupportConversationsGeneratePartialUploadRequestResult>>();
  co_yield Send<cloud::UserSupportConversationsGeneratePartialUploadRequestRequest>({}, answer);
  if (!*answer) co_return;
  const auto& result = (*answer)->Result;
  if (!result || !result->PartialRequest || result->PostUrl.empty()) {
    // Overrides the successful response that Send stored, so an answer without a usable form
    // counts as failed and the parameters stay empty.
    response = std::make_shared<CloudResponse>(false, "The upload form is incomplete.");
    co_return;
  }
  parameters = *result;
}

std::vector<economy::ItemAmount> AttachmentsConverter::ConvertToFilteredItemAmounts(
    const std::vector<cloud::UserSupportAttachmentDTO>& attachments, const IConversations& conversations) {
  std::vector<economy::ItemAmount> items;
  for (const cloud::UserSupportAttachmentDTO& record : attachments) {
    if (!record.Claimed) continue;
    const Model::Attachment attachment{.Name = record.Name, .Amount = record.Amount, .Claimed = record.Claimed};
    // Both checks must pass. Of three records, one unclaimed, one claimed but unsupported and one
    // claimed and supported, renderable too, only the last becomes an item.
    if (!conversations.IsAttachmentSupported(attachment) || !conversations.IsAttachmentRenderable(attachment)) continue;
    items.push_back(Model::Attachment::ToItemAmount(attachment));
  }
  return items;
}

Routine CloudRequestsSequence::Execute() {
  // Drops failures of an earlier run. The queue is used up as it goes, so a second run has no
  // requests left and just raises Complete.
  invalid.clear();
  while (!queue.empty()) {
    // Copies the pointer before the pop, which would otherwise release the request while it is
    // still needed.
    const std::shared_ptr<ICloudRequest> request = queue.front();
    queue.pop_front();
    co_yield request->Execute();
    std::shared_ptr<ICloudResponse> answer = request->GetResponse();
    // The handlers take references, so a request that left no response gets a failed one in its
    // place.
    if (!answer) answer = std::make_shared<CloudResponse>(false, "The request did not run.");
    if (request->IsValid(*answer)) {
      RequestSuccess.Raise(*request, *answer);
    } else {
      invalid.push_back({request, answer});
      RequestFailed.Raise(*request, *answer);
    }
  }
  // Raised whatever the outcomes were. If the second of three requests fails, there are two
  // RequestSuccess events, one RequestFailed, one entry in the invalid list, and then this.
  Complete.Raise();
}

}  // namespace tobrin::support::UserSupport::Cloud
