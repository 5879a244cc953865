#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/routine.h"
#include "engine/net/web_transport.h"

namespace tobrin::engine {

// An HTTP(S) request that a routine can wait for. Its state changes only at the start of a frame, and dropping the
// last handle cancels it. Main thread only.
//
//   const auto request = WebRequest::Send({.method = "POST", .url = url, .body = json, .timeout = 30s});
//   co_yield request;
//   if (!request->Error()) Use(request->Text());
class WebRequest : public AsyncOperation {
 public:
  static std::shared_ptr<WebRequest> Send(const OutgoingRequest& request);
  static std::shared_ptr<WebRequest> Get(std::string url) { return Send({.url = std::move(url)}); }

  WebRequest(std::string url, std::unique_ptr<IWebTransfer> transfer);
  ~WebRequest() override;

  bool IsDone() const override { return !transfer; }
  float Progress() const { return progress; }
  // Ends an unfinished request at once, with a network error.
  void Abort();

  const std::string& Url() const { return url; }
  // Set for a network error and for a status of 400 or more.
  std::optional<std::string> Error() const;
  bool IsNetworkError() const { return !response.networkError.empty(); }
  bool TimedOut() const { return response.timedOut; }
  // It was cut off at the request's `maxBytes`.
  bool WasTooLong() const { return response.tooLong; }
  int StatusCode() const { return response.statusCode; }
  // The bytes of the body, whatever the status.
  const std::string& Text() const { return response.body; }
  const WebHeaders& ResponseHeaders() const { return response.headers; }

 private:
  friend class Network;
  void Poll();

  std::string url;
  std::unique_ptr<IWebTransfer> transfer;
  IncomingResponse response;
  float progress = 0;
};

struct NetworkSettings {
  // A PEM file: the only certificate accepted from loopback hosts. Other hosts are verified as the system does.
  std::filesystem::path trustedCertificate = {};
  // Servers on this machine can be reached without any network.
  bool serversAreLocal = true;
};

// The way out for all web requests.
class Network {
 public:
  // Later requests go through libcurl with these settings.
  static void Configure(NetworkSettings settings);
  // Later requests go through this transport.
  static void SetTransport(std::shared_ptr<IWebTransport> transport);
  // The one that they go through now, so that another can wrap it.
  static std::shared_ptr<IWebTransport> CurrentTransport();
  // Aborts every open request and stops the transport.
  static void Shutdown();

  static NetworkReachability Reachability();

  // Starts each frame: hands progress and responses to the requests.
  static void Pump();
  // For a stepped clock, whose time-outs would outrun any server: pumps until no request is open but those to URLs
  // that `held` says a server holds on purpose. False when that takes longer than the limit.
  static bool WaitUntilIdle(std::chrono::milliseconds limit,
                            const std::function<bool(std::string_view url)>& held = nullptr);
};

}  // namespace tobrin::engine
