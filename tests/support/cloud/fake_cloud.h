#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cloud/request/cloud_request.h"
#include "cloud/request/targeting_parameters.h"
#include "cloud/sync/cloud_synchronizer.h"

namespace tobrin {

// The cloud client without a network, for the tests of modules that call it. A request takes one frame, and one that
// has no answer fails as if there were no connection.
//
//   FakeCloud cloud;
//   cloud.Answer<AssetBundlesGetRequest>(R"({"returnCode": 0, "version": 2, "assetBundles": {}})");
//   cloud.SynchronizeAndDeliver();
class FakeCloud : private cloud::ICloudRequestRunner {
 public:
  struct Call {
    std::string endpoint;
    Hashtable parameters;
    cloud::RequestPriority priority;
  };

  FakeCloud();

  template <class Request>
  void Answer(std::string body) {
    servers[std::string(Request::kEndpoint)] = [body](const Hashtable&) { return body; };
  }

  void SynchronizeAndDeliver(bool isNewSession = true);

  // By endpoint: from the parameters to the text of the answer.
  std::map<std::string, std::function<std::string(const Hashtable&)>> servers;
  std::vector<Call> calls;
  bool hasDevice = true;
  bool hasUser = false;

  cloud::AuthenticationProviderRepository authentication;
  cloud::RequestFactory requestFactory{*this};
  cloud::TargetingParametersHandler targeting;
  cloud::CloudSynchronizer synchronizer{authentication};

 private:
  Routine ExecuteRequest(cloud::CloudEndpoint endpoint, Hashtable parameters, cloud::RequestPriority priority,
                         EnumeratorResult<cloud::UntypedCloudResponse> result) override;
};

}  // namespace tobrin
