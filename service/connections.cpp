#include "service/connections.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/diagnostics.h"

namespace tobrin::service {
namespace {

constexpr uint64_t kListening = 0, kWake = 1;
constexpr size_t kReadSize = 16 << 10;

int Check(int result, const char* what) {
  if (result < 0) throw IoError(fmt::format("The service cannot {}: {}.", what, std::strerror(errno)));
  return result;
}

void Add(int poll, int socket, uint64_t id, uint32_t events) {
  epoll_event event{.events = events, .data = {.u64 = id}};
  Check(epoll_ctl(poll, EPOLL_CTL_ADD, socket, &event), "watch a connection");
}

// Sweeps often enough for its shortest deadline to hold within a quarter of itself.
std::chrono::milliseconds Tick(const Deadlines& deadlines) {
  const auto shortest = std::min({deadlines.firstByte, deadlines.head, deadlines.body, deadlines.answer});
  return std::clamp(shortest / 4, std::chrono::milliseconds(1), std::chrono::milliseconds(100));
}

}  // namespace

struct Connections::Connection {
  enum class Phase {
    Handshake,  // TLS
    Request,    // its head, then its body
    Handling,   // with a worker
    Answering,
    Draining,  // a refused request's rest, read and dropped before the close
  };

  ~Connection() {
    if (tls) {
      // Once, as far as the socket takes it now: the answer has gone, or is given up.
      ERR_clear_error();
      if (SSL_is_init_finished(tls)) SSL_shutdown(tls);
      SSL_free(tls);
    }
    close(socket);
  }

  uint64_t id = 0;
  int socket = -1;
  ssl_st* tls = nullptr;
  Phase phase = Phase::Handshake;
  Clock::time_point since;  // its opening, or the end of its last answer
  Clock::time_point deadline;
  bool started = false;  // a byte of this request has come
  bool gone = false;     // the client hung up while its request was with a worker
  std::string address;   // the peer's, for the limits that endpoints keep by address
  uint32_t watched = 0;
  bool wantsWrite = false;  // TLS needs the socket writable before it can go on
  std::string in;
  std::optional<RequestHead> head;
  std::string out;
  size_t sent = 0;
  bool closeAfter = false;
  bool refused = false;  // the client may still be sending what was refused
  size_t queued = 0;     // the bytes of its request, while that is with a worker
  size_t counted = 0;    // what it held when last counted

  size_t Holds() const { return in.size() + out.size() - sent + queued; }
};

Connections::Connections(int listening, ssl_ctx_st* tls, ConnectionRules rules, Handler handler)
    : rules(rules),
      handler(std::move(handler)),
      listening(listening),
      tls(tls),
      poll(Check(epoll_create1(EPOLL_CLOEXEC), "wait for connections")),
      wake(Check(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), "wait for connections")) {
  Check(fcntl(listening, F_SETFL, fcntl(listening, F_GETFL) | O_NONBLOCK), "listen");
  Add(poll, listening, kListening, EPOLLIN);
  Add(poll, wake, kWake, EPOLLIN);
  for (size_t number = 0; number < rules.workers; ++number) workers.emplace_back([this] { Work(); });
  loop = std::thread([this] { Loop(); });
}

Connections::~Connections() {
  stopping = true;
  {
    const std::scoped_lock lock(mutex);
    arrived.notify_all();
  }
  const uint64_t one = 1;
  [[maybe_unused]] const auto written = write(wake, &one, sizeof one);
  loop.join();
  for (std::thread& worker : workers) worker.join();
  open.clear();
  close(wake);
  close(poll);
  close(listening);
}

size_t Connections::Count() const { return count; }

void Connections::Loop() {
  const int tick = static_cast<int>(Tick(rules.deadlines).count());
  std::array<epoll_event, 64> events;
  auto lastSweep = Clock::now();
  while (!stopping) {
    const int ready = epoll_wait(poll, events.data(), events.size(), tick);
    if (ready < 0 && errno != EINTR) {
      ReportError(fmt::format("The service stops serving: {}.", std::strerror(errno)));
      return;
    }
    for (int index = 0; index < ready; ++index) {
      const uint64_t id = events[index].data.u64;
      if (id == kListening) {
        Accept();
      } else if (id == kWake) {
        uint64_t value;
        [[maybe_unused]] const auto read = ::read(wake, &value, sizeof value);
        TakeFinished();
      } else if (const auto found = open.find(id); found != open.end()) {
        Step(*found->second, events[index].events);
      }
    }
    if (Clock::now() - lastSweep >= std::chrono::milliseconds(tick)) {
      Sweep();
      lastSweep = Clock::now();
    }
  }
}

