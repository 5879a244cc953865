/*
 * Sends real requests to an HTTPS server that runs on a thread of the test process, and checks
 * what comes back as text, headers and errors. The fixture writes a certificate, starts the server
 * with it and tells Network to trust it; each test then asks for a path whose handler misbehaves
 * or answers in one particular way. Most tests go through Fetch, which waits for the network to
 * fall idle, while those about stalling and delivery drive Network themselves. The last test needs
 * no server: a fake network answers when told to.
 */
#include "engine/net/web_request.h"

#include <future>
#include <thread>

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "fixtures/base/fixtures.h"
#include "fixtures/engine/fake_network.h"
#include "service/certificate.h"

namespace tobrin::engine {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// RTLD_NOLOAD only asks and never loads the library itself. A handle that is found still counts as
// a reference, so it is closed again.
bool IsLoaded(const char* library) {
  void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// Before any test has sent a request: the game's start does not wait for libcurl and the libraries that it brings.
const bool curlLoadedAtStart = IsLoaded("libcurl.so.4");

class WebRequestTest : public testing::Test {
 protected:
  WebRequestTest() {
    server.Get("/hello", [](auto&, auto& response) { response.set_content("hello", "text/plain"); });
    server.Get("/moved", [](auto&, auto& response) { response.set_redirect("/hello"); });
    server.Get("/downgrade", [](auto&, auto& response) { response.set_redirect("http://127.0.0.1:1/"); });
    // Holds a server thread until the destructor sets the promise.
    server.Get("/stall", [this](auto&, auto&) { released.wait(); });
    server.Get("/torn", [](auto&, auto& response) {
      // Promises 100 bytes, writes one and then returns false, which breaks the answer off in its
      // body.
      response.set_content_provider(100, "text/plain", [](size_t, size_t, auto& sink) { return !sink.write("a", 1); });
    });
    server.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
      // A promise can be set only once, so a test may send just one request to this path.
      received.set_value(request);
      response.status = 409;
      response.set_header("X-Nonce", "7");
      response.set_content(request.body, "text/plain");
    });
    // A connection closes after one answer, so none lingers idle on a server thread.
    server.set_keep_alive_max_count(1);
    port = server.bind_to_any_port("127.0.0.1");
    serving = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    Network::Configure({.trustedCertificate = certificate.file});
  }

  // The order matters: the stalled handlers must be released before the server is stopped and its
  // thread joined, or the join would wait for them for ever.
  ~WebRequestTest() override {
    Network::Shutdown();
    release.set_value();
    server.stop();
    serving.join();
  }

  std::string Url(std::string_view path) const { return fmt::format("https://127.0.0.1:{}{}", port, path); }

  // Even a request that cannot be sent must not be done on return: its error, like an answer,
  // comes while the network is waited for.
  static std::shared_ptr<WebRequest> Fetch(const OutgoingRequest& outgoing) {
    auto request = WebRequest::Send(outgoing);
    EXPECT_FALSE(request->IsDone());
    EXPECT_TRUE(Network::WaitUntilIdle(60s));
    return request;
  }

  // Members are built in this order: the certificate needs the folder, the server needs the
  // certificate's files, and the shared future comes from the promise above it.
  TemporaryFolder folder;
  const service::Certificate certificate = service::Certificate::In(folder.path);
  std::promise<httplib::Request> received;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future();
  httplib::SSLServer server{certificate.file.c_str(), certificate.keyFile.c_str()};
  int port = 0;
  std::thread serving;
};

TEST_F(WebRequestTest, CarriesBytesAndHeadersBothWaysWhateverTheStatus) {
  // The length is given because the text holds a zero byte, at which it would otherwise end after
  // "a".
  const std::string body("a\0\xFF\r\n", 5);
  const auto request = Fetch({.method = "POST", .url = Url("/echo"), .headers = {{"X-Sig", "abc"}}, .body = body});

  EXPECT_EQ(request->Text(), body);
  EXPECT_EQ(request->Error(), "HTTP 409");
  EXPECT_FALSE(request->IsNetworkError());
  // The server sent "X-Nonce"; the header is found under its lower-case name.
  EXPECT_EQ(request->ResponseHeaders().at("x-nonce"), "7");
  EXPECT_EQ(received.get_future().get().get_header_value("X-Sig"), "abc");
}

TEST_F(WebRequestTest, OpensTheNetworkLibraryForTheFirstRequestAndNotBefore) {
  EXPECT_FALSE(curlLoadedAtStart);
  EXPECT_EQ(Fetch({.url = Url("/hello")})->Text(), "hello");
  EXPECT_TRUE(IsLoaded("libcurl.so.4"));
}

