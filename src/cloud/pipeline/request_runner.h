#pragma once

#include <memory>
#include <utility>

#include "cloud/pipeline/request_builder.h"
#include "cloud/pipeline/request_queue.h"
#include "cloud/pipeline/result_handler.h"

namespace tobrin::cloud {

// In seconds, for each attempt.
struct RequestTimeoutSettings {
  int Default = 0;
  int Interactive = 0;
};

// Carries a request through the queue, over the network and back. It is sent a second time when the service finds its
// nonce stale, and for no other reason.
class CloudRequestRunner final : public Object, public ICloudRequestRunner {
 public:
  CloudRequestRunner(RequestBuilder builder, std::shared_ptr<CloudRequestResultHandler> resultHandler,
                     RequestTimeoutSettings timeouts)
      : builder(std::move(builder)), resultHandler(std::move(resultHandler)), timeouts(timeouts) {}

  Routine ExecuteRequest(CloudEndpoint endpoint, Hashtable parameters, RequestPriority priority,
                         EnumeratorResult<UntypedCloudResponse> result) override;

 private:
  Routine Attempt(CloudEndpoint endpoint, Hashtable parameters, RequestPriority priority,
                  EnumeratorResult<UntypedCloudResponse> result);

  RequestBuilder builder;
  std::shared_ptr<CloudRequestResultHandler> resultHandler;
  RequestTimeoutSettings timeouts;
  RequestQueue queue;
};

}  // namespace tobrin::cloud
