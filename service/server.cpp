#include "service/server.h"

#include <algorithm>
#include <csignal>

#include <httplib.h>
#include <openssl/ssl.h>

#include "base/text.h"

namespace tobrin::service {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

Request Convert(const httplib::Request& incoming) {
  Request request{.method = incoming.method, .path = incoming.path, .body = incoming.body};
  request.address = incoming.remote_addr;
  request.query.insert(incoming.params.begin(), incoming.params.end());
  for (const auto& [name, value] : incoming.headers) request.headers[ToLower(name)] = value;
  for (const auto& [name, part] : incoming.files) request.form[name] = part.content;
  return request;
}

void SendHalf(const Response& response, httplib::Response& outgoing) {
  outgoing.set_content_provider(response.body.size(), response.contentType,
                                [body = response.body](size_t, size_t, httplib::DataSink& sink) {
                                  sink.write(body.data(), body.size() / 2);
                                  return false;
                                });
}

// The certificate, and a key exchange that is quick: X25519, or else P-256. Left to itself the library settles on
// P-384, whose arithmetic then takes most of every connection's time, and every request of the game is one.
bool SetUp(SSL_CTX& context, const Certificate& certificate) {
  return SSL_CTX_use_certificate_chain_file(&context, certificate.file.c_str()) == 1 &&
         SSL_CTX_use_PrivateKey_file(&context, certificate.keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
         SSL_CTX_check_private_key(&context) == 1 && SSL_CTX_set1_groups_list(&context, "X25519:P-256") == 1 &&
         SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION) == 1;
}

}  // namespace

Server::Server(Settings settings)
    : service(std::move(settings)),
      certificate(Certificate::In(service.settings.dataFolder)),
      http(std::make_unique<httplib::SSLServer>([this](SSL_CTX& context) { return SetUp(context, certificate); })) {
  if (!http->is_valid()) throw IoError("The service's certificate cannot be used.");
  std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up is no reason to die
  const auto answer = std::bind_front(&Server::Answer, this);
  http->Get(".*", answer).Post(".*", answer).Put(".*", answer).Delete(".*", answer);
  http->set_payload_max_length(kLargestBody).set_tcp_nodelay(true);
  // An idle connection would hold a worker, and hold up the end.
  http->set_keep_alive_max_count(1);
  // One game talks to a service, so a few workers serve it; the library would start one for every core, and each
  // keeps freed memory of its own for its next request.
  http->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  // The library's own choice would let two services share a port.
  http->set_socket_options([this](int socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = socket;
  });

  port = Bind();
  // The library leaves room for five connections that wait for a worker. Many devices at once need more: one that
  // finds no room is dropped, and its phone tries again only a second later.
  ::listen(listening, SOMAXCONN);
  service.origin = fmt::format("https://{}:{}", kLoopback, port);
  listener = std::thread([this] { http->listen_after_bind(); });
  while (!http->is_running()) std::this_thread::yield();  // until then a stop would be missed
}

Server::~Server() {
  ClearFaults();
  http->stop();
  listener.join();
}

int Server::Bind() {
  const auto last = service.database.FindOne("SELECT value FROM facts WHERE name = 'port'");
  if (last && http->bind_to_port(kLoopback, last->At("value").AsInt())) return last->At("value").AsInt();
  const int free = http->bind_to_any_port(kLoopback);
  if (free < 0) throw IoError("The service cannot listen on any port.");
  service.database.Run("INSERT OR REPLACE INTO facts VALUES ('port', ?)", {free});
  return free;
}

void Server::Answer(const httplib::Request& incoming, httplib::Response& outgoing) {
  using enum Fault::Kind;
  const std::optional<Fault> fault = Admit(incoming.path);
  if (fault && (fault->kind == Fail || fault->kind == Stall)) {
    outgoing.status = 503;
    return;
  }
  if (fault && fault->kind == Answer) return outgoing.set_content(fault->body, "application/json");

  const Response response = service.Handle(Convert(incoming));
  outgoing.status = response.status;
  for (const auto& [name, value] : response.headers) outgoing.set_header(name, value);
  if (fault && fault->kind == Intercept && fault->intercept) fault->intercept();
  if (fault && fault->kind == Truncate && !response.body.empty()) return SendHalf(response, outgoing);
  outgoing.set_content(response.body, response.contentType);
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
