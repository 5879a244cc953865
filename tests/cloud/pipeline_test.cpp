/*
 * Sends requests through a whole client to a fake network and checks what is posted, in which
 * order, and what becomes of the answer. A test usually sets the network's answer first, runs a
 * request's routine frame by frame, and then looks at the response and at the recorded calls. The
 * queue tests start fibers by hand instead, so that several requests wait at once. Nonce, server
 * time and address are kept in the preferences, which a second client reads as the next start of
 * the game would.
 */
#include <cstdio>
#include <vector>

#include "base/background_work.h"
#include "base/files.h"
#include "base/hash.h"
#include "base/text.h"
#include "boot/fibers/fiber.h"
#include "cloud/api/devices.h"
#include "cloud/api/users.h"
#include "cloud/client.h"
#include "cloud/pipeline/cloud_url.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/base/throws_with.h"
#include "fixtures/engine/fake_network.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"

namespace tobrin::cloud {
namespace {

using namespace testing;

using OpenRequest =
    CloudRequest<"/open/v1/ping", AuthenticationMode::None, UserDeleteParameters, CreateOrUpdateUserResult>;

// The return code -11 reads as AuthenticationFailedInvalidNonce, and the answer brings the nonce
// that the retry has to use.
constexpr char kStaleNonce[] = R"({"returnCode": -11, "nonce": {"session": "s", "value": "NONCE"}})";

struct Pipeline : Test {
  // With this on, the parsing of an answer does not depend on how fast a worker thread runs. The
  // destructor turns it off again, as the setting outlasts the fixture.
  Pipeline() { BackgroundWork::SetWaitsForWorkers(true); }
  // A request that a test left waiting would go on to the next test's network, as a new process has none of it.
  ~Pipeline() override {
    for (Fiber& fiber : started) fiber.Terminate();
    BackgroundWork::SetWaitsForWorkers(false);
  }

  void AlwaysAnswer(std::string body) {
    // The body is captured by value, because the network calls this after the function has
    // returned.
    network->server = [body](FakeNetwork::Call& call) { call.Answer(body); };
  }

  template <class Request = OpenRequest>
  auto Send(RequestPriority priority = RequestPriority::Default) {
    auto request = client.requests.Create<Request>({}, priority);
    RunToEnd(request.Execute(), 60);
    return request.GetResponse();
  }

  Fiber Start(std::string name, RequestPriority priority) {
    // Returned by value, since a reference into the vector would dangle once it grows. A copy
    // stands for the same fiber, so terminating it ends the one in the list too.
    return started.emplace_back(client.requests.Create<OpenRequest>({name}, priority).Execute());
  }

  // Gives the queue a few frames to start what it may, then joins the names in the order of
  // sending. The name travels as the user id in the body, so "aX" means that a went out first and
  // X second.
  std::string SentSoFar() const {
    StepFrames(3);
    std::string names;
    for (const auto& call : network->calls) names += ParseJson(call->request.body)["userId"].AsString();
    return names;
  }

  JsonValue LastBody() const { return ParseJson(network->Last().request.body); }

