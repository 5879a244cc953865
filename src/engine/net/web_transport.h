#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/namespaces.h"

namespace tobrin::engine {

// Header names compare without regard to case.
struct HeaderNameLess {
  using is_transparent = void;
  bool operator()(std::string_view left, std::string_view right) const;
};
using WebHeaders = std::map<std::string, std::string, HeaderNameLess>;

// A field of a form, or a file when it has a file name.
struct FormPart {
  std::string name;
  std::string content;
  std::string fileName = {};
  std::string mimeType = {};
};

// What is sent. Bodies are bytes held in strings.
struct OutgoingRequest {
  std::string method = "GET";
  std::string url;
  WebHeaders headers = {};
  std::string body = {};
  // Sent in place of the body: URL-encoded, or as multipart when it holds a file.
  std::vector<FormPart> form = {};
  // Real time for the whole transfer; zero for no limit. A transfer that stalls for a minute fails in any case.
  std::chrono::milliseconds timeout = {};
  // An answer longer than this fails as a network error; zero keeps the engine's own limit.
  size_t maxBytes = 0;
};

// What came back: an answer of any status, or the reason why there is none.
struct IncomingResponse {
  int statusCode = 0;
  WebHeaders headers = {};
  std::string body = {};
  std::string networkError = {};
  bool timedOut = false;
  bool tooLong = false;  // the answer went past the request's `maxBytes`
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// One request on its way. Destroying it cancels it.
class IWebTransfer {
 public:
  virtual ~IWebTransfer() = default;
  // Asked once a frame until it gives the response. Never blocks.
  virtual std::optional<IncomingResponse> Poll() = 0;
  // The share of the response's body that has arrived, 0 to 1.
  virtual float Progress() const { return 0; }
};

// Carries requests: libcurl in the game, a script in tests.
class IWebTransport {
 public:
  virtual ~IWebTransport() = default;
  virtual std::unique_ptr<IWebTransfer> Start(const OutgoingRequest& request) = 0;
  virtual NetworkReachability Reachability() const = 0;
};

}  // namespace tobrin::engine
