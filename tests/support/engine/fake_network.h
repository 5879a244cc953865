#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/net/web_request.h"

namespace tobrin {

// Takes the place of the real network. A request stays open until `server` or the test gives it a response, which
// arrives with the next frame.
class FakeNetwork : public IWebTransport {
 public:
  struct Call {
    OutgoingRequest request;
    std::optional<IncomingResponse> response;
    float progress = 0;
    bool cancelled = false;

    void Answer(std::string body, int statusCode = 200);
    void Fail(std::string networkError = "Couldn't connect to server");
    void TimeOut();
  };

  static std::shared_ptr<FakeNetwork> Install();

  std::unique_ptr<IWebTransfer> Start(const OutgoingRequest& request) override;
  NetworkReachability Reachability() const override { return reachability; }

  Call& Last() const { return *calls.at(calls.size() - 1); }

  std::function<void(Call&)> server;
  std::vector<std::shared_ptr<Call>> calls;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace tobrin
