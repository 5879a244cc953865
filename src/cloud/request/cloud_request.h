#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "base/fixed_text.h"
#include "base/routine.h"
#include "cloud/request/authentication.h"
#include "cloud/request/cloud_response.h"
#include "cloud/request/request_priority.h"
#include "core/json/json_serializer.h"

// A call of the game's web service. Each endpoint is one line at the foot of its family's header in cloud/api/.
//
//   auto request = requestFactory.Create<AssetBundlesGetRequest>({.Version = 3}, RequestPriority::Default);
//   co_yield request.Execute();
//   if (const auto response = request.GetResponse(); response.WasSuccessful()) Use(*response.GetResult());
//
// Failures are return codes, never exceptions.

namespace tobrin::cloud {

// A plain record whose keys are top-level keys of a request or an answer. In one that is sent, an unset text, table or
// record is left out and an unset list is null. In one that is only received, a missing text or inner list is empty;
// the optional members are those that the caller must check, even after a success.
template <class T>
concept ICloudDto = std::is_aggregate_v<T>;

struct NullParameters {};
struct NullResult {};

struct CloudEndpoint {
  std::string_view path;
  AuthenticationMode authenticationMode;
  TypeGetter resultType;
};

class ICloudRequestRunner {
 public:
  virtual ~ICloudRequestRunner() = default;
  virtual Routine ExecuteRequest(CloudEndpoint endpoint, Hashtable parameters, RequestPriority priority,
                                 EnumeratorResult<UntypedCloudResponse> result) = 0;
};

// The part of CloudRequest that is the same for all endpoints.
class UntypedCloudRequest {
 public:
  UntypedCloudRequest(ICloudRequestRunner& runner, CloudEndpoint endpoint, const Hashtable& parameters,
                      cloud::RequestPriority priority)
      : RequestPriority(priority), runner(&runner), endpoint(endpoint), parameters(parameters.Clone()) {}

  // The whole exchange. A request runs once; the routine does not need this object.
  Routine Execute();

  cloud::RequestPriority RequestPriority;

 protected:
  UntypedCloudResponse Response() const { return result ? result->Value() : UntypedCloudResponse(); }

 private:
  ICloudRequestRunner* runner;
  CloudEndpoint endpoint;
  Hashtable parameters;
  std::optional<EnumeratorResult<UntypedCloudResponse>> result;
};

template <FixedText path, AuthenticationMode mode, ICloudDto ParametersRecord, ICloudDto ResultRecord>
class CloudRequest : public UntypedCloudRequest {
 public:
  using Parameters = ParametersRecord;
  using Result = ResultRecord;
  static constexpr std::string_view kEndpoint = path.text;
  static constexpr AuthenticationMode kMode = mode;

  CloudRequest(ICloudRequestRunner& runner, const Parameters& parameters, cloud::RequestPriority priority)
      : UntypedCloudRequest(runner, {kEndpoint, mode, &TypeOf<Result>}, JsonSerializer::ObjectToHashtable(parameters),
                            priority) {}

  // An UnexpectedError until the request has run.
  CloudResponse<Result> GetResponse() const { return CloudResponse<Result>(Response()); }
};

template <FixedText path, class Parameters, class Result>
using DeviceRequest = CloudRequest<path, AuthenticationMode::Device, Parameters, Result>;
template <FixedText path, class Parameters, class Result>
using UserRequest = CloudRequest<path, AuthenticationMode::User, Parameters, Result>;

class IRequestFactory {
 public:
  virtual ~IRequestFactory() = default;

  // Not yet started, and with its own copy of the parameters.
  template <class Request>
  Request Create(const Request::Parameters& requestBody, RequestPriority requestPriority) {
    return Request(Runner(), requestBody, requestPriority);
  }

 protected:
  virtual ICloudRequestRunner& Runner() = 0;
};

class RequestFactory final : public IRequestFactory {
 public:
  explicit RequestFactory(ICloudRequestRunner& cloudRequestRunner) : cloudRequestRunner(cloudRequestRunner) {}

 private:
  ICloudRequestRunner& Runner() override { return cloudRequestRunner; }

  ICloudRequestRunner& cloudRequestRunner;
};

}  // namespace tobrin::cloud