void Connections::Accept() {
  while (true) {
    if (open.size() >= rules.most && !Oldest()) {
      // Every connection is being served; new ones wait in the backlog until one ends.
      epoll_event event{.events = 0, .data = {.u64 = kListening}};
      epoll_ctl(poll, EPOLL_CTL_MOD, listening, &event);
      accepting = false;
      return;
    }
    sockaddr_in peer{};
    socklen_t peerSize = sizeof peer;
    const int socket = accept4(listening, reinterpret_cast<sockaddr*>(&peer), &peerSize, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if ((errno == EMFILE || errno == ENFILE) && Oldest()) {
        Close(Oldest()->id);
        continue;
      }
      if (errno == EMFILE || errno == ENFILE)
        ReportWarning("The service has no descriptor left for another connection.");
      return;
    }
    auto connection = std::make_unique<Connection>();
    connection->id = ++lastId + kWake;
    connection->socket = socket;
    char address[INET_ADDRSTRLEN] = "";
    if (peer.sin_family == AF_INET) inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
    connection->address = address;
    connection->tls = SSL_new(tls);
    if (!connection->tls || SSL_set_fd(connection->tls, socket) != 1) continue;
    SSL_set_accept_state(connection->tls);
    SSL_set_mode(connection->tls, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    const int yes = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    connection->since = Clock::now();
    connection->deadline = connection->since + rules.deadlines.firstByte;
    connection->watched = EPOLLIN;
    if (epoll_event event{.events = EPOLLIN, .data = {.u64 = connection->id}};
        epoll_ctl(poll, EPOLL_CTL_ADD, socket, &event) != 0) {
      continue;
    }
    // The oldest that still waits for its request gives way to the new one.
    if (open.size() >= rules.most) Close(Oldest()->id);
    open.emplace(connection->id, std::move(connection));
    count = open.size();
  }
}

Connections::Connection* Connections::Oldest() const {
  Connection* oldest = nullptr;
  for (const auto& [id, connection] : open) {
    const bool waits =
        connection->phase == Connection::Phase::Handshake || connection->phase == Connection::Phase::Request;
    if (waits && (!oldest || connection->since < oldest->since)) oldest = connection.get();
  }
  return oldest;
}

void Connections::Step(Connection& connection, uint32_t events) {
  using enum Connection::Phase;
  if (connection.phase == Handling) {
    // Only a hang-up is reported now; the answer will find the connection gone.
    epoll_ctl(poll, EPOLL_CTL_DEL, connection.socket, nullptr);
    connection.watched = 0;
    connection.gone = true;
    return;
  }
  if ((events & EPOLLIN) && !connection.started) {
    connection.started = true;
    connection.deadline = connection.since + rules.deadlines.head;
  }
  bool goesOn = true;
  if (connection.phase == Draining) goesOn = Drain(connection);
  if (connection.phase == Handshake) goesOn = ShakeHands(connection);
  if (goesOn && connection.phase == Request) goesOn = Read(connection);
  if (goesOn && !connection.out.empty()) goesOn = Flush(connection);
  if (!goesOn) return Close(connection.id);
  Watch(connection);
  Account(connection);
}

bool Connections::ShakeHands(Connection& connection) {
  ERR_clear_error();
  const int result = SSL_accept(connection.tls);
  if (result == 1) {
    connection.phase = Connection::Phase::Request;
    connection.wantsWrite = false;
    return true;
  }
  const int error = SSL_get_error(connection.tls, result);
  connection.wantsWrite = error == SSL_ERROR_WANT_WRITE;
  return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
}

bool Connections::Read(Connection& connection) {
  const HttpLimits& limits = rules.limits;
  // A request that is already here is taken before more is read: what follows it is the next one's.
  if (!connection.head && !connection.in.empty() && !TakeRequest(connection)) return false;
  while (connection.phase == Connection::Phase::Request) {
    const size_t wanted =
        connection.head ? connection.head->headLength + connection.head->contentLength : limits.head + 4;
    if (connection.in.size() >= wanted) break;
    const size_t before = connection.in.size();
    connection.in.resize(before + std::min(kReadSize, wanted - before));
    ERR_clear_error();
    const int result =
        SSL_read(connection.tls, connection.in.data() + before, static_cast<int>(connection.in.size() - before));
    connection.in.resize(before + static_cast<size_t>(std::max(result, 0)));
    if (result <= 0) {
      const int error = SSL_get_error(connection.tls, result);
      connection.wantsWrite = error == SSL_ERROR_WANT_WRITE;
      return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
    }
    if (!connection.started) {
      connection.started = true;
      connection.deadline = connection.since + rules.deadlines.head;
    }
    // What it has read is counted before it reads on, so that no connection reads past what all of them may hold:
    // a body that is here whole at once would otherwise go to a worker before the budget saw it.
    if (buffered + connection.Holds() - connection.counted > rules.buffered) return true;
    if (!TakeRequest(connection)) return false;
  }
  return true;
}

// Moves on as far as what has come allows: to the body once the head is whole, to a worker once the body is.
bool Connections::TakeRequest(Connection& connection) {
  try {
    if (!connection.head) {
      connection.head = ParseHead(connection.in, rules.limits);
      if (!connection.head) return true;
      connection.deadline = Clock::now() + rules.deadlines.body;
      if (connection.head->expectsContinue &&
          connection.in.size() < connection.head->headLength + connection.head->contentLength) {
        connection.out += "HTTP/1.1 100 Continue\r\n\r\n";
      }
    }
    const RequestHead& head = *connection.head;
    const size_t end = head.headLength + head.contentLength;
    if (connection.in.size() < end) return true;
    Job job{connection.id, head, connection.in.substr(head.headLength, head.contentLength), connection.address,
            head.keepAlive};
    connection.in.erase(0, end);
    connection.closeAfter = !head.keepAlive;
    connection.head.reset();
    connection.phase = Connection::Phase::Handling;
    connection.deadline = Clock::time_point::max();
    connection.queued = job.body.size();
    const std::scoped_lock lock(mutex);
    waiting.push_back(std::move(job));
    arrived.notify_one();
    return true;
  } catch (const HttpError& error) {
    Refuse(connection, error);
    return true;
  }
}

void Connections::Refuse(Connection& connection, const HttpError& error) {
  connection.out += WriteAnswer({.status = error.status, .body = error.what()}, false);
  connection.closeAfter = true;
  connection.refused = true;
  connection.in.clear();
  connection.head.reset();
  connection.phase = Connection::Phase::Answering;
  connection.deadline = Clock::now() + rules.deadlines.answer;
}

bool Connections::Flush(Connection& connection) {
  while (connection.sent < connection.out.size()) {
    ERR_clear_error();
    const int result = SSL_write(connection.tls, connection.out.data() + connection.sent,
                                 static_cast<int>(std::min<size_t>(connection.out.size() - connection.sent, 1 << 20)));
    if (result <= 0) {
      const int error = SSL_get_error(connection.tls, result);
      connection.wantsWrite = error == SSL_ERROR_WANT_WRITE;
      return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
    }
    connection.sent += static_cast<size_t>(result);
  }
  // A connection kept alive keeps nothing of an answer that went, however long that answer was.
  std::string().swap(connection.out);
  connection.sent = 0;
  connection.wantsWrite = false;
  if (connection.phase != Connection::Phase::Answering) return true;  // only a 100 Continue went
  if (connection.closeAfter) return connection.refused && StartDraining(connection);
  // Kept alive: the next request is given the same time as a new connection's first.
  connection.phase = Connection::Phase::Request;
  connection.since = Clock::now();
  connection.started = !connection.in.empty();
  connection.deadline = connection.since + (connection.started ? rules.deadlines.head : rules.deadlines.firstByte);
  return Read(connection) && (connection.out.empty() || Flush(connection));
}

// A socket closed with bytes unread resets the connection, and the client may then lose the answer that went before,
// a refusal of a body that is too large among them: the service says that it has finished, and reads on and drops
// what still comes for a short while, until the client closes.
bool Connections::StartDraining(Connection& connection) {
  ERR_clear_error();
  SSL_shutdown(connection.tls);
  ::shutdown(connection.socket, SHUT_WR);
  connection.phase = Connection::Phase::Draining;
  connection.deadline = Clock::now() + std::min<Clock::duration>(rules.deadlines.answer, std::chrono::seconds(2));
  return Drain(connection);
}

bool Connections::Drain(Connection& connection) {
  std::array<char, 16384> dropped;
  while (true) {
    const ssize_t result = recv(connection.socket, dropped.data(), dropped.size(), 0);
    if (result > 0) continue;
    return result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
  }
}

void Connections::Watch(Connection& connection) {
  using enum Connection::Phase;
  uint32_t events = 0;
  if (connection.phase == Handshake || connection.phase == Request) events = EPOLLIN;
  if (!connection.out.empty() || connection.wantsWrite) events |= EPOLLOUT;
  if (connection.phase == Handling) events = 0;  // hang-ups are still told
  if (connection.phase == Draining) events = EPOLLIN;
  if (events == connection.watched) return;
  epoll_event event{.events = events, .data = {.u64 = connection.id}};
  if (epoll_ctl(poll, EPOLL_CTL_MOD, connection.socket, &event) == 0) connection.watched = events;
}

void Connections::TakeFinished() {
  std::vector<Finished> done;
  {
    const std::scoped_lock lock(mutex);
    done.swap(finished);
  }
  for (Finished& answer : done) {
    const auto found = open.find(answer.id);
    if (found == open.end()) continue;
    Connection& connection = *found->second;
    if (connection.gone) {
      Close(connection.id);
      continue;
    }
    connection.out += answer.bytes;  // after what may be left of a 100 Continue
    connection.queued = 0;
    connection.closeAfter = connection.closeAfter || answer.close;
    connection.phase = Connection::Phase::Answering;
    connection.deadline = Clock::now() + rules.deadlines.answer;
    if (!Flush(connection)) {
      Close(connection.id);
      continue;
    }
    Watch(connection);
    Account(connection);
  }
}

void Connections::Sweep() {
  const auto now = Clock::now();
  std::vector<uint64_t> late;
  for (const auto& [id, connection] : open) {
    if (connection->deadline <= now) late.push_back(id);
  }
  for (const uint64_t id : late) Close(id);
  if (!accepting && (open.size() < rules.most || Oldest())) {
    epoll_event event{.events = EPOLLIN, .data = {.u64 = kListening}};
    if (epoll_ctl(poll, EPOLL_CTL_MOD, listening, &event) == 0) accepting = true;
  }
}

void Connections::Close(uint64_t id) {
  const auto found = open.find(id);
  if (found == open.end()) return;
  epoll_ctl(poll, EPOLL_CTL_DEL, found->second->socket, nullptr);
  buffered -= found->second->counted;
  open.erase(found);
  count = open.size();
}

void Connections::Account(Connection& connection) {
  buffered += connection.Holds() - connection.counted;
  connection.counted = connection.Holds();
  if (buffered > rules.buffered) KeepWithinBudget();
}

// Closes the connections that hold the most until the rest fit. A request that waits for a worker is taken back from
// the queue; one that a worker has begun is left to it.
void Connections::KeepWithinBudget() {
  while (buffered > rules.buffered) {
    std::vector<Connection*> largest;
    for (const auto& [id, connection] : open) largest.push_back(connection.get());
    std::ranges::sort(largest, std::greater(), &Connection::counted);
    bool closed = false;
    for (Connection* connection : largest) {
      if (connection->phase == Connection::Phase::Handling) {
        const std::scoped_lock lock(mutex);
        const auto job = std::ranges::find(waiting, connection->id, &Job::id);
        if (job == waiting.end()) continue;
        waiting.erase(job);
      }
      Close(connection->id);
      closed = true;
      break;
    }
    if (!closed) return;
  }
}

void Connections::Work() {
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex);
      arrived.wait(lock, [this] { return stopping || !waiting.empty(); });
      if (stopping) return;
      job = std::move(waiting.front());
      waiting.pop_front();
    }
    Finished done{.id = job.id, .close = !job.keepAlive};
    try {
      // Read here rather than on the connections' thread: a form of 8 MB in small fields held every connection for a
      // third of a second.
      Request request = MakeRequest(job.head, std::move(job.body));
      request.address = std::move(job.address);
      // HEAD is answered as GET is, without the body.
      const bool headOnly = request.method == "HEAD";
      if (headOnly) request.method = "GET";
      const Answer answer = handler(request);
      done.close = done.close || (answer.bodyBytes.has_value() && !headOnly);
      done.bytes = WriteAnswer(answer.response, !done.close, headOnly ? 0 : answer.bodyBytes);
    } catch (const HttpError& error) {
      done.bytes = WriteAnswer({.status = error.status, .body = error.what()}, false);
      done.close = true;
    } catch (...) {
      ReportException();
      done.bytes = WriteAnswer({.status = 500, .body = "The service has failed."}, false);
      done.close = true;
    }
    {
      const std::scoped_lock lock(mutex);
      finished.push_back(std::move(done));
    }
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake, &one, sizeof one);
  }
}

}  // namespace tobrin::service
