/*
 * Carries a request from the authentication check to the handled response, as nested routines.
 * ExecuteRequest waits for its turn and runs Attempt, which builds the request, lets Exchange send
 * it and passes the outcome to the result handler. Exchange polls once a frame and leaves the
 * parsing to a worker. The routines report through a shared result holder, which has to be set
 * before the routine that reads it goes on.
 */
#include "cloud/pipeline/request_runner.h"

#include "base/text.h"
#include "boot/fibers/fiber.h"
#include "core/tools/thread_enumerator.h"
#include "engine/net/web_request.h"
#include "engine/scene/time.h"
#include "platform/logging/log.h"

namespace tobrin::cloud {
namespace {

using Outcome = EnumeratorResult<UntypedCloudResponse>;

// The worker may outlive a terminated fiber, so it writes to a holder of its own. It reads the finished request's own
// body, which nothing changes any more: a long answer is not copied on the main thread either.
Routine ParseOnWorker(std::shared_ptr<const WebRequest> request, TypeGetter resultType, Outcome result) {
  const Outcome parsed;
  // The yield lasts until the worker is done, so parsed has its value when the next line reads it.
  co_yield ThreadEnumeratorFactory().CreateThreadEnumerator()->Run(
      [request, resultType, parsed] { parsed.Set(UntypedCloudResponse::Parse(request->Text(), resultType())); });
  result.Set(std::move(parsed.Value()));
}

Routine Exchange(OutgoingRequest outgoing, int timeoutSeconds, TypeGetter resultType, Outcome result) {
  // The limit covers the transfer alone: the wait in the queue comes before it and the parsing
  // after.
  const double deadline = Time::RealtimeSinceStartup() + timeoutSeconds;
  const std::shared_ptr<WebRequest> request = WebRequest::Send(outgoing);
  while (!request->IsDone() && Time::RealtimeSinceStartup() < deadline) co_yield kNextFrame;

  // The loop also ends at the deadline, so IsDone tells the two cases apart. An answer that is
  // complete by then still counts, even if the time is up.
  if (!request->IsDone()) {
    result.Set(UntypedCloudResponse::Failure(ReturnCode::ClientConnectionError, "Request timed out..."));
  } else if (const std::string error = request->Error().value_or(""); !IsBlank(error)) {
    // The transport's error is tested before the body, so a failed transfer is not judged by
    // whatever text it left.
    result.Set(UntypedCloudResponse::Failure(ReturnCode::ClientConnectionError, error));
  } else if (request->Text().empty()) {
    result.Set(UntypedCloudResponse::Failure(ReturnCode::UnexpectedError, "Unexpected error..."));
  } else {
    co_yield ParseOnWorker(request, resultType, result);
  }
}

UntypedCloudResponse Unauthenticated(const CloudEndpoint& endpoint) {
  Log::Warning(kRequestLogCategory, "Authentication unavailable for endpoint '{}'. '{}' is required for this endpoint!",
               endpoint.path, NameOf(endpoint.authenticationMode));
  return UntypedCloudResponse::Failure(ReturnCode::AuthenticationFailed,
                                       "Authentication unavailable, request aborted...");
}

void LogOutcome(std::string_view endpoint, const UntypedCloudResponse& response) {
  const std::string code = NameOf(response.GetReturnCode());
  if (response.WasSuccessful()) {
    Log::Info(kRequestLogCategory, "Request '{}' completed with success, response return code: '{}'", endpoint, code);
  } else {
    Log::Info(kRequestLogCategory, "Request '{}' completed with failure, response return code: '{}', error: '{}'",
              endpoint, code, response.GetErrorInfo());
  }
}

}  // namespace

Routine CloudRequestRunner::ExecuteRequest(CloudEndpoint endpoint, Hashtable parameters, RequestPriority priority,
                                           Outcome result) {
  Log::Info(kRequestLogCategory, "Starting request for '{}' with priority '{}'", endpoint.path, NameOf(priority));
  // Tested before queueing, so a request that cannot be signed takes no place and holds up no
  // other. Its failure does not pass through the result handler.
  if (!builder.authentication->CanAuthenticate(endpoint.authenticationMode)) {
    result.Set(Unauthenticated(endpoint));
    co_return;
  }

  Log::Info(kRequestLogCategory, "Request '{}' entering queue with priority '{}'", endpoint.path, NameOf(priority));
  const RequestQueue::Place place = queue.Enqueue(priority);
  // Registered before the first wait, so that a fiber terminated in the queue or in mid-transfer
  // still gives up its place. A place left behind would block the requests sorted after it for
  // good.
  co_yield Fiber::OnExit{[this, place] { queue.RequestDone(place); }};
  while (!queue.IsNextRequest(place)) co_yield kNextFrame;
  Log::Info(kRequestLogCategory, "Request '{}' completed queue with priority '{}'", endpoint.path, NameOf(priority));

  co_yield Attempt(endpoint, parameters, priority, result);
  // By now the handler has stored any new nonce from the refusal, and the second attempt is built
  // with it. The place in the queue is kept meanwhile. The second outcome replaces the first,
  // whatever it is.
  if (result.Value().GetReturnCode() != ReturnCode::AuthenticationFailedInvalidNonce) co_return;
  Log::Info(kRequestLogCategory, "Retrying request {}", endpoint.path);
  co_yield Attempt(endpoint, parameters, priority, result);
}

Routine CloudRequestRunner::Attempt(CloudEndpoint endpoint, Hashtable parameters, RequestPriority priority,
                                    Outcome result) {
  const int timeout = priority == RequestPriority::Interactive ? timeouts.Interactive : timeouts.Default;
  // Building only now, after the queue, picks up the nonce that earlier answers have left.
  co_yield Exchange(builder.Build(endpoint, parameters), timeout, endpoint.resultType, result);
  LogOutcome(endpoint.path, result.Value());
  resultHandler->HandleResponse(result.Value(), std::string(endpoint.path));
}

}  // namespace tobrin::cloud
