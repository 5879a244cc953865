#include "engine/net/web_request.h"

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/net/curl_transport.h"

namespace tobrin::engine {
namespace {

constexpr int kFirstErrorStatus = 400;
// From this size on, the allocator maps a block by itself, and its freeing unmaps it.
constexpr size_t kBodyLetGoAside = 1 << 20;

std::shared_ptr<IWebTransport> currentTransport;
std::vector<std::weak_ptr<WebRequest>> openRequests;

IWebTransport& Transport() {
  if (!currentTransport) Network::Configure({});
  return *currentTransport;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Send(const OutgoingRequest& request) {
  auto sent = std::make_shared<WebRequest>(request.url, Transport().Start(request));
  openRequests.push_back(sent);
  return sent;
}

WebRequest::WebRequest(std::string url, std::unique_ptr<IWebTransfer> transfer)
    : url(std::move(url)), transfer(std::move(transfer)) {}

WebRequest::~WebRequest() {
  // A body of megabytes is let go of on a thread of its own: handing its pages back to the system takes milliseconds,
  // which a frame that drops a few such answers at once could not spare. Such answers are rare, and the thread needs
  // nothing that the exit could take away from under it.
  if (response.body.capacity() >= kBodyLetGoAside) std::thread([body = std::move(response.body)] {}).detach();
}

void WebRequest::Abort() {
  if (IsDone()) return;
  transfer.reset();
  response.networkError = "Request aborted";
}

std::optional<std::string> WebRequest::Error() const {
  if (IsNetworkError()) return response.networkError;
  if (response.statusCode >= kFirstErrorStatus) return fmt::format("HTTP {}", response.statusCode);
  return std::nullopt;
}

void WebRequest::Poll() {
  if (IsDone()) return;
  progress = transfer->Progress();
  std::optional<IncomingResponse> arrived = transfer->Poll();
  if (!arrived) return;
  response = *std::move(arrived);
  progress = 1;
  transfer.reset();
}

void Network::Configure(NetworkSettings settings) {
  SetTransport(MakeCurlTransport(std::move(settings)));
  // Exit handlers run in reverse order, so this one stops the worker before the TLS library cleans up under it.
  [[maybe_unused]] static const int registered = std::atexit(&Shutdown);
}

void Network::Shutdown() {
  for (const std::weak_ptr<WebRequest>& open : std::exchange(openRequests, {})) {
    if (const std::shared_ptr<WebRequest> request = open.lock()) request->Abort();
  }
  currentTransport.reset();
}

void Network::SetTransport(std::shared_ptr<IWebTransport> transport) { currentTransport = std::move(transport); }

std::shared_ptr<IWebTransport> Network::CurrentTransport() {
  Transport();
  return currentTransport;
}

NetworkReachability Network::Reachability() { return Transport().Reachability(); }

void Network::Pump() {
  std::erase_if(openRequests, [](const std::weak_ptr<WebRequest>& open) {
    const std::shared_ptr<WebRequest> request = open.lock();
    if (request) request->Poll();
    return !request || request->IsDone();
  });
}

bool Network::WaitUntilIdle(std::chrono::milliseconds limit, const std::function<bool(std::string_view url)>& held) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const auto awaited = [&] {
    return std::ranges::any_of(openRequests, [&](const std::weak_ptr<WebRequest>& open) {
      const std::shared_ptr<WebRequest> request = open.lock();
      return request && !(held && held(request->Url()));
    });
  };
  for (Pump(); awaited(); Pump()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace tobrin::engine
