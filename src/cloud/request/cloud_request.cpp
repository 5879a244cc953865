/*
 * Starts a request and keeps the result holder it shares with the routine; a filled holder marks
 * the request as used.
 */
#include "cloud/request/cloud_request.h"

namespace tobrin::cloud {

Routine UntypedCloudRequest::Execute() {
  if (result) {
    throw InvalidOperationError(
        "This request has already been executed. Create a new instance to run another request!");
  }
  return runner->ExecuteRequest(endpoint, parameters, RequestPriority, result.emplace());
}

}  // namespace tobrin::cloud
