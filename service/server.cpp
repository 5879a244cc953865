#include "service/server.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tobrin::service {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

// The certificate, and a key exchange that is quick: X25519, or else P-256. Left to itself the library settles on
// P-384, whose arithmetic then takes most of every connection's time, and every request of the game is one.
bool SetUp(SSL_CTX& context, const Certificate& certificate) {
  SSL_CTX_set_options(&context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
  return SSL_CTX_use_certificate_chain_file(&context, certificate.file.c_str()) == 1 &&
         SSL_CTX_use_PrivateKey_file(&context, certificate.keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
         SSL_CTX_check_private_key(&context) == 1 && SSL_CTX_set1_groups_list(&context, "X25519:P-256") == 1 &&
         SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION) == 1;
}

// A socket on loopback at this port (0 for any that is free), listening; -1 when the port is taken.
int ListenAt(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) throw IoError(fmt::format("The service has no socket: {}.", std::strerror(errno)));
  // Without it a port stays taken for a minute after the last run; SO_REUSEPORT would let two services share it.
  const int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<uint16_t>(port))};
  inet_pton(AF_INET, kLoopback, &address.sin_addr);
  // Many devices at once need a long queue of connections that have not been taken yet: one that finds no room is
  // dropped, and its phone tries again only a second later.
  if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(socket, SOMAXCONN) != 0) {
    close(socket);
    return -1;
  }
  return socket;
}

int PortOf(int socket) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

}  // namespace

void Server::FreeTls::operator()(SSL_CTX* context) const { SSL_CTX_free(context); }

Server::Server(Settings settings, ConnectionRules rules)
    : service(std::move(settings)),
      certificate(Certificate::In(service.settings.dataFolder)),
      tls(SSL_CTX_new(TLS_server_method())) {
  if (!tls || !SetUp(*tls, certificate)) throw IoError("The service's certificate cannot be used.");
  std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up is no reason to die
  rules.limits.body = std::min(rules.limits.body, kLargestBody);
  const int listening = Listen();
  port = PortOf(listening);
  service.origin = fmt::format("https://{}:{}", kLoopback, port);
  connections = std::make_unique<Connections>(listening, tls.get(), rules,
                                              [this](const Request& request) { return Respond(request); });
}

Server::~Server() {
  ClearFaults();
  connections.reset();
}

int Server::Listen() {
  const auto last = service.database.FindOne("SELECT value FROM facts WHERE name = 'port'");
  if (last) {
    if (const int socket = ListenAt(last->At("value").AsInt()); socket >= 0) return socket;
  }
  const int socket = ListenAt(0);
  if (socket < 0) throw IoError(fmt::format("The service cannot listen on any port: {}.", std::strerror(errno)));
  service.database.Run("INSERT OR REPLACE INTO facts VALUES ('port', ?)", {PortOf(socket)});
  return socket;
}

Answer Server::Respond(const Request& request) {
  using enum Fault::Kind;
  const std::optional<Fault> fault = Admit(request.path);
  if (fault && (fault->kind == Fail || fault->kind == Stall)) return {.response = {.status = 503}};
  if (fault && fault->kind == Fault::Kind::Answer) {
    return {.response = {.contentType = "application/json", .body = fault->body}};
  }

  service::Answer answer{.response = service.Handle(request)};
  if (fault && fault->kind == Intercept && fault->intercept) fault->intercept();
  if (fault && fault->kind == Truncate && !answer.response.body.empty()) {
    answer.bodyBytes = answer.response.body.size() / 2;
  }
  return answer;
}

std::optional<Fault> Server::Admit(const std::string& path) {
  std::unique_lock lock(mutex);
  ++requestCounts[path];
  const auto found =
      std::ranges::find_if(faults, [&](const Fault& fault) { return fault.times > 0 && path.starts_with(fault.path); });
  if (found == faults.end()) return std::nullopt;
  --found->times;
  const Fault fault = *found;
  if (fault.kind == Fault::Kind::Stall) {
    ++held[path];
    faultsCleared.wait(lock, [this] { return faults.empty(); });
    if (--held[path] == 0) held.erase(path);
  }
  return fault;
}

void Server::AddFault(Fault fault) {
  const std::scoped_lock lock(mutex);
  faults.push_back(std::move(fault));
}

void Server::ClearFaults() {
  const std::scoped_lock lock(mutex);
  faults.clear();
  faultsCleared.notify_all();
}

bool Server::Stalls(std::string_view path) {
  const std::scoped_lock lock(mutex);
  return std::ranges::any_of(faults, [&](const Fault& fault) {
    return fault.kind == Fault::Kind::Stall && fault.times > 0 && path.starts_with(fault.path);
  });
}

bool Server::Holds(std::string_view path) {
  const std::scoped_lock lock(mutex);
  return held.contains(path);
}

int Server::HeldCount() {
  const std::scoped_lock lock(mutex);
  int total = 0;
  for (const auto& [path, count] : held) total += count;
  return total;
}

int Server::RequestCount(std::string_view path) {
  const std::scoped_lock lock(mutex);
  int total = 0;
  for (const auto& [requested, count] : requestCounts) total += requested.starts_with(path) ? count : 0;
  return total;
}

}  // namespace tobrin::service
