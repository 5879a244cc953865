/*
 * Answers cloud requests from functions kept by endpoint. A request must first find its
 * authentication mode available; it is then logged in `calls`, waits a frame, and has its answer
 * parsed into the endpoint's result type. Device and user authentication follow public flags,
 * which a test can switch between requests.
 */
#include "support/cloud/fake_cloud.h"

#include "support/engine/frames.h"

namespace tobrin {
namespace {

using namespace cloud;

class SwitchedProvider final : public IAuthenticationProvider {
 public:
  SwitchedProvider(AuthenticationMode mode, const bool& isAvailable) : mode(mode), isAvailable(isAvailable) {}

  AuthenticationMode GetAuthorizationMode() const override { return mode; }
  bool IsAvailable() const override { return isAvailable; }
  std::string GetSecretPart() const override { return ""; }

 private:
  AuthenticationMode mode;
  // A reference and not a copy, so that a later change of the flag shows at once. The flag must
  // outlive the provider.
  const bool& isAvailable;
};

}  // namespace

FakeCloud::FakeCloud() {
  // Static, because the provider refers to it after the constructor has returned.
  static constexpr bool kAlways = true;
  authentication.Register(std::make_shared<SwitchedProvider>(AuthenticationMode::DeviceRegistration, kAlways));
  authentication.Register(std::make_shared<SwitchedProvider>(AuthenticationMode::Device, hasDevice));
  authentication.Register(std::make_shared<SwitchedProvider>(AuthenticationMode::User, hasUser));
}

void FakeCloud::SynchronizeAndDeliver(bool isNewSession) {
  // When this throws, on an error or because time ran out, nothing is delivered.
  RunToEnd(synchronizer.Synchronize({}, isNewSession));
  synchronizer.Deliver();
}

Routine FakeCloud::ExecuteRequest(CloudEndpoint endpoint, Hashtable parameters, RequestPriority priority,
                                  EnumeratorResult<UntypedCloudResponse> result) {
  if (!authentication.CanAuthenticate(endpoint.authenticationMode)) {
    // Refused at once: no frame passes and `calls` gets no entry.
    result.Set(UntypedCloudResponse::Failure(ReturnCode::AuthenticationFailed, "Not authenticated"));
    co_return;
  }
  calls.push_back({std::string(endpoint.path), parameters, priority});
  co_yield kNextFrame;
  // Looked up after the frame, so an answer that is registered while the request waits still
  // counts.
  const auto server = servers.find(std::string(endpoint.path));
  result.Set(server == servers.end() ? UntypedCloudResponse::Failure(ReturnCode::ClientConnectionError, "No connection")
                                     : UntypedCloudResponse::Parse(server->second(parameters), endpoint.resultType()));
}

}  // namespace tobrin
