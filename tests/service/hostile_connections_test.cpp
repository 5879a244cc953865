/*
 * Starts a server for each connection test and plays clients against it over the loopback
 * interface: they stall, trickle, flood or send nonsense, and must be answered or closed in time
 * while a well-behaved request still gets through. RawClient speaks plain bytes until its
 * handshake and TLS from then on, and TimeOfAnswer measures one whole connect, handshake and
 * request beside it. The fixtures differ in the connection rules they hand the server, so that the
 * limit under test is the one that strikes. The last tests leave the network out and call Service
 * directly, for its lock and for a damaged database file.
 */
#include <chrono>
#include <thread>

#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/files.h"
#include "base/hash.h"
#include "fixtures/base/fixtures.h"
#include "service/server.h"

namespace tobrin::service {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A client that does only what it is told, as slowly as it is told.
class RawClient {
 public:
  // The member hides the function of the same name, hence the `::`. A failed connect is reported
  // by EXPECT and does not throw, so the test goes on with a socket that is not connected.
  explicit RawClient(int port) : socket(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<uint16_t>(port))};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;
  // SSL_set_fd leaves the descriptor with the caller, so freeing the TLS objects does not close it
  // and close() must. No TLS goodbye is sent first: the service just sees the connection end.
  ~RawClient() {
    if (tls) SSL_free(tls);
    if (context) SSL_CTX_free(context);
    close(socket);
  }

  // MSG_NOSIGNAL turns a write to a closed connection into a failed expectation; without it the
  // signal would end the whole test process.
  void SendPlain(std::string_view bytes) {
    EXPECT_EQ(send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
  }

  // Blocks until the handshake ends. A client context checks no certificate unless told to, so the
  // service's own will do. Call it at most once per client, since a second call would overwrite
  // both pointers without freeing them.
  bool ShakeHands() {
    context = SSL_CTX_new(TLS_client_method());
    tls = SSL_new(context);
    SSL_set_fd(tls, socket);
    return SSL_connect(tls) == 1;
  }

  // False once the service has closed the connection.
  bool Send(std::string_view bytes) { return SSL_write(tls, bytes.data(), static_cast<int>(bytes.size())) > 0; }

  // Everything until the service closes the connection, or until `within` has passed.
  std::string Receive(std::chrono::milliseconds within = 5s) {
    std::string bytes;
    const auto end = Clock::now() + within;
    while (WaitsForBytes(end)) {
      char chunk[4096];
      // The same method serves clients with and without a handshake. Zero means closed and a
      // negative number an error; both end the loop, and what came before is still returned.
      const int got = tls ? SSL_read(tls, chunk, sizeof chunk) : static_cast<int>(recv(socket, chunk, sizeof chunk, 0));
      if (got <= 0) break;
      bytes.append(chunk, static_cast<size_t>(got));
    }
    return bytes;
  }

  // One answer of a kept-alive connection, by its stated length, or its head alone.
  std::string ReceiveAnswer(bool headOnly = false) {
    // One deadline covers the whole answer, however many pieces it comes in.
    const auto end = Clock::now() + 5s;
    while (true) {
      // The buffer is looked at before the socket, because the last read may already have brought
      // this answer along with the one before.
      const size_t headEnd = pending.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        // The search stays within the head, so a body that contains these words cannot mislead it.
        // The name with its colon and blank is 16 characters long, and stoul stops at the line's
        // end: a head that ends at 80 with a length of 9 makes 80 + 4 + 9 = 93 bytes. Without the
        // field the answer is its head, as with 100 Continue.
        const size_t length = pending.substr(0, headEnd).find("Content-Length: ");
        const size_t size =
            headEnd + 4 + (headOnly || length == std::string::npos ? 0 : std::stoul(pending.substr(length + 16)));
        if (pending.size() >= size) {
          std::string answer = pending.substr(0, size);
          // What follows the answer stays for the next call, which is how two answers to pipelined
          // requests are told apart.
          pending.erase(0, size);
          return answer;
        }
      }
      char chunk[4096];
      // On a timeout or a close the caller gets the incomplete rest, perhaps nothing, and the
      // buffer is left empty; the caller's matcher then shows what had come.
      if (!WaitsForBytes(end)) return std::exchange(pending, "");
      const int got = SSL_read(tls, chunk, sizeof chunk);
      if (got <= 0) return std::exchange(pending, "");
      pending.append(chunk, static_cast<size_t>(got));
    }
  }

