#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/object.h"
#include "base/routine.h"
#include "cloud/api/user_support.h"
#include "cloud/request/cloud_request.h"
#include "support/user_support/conversations.h"
#include "support/user_support/model.h"
#include "support/user_support/user.h"

// Support's calls of the game's web service, each with one shape: run it, then read whether it worked and why not.
namespace tobrin::support::UserSupport::Cloud {

class ICloudResponse {
 public:
  virtual ~ICloudResponse() = default;
  virtual bool WasSuccessful() const = 0;
  virtual std::string GetErrorInfo() const = 0;
};

class CloudResponse final : public ICloudResponse {
 public:
  CloudResponse(bool wasSuccessful, std::string errorInfo)
      : wasSuccessful(wasSuccessful), errorInfo(std::move(errorInfo)) {}
  explicit CloudResponse(const cloud::UntypedCloudResponse& response)
      : CloudResponse(response.WasSuccessful(), response.GetErrorInfo()) {}

  bool WasSuccessful() const override { return wasSuccessful; }
  std::string GetErrorInfo() const override { return errorInfo; }

 private:
  bool wasSuccessful;
  std::string errorInfo;
};

class ICloudRequest {
 public:
  virtual ~ICloudRequest() = default;
  // None until the request has finished.
  virtual std::shared_ptr<ICloudResponse> GetResponse() const = 0;
  virtual Routine Execute() = 0;
  virtual bool IsValid(const ICloudResponse& response) const { return response.WasSuccessful(); }
};

// Every kind is made by the factory with the conversation store and the web service's request factory, and the caller
// sets its own fields.
class CloudRequest : public Object, public ICloudRequest {
 public:
  CloudRequest(IConversations& conversations, cloud::IRequestFactory& requestFactory)
      : conversations(conversations), requestFactory(requestFactory) {}

  std::shared_ptr<ICloudResponse> GetResponse() const override { return response; }

 protected:
  // Runs one request of the service and keeps its response as this one's; a successful answer leaves its result in
  // `result`, anything else leaves it empty.
  template <typename Request>
  Routine Send(typename Request::Parameters parameters,
               std::shared_ptr<std::optional<typename Request::Result>> result) {
    auto request = requestFactory.Create<Request>(parameters, cloud::RequestPriority::Default);
    co_yield request.Execute();
    const auto answer = request.GetResponse();
    response = std::make_shared<CloudResponse>(answer);
    if (answer.WasSuccessful()) *result = *answer.GetResult();
  }

  IConversations& conversations;
  cloud::IRequestFactory& requestFactory;
  std::shared_ptr<ICloudResponse> response;
};

// The service's message records as the game holds them.
Model::MessageList ToMessages(const std::vector<cloud::UserSupportMessageDTO>& records);

class GetAllCloudRequest final : public CloudRequest {
 public:
  using CloudRequest::CloudRequest;
  Routine Execute() override;
};

class CheckUnreadCloudRequest final : public CloudRequest {
 public:
  using CloudRequest::CloudRequest;
  Routine Execute() override;

  Model::IUnreadMessages* UnreadMessages = nullptr;
};

// A message that the player writes, with its metadata.
class SubmitCloudRequest : public CloudRequest {
 public:
  using CloudRequest::CloudRequest;
  Routine Execute() override;

  std::optional<Hashtable> MessageMetaData;
  SubmitMessageData MessageData;
};

// The kind that callers outside the conversation use, whose message carries a context.
class SubmitCloudRequestWithContext final : public SubmitCloudRequest {
 public:
  using SubmitCloudRequest::SubmitCloudRequest;
};

class SetReadCloudRequest final : public CloudRequest {
 public:
  using CloudRequest::CloudRequest;
  Routine Execute() override;
};

// Claims every attachment. The claim's id is kept on the device before it is sent and forgotten in the frame that hands
// out its answer, so that a claim whose answer never arrived, cut off or killed, is sent again with the same id (the
// next claim, or the next synchronisation after a start) and its items still come, once.
class ClaimCloudRequest final : public CloudRequest {
 public:
  using CloudRequest::CloudRequest;
  Routine Execute() override;

  // A claim sent whose answer was not handed out.
  static bool IsPending();
};

// A claim of one message's attachments that the device keeps until its items are handed out.
struct PendingMessageClaim {
  static void Describe(TypeBuilder<PendingMessageClaim>& type);
  std::string ClaimId;
  std::string MessageId;
  std::vector<std::string> AttachmentNames;
};
struct PendingMessageClaims {
  static void Describe(TypeBuilder<PendingMessageClaims>& type);
  std::vector<PendingMessageClaim> Claims;

