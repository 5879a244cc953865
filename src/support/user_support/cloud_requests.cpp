#include "support/user_support/cloud_requests.h"

#include "cloud/api/user_support.h"

namespace tobrin::support::UserSupport::Cloud {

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
                                                                                     cloud::RequestPriority::Default);
  co_yield request.Execute();
  response = std::make_shared<CloudResponse>(request.GetResponse());
}

}  // namespace tobrin::support::UserSupport::Cloud