  // First made and last gone: each test starts from a new device's store, without an earlier test's nonce.
  FreshPreferences freshPreferences;
  std::shared_ptr<FakeNetwork> network = FakeNetwork::Install();
  Client client{"sharedSECRET!"};
  std::vector<Fiber> started;
};

// Gets the expected signature from a separate implementation. The message goes through a file, so
// the shell cannot change its bytes. The -r option prints the digest first, so the first 64
// characters are the 32 bytes in hexadecimal; a question mark that is left over matches no real
// digest.
std::string OpensslHmac(const std::string& key, const std::string& message) {
  const TemporaryFolder folder;
  WriteFile(folder / "message", message);
  const std::string command =
      fmt::format("openssl dgst -sha256 -hmac '{}' -r < '{}'", key, (folder / "message").string());
  FILE* output = popen(command.c_str(), "r");
  std::string digest(64, '?');
  std::fread(digest.data(), 1, digest.size(), output);
  pclose(output);
  return digest;
}

TEST_F(Pipeline, SignsThePostedBytesAsOpensslDoesAndRetriesAStaleNonceOnce) {
  AlwaysAnswer(kStaleNonce);
  // The letters outside ASCII show whether the signature covers the bytes as they are posted.
  auto request = client.requests.Create<CreateOrUpdateDeviceRequest>({LocalDeviceInfoDTO{.Store = "größe"}},
                                                                     RequestPriority::Default);
  // Every answer calls the nonce stale, so the request is sent once more with the new nonce and
  // then ends with the error, which makes two calls.
  RunToEnd(request.Execute());
  EXPECT_EQ(request.GetResponse().GetReturnCode(), ReturnCode::AuthenticationFailedInvalidNonce);
  EXPECT_THAT([&] { (void)request.Execute(); }, ThrowsWith("already been executed"));

  ASSERT_EQ(network->calls.size(), 2);
  // The key interleaves the halves of the device id and of the shared secret: "Devi" + "shared" +
  // "ce-7" + "SECRET!". The nonce, once there is one, goes in after "shared".
  const char* keys[] = {"Devisharedce-7SECRET!", "DevisharedNONCEce-7SECRET!"};
  for (const int attempt : {0, 1}) {
    const OutgoingRequest& sent = network->calls[attempt]->request;
    // The signed message is the endpoint's path followed directly by the body, without the host.
    EXPECT_EQ(sent.headers.at("x-cloud-signature"),
              OpensslHmac(keys[attempt], "/devices/v1/create-or-update" + sent.body));
    EXPECT_EQ(ParseJson(sent.body).AsMap().Contains("nonceSession"), attempt == 1);
  }
  EXPECT_EQ(LastBody()["nonceValue"], "NONCE");
  EXPECT_EQ(LastBody()["context"]["versionCode"], 12);
  EXPECT_EQ(LastBody()["context"]["signature"], ToHex(Md5("sigdevice-7" + LastBody()["cnonce"].ToString())));
}

// Codes from 0 up count as success. An answer without a code becomes -1 but still has a result,
// while one that cannot be read, or has a member of the wrong kind or size, becomes -1 without a
// result. Null is accepted for the nonce and the metadata, but not for the time.
TEST_F(Pipeline, EveryAnswerEndsInAReturnCode) {
  const struct {
    std::string body;
    int code;
    bool hasResult;
  } cases[] = {
      {R"({"returnCode": 0})", 0, true},
      {R"({"returnCode": 1, "nonce": null, "metaData": null})", 1, true},
      {R"({"returnCode": -8, "user": {"_id": "u"}})", -8, true},
      {R"({"returnCode": -16})", -16, true},
      {R"({"time": 5})", -1, true},
      {R"({"returnCode": "fine"})", -1, false},
      {R"({"returnCode": 0, "time": null})", -1, false},
      {R"({"returnCode": 0, "time": 1e30})", -1, false},
      {R"({"returnCode": 0, "user": [1]})", -1, false},
      {R"({"returnCode": 0, "$type": "Other"})", -1, false},
      {R"({"returnCode": 0, "user": {"_id)", -1, false},
      {"[0]", -1, false},
      {"<html>", -1, false},
      {"", -1, false},
  };
  for (const auto& [body, code, hasResult] : cases) {
    AlwaysAnswer(body);
    const auto response = Send();
    EXPECT_EQ(static_cast<int>(response.GetReturnCode()), code) << body;
    EXPECT_EQ(response.WasSuccessful(), code >= 0) << body;
    EXPECT_EQ(response.GetResult() != nullptr, hasResult) << body;
  }
  // These requests use no authentication, so they carry no signature.
  EXPECT_FALSE(network->Last().request.headers.contains("x-cloud-signature"));
}

TEST_F(Pipeline, TimesOutByPriorityWhateverTheDevicesClockDoes) {
  for (const auto& [priority, seconds] :
       {std::pair(RequestPriority::Interactive, 10), {RequestPriority::Default, 30}}) {
    auto request = client.requests.Create<OpenRequest>({}, priority);
    const Fiber fiber(request.Execute());
    // A day passes on the wall clock while the request waits, and the time-out must not come early
    // for it.
    WallClock::Advance(TimeSpan::FromDays(1));
    // Time is counted in frames, 60 to the second: 10 seconds make 600 frames and 30 make 1800,
    // give or take 2.
    EXPECT_NEAR(StepUntil([&] { return fiber.IsTerminated(); }, 60), seconds * 60, 2);
    EXPECT_EQ(request.GetResponse().GetReturnCode(), ReturnCode::ClientConnectionError);
    EXPECT_EQ(request.GetResponse().GetErrorInfo(), "Request timed out...");
    EXPECT_TRUE(network->Last().cancelled);
  }
}

TEST_F(Pipeline, SendsNothingWithoutAuthentication) {
  // A missing sign-in ends the first request with a return code, while a missing provider for the
  // user throws. Neither reaches the network.
  EXPECT_EQ(Send<BackupSaveRequest>().GetReturnCode(), ReturnCode::AuthenticationFailed);
  EXPECT_THAT([&] { Send<UserDeleteRequest>(); }, ThrowsWith("No authentication provider for User is registered!"));
  EXPECT_THAT(network->calls, IsEmpty());
}

TEST_F(Pipeline, InteractiveRequestsOvertakeAndAnEndedFiberGivesUpItsPlace) {
  Start("a", RequestPriority::Default);
  Fiber waiting = Start("b", RequestPriority::Default);
  Start("c", RequestPriority::Default);
  Fiber running = Start("X", RequestPriority::Interactive);
  Start("Y", RequestPriority::Interactive);
  // Both a and X are on their way, X beside the default request that was there before it. Y waits
  // behind X, and b and c wait as well.
  EXPECT_EQ(SentSoFar(), "aX");

  // The end of a lets neither b nor c go, because interactive requests are still running and
  // waiting.
  network->calls[0]->Fail();
  EXPECT_EQ(SentSoFar(), "aX");
  // Ending X makes room for Y. As b has ended while it waited, c is next once Y is answered.
  running.Terminate();
  waiting.Terminate();
  EXPECT_EQ(SentSoFar(), "aXY");
  network->Last().Answer("{}");
  EXPECT_EQ(SentSoFar(), "aXYc");
}

TEST_F(Pipeline, AFiberMayEndWhileItsAnswerIsBeingParsed) {
  BackgroundWork::SetWaitsForWorkers(false);
  // A body of more than a megabyte keeps the worker busy, so the fiber can end before the parsing
  // does.
  AlwaysAnswer(R"({"returnCode": 0, "padding": ")" + std::string(1 << 20, 'x') + "\"}");
  Fiber fiber = Start("a", RequestPriority::Default);
  StepFrames(2);
  fiber.Terminate();