  static PendingMessageClaims Load();
  void Save() const;
};

class ClaimMessageAttachmentsCloudRequest final : public CloudRequest {
 public:
  using CloudRequest::CloudRequest;
  Routine Execute() override;
  const std::vector<economy::ItemAmount>& GetClaimedAttachments() const { return claimed; }
  // A kept claim is done: its items are handed out in this frame.
  void Forget();
  // Forgets it and hands its items out, with their celebration, as the claim of every attachment does.
  void HandOut();

  Model::MessagePtr Message;
  std::vector<std::string> AttachmentNames;
  // Kept on the device from before it is sent until `Forget`, and sent again with the same id while kept.
  bool KeptUntilHandedOut = false;

 private:
  std::vector<economy::ItemAmount> claimed;
  std::optional<std::string> claimId;
};

class ApplyBackupCloudRequest final : public CloudRequest {
 public:
  using CloudRequest::CloudRequest;
  Routine Execute() override;

  Model::MessagePtr Message;
};

class DismissBackupCloudRequest final : public CloudRequest {
 public:
  using CloudRequest::CloudRequest;
  Routine Execute() override;

  Model::MessagePtr Message;
};

class IGetUploadUrlRequest {
 public:
  virtual ~IGetUploadUrlRequest() = default;
  virtual std::optional<cloud::ImageUploadParameters> GetParameters() const = 0;
};

class UploadParametersRequest final : public CloudRequest, public IGetUploadUrlRequest {
 public:
  using CloudRequest::CloudRequest;
  Routine Execute() override;
  std::optional<cloud::ImageUploadParameters> GetParameters() const override { return parameters; }

 private:
  std::optional<cloud::ImageUploadParameters> parameters;
};

template <class T>
concept SupportRequest = std::derived_from<T, CloudRequest>;

class ICloudRequestFactory {
 public:
  virtual ~ICloudRequestFactory() = default;
  template <SupportRequest T>
  std::shared_ptr<T> Create() {
    return std::make_shared<T>(Conversations(), RequestFactory());
  }

 protected:
  virtual IConversations& Conversations() = 0;
  virtual cloud::IRequestFactory& RequestFactory() = 0;
};

class CloudRequestFactory final : public ICloudRequestFactory {
 public:
  CloudRequestFactory(IConversations& conversations, cloud::IRequestFactory& requestFactory)
      : conversations(conversations), requestFactory(requestFactory) {}

 protected:
  IConversations& Conversations() override { return conversations; }
  cloud::IRequestFactory& RequestFactory() override { return requestFactory; }

 private:
  IConversations& conversations;
  cloud::IRequestFactory& requestFactory;
};

// Claimed attachment records as items: only those marked claimed that the game can hand out and show.
struct AttachmentsConverter {
  static std::vector<economy::ItemAmount> ConvertToFilteredItemAmounts(
      const std::vector<cloud::UserSupportAttachmentDTO>& attachments, const IConversations& conversations);
};

class ICloudRequestsSequence {
 public:
  struct RequestLog {
    std::shared_ptr<ICloudRequest> Request;
    std::shared_ptr<ICloudResponse> Response;
  };
  virtual ~ICloudRequestsSequence() = default;

  Event<> Complete;
  Event<const ICloudRequest&, const ICloudResponse&> RequestSuccess;
  Event<const ICloudRequest&, const ICloudResponse&> RequestFailed;

  virtual const std::vector<RequestLog>& InvalidRequests() const = 0;
  virtual Routine Execute() = 0;
};

// Requests run one after another; one that fails does not stop the later ones.
class CloudRequestsSequence final : public ICloudRequestsSequence, public Object {
 public:
  explicit CloudRequestsSequence(std::vector<std::shared_ptr<ICloudRequest>> requests)
      : queue(requests.begin(), requests.end()) {}

  const std::vector<RequestLog>& InvalidRequests() const override { return invalid; }
  Routine Execute() override;
  bool Success() const { return invalid.empty(); }

 private:
  std::deque<std::shared_ptr<ICloudRequest>> queue;
  std::vector<RequestLog> invalid;
};

}  // namespace tobrin::support::UserSupport::Cloud
