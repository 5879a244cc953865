/*
 * Keeps each request as a call that the test and the transfer share. The response that `server`
 * sets at the start, or the test sets later, is what the transfer's next Poll returns.
 */
#include "support/engine/fake_network.h"

#include <utility>

namespace tobrin {
namespace {

class FakeTransfer : public IWebTransfer {
 public:
  explicit FakeTransfer(std::shared_ptr<FakeNetwork::Call> call) : call(std::move(call)) {}
  // Cancelled means that no Poll has handed out a response, even if one was set in the meantime.
  ~FakeTransfer() override { call->cancelled = !delivered; }

  std::optional<IncomingResponse> Poll() override {
    delivered = call->response.has_value();
    return call->response;
  }
  float Progress() const override { return call->progress; }

 private:
  // Shared with the network's list, so the test can read `cancelled` after the transfer is gone.
  std::shared_ptr<FakeNetwork::Call> call;
  bool delivered = false;
};

}  // namespace

void FakeNetwork::Call::Answer(std::string body, int statusCode) {
  response = {.statusCode = statusCode, .body = std::move(body)};
}

void FakeNetwork::Call::Fail(std::string networkError) { response = {.networkError = std::move(networkError)}; }

void FakeNetwork::Call::TimeOut() { response = {.networkError = "Operation timed out", .timedOut = true}; }

std::shared_ptr<FakeNetwork> FakeNetwork::Install() {
  auto network = std::make_shared<FakeNetwork>();
  Network::SetTransport(network);
  return network;
}

std::unique_ptr<IWebTransfer> FakeNetwork::Start(const OutgoingRequest& request) {
  const auto call = std::make_shared<Call>();
  call->request = request;
  calls.push_back(call);
  // Goes before `server`, which does not see a request made while unreachable; the call is listed
  // all the same.
  if (reachability == NetworkReachability::NotReachable) {
    call->Fail();
  } else if (server) {
    server(*call);
  }
  return std::make_unique<FakeTransfer>(call);
}

}  // namespace tobrin
