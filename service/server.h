#pragma once

#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "service/certificate.h"
#include "service/connections.h"
#include "service/service.h"

struct ssl_ctx_st;

namespace tobrin::service {

// A way to go wrong on purpose, for the requests whose paths start with `path`.
struct Fault {
  enum class Kind {
    Fail,       // status 503
    Stall,      // no answer until the faults are cleared
    Answer,     // `body`, in place of the endpoint's own
    Truncate,   // the endpoint runs, and the connection breaks half way through its answer
    Intercept,  // the endpoint runs, and `intercept` is called before its answer goes
  };

  Kind kind = Kind::Fail;
  std::string path;
  std::string body;
  int times = std::numeric_limits<int>::max();
  // On the server's thread, for Intercept: such as the end of a process that dies while its request is on the way.
  std::function<void()> intercept = nullptr;
};

// Serves a Service over HTTPS on loopback, on threads of its own, for as long as it lives.
class Server {
 public:
  static constexpr size_t kLargestBody = HttpLimits().body;
  static constexpr size_t kWorkers = ConnectionRules().workers;  // unless the rules say otherwise

  // On the port of this data folder's last run, so that stored addresses stay good, or else on any that is free.
  explicit Server(Settings settings, ConnectionRules rules = {});
  ~Server();

  int Port() const { return port; }
  // How many connections are open, whether they are served or wait for their request.
  size_t ConnectionCount() const { return connections->Count(); }

  void AddFault(Fault fault);
  void ClearFaults();
  // How many requests have come whose paths start like this, faulty ones included.
  int RequestCount(std::string_view path = "");
  // Whether a request of this path would be held until the faults are cleared.
  bool Stalls(std::string_view path);
  // Whether a request of this path has come and is being held now; and how many are, of any path. Each holds a
  // worker, so that once all of them are held, no other request is answered until the faults are cleared.
  bool Holds(std::string_view path);
  int HeldCount();

  Service service;
  const Certificate certificate;

 private:
  struct FreeTls {
    void operator()(ssl_ctx_st* context) const;
  };

  int Listen();
  service::Answer Respond(const Request& request);
  std::optional<Fault> Admit(const std::string& path);

  std::unique_ptr<ssl_ctx_st, FreeTls> tls;
  int port = 0;

  std::mutex mutex;
  std::condition_variable faultsCleared;
  std::vector<Fault> faults;
  std::map<std::string, int> requestCounts;
  std::map<std::string, int, std::less<>> held;  // by path, while a stall keeps them

  std::unique_ptr<Connections> connections;  // last, so that it ends first
};

}  // namespace tobrin::service
