#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/json.h"
#include "base/type.h"
#include "cloud/request/return_code.h"

namespace tobrin::cloud {

// The envelope: what every answer carries beside the keys of its result.
struct CloudResponseObject {
  struct NonceData {
    std::string Session;
    std::string Value;
  };

  int ServerTime = 0;  // Unix time, or 0
  std::optional<Hashtable> MetaData;
  std::optional<NonceData> Nonce;
  cloud::ReturnCode ReturnCode = ReturnCode::UnexpectedError;
  std::string ErrorInfo = "errorInfo was not available in response data";
};

// The outcome of a request, whatever its endpoint.
class UntypedCloudResponse {
 public:
  // From any thread. Whatever cannot be read as an envelope and a `resultType` is an UnexpectedError without a result.
  static UntypedCloudResponse Parse(std::string body, const Type& resultType);
  // For a request that got no answer.
  static UntypedCloudResponse Failure(ReturnCode code, std::string errorInfo);

  bool WasSuccessful() const { return GetReturnCode() >= ReturnCode::NoError; }
  ReturnCode GetReturnCode() const { return envelope ? envelope->ReturnCode : ReturnCode::UnexpectedError; }
  std::string GetErrorInfo() const;

  const std::optional<CloudResponseObject>& GetDataAsObject() const { return envelope; }
  const std::string& Body() const { return body; }

 protected:
  std::shared_ptr<void> result;

 private:
  std::optional<CloudResponseObject> envelope;
  std::string body;
};

template <class Result>
class CloudResponse : public UntypedCloudResponse {
 public:
  explicit CloudResponse(UntypedCloudResponse response) : UntypedCloudResponse(std::move(response)) {}

  // Never null after a success. A refusal has one too, with whatever keys the service sent along.
  std::shared_ptr<Result> GetResult() const { return std::static_pointer_cast<Result>(result); }
};

}  // namespace tobrin::cloud