  // Whether the service closes the connection within this time, reading and dropping what it sends before.
  bool ClosedWithin(std::chrono::milliseconds within) {
    const auto end = Clock::now() + within;
    while (WaitsForBytes(end)) {
      char chunk[4096];
      // Reads below TLS even after a handshake, so the bytes dropped are encrypted records and the
      // client cannot go on with its TLS session afterwards. An orderly close gives 0 and a reset
      // -1, and either counts as closed.
      if (recv(socket, chunk, sizeof chunk, 0) <= 0) return true;
    }
    return false;
  }

  const int socket;

 private:
  bool WaitsForBytes(Clock::time_point end) {
    // Bytes that OpenSSL has already decrypted are no longer in the socket, so poll would not
    // report them and the wait would run to its end.
    if (tls && SSL_pending(tls) > 0) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    pollfd waiting{.fd = socket, .events = POLLIN};
    // The check of `left` comes first because poll takes a negative timeout as no timeout at all.
    // A closed connection also counts as readable, so the caller's next read is what finds the
    // end.
    return left > 0 && poll(&waiting, 1, static_cast<int>(left)) > 0;
  }

  SSL_CTX* context = nullptr;
  // Null until ShakeHands, and that is how the reading methods know that the client still speaks
  // plain bytes.
  SSL* tls = nullptr;
  std::string pending;  // what came after the last answer taken
};

// The length is only stated, not compared with what is sent, so a test can promise more than it
// delivers. `more` has to be whole header lines, each with its own line end, because the blank
// line follows it directly.
std::string PostHead(std::string_view path, size_t length, std::string_view more = "") {
  return fmt::format(
      "POST {} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: {}\r\n{}\r\n", path,
      length, more);
}

