/*
 * Checks the queue for plain web requests: how many run at once, how it holds still during a
 * level, and what a time-out reports. Tests put addresses in, answer them on the fake network and
 * step frames until the queue reacts. Each callback adds a text to the list of answers, with
 * "none" for a missing request. The last test uses the engine's own request without the queue.
 */
#include "cloud/web/quorvel_request.h"

#include "boot/fibers/fiber.h"
#include "fixtures/engine/fake_network.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"

namespace tobrin::cloud {
namespace {

using namespace testing;

struct WebQueue : Test {
  // The requests that a test leaves waiting would otherwise run on into the next one, and ask this one if a level runs.
  ~WebQueue() override {
    for (Fiber& fiber : started) fiber.Terminate();
  }

  Fiber Get(std::string url, RequestPriority priority = RequestPriority::Default) {
    const auto note = [this](const std::shared_ptr<IWebRequest>& request) {
      answers.push_back(request ? request->Text() : "none");
    };
    return started.emplace_back(queue->Run(std::move(url), note, priority));
  }

  std::shared_ptr<FakeNetwork> network = FakeNetwork::Install();
  bool isPlaying = false;
  // Two requests may run at once, and one times out after 30 seconds. The function is asked again
  // as time goes on, so a test can begin or end a level by changing the flag.
  std::shared_ptr<IQuorvelRequest> queue =
      QuorvelRequestSystemBuilder::Build({30, 10, 2, [this] { return isPlaying; }}).quorvelRequest;
  std::vector<std::string> answers;
  std::vector<Fiber> started;
};

TEST_F(WebQueue, RunsTwoAtOnceBesideAnyInteractiveOnes) {
  Fiber first = Get("1");
  for (const char* url : {"2", "3", "4"}) Get(url);
  Get("urgent", RequestPriority::Interactive);
  network->Last().Answer("");
  StepFrames(5);
  // The calls are 1, 2 and the urgent one, which needs no free place. Its answer frees none
  // either, so 3 and 4 still wait.
  EXPECT_EQ(network->calls.size(), 3);

  network->calls[1]->Answer("two");
  StepFrames(3);
  EXPECT_EQ(network->Last().request.url, "3");
  // An ended fiber frees its place for 4 but reports nothing, so the answers hold no entry for it.
  first.Terminate();
  StepFrames();
  EXPECT_EQ(network->Last().request.url, "4");
  EXPECT_THAT(answers, ElementsAre("", "two"));
}

TEST_F(WebQueue, NeitherStartsNorReportsDuringALevel) {
  Get("early");
  isPlaying = true;
  Get("late");
  // The early request was sent before the level and is answered during it. Its report is held back
  // until the level ends, when the late one is sent too.
  network->Last().Answer("done");
  StepSeconds(1);
  EXPECT_EQ(network->calls.size(), 1);
  EXPECT_THAT(answers, IsEmpty());

  isPlaying = false;
  StepFrames();
  EXPECT_EQ(network->calls.size(), 2);
  EXPECT_THAT(answers, ElementsAre("done"));
}

TEST_F(WebQueue, ATimeOutGivesNothingAndItsLogKeepsTheTokenOut) {
  const auto log = CapturedLog::Install();
  Get("https://graph.invalid/me?access_token=hush");
  StepSeconds(31);
  EXPECT_THAT(answers, ElementsAre("none"));
  // The time-out gives up waiting but does not cancel the request, so an answer can still come in.
  EXPECT_FALSE(network->Last().cancelled);

  network->Last().Answer("late");
  StepFrames(2);
  EXPECT_THAT(log->lines, AllOf(SizeIs(2), Each(EndsWith("URL=https://graph.invalid/me"))));
}

TEST_F(WebQueue, TheEnginesRequestsStartOnlyWhenWaitedFor) {
  // The server sends the posted body back with an error status. This shows that the space was
  // escaped before sending, and that the bytes stay readable beside the error.
  network->server = [](FakeNetwork::Call& call) { call.Answer(call.request.body, 404); };
  const auto request = EngineWebRequestFactory().CreateRequest("https://host.invalid", "a b");
  EXPECT_THAT(network->calls, IsEmpty());
  RunToEnd(request->WaitForCompletion());
  EXPECT_EQ(request->Bytes(), "a%20b");
  EXPECT_TRUE(request->Error());
}

}  // namespace
}  // namespace tobrin::cloud