  // The second request must still come to its end after the first was cut off.
  const Fiber next = Start("b", RequestPriority::Default);
  StepUntil([&] { return next.IsTerminated(); }, 100'000);
}

TEST_F(Pipeline, KeepsTheLastNonceAndTimeAcrossFailuresAndStarts) {
  std::vector<std::string> heard;
  ICloudResponseEvents& events = *client.core.cloudResponseEvents;
  const Subscription times = events.ServerTimeUpdated.Subscribe([&](int time) { heard.push_back(ToText(time)); });
  const Subscription meta =
      events.MetaDataReceived.Subscribe([&](const auto&, const auto& path) { heard.push_back(path); });
  const ClockAt wallClock(DateTime::FromUnixSeconds(900.7));
  // None of these bodies has a return code, so each request fails, yet the first one's nonce and
  // time are kept. The zero time, the empty nonce value and the empty metadata of the second must
  // replace nothing and raise no event.
  for (const char* body : {R"({"time": 1000, "nonce": {"session": "s", "value": "v"}, "metaData": {"a": 1}})",
                           R"({"time": 0, "nonce": {"session": "t", "value": ""}, "metaData": {}})", "garbage"}) {
    AlwaysAnswer(body);
    Send();
  }
  // The metadata is announced before the time, and each just once.
  EXPECT_THAT(heard, ElementsAre("/open/v1/ping", "1000"));

  // A new client has only the stored values to go by. The time of receipt is cut to whole seconds,
  // so 900.7 becomes 900.
  const auto server = Client().core.serverInformation;
  EXPECT_EQ(server->GetNonceSession(), "s");
  EXPECT_EQ(server->GetNonceValue(), "v");
  EXPECT_EQ(server->GetServerTime(), 1000);
  EXPECT_EQ(server->GetServerTimeReceived(), 900);
}

TEST_F(Pipeline, NeverLogsAUsersSecret) {
  const auto log = CapturedLog::Install();
  // The 3 does not fit the push flag, so the reading fails and is logged while the secret is part
  // of the same answer.
  AlwaysAnswer(R"({"returnCode": 0, "user": {"authSecret": "hush", "pushEnabled": 3}})");
  Send();
  EXPECT_THAT(log->lines, Contains(HasSubstr("Unexpected error received")));
  EXPECT_THAT(log->lines, Each(Not(HasSubstr("hush"))));
}

struct PatternDecorator : IRequestMetaDataDecorator {
  explicit PatternDecorator(std::string pattern) : pattern(std::move(pattern)) {}
  std::string GetMetaDataKey() const override { return "matched"; }
  // The value is the pattern itself, so the posted body tells which decorator was chosen.
  JsonValue GetMetaDataValue(std::string_view) const override { return pattern; }
  std::vector<std::string> GetEndPoints() const override { return {pattern}; }
  std::string pattern;
};

TEST_F(Pipeline, AddsTheMetaDataOfTheFirstPatternThatMatches) {
  // A star stands for at least one character and for no slash: the first pattern would need an
  // empty star, and the second one that spans "/v1/". The dot is a plain dot, so the third fails
  // too. The fourth may begin inside the path, with "v" and "ing" for its stars, and comes before
  // the last.
  for (const char* pattern : {"/open/v1*/ping", "/open*ping", "/op.n", "n/*1/p*", "/open"}) {
    client.core.requestMetaDataDecoratorRegistry->RegisterProvider(std::make_shared<PatternDecorator>(pattern));
  }
  AlwaysAnswer("{}");
  Send();
  EXPECT_EQ(LastBody()["matched"], "n/*1/p*");
}

TEST_F(Pipeline, AStoredAddressCountsFromTheNextStart) {
  // The fixture's client exists already and keeps the address it began with. Only a client that is
  // made after this uses the stored one.
  PersistableCloudUrlCache().SetCloudUrl("https://staging.invalid");
  AlwaysAnswer("{}");
  Send();
  EXPECT_EQ(network->Last().request.url, Constants::CLOUD_URL + "/open/v1/ping");

  Client next;
  RunToEnd(next.requests.Create<OpenRequest>({}, RequestPriority::Default).Execute());
  EXPECT_EQ(network->Last().request.url, "https://staging.invalid/open/v1/ping");
}

}  // namespace
}  // namespace tobrin::cloud