// How long it takes to answer a request of a client that behaves.
std::chrono::milliseconds TimeOfAnswer(int port) {
  // The clock starts before the connect, so time spent waiting to be accepted or to shake hands
  // counts too.
  const auto start = Clock::now();
  RawClient client(port);
  EXPECT_TRUE(client.ShakeHands());
  // Asking for the close lets Receive return as soon as the answer is complete; on a kept-alive
  // connection it would wait on for more.
  client.Send(PostHead("/legal/none", 0, "Connection: close\r\n"));
  EXPECT_THAT(client.Receive(), testing::StartsWith("HTTP/1.1 404"));
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// Each test gets a server and a folder of its own, so counts of connections start at zero. Derived
// fixtures pass other rules; a field that they do not name keeps the default of ConnectionRules.
class HostileConnections : public testing::Test {
 protected:
  // Deadlines short enough for the tests to see them pass, and long enough for a request that behaves to be answered
  // well before them.
  explicit HostileConnections(
      ConnectionRules rules = {.deadlines = {.firstByte = 600ms, .head = 900ms, .body = 900ms, .answer = 900ms}})
      : server({folder.path, folder.path, [](std::string_view) { return "secret"; }}, rules) {}

  // Declared before the server so that it is created first and removed last, when the server no
  // longer uses its files.
  TemporaryFolder folder;
  Server server;
};

// Runs eight clients of one kind at a time. The trickled texts are far longer than the deadlines:
// 255 bytes of head at 50 ms each take nearly 13 seconds and the body 50, against 900 ms. A
// deadline that began anew with each byte would therefore not close them in time.
TEST_F(HostileConnections, CloseWhatIsSlowAndServeOthersMeanwhile) {
  // What a client sends before it stops: each stays open past the service's workers.
  struct Case {
    const char* name;
    std::function<void(RawClient&)> start;
    std::string trickled;  // a byte of it every 50 ms, after `start`
  };
  const std::vector<Case> cases = {
      {"nothing at all", [](RawClient&) {}, ""},
      {"a TLS hello that never ends",
       [](RawClient& client) { client.SendPlain("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03"); }, ""},
      {"a handshake and no request", [](RawClient& client) { EXPECT_TRUE(client.ShakeHands()); }, ""},
      {"a head a byte at a time", [](RawClient& client) { EXPECT_TRUE(client.ShakeHands()); },
       "POST /legal/none HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(200, 'a')},
      {"a body a byte at a time",
       [](RawClient& client) {
         EXPECT_TRUE(client.ShakeHands());
         client.Send("POST /legal/none HTTP/1.1\r\nContent-Length: 1000\r\n\r\n");
       },
       std::string(1000, '{')},
  };
  for (const Case& attack : cases) {
    SCOPED_TRACE(attack.name);
    std::vector<std::unique_ptr<RawClient>> clients;
    std::vector<std::thread> tricklers;
    std::atomic<bool> stop = false;
    for (int number = 0; number < 8; ++number) {
      clients.push_back(std::make_unique<RawClient>(server.Port()));
      attack.start(*clients.back());
      if (!attack.trickled.empty()) {
        // The pointer is copied into the thread because the vector grows while threads run; the
        // client itself stays where it is on the heap.
        tricklers.emplace_back([&, client = clients.back().get()] {
          for (const char letter : attack.trickled) {
            // A failed write is the expected end, once the service has closed the connection;
            // `stop` ends the thread when that did not happen.
            if (stop || !client->Send(std::string_view(&letter, 1))) return;
            std::this_thread::sleep_for(50ms);
          }
        });
      }
    }
    // The bound lies below the shortest deadline, 600 ms, so an answer that had to wait for a slow
    // connection to time out would miss it.
    EXPECT_LT(TimeOfAnswer(server.Port()), 500ms) << "not held up by the slow connections";
    // At least and not exactly eight, since the connection just answered may still be counted.
    EXPECT_GE(server.ConnectionCount(), clients.size()) << "answered while they were all open";
    const auto start = Clock::now();
    for (const auto& client : clients) EXPECT_TRUE(client->ClosedWithin(3s));
    // The bound is for all eight together: their deadlines run side by side, so the later clients
    // should be closed by the time the first has been waited for. The 3 seconds above only keep a
    // failing test from hanging.
    EXPECT_LT(Clock::now() - start, 1500ms);
    stop = true;
    // Must come before the end of the loop's body, where the clients are destroyed and a thread
    // not yet joined would end the process.
    for (std::thread& trickler : tricklers) trickler.join();
  }
  // After all kinds of client, nothing may be left in the server's count, neither theirs nor that
  // of the measured requests.
  EXPECT_EQ(server.ConnectionCount(), 0u);
}

class ManyIdleConnections : public HostileConnections {
 protected:
  // Twenty seconds is longer than the test looks at a connection, so one that closes does so
  // because of the limit of 16 and not because it idled.
  ManyIdleConnections() : HostileConnections({.deadlines = {.firstByte = 20s, .head = 20s}, .most = 16}) {}
};

// The 24 idle connections and the one that TimeOfAnswer opens make 25; with room for 16, the 9
// oldest must go, numbers 0 to 8, and 9 to 23 stay.
TEST_F(ManyIdleConnections, AreNoHindranceAndTheOldestGiveWayToNewOnes) {
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int number = 0; number < 24; ++number) {
    idle.push_back(std::make_unique<RawClient>(server.Port()));
    std::this_thread::sleep_for(2ms);  // in order
  }
  EXPECT_LT(TimeOfAnswer(server.Port()), 500ms);
  for (size_t number = 0; number < idle.size(); ++number) {
    // A connection that should be closed gets a second to show it. For one that should stay, the
    // whole time is waited out, so it is kept to 50 ms: 15 of them take 750 ms.
    EXPECT_EQ(idle[number]->ClosedWithin(number < 9 ? 1s : 50ms), number < 9) << number;
  }
}

class FewBytes : public HostileConnections {
 protected:
  // A mebibyte for the unread bytes of all connections together, and a body deadline long enough
  // that it is not what closes the large one.
  FewBytes() : HostileConnections({.deadlines = {.body = 20s}, .buffered = 1 << 20}) {}
};

TEST_F(FewBytes, CloseTheConnectionThatHoldsTheMostOnceAllHoldTooMany) {
  RawClient small(server.Port()), large(server.Port());
  ASSERT_TRUE(small.ShakeHands());
  ASSERT_TRUE(large.ShakeHands());
  // Half of the promised body keeps this connection open and waiting, with a few hundred bytes
  // held for it.
  small.Send(PostHead("/legal/none", 1000) + std::string(500, ' '));
  large.Send(PostHead("/legal/none", 4 << 20));
  bool closed = false;
  // Up to 64 pieces of 64 KiB, the 4 MiB promised, are four times what may be buffered. Writes can
  // still succeed for a while after the service has closed, as the kernel takes them, so the
  // loop's result is not what the test judges by.
  for (int chunk = 0; chunk < 64 && !closed; ++chunk) closed = !large.Send(std::string(64 << 10, ' '));
  EXPECT_TRUE(large.ClosedWithin(10s));  // however busy the machine
  EXPECT_FALSE(small.ClosedWithin(100ms));
  EXPECT_LT(TimeOfAnswer(server.Port()), 500ms);
}

TEST_F(HostileConnections, AnswerWhatIsNoRequestTheyServeAndClose) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"GET / HTTP/2.0\r\n\r\n", "HTTP/1.1 505"},
      {"GET nowhere HTTP/1.1\r\n\r\n", "HTTP/1.1 400"},
      {"GET / HTTP/1.1\r\nNo field\r\n\r\n", "HTTP/1.1 400"},
      {"GET / HTTP/1.1\r\nX: a\x01\r\n\r\n", "HTTP/1.1 400"},
      {"POST / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", "HTTP/1.1 400"},
      {"POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", "HTTP/1.1 400"},
      {"POST / HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", "HTTP/1.1 413"},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 411"},
      {"POST / HTTP/1.1\r\nContent-Encoding: gzip\r\nContent-Length: 1\r\n\r\n", "HTTP/1.1 415"},
      {"GET / HTTP/1.1\r\nX: " + std::string(70 << 10, 'a') + "\r\n\r\n", "HTTP/1.1 431"},
      {"POST /storage HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 5\r\n\r\nbroke",
       "HTTP/1.1 400"},
  };
  // A new connection for each request, because the service closes after such an answer.
  for (const auto& [request, status] : cases) {
    RawClient client(server.Port());
    ASSERT_TRUE(client.ShakeHands());
    client.Send(request);
    const std::string answer = client.Receive();
    // Only the start of the request is printed, since one of them is over 70 KB long.
    EXPECT_THAT(answer, testing::StartsWith(status)) << request.substr(0, 80);
    EXPECT_THAT(answer, testing::HasSubstr("Connection: close\r\n"));
  }
}

