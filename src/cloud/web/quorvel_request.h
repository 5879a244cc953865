#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/event.h"
#include "boot/composition/system_builder.h"
#include "cloud/request/request_priority.h"
#include "cloud/web/web_requests.h"

namespace tobrin::cloud {

// The shared queue of plain web requests. It lets only a few run at once, and none start or report during a level.
class IQuorvelRequest {
 public:
  // Gets null when the request has timed out.
  using Callback = std::function<void(const std::shared_ptr<IWebRequest>&)>;

  virtual ~IQuorvelRequest() = default;
  // Ends one frame after the callback.
  virtual Routine Enqueue(OutgoingRequest request, Callback callback, RequestPriority priority) = 0;

  Routine Run(std::string url, Callback callback, RequestPriority priority) {
    return Enqueue({.url = std::move(url)}, std::move(callback), priority);
  }
  Routine Run(std::string url, WebForm form, Callback callback, RequestPriority priority) {
    return Enqueue(PostOf(std::move(url), std::move(form)), std::move(callback), priority);
  }
  Routine Run(std::string url, std::string postData, Callback callback, RequestPriority priority) {
    return Run(std::move(url), std::move(postData), {}, std::move(callback), priority);
  }
  Routine Run(std::string url, std::string postData, WebHeaders headers, Callback callback, RequestPriority priority) {
    return Enqueue(PostOf(std::move(url), std::move(postData), std::move(headers)), std::move(callback), priority);
  }
};

// Each with the id of the request.
class IRequestEvents {
 public:
  virtual ~IRequestEvents() = 0;

  Event<const std::string&> RequestEnteredQueue;
  Event<const std::string&> RequestStarted;
  Event<const std::string&, const IWebRequest&> RequestCompleted;
  Event<const std::string&, const IWebRequest&> RequestTimedOut;
};

inline IRequestEvents::~IRequestEvents() = default;

struct QuorvelRequestConfiguration {
  float requestTimeout = 0;  // seconds
  float interactiveRequestTimeout = 0;
  int maxRequests = 0;  // interactive ones do not count
  std::function<bool()> pauseRequests;
};

class QuorvelRequest final : public Object, public IQuorvelRequest, public IRequestEvents {
 public:
  // The factory's requests must start by themselves.
  QuorvelRequest(std::shared_ptr<IWebRequestFactory> factory, QuorvelRequestConfiguration configuration);

  Routine Enqueue(OutgoingRequest request, Callback callback, RequestPriority priority) override;

 private:
  bool IsPaused() const { return configuration.pauseRequests && configuration.pauseRequests(); }
  Routine WaitForAnswer(std::string id, std::shared_ptr<IWebRequest> request, float timeout);
  void DisposeOneFinished();
  static Routine KeepDisposing(QuorvelRequest* queue, std::weak_ptr<const void> lifetime);

  std::shared_ptr<IWebRequestFactory> factory;
  QuorvelRequestConfiguration configuration;
  std::vector<std::shared_ptr<IWebRequest>> requestsToDispose;
  int requestsRunning = 0;
};

struct QuorvelRequestSystem {
  std::shared_ptr<IQuorvelRequest> quorvelRequest;
  std::shared_ptr<IRequestEvents> requestEvents;
};

struct QuorvelRequestSystemBuilder : ISystemBuilder {
  static QuorvelRequestSystem Build(const QuorvelRequestConfiguration& configuration);
};

}  // namespace tobrin::cloud
