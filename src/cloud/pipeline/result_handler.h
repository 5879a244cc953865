#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "cloud/pipeline/server_information.h"
#include "cloud/request/cloud_response.h"
#include "core/time/clock.h"
#include "platform/cloud/cloud_response_events.h"

namespace tobrin::cloud {

inline constexpr std::string_view kRequestLogCategory = "Quorvel GWS Core";

// Takes the nonce, the meta data and the time out of every answer, and logs the failures.
class CloudRequestResultHandler final : public ICloudResponseEvents {
 public:
  CloudRequestResultHandler(std::shared_ptr<PersistedStateHandler> state, const IQuorvelDateTime& clock)
      : state(std::move(state)), clock(clock) {}

  void HandleResponse(const UntypedCloudResponse& response, const std::string& endpoint);

 private:
  void HandleEnvelope(const CloudResponseObject& envelope, const std::string& endpoint);

  std::shared_ptr<PersistedStateHandler> state;
  const IQuorvelDateTime& clock;
};

}  // namespace tobrin::cloud