TEST_F(HostileConnections, KeepAConnectionAliveForRequestAfterRequest) {
  RawClient client(server.Port());
  ASSERT_TRUE(client.ShakeHands());
  // Two at once, and the answers come in their order.
  client.Send("GET /legal/tos.html HTTP/1.1\r\n\r\nGET /legal/none?a=b HTTP/1.1\r\n\r\n");
  EXPECT_THAT(client.ReceiveAnswer(), testing::StartsWith("HTTP/1.1 200 OK\r\n"));
  // Usually already in the client's buffer, as both requests went out in one write.
  EXPECT_THAT(client.ReceiveAnswer(), testing::StartsWith("HTTP/1.1 404"));
  // The head alone, which says how long the body would have been.
  client.Send("HEAD /legal/tos.html HTTP/1.1\r\n\r\nGET /legal/none HTTP/1.1\r\n\r\n");
  // The head states the length of a body that does not follow. Waiting for that body would swallow
  // the answer to the GET behind it.
  const std::string head = client.ReceiveAnswer(true);
  EXPECT_THAT(head, testing::StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(head, testing::Not(testing::HasSubstr("Content-Length: 0\r\n")));
  EXPECT_THAT(client.ReceiveAnswer(), testing::StartsWith("HTTP/1.1 404")) << "after a head without its body";
  // A body that waits to be asked for.
  client.Send(PostHead("/legal/none", 2, "Expect: 100-continue\r\n"));
  // The interim answer must come before the body is sent; the service's final answer follows only
  // after the two bytes.
  EXPECT_THAT(client.ReceiveAnswer(), testing::StartsWith("HTTP/1.1 100 Continue\r\n\r\n"));
  client.Send("{}");
  EXPECT_THAT(client.ReceiveAnswer(), testing::StartsWith("HTTP/1.1 404"));
  // And closed when it idles.
  EXPECT_TRUE(client.ClosedWithin(2s));
}

// A form's fields are read by a worker: 8 MB of small fields read on the connections' thread held every other
// connection, a handshake among them, for a third of a second.
TEST_F(HostileConnections, ReadAFormOfMegabytesWhileOthersAreServed) {
  std::string form;
  // Stops short of 8 MiB by a margin wider than one field: about 850,000 fields with a name each,
  // so the work lies in their number and not in their length.
  for (int field = 0; form.size() < (8 << 20) - 32; ++field) form += fmt::format("k{}=v&", field);
  RawClient large(server.Port());
  ASSERT_TRUE(large.ShakeHands());
  large.Send(
      fmt::format("POST /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                  "Content-Length: {}\r\nConnection: close\r\n\r\n",
                  form.size()));
  ASSERT_TRUE(large.Send(form));
  // Counted from when the last byte was handed over, so that sending the form is not taken for
  // reading it.
  const auto sent = Clock::now();
  const auto other = TimeOfAnswer(server.Port());
  EXPECT_THAT(large.Receive(), testing::StartsWith("HTTP/1.1 404"));
  // A ratio and not a fixed time, so that it holds on slow and fast machines: if the other client
  // took 40 ms, the form must have taken more than 160.
  EXPECT_LT(other * 4, Clock::now() - sent);
}

TEST(ServiceLock, IsLetGoForSlowWorkButNeverInsideATransaction) {
  const TemporaryFolder folder;
  Service service({folder.path, folder.path, [](std::string_view) { return "secret"; }});
  std::atomic<bool> fastDone = false;
  // Waits, with the lock let go, for something that only happens after another request was
  // answered. If the lock were kept, /fast could not run, the 5 seconds would pass and the body
  // would read "alone".
  service.Route("GET", "/slow", [&](const Request&) {
    service.Unlocked([&] {
      const auto end = Clock::now() + 5s;
      while (!fastDone && Clock::now() < end) std::this_thread::sleep_for(1ms);
    });
    return Response{.body = fastDone ? "after the fast one" : "alone"};
  });
  service.Route("GET", "/fast", [&](const Request&) { return Response{.body = "fast"}; });
  service.Route("GET", "/in-a-transaction", [&](const Request&) {
    Response response{.body = "unlocked"};
    // Letting go here would open a half-done transaction to other requests, so the call has to
    // fail; it shows outside as a status of 500.
    service.database.Transaction([&] { service.Unlocked([] {}); });
    return response;
  });

  std::thread slow([&] { EXPECT_EQ(service.Handle({.method = "GET", .path = "/slow"}).body, "after the fast one"); });
  // Time for the slow request to get into its handler. Should the fast one still come first, the
  // slow one finds the flag set and the test passes without having proved much.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(service.Handle({.method = "GET", .path = "/fast"}).body, "fast");
  fastDone = true;
  slow.join();

  const CapturedDiagnostics diagnostics;
  EXPECT_EQ(service.Handle({.method = "GET", .path = "/in-a-transaction"}).status, 500);
}

// A body of 8 MB of small values is read and let go of while others are served, by a signed call, the push service,
// the analytics collector and the social network alike: read under the lock, it held every other device for half a
// second.
TEST(ServiceLock, IsLetGoWhileABodyOfMegabytesIsReadAndLetGoOf) {
  const TemporaryFolder folder;
  Service service({folder.path, folder.path, [](std::string_view) { return "secret"; }});
  // An array of about four million ones: cheap to send, costly to turn into values and to free
  // again.
  std::string body = R"({"running": [1)";
  while (body.size() < (8 << 20) - 16) body += ",1";
  body += "]}";
  // The signature covers the body, so this has to come after the body is complete.
  const std::map<std::string, std::string> collector{
      {"x-quorvel-analytics-secret-id", "quorvel"},
      {"x-quorvel-analytics-signature", ToHex(HmacSha256("secret", body))},
      {"x-quorvel-analytics-bundle-identifier", "game"}};
  for (const auto& [path, headers] :
       std::vector<std::pair<std::string, std::map<std::string, std::string>>>{{"/game/v3/scheduled-features/get", {}},
                                                                               {"/push/v1/poll", {}},
                                                                               {"/collect/v3/secret", collector},
                                                                               {"/graph/stand-in/login", {}}}) {
    std::atomic<bool> done = false;
    Clock::duration took{};
    std::thread large([&] {
      const auto start = Clock::now();
      service.Handle({.path = path, .headers = headers, .body = body});
      // Written before the flag is set and read only after the join. The time includes freeing the
      // request and its answer.
      took = Clock::now() - start;
      done = true;
    });
    Clock::duration slowest{};
    int served = 0;
    while (!done) {
      const auto start = Clock::now();
      EXPECT_EQ(service.Handle({.method = "GET", .path = "/legal/tos.html"}).status, 200);
      // A request that ended after the large one may have run alone for part of its time, so it is
      // not counted.
      if (!done) {
        slowest = std::max(slowest, Clock::now() - start);
        ++served;
      }
    }
    large.join();
    // Without a fair number of requests served, the slowest of them would say little.
    EXPECT_GT(served, 10) << path;
    EXPECT_LT(slowest * 4, took) << path;
  }
}

// Damages the file twice, so that the second copy must take the next number and leave the first
// one alone.
TEST(DamagedServiceDatabase, IsMovedAsideAndTheServiceStartsOnANewOne) {
  const TemporaryFolder folder;
  const Settings settings{folder.path, folder.path, [](std::string_view) { return "secret"; }};
  const std::string damage = "This is no database, but what is left of one.";
  for (int number = 1; number <= 2; ++number) {
    WriteFile(folder / "service.db", damage + std::string(5000, 'x'));
    // The log has to move along with its database: left in place, it would lie beside the new one
    // under the name SQLite looks for.
    WriteFile(folder / "service.db-wal", "a log");
    // Has to be there before the service is constructed, since that is when the warning is given.
    const CapturedDiagnostics diagnostics;
    Service service(settings);
    EXPECT_THAT(diagnostics.Messages(Severity::Warning),
                testing::ElementsAre(testing::AllOf(
                    testing::HasSubstr("service.db is no SQLite database."),
                    testing::HasSubstr(fmt::format("{} was moved to {} at ", (folder / "service.db").string(),
                                                   (folder / fmt::format("service.damaged-{}.db", number)).string())),
                    testing::HasSubstr(" UTC, and the service starts on a new database."))));
    EXPECT_THAT(ReadFile(folder / fmt::format("service.damaged-{}.db", number)), testing::StartsWith(damage));
    EXPECT_EQ(ReadFile(folder / fmt::format("service.damaged-{}.db-wal", number)), "a log");
    // The new database is in use: it already holds the time of its first start.
    EXPECT_FALSE(service.Inspect("SELECT value FROM facts WHERE name = 'firstStart'").empty());
  }
  // A sound one is kept as it is.
  const int64_t firstStart = Service(settings).FirstStart();
  const CapturedDiagnostics diagnostics;
  // The service of the line above was a temporary and is gone, so this one opens the same file
  // anew; an equal first start shows that it was not replaced.
  EXPECT_EQ(Service(settings).FirstStart(), firstStart);
  EXPECT_THAT(diagnostics.Messages(Severity::Warning), testing::IsEmpty());
}

}  // namespace
}  // namespace tobrin::service
