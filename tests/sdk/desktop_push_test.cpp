#include "sdk/push/desktop_push.h"

#include <latch>

#include <gmock/gmock.h>

#include "base/background_work.h"
#include "base/text.h"
#include "engine/overlay/system_overlay.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/fake_network.h"
#include "fixtures/engine/frame_fixture.h"

namespace tobrin::sdk {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

// A device that allows pushes, registered with a push service that the test answers.
struct DesktopPushTest : FrameTest {
  DesktopPushTest() {
    network->server = [this](FakeNetwork::Call& call) {
      if (call.request.url.ends_with("/push/v1/players")) call.Answer(R"({"success": true, "secret": "s"})");
      if (call.request.url.ends_with("/push/v1/poll")) polls.push_back(&call);
    };
    push->SetNotificationOpenedHandler([this](const PushMessage& message) { opened.push_back(message); });
    push->Initialize("app");
    push->SetPermission(true);
  }
  ~DesktopPushTest() override {
    network->server = nullptr;
    while (TakeSheet()) {
    }
    BackgroundWork::SetWaitsForWorkers(false);
  }

  // Steps until the device polls, and answers that poll with `answer`: its pushes come in a frame later.
  void AnswerNextPoll(std::string answer) {
    const size_t before = polls.size();
    ASSERT_TRUE(StepUntil([&] { return polls.size() > before; }, 10));
    polls.back()->Answer(std::move(answer));
  }

  // The sheet on top, put away.
  std::shared_ptr<Sheet> TakeSheet() {
    const auto sheet = SystemOverlay::CurrentSheet();
    if (sheet) SystemOverlay::Dismiss(sheet);
    return sheet;
  }

  const TemporaryFolder data;
  const std::shared_ptr<FakeNetwork> network = FakeNetwork::Install();
  const std::shared_ptr<DesktopPush> push = std::make_shared<DesktopPush>(data.path, "https://push.test");
  std::vector<FakeNetwork::Call*> polls;
  std::vector<PushMessage> opened;
};

// A poll's answer that someone filled with megabytes is read on a worker while the frames go on, and every text in it,
// the link and the data among them, is cut as it is read; the next poll acknowledges what it brought.
TEST_F(DesktopPushTest, AHugePollAnswerIsReadAsideAndItsTextsCut) {
  const std::string huge(8 << 20, 'W');
  const std::string answer = R"({"notifications": [{"seq": 7, "title": ")" + huge + R"(", "body": ")" + huge +
                             R"(", "launchURL": "https://)" + huge + R"(", "data": {"Coins": "50", "note": ")" + huge +
                             R"("}}]})";
  // The workers are all busy: the frame that the answer comes in goes on without it.
  std::latch mayGoOn(1);
  std::vector<std::shared_ptr<BackgroundWork>> busy;
  for (int worker = 0; worker < BackgroundWork::kWorkers; ++worker) {
    busy.push_back(BackgroundWork::Start([&mayGoOn] { mayGoOn.wait(); }));
  }
  AnswerNextPoll(answer);
  Step(3);
  EXPECT_EQ(SystemOverlay::CurrentSheet(), nullptr);
  mayGoOn.count_down();
  // On a stepped clock the next look waits for the worker, and the pushes show in that frame.
  BackgroundWork::SetWaitsForWorkers(true);
  Step();
  // The tray of what came while the game was away, opened.
  TakeSheet()->onAnswer(1);
  ASSERT_THAT(opened, SizeIs(1));
  const PushMessage& message = opened[0];
  EXPECT_EQ(message.notificationId, "7");
  EXPECT_EQ(message.title, std::string(199, 'W') + "\u2026");
  EXPECT_EQ(message.body, std::string(4999, 'W') + "\u2026");
  EXPECT_EQ(CountCodePoints(message.launchURL), 5000u);
  EXPECT_EQ(message.additionalData["Coins"].AsString(), "50");
  EXPECT_EQ(CountCodePoints(message.additionalData["note"].AsString()), 5000u);

  // There they show in the frame that their answer comes in, every run.
  AnswerNextPoll(R"({"notifications": [{"seq": 8, "title": "Lives", "body": "Full again"}]})");
  EXPECT_EQ(ParseJson(polls.back()->request.body)["ack"], JsonValue(ArrayList{7}));
  Step();
  const auto banner = TakeSheet();
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->title, "Lives");
  EXPECT_EQ(banner->message, "Full again");
}

// What is no list of pushes, or no push, shows nothing and is acknowledged as nothing.
TEST_F(DesktopPushTest, AnAnswerThatHoldsNoPushesShowsNothing) {
  BackgroundWork::SetWaitsForWorkers(true);
  for (const char* answer : {"", "[1]", R"({"notifications": 3})", R"({"notifications": [4, "x", {"seq": "y"}]})",
                             R"({"notifications": [{"seq": 9)"}) {
    AnswerNextPoll(answer);
    Step();
    EXPECT_EQ(SystemOverlay::CurrentSheet(), nullptr) << answer;
  }
  AnswerNextPoll(R"({"notifications": []})");
  EXPECT_EQ(ParseJson(polls.back()->request.body)["ack"], JsonValue(ArrayList()));
}

}  // namespace
}  // namespace tobrin::sdk
