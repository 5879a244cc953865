/*
 * Declares how the client of the web service is put together, in two steps. The core step takes
 * the device, build and clock services with the setup values, and returns the shared parts: the
 * registries that other modules add to, the server's last known state and the runner. The API step
 * wraps that runner in the factory from which callers create their requests.
 */
#pragma once

#include <memory>
#include <string>

#include "boot/composition/system_builder.h"
#include "cloud/pipeline/request_decorators.h"
#include "cloud/pipeline/server_information.h"
#include "cloud/request/cloud_request.h"
#include "cloud/request/targeting_parameters.h"
#include "platform/assets/settings_assets.h"
#include "platform/cloud/cloud_response_events.h"
#include "platform/device/system_info.h"
#include "platform/time/install_time.h"

namespace tobrin::cloud {

struct GwsCoreSetupData {
  std::string cloudUrl;
  std::string sharedGameSecret;
  int defaultRequestTimeoutInSeconds = 0;
  int interactiveRequestTimeoutInSeconds = 0;
};

// The core of the client of the game's web service.
struct QuorvelGwsCoreSystem {
  std::shared_ptr<IContextDecorator> contextDecorator;
  std::shared_ptr<ICloudResponseEvents> cloudResponseEvents;
  std::shared_ptr<IAuthenticationProviderRepository> authenticationProviderRepository;
  std::shared_ptr<ITargetingParametersHandler> targetingParametersHandler;
  std::shared_ptr<IServerInformation> serverInformation;
  std::shared_ptr<IRequestMetaDataDecoratorRegistry> requestMetaDataDecoratorRegistry;
  std::shared_ptr<ICloudRequestRunner> cloudRequestRunner;
};

struct QuorvelGwsCoreSystemBuilder : ISystemBuilder {
  static QuorvelGwsCoreSystem Build(IInstallTime& installTime, ISystemInfo& systemInfo,
                                    IBuildProperties& buildProperties, IQuorvelDateTime& clock,
                                    const GwsCoreSetupData& setup);
};

struct QuorvelGwsApiSystem {
  std::shared_ptr<IRequestFactory> requestFactory;
};

// The factory holds a plain reference to the runner, and a request it creates holds a plain
// pointer. The core system must therefore keep its runner alive for as long as either is in use.
struct QuorvelGwsApiSystemBuilder : ISystemBuilder {
  static QuorvelGwsApiSystem Build(ICloudRequestRunner& runner) { return {std::make_shared<RequestFactory>(runner)}; }
};

}  // namespace tobrin::cloud