TEST_F(WebRequestTest, EncodesAFormOfFields) {
  const auto request = Fetch({.method = "POST", .url = Url("/echo"), .form = {{"a b", "1&2=3"}, {"empty", ""}}});
  // A space becomes %20 and not a plus, "&" and "=" inside a value are escaped, and an empty value
  // keeps its "=".
  EXPECT_EQ(request->Text(), "a%20b=1%262%3D3&empty=");
}

TEST_F(WebRequestTest, SendsAFormWithAFileAsMultipart) {
  // A zero byte and dashes, which also occur in multipart boundaries, must pass unchanged.
  const std::string bytes("\x1F\x8B\0--", 5);
  Fetch({.method = "POST", .url = Url("/echo"), .form = {{"id", "7"}, {"file", bytes, "a.gz", "application/gzip"}}});

  const httplib::Request seen = received.get_future().get();
  EXPECT_EQ(seen.get_file_value("id").content, "7");
  EXPECT_EQ(seen.get_file_value("file").content, bytes);
  EXPECT_EQ(seen.get_file_value("file").filename, "a.gz");
  EXPECT_EQ(seen.get_file_value("file").content_type, "application/gzip");
}

TEST_F(WebRequestTest, FollowsARedirectButKeepsNoneOfItsHeaders) {
  const auto request = Fetch({.url = Url("/moved")});
  EXPECT_EQ(request->Error(), std::nullopt);
  EXPECT_EQ(request->Text(), "hello");
  EXPECT_FALSE(request->ResponseHeaders().contains("Location"));
}

TEST_F(WebRequestTest, TrustsOnlyTheConfiguredCertificateForItsOwnName) {
  // The same server under another name: the certificate is trusted, but not for localhost.
  EXPECT_TRUE(Fetch({.url = fmt::format("https://localhost:{}/hello", port)})->IsNetworkError());
  // A second certificate, made in a folder of its own, does not vouch for this server, and neither
  // does having none configured.
  Network::Configure({.trustedCertificate = service::Certificate::In(folder / "other").file});
  EXPECT_TRUE(Fetch({.url = Url("/hello")})->IsNetworkError());
  Network::Configure({});
  EXPECT_TRUE(Fetch({.url = Url("/hello")})->IsNetworkError());
}

TEST_F(WebRequestTest, BrokenAndUnsafeRequestsEndInANetworkErrorWithoutABody) {
  // Each request is paired with a part of the error expected. The empty one for the torn answer
  // fits any error; there it matters that the byte which did arrive is not shown as text.
  const std::pair<OutgoingRequest, const char*> cases[] = {
      {{.url = "https://127.0.0.1:1/"}, "connect"},
      {{.url = "not a url"}, "Malformed"},
      {{.url = "file:///etc/passwd"}, "file"},
      {{.url = Url("/downgrade")}, "http"},
      {{.url = Url("/torn")}, ""},
      {{.url = Url("/hello"), .headers = {{"A", "1\r\nB: 2"}}}, "line break"},
  };
  for (const auto& [outgoing, reason] : cases) {
    const auto request = Fetch(outgoing);
    // Stops here if there is no network error, as the next line dereferences the error.
    ASSERT_TRUE(request->IsNetworkError()) << outgoing.url;
    EXPECT_THAT(*request->Error(), HasSubstr(reason));
    EXPECT_EQ(request->Text(), "");
  }
}

TEST_F(WebRequestTest, AServerThatNeverAnswersHoldsUpNobodyElse) {
  // This request never ends by itself, so the network does not fall idle; the loop below waits in
  // short turns for the other two instead.
  const auto stalled = WebRequest::Get(Url("/stall"));
  const auto limited = WebRequest::Send({.url = Url("/stall"), .timeout = 200ms});
  const auto other = WebRequest::Get(Url("/hello"));
  while (!limited->IsDone() || !other->IsDone()) Network::WaitUntilIdle(10ms);

  EXPECT_TRUE(limited->TimedOut());
  EXPECT_EQ(other->Text(), "hello");
  EXPECT_FALSE(stalled->IsDone());
  // Aborting finishes the request at once, without another wait.
  stalled->Abort();
  EXPECT_TRUE(stalled->IsDone() && stalled->IsNetworkError());
}

TEST(NetworkTest, AnswersArriveWithAFrameAndDroppedRequestsAreCancelled) {
  const auto network = FakeNetwork::Install();
  const auto kept = WebRequest::Get("https://example.test/kept");
  // The answer is there, but the request is not done until Pump hands it over.
  network->Last().Answer("yes");
  // Nobody keeps the returned request, so it is destroyed at the end of this statement, and that
  // cancels the call.
  WebRequest::Get("https://example.test/dropped");
  EXPECT_TRUE(network->Last().cancelled);

  EXPECT_FALSE(kept->IsDone());
  Network::Pump();
  EXPECT_EQ(kept->Text(), "yes");
  EXPECT_FALSE(network->calls[0]->cancelled);
}

}  // namespace
}  // namespace tobrin::engine
