#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cloud/pipeline/request_decorators.h"
#include "cloud/pipeline/server_information.h"
#include "cloud/request/cloud_request.h"
#include "engine/net/web_transport.h"
#include "platform/assets/settings_assets.h"
#include "platform/device/system_info.h"

namespace tobrin::cloud {

// Makes the signed POST of one attempt, with the nonce of that moment. A key that is added twice is an ArgumentError.
struct RequestBuilder {
  OutgoingRequest Build(const CloudEndpoint& endpoint, const Hashtable& parameters) const;

  std::string Host;
  std::string SharedGameSecret;
  const ISystemInfo& systemInfo;
  const IBuildProperties& buildProperties;
  std::shared_ptr<IServerInformation> server;
  std::shared_ptr<IAuthenticationProviderRepository> authentication;
  std::shared_ptr<IContextDecorator> contextDecorator;
  std::shared_ptr<IRequestMetaDataDecoratorRegistry> metaDataDecorators;

 private:
  Hashtable GetRequestBody(const Hashtable& parameters, std::string_view endPoint) const;
  void AddContext(Hashtable context, int cnonce) const;
  std::string SigningKey(AuthenticationMode mode) const;
};

}  // namespace tobrin::cloud
