#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/object.h"
#include "base/routine.h"
#include "base/type_builder.h"
#include "cloud/request/cloud_request.h"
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

// Every kind is made by the factory with the web service's request factory, and the caller sets its own fields.
class CloudRequest : public Object, public ICloudRequest {
 public:
  explicit CloudRequest(cloud::IRequestFactory& requestFactory) : requestFactory(requestFactory) {}

  std::shared_ptr<ICloudResponse> GetResponse() const override { return response; }

 protected:
  cloud::IRequestFactory& requestFactory;
  std::shared_ptr<ICloudResponse> response;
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

template <class T>
concept SupportRequest = std::derived_from<T, CloudRequest>;

class ICloudRequestFactory {
 public:
  virtual ~ICloudRequestFactory() = default;
  template <SupportRequest T>
  std::shared_ptr<T> Create() {
    return std::make_shared<T>(RequestFactory());
  }

 protected:
  virtual cloud::IRequestFactory& RequestFactory() = 0;
};

class CloudRequestFactory final : public ICloudRequestFactory {
 public:
  explicit CloudRequestFactory(cloud::IRequestFactory& requestFactory) : requestFactory(requestFactory) {}

 protected:
  cloud::IRequestFactory& RequestFactory() override { return requestFactory; }

 private:
  cloud::IRequestFactory& requestFactory;
};

}  // namespace tobrin::support::UserSupport::Cloud
