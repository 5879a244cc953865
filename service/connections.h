#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "service/http_message.h"

struct ssl_ctx_st;
struct ssl_st;

namespace tobrin::service {

// How long a connection may take over each part of a request before it is closed without an answer.
struct Deadlines {
  using Time = std::chrono::milliseconds;

  Time firstByte{2000};  // from its opening, or the end of its last answer, to its first byte
  Time head{4000};       // from the same moment to the end of the TLS handshake and the request's head
  Time body{10000};      // from the end of the head to the end of the body
  Time answer{10000};    // to take the whole answer
};

struct ConnectionRules {
  Deadlines deadlines;
  HttpLimits limits;
  size_t workers = 4;
  // Beyond this, a new connection takes the place of the oldest one that is still waiting for its request.
  size_t most = 1000;
  // The bytes that all connections may hold at once, of requests that are coming or wait for a worker and of answers
  // that are going. Beyond it, the connection that holds the most is closed.
  size_t buffered = 256 << 20;
};

// What a worker makes of a request.
struct Answer {
  Response response;
  std::optional<size_t> bodyBytes;  // only so much of the body, and the connection closes after it
};

// Every connection of a listening socket, served over TLS from one thread that waits for all of them at once; only
// requests that have come whole go to the workers, which run the handler and never wait for a client.
//
// A connection that sends nothing, or a byte at a time, therefore costs a socket and what it has sent, never a
// worker, and its deadlines close it. A pool of threads that each read a connection would be held by as many slow
// ones as it has threads, and a limit per address does nothing where every client is 127.0.0.1.
class Connections {
 public:
  using Handler = std::function<Answer(const Request&)>;

  // Takes the socket, which must be listening, and serves it with the certificate of `tls` until destroyed.
  Connections(int listening, ssl_ctx_st* tls, ConnectionRules rules, Handler handler);
  Connections(const Connections&) = delete;
  Connections& operator=(const Connections&) = delete;
  ~Connections();

  // How many are open now: for tests.
  size_t Count() const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Connection;
  // A request as it came: the worker reads its target and its form, which for a body of megabytes takes a while.
  struct Job {
    uint64_t id;
    RequestHead head;
    std::string body;
    std::string address;
    bool keepAlive;
  };
  struct Finished {
    uint64_t id;
    std::string bytes;
    bool close;
  };

  void Loop();
  void Accept();
  void Step(Connection& connection, uint32_t events);
  bool ShakeHands(Connection& connection);
  bool Read(Connection& connection);
  bool TakeRequest(Connection& connection);
  bool Flush(Connection& connection);
  bool StartDraining(Connection& connection);
  bool Drain(Connection& connection);
  void Watch(Connection& connection);
  void Refuse(Connection& connection, const HttpError& error);
  void TakeFinished();
  void Sweep();
  void Close(uint64_t id);
  void Account(Connection& connection);
  void KeepWithinBudget();
  Connection* Oldest() const;  // of those that wait for their request
  void Work();

  const ConnectionRules rules;
  const Handler handler;
  const int listening;
  ssl_ctx_st* const tls;
  const int poll;
  const int wake;  // an eventfd: the workers have finished, or the loop is to stop
  std::unordered_map<uint64_t, std::unique_ptr<Connection>> open;
  uint64_t lastId = 0;
  size_t buffered = 0;  // as `Account` last counted
  bool accepting = true;
  std::atomic<size_t> count = 0;
  std::atomic<bool> stopping = false;

  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Job> waiting;
  std::vector<Finished> finished;

  std::vector<std::thread> workers;
  std::thread loop;
};

}  // namespace tobrin::service
