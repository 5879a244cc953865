/*
 * Runs web requests through a queue with a limit on how many are open at once. Each Enqueue is a
 * routine of its own that waits for its turn, starts the request, polls it until it is done or out
 * of time, and then calls back. On exit it hands the request to requestsToDispose, which a
 * background routine empties one finished request per frame. The count of running requests and
 * that list are the state that all these routines share.
 */
#include "cloud/web/quorvel_request.h"

#include <algorithm>

#include "base/hash.h"
#include "boot/fibers/fiber_ctrl.h"
#include "engine/scene/time.h"
#include "platform/logging/log.h"

namespace tobrin::cloud {
namespace {

constexpr std::string_view kLogCategory = "QuorvelRequest";

// A query may hold an access token.
std::string UrlWithoutQuery(const IWebRequest& request) { return request.Url().substr(0, request.Url().find('?')); }

}  // namespace

QuorvelRequest::QuorvelRequest(std::shared_ptr<IWebRequestFactory> factory, QuorvelRequestConfiguration configuration)
    : factory(std::move(factory)), configuration(std::move(configuration)) {
  // With a limit below 1, requests that count would wait for a slot forever.
  if (this->configuration.maxRequests < 1) throw ArgumentError("maxRequests has to be 1 or higher!");
  FiberCtrl::Pool().Run(KeepDisposing(this, Lifetime()));
}

Routine QuorvelRequest::Enqueue(OutgoingRequest outgoing, Callback callback, RequestPriority priority) {
  const std::string id = NewGuid();
  // Interactive requests neither wait for a slot nor take one. With maxRequests at 2 and two
  // others running, a third waits, while an interactive one goes ahead.
  const bool counts = priority != RequestPriority::Interactive;
  while (IsPaused()) co_yield kNextFrame;

  RequestEnteredQueue.Raise(id);
  while (counts && requestsRunning >= configuration.maxRequests) co_yield kNextFrame;
  const std::shared_ptr<IWebRequest> request = factory->Create(std::move(outgoing));
  // There is no yield between the end of the wait and this line, so no other routine can take the
  // same slot. The flag adds 1 or 0.
  requestsRunning += counts;
  // The cleanup subtracts just what was added. As it runs on exit, the slot stays taken through
  // the callback and the frame after it.
  co_yield Fiber::OnExit{[this, request, counts] {
    requestsToDispose.push_back(request);
    requestsRunning -= counts;
  }};
  RequestStarted.Raise(id);
  co_yield WaitForAnswer(id, request, counts ? configuration.requestTimeout : configuration.interactiveRequestTimeout);

  while (IsPaused()) co_yield kNextFrame;
  callback(request->IsDone() ? request : nullptr);
  co_yield kNextFrame;
}

Routine QuorvelRequest::WaitForAnswer(std::string id, std::shared_ptr<IWebRequest> request, float timeout) {
  const double start = Time::RealtimeSinceStartup();
  const auto elapsed = [start] { return Time::RealtimeSinceStartup() - start; };
  while (!request->IsDone() && elapsed() < timeout) co_yield kNextFrame;

  if (elapsed() < timeout) {
    RequestCompleted.Raise(id, *request);
    co_return;
  }
  Log::Warning(kLogCategory, "Request timeout. requestTime={:.2f}, URL={}", elapsed(), UrlWithoutQuery(*request));
  RequestTimedOut.Raise(id, *request);
}

void QuorvelRequest::DisposeOneFinished() {
  // A request that timed out stays in the list until its transfer ends by itself, since only
  // finished ones are picked.
  const auto finished = std::ranges::find_if(requestsToDispose, &IWebRequest::IsDone);
  if (finished == requestsToDispose.end() || IsPaused()) return;

  IWebRequest& request = **finished;
  const std::string error = request.Error().value_or("");
  Log::Info(kLogCategory, "Disposing request after natural completion. URL={}{}", UrlWithoutQuery(request),
            error.empty() ? "" : ", error=" + error);
  // The reference points into the list's entry, so it has to be used before the erase.
  request.Dispose();
  requestsToDispose.erase(finished);
}

// Static, with a weak handle, so that the loop neither keeps the queue alive nor touches it once
// it is gone: the handle is tested before each use of the pointer.
Routine QuorvelRequest::KeepDisposing(QuorvelRequest* queue, std::weak_ptr<const void> lifetime) {
  while (!lifetime.expired()) {
    queue->DisposeOneFinished();
    co_yield kNextFrame;
  }
}

QuorvelRequestSystem QuorvelRequestSystemBuilder::Build(const QuorvelRequestConfiguration& configuration) {
  const auto queue = std::make_shared<QuorvelRequest>(std::make_shared<WWWFactory>(), configuration);
  return {queue, queue};
}

}  // namespace tobrin::cloud
