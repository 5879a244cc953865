#include "support/user_support/cloud_requests.h"

#include "core/json/json_serializer.h"
#include "core/tools/thread_enumerator.h"

namespace tobrin::support::UserSupport::Cloud {
namespace {

using Priority = cloud::RequestPriority;

cloud::UserSupportBackupParameters BackupParameters(const Model::MessagePtr& message) {
  return {.MessageId = message ? std::optional(message->Id) : std::nullopt};
}

// Converts on the thread pool; the routine owns what the worker touches.
Routine Convert(std::shared_ptr<const std::vector<cloud::UserSupportMessageDTO>> records,
                std::shared_ptr<Model::MessageList> messages) {
  co_yield core::ThreadEnumeratorFactory().CreateThreadEnumerator()->Run(
      [records, messages] { *messages = ToMessages(*records); });
}

}  // namespace

Model::MessageList ToMessages(const std::vector<cloud::UserSupportMessageDTO>& records) {
  Model::MessageList messages;
  messages.reserve(records.size());
  for (const cloud::UserSupportMessageDTO& record : records) {
    const JsonValue tree = core::JsonSerializer::SerializeProperty(record);
    if (auto message = core::JsonSerializer::HashtableToObject<Model::Message>(tree)) {
      messages.push_back(std::move(message));
    }
  }
  return messages;
}

Routine GetAllCloudRequest::Execute() {
  auto request = requestFactory.Create<cloud::UserSupportConversationsGetAllRequest>({}, Priority::Default);
  co_yield request.Execute();
  const auto answer = request.GetResponse();
  response = std::make_shared<CloudResponse>(answer);
  if (!answer.WasSuccessful()) co_return;
  const auto records = std::make_shared<const std::vector<cloud::UserSupportMessageDTO>>(
      answer.GetResult()->Messages.value_or(std::vector<cloud::UserSupportMessageDTO>()));
  const auto messages = std::make_shared<Model::MessageList>();
  co_yield Convert(records, messages);
  auto conversation = std::make_shared<Model::Conversation>();
  conversation->SetMessages(std::move(*messages));
  conversations.Set({conversation});
}

Routine CheckUnreadCloudRequest::Execute() {
  auto request = requestFactory.Create<cloud::UserSupportConversationCheckUnreadRequest>({}, Priority::Default);
  co_yield request.Execute();
  const auto answer = request.GetResponse();
  response = std::make_shared<CloudResponse>(answer);
  if (!answer.WasSuccessful()) co_return;
  const auto records = std::make_shared<const std::vector<cloud::UserSupportMessageDTO>>(
      answer.GetResult()->Messages.value_or(std::vector<cloud::UserSupportMessageDTO>()));
  const auto messages = std::make_shared<Model::MessageList>();
  co_yield Convert(records, messages);
  if (UnreadMessages) UnreadMessages->SetNewMessagesAvailable(std::move(*messages));
}

Routine SubmitCloudRequest::Execute() {
  cloud::UserSupportMessageCreateDTO message{.Body = MessageData.Message,
                                             .SenderEmail = MessageData.Email,
                                             .SenderName = MessageData.Name,
                                             .Context = MessageData.Context,
                                             .FileAttachments = std::vector<cloud::UserSupportFileAttachmentDTO>(),
                                             .Meta = MessageMetaData};
  for (const UploadedFile& file : MessageData.Files) {
    message.FileAttachments->push_back({.Url = file.Url, .FileType = file.FileType, .FileName = file.FileName});
  }
  auto request = requestFactory.Create<cloud::UserSupportConversationsSubmitRequest>({.Message = std::move(message)},
                                                                                     Priority::Default);
  co_yield request.Execute();
  response = std::make_shared<CloudResponse>(request.GetResponse());
}

Routine SetReadCloudRequest::Execute() {
  auto request = requestFactory.Create<cloud::UserSupportConversationsSetConversationsReadRequest>({.Read = true},
                                                                                                   Priority::Default);
  co_yield request.Execute();
  response = std::make_shared<CloudResponse>(request.GetResponse());
}

Routine ClaimCloudRequest::Execute() {
  auto request =
      requestFactory.Create<cloud::UserSupportConversationsClaimAllAttachmentsRequest>({}, Priority::Default);
  co_yield request.Execute();
  const auto answer = request.GetResponse();
  response = std::make_shared<CloudResponse>(answer);
  if (!answer.WasSuccessful()) co_return;
  conversations.NotifyClaimed(AttachmentsConverter::ConvertToFilteredItemAmounts(
      answer.GetResult()->ClaimedAttachments.value_or(std::vector<cloud::UserSupportAttachmentDTO>()), conversations));
}

Routine ClaimMessageAttachmentsCloudRequest::Execute() {
  auto request = requestFactory.Create<cloud::UserSupportConversationsClaimAttachmentsRequest>(
      {.MessageId = Message ? std::optional(Message->Id) : std::nullopt, .AttachmentNames = AttachmentNames},
      Priority::Default);
  co_yield request.Execute();
  const auto answer = request.GetResponse();
  response = std::make_shared<CloudResponse>(answer);
  if (!answer.WasSuccessful()) co_return;
  claimed = AttachmentsConverter::ConvertToFilteredItemAmounts(
      answer.GetResult()->ClaimedAttachments.value_or(std::vector<cloud::UserSupportAttachmentDTO>()), conversations);
}

Routine ApplyBackupCloudRequest::Execute() {
  auto request = requestFactory.Create<cloud::UserSupportConversationsApplyBackupRequest>(BackupParameters(Message),
                                                                                          Priority::Default);
  co_yield request.Execute();
  response = std::make_shared<CloudResponse>(request.GetResponse());
}

Routine DismissBackupCloudRequest::Execute() {
  auto request = requestFactory.Create<cloud::UserSupportConversationsDismissBackupRequest>(BackupParameters(Message),
                                                                                            Priority::Default);
  co_yield request.Execute();
  response = std::make_shared<CloudResponse>(request.GetResponse());
}

Routine UploadParametersRequest::Execute() {
  auto request =
      requestFactory.Create<cloud::UserSupportConversationsGeneratePartialUploadRequestRequest>({}, Priority::Default);
  co_yield request.Execute();
  const auto answer = request.GetResponse();
  response = std::make_shared<CloudResponse>(answer);
  if (!answer.WasSuccessful()) co_return;
  const auto& result = answer.GetResult()->Result;
  if (!result || !result->PartialRequest || result->PostUrl.empty()) {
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
    if (!conversations.IsAttachmentSupported(attachment) || !conversations.IsAttachmentRenderable(attachment)) continue;
    items.push_back(Model::Attachment::ToItemAmount(attachment));
  }
  return items;
}

Routine CloudRequestsSequence::Execute() {
  invalid.clear();
  while (!queue.empty()) {
    const std::shared_ptr<ICloudRequest> request = queue.front();
    queue.pop_front();
    co_yield request->Execute();
    std::shared_ptr<ICloudResponse> answer = request->GetResponse();
    if (!answer) answer = std::make_shared<CloudResponse>(false, "The request did not run.");
    if (request->IsValid(*answer)) {
      RequestSuccess.Raise(*request, *answer);
    } else {
      invalid.push_back({request, answer});
      RequestFailed.Raise(*request, *answer);
    }
  }
  Complete.Raise();
}

}  // namespace tobrin::support::UserSupport::Cloud
