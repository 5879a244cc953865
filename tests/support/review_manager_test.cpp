/*
 * Plays runs of the review prompt against a stopped clock and a fake cloud, and checks when it
 * asks, what it shows and what it leaves in the preferences. ScriptedReview answers each view at
 * once, and Runs turns a series of MarkRun calls into a text such as "--x". The run count, last
 * ask time, version and ask-again flag live in the preferences, so a second review made in the
 * same test acts as a later start of the game.
 */
#include "support/review/review_manager.h"

#include "cloud/api/user_support.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "platform/storage/player_prefs.h"
#include "support/player_ada.h"

namespace tobrin::support {
namespace {

using namespace testing;
using Prefs = QuorvelPlayerPrefs;

// The prompt with answers given in advance, which records what it showed.
class ScriptedReview final : public ReviewManagerBase {
 public:
  using ReviewManagerBase::ReviewManagerBase;

  // Set these before the run: the views read them at the moment they are shown. The defaults close
  // the prompt without a choice.
  AskForReviewViewResult answer = AskForReviewViewResult::EXIT;
  bool dontAskAgain = false;
  FeedbackResult feedback = FeedbackResult::NOT_NOW;
  std::vector<std::string> typed;
  std::vector<std::string> shown;

 protected:
  Routine ShowAskForReviewView(std::function<void(AskForReviewViewResult, bool)> callback) override {
    shown.push_back("ask");
    callback(answer, dontAskAgain);
    co_return;
  }
  // Leaves no entry in `shown`, so the lists that the tests compare say nothing about this view.
  Routine ShowRewardForReviewView() override { co_return; }
  Routine ShowAskForFeedbackView(std::function<void(FeedbackResult)> callback) override {
    shown.push_back("feedback");
    callback(feedback);
    co_return;
  }
  Routine ShowThankYouView() override {
    shown.push_back("thanks");
    co_return;
  }
  Routine ShowFeedbackEntry(std::function<void(FeedbackKeyboardResult)> callback) override {
    shown.push_back("keyboard");
    // Messages go out before the callback hears ENTERED. With nothing typed the entry counts as
    // cancelled and nothing is sent.
    for (const std::string& message : typed) SubmitFeedback(message);
    callback(typed.empty() ? FeedbackKeyboardResult::CANCELLED : FeedbackKeyboardResult::ENTERED);
    co_return;
  }
  void OpenStorePage() override { shown.push_back("store"); }
};

struct ReviewManagerTest : Test {
  // The clock is global, so the destructor has to give it back. It stands still between calls of
  // Advance, which lets a test compare an ask time exactly.
  ReviewManagerTest() { WallClock::Set(DateTime(2027, 1, 4, 10, 0, 0, DateTimeKind::Utc)); }
  ~ReviewManagerTest() override { WallClock::Reset(); }

  std::shared_ptr<ScriptedReview> Make(int everyNthRun, int minInterval) {
    return std::make_shared<ScriptedReview>(
        everyNthRun, minInterval, std::make_shared<UserSupport::PlayerAda>(),
        std::make_shared<UserSupport::Cloud::CloudRequestFactory>(conversations, cloud.requestFactory));
  }

  // Whether each of `count` marked runs asked, as "-" and "x". A run takes a minute.
  static std::string Runs(ScriptedReview& review, int count) {
    std::string runs;
    for (int i = 0; i < count; ++i) {
      // Stays false if the callback is not called, which then reads as "-". The callback shares
      // ownership, so the flag outlives this pass of the loop if it has to.
      const auto asked = std::make_shared<bool>(false);
      RunToEnd(review.MarkRun([asked](bool shown) { *asked = shown; }));
      runs += *asked ? "x" : "-";
      WallClock::Advance(TimeSpan::FromMinutes(1));
    }
    return runs;
  }

  FreshPreferences freshPreferences;
  FakeCloud cloud;
  UserSupport::NullConversations conversations;
};

// Run 5 asks at 10:04 and sets the count back, so runs 6 to 9 leave it at 4. Runs 10 to 12 reach
// the fifth run again but fall minutes after the ask, inside the 86400 seconds. They still count,
// so the first run after the interval asks at once.
TEST_F(ReviewManagerTest, ThePromptComesEveryNthRunAndNotWithinTheIntervalWhileTheRunsAddUp) {
  const auto review = Make(5, 86400);
  EXPECT_EQ(Runs(*review, 9), "----x----");
  EXPECT_EQ(Prefs::GetInt("ReviewManagerRunsCount"), 4);
  EXPECT_EQ(Runs(*review, 3), "---");
  WallClock::Advance(TimeSpan::FromDays(1.01));
  EXPECT_EQ(Runs(*review, 1), "x");
  // Runs moves the clock a minute on after the run, so the ask lies 60 seconds back.
  EXPECT_EQ(ReviewManagerBase::DecodeAskTime(Prefs::GetString("ReviewManagerLastAskTime")),
            DateTime::UtcNow().AddSeconds(-60));

  // With -1 the prompt is off, and its runs are not added up either.
  const auto off = Make(-1, 0);
  EXPECT_EQ(Runs(*off, 6), "------");
  EXPECT_EQ(Prefs::GetInt("ReviewManagerRunsCount"), 0);
}

TEST_F(ReviewManagerTest, WithoutAConfigurationEveryRunAsksUntilThePlayerSaysNever) {
  const auto review = Make(0, 0);
  EXPECT_EQ(Runs(*review, 2), "xx");
  // The tick takes effect after the prompt that carries it: the next run still asks, the one after
  // it does not.
  review->dontAskAgain = true;
  EXPECT_EQ(Runs(*review, 2), "x-");
  EXPECT_FALSE(Prefs::GetBool("ReviewManagerShouldAskAgain", true));
}

TEST_F(ReviewManagerTest, EachAnswerLeavesTheQuestionAsThePlayerChose) {
  struct Case {
    ReviewManagerBase::AskForReviewViewResult answer;
    bool dontAskAgain;
    ReviewManagerBase::FeedbackResult feedback;
    std::vector<std::string> shown;
    bool asksAgain;
  };
  using enum ReviewManagerBase::AskForReviewViewResult;
  using Feedback = ReviewManagerBase::FeedbackResult;
  const std::vector<Case> cases = {
      {EXIT, false, Feedback::NOT_NOW, {"ask"}, true},
      {EXIT, true, Feedback::NOT_NOW, {"ask"}, false},
      {FIVE_STARS, false, Feedback::NOT_NOW, {"ask", "store"}, false},
      {FOUR_OR_LESS, false, Feedback::NOT_NOW, {"ask", "feedback"}, true},
      {FOUR_OR_LESS, false, Feedback::NEVER, {"ask", "feedback"}, false},
      {FOUR_OR_LESS, false, Feedback::NOW, {"ask", "feedback", "keyboard"}, false},
  };
  for (const Case& c : cases) {
    for (const std::string_view key :
         {ReviewManagerBase::PREFS_PERSISTED_RUNS_COUNT, ReviewManagerBase::PREFS_LAST_ASK_TIME,
          ReviewManagerBase::PREFS_SHOULD_ASK_AGAIN}) {
      // The cases share one set of preferences. A count of 1 left by the case before would make
      // the first run ask, and a stored "never" would silence the prompt.
      Prefs::DeleteKey(key);
    }
    const auto review = Make(2, 0);
    review->answer = c.answer;
    review->dontAskAgain = c.dontAskAgain;
    review->feedback = c.feedback;
    // The third run is counted even when the answer has ended the question, hence the count of 1
    // below in each case.
    EXPECT_EQ(Runs(*review, 3), "-x-");
    EXPECT_EQ(review->shown, c.shown);
    EXPECT_EQ(Prefs::GetBool("ReviewManagerShouldAskAgain", true), c.asksAgain);
    EXPECT_EQ(Prefs::GetInt("ReviewManagerRunsCount"), 1);
  }
}

TEST_F(ReviewManagerTest, FeedbackGoesToSupportWithTheReviewContextAndThePlayersName) {
  const auto review = Make(1, 0);
  review->answer = ReviewManagerBase::AskForReviewViewResult::FOUR_OR_LESS;
  review->feedback = ReviewManagerBase::FeedbackResult::NOW;
  review->typed = {"More levels, please"};
  cloud.Answer<cloud::UserSupportConversationsSubmitRequest>(R"({"returnCode": 0, "_id": "1", "conversationId": "c"})");
  EXPECT_EQ(Runs(*review, 1), "x");
  // The thanks come after the message has been sent, so the request needs a few frames to finish
  // first.
  StepFrames(3);
  EXPECT_THAT(review->shown, ElementsAre("ask", "feedback", "keyboard", "thanks"));
  ASSERT_THAT(cloud.calls, SizeIs(1));
  EXPECT_EQ(cloud.calls[0].endpoint, "/game/v1/user-support-conversations/submit");
  const JsonValue& message = cloud.calls[0].parameters["message"];
  EXPECT_EQ(message["body"].AsString(), "More levels, please");
  EXPECT_EQ(message["senderName"].AsString(), "Ada");
  EXPECT_EQ(message["context"].AsString(), "review");
  EXPECT_FALSE(message.AsMap().Contains("meta"));
}

TEST_F(ReviewManagerTest, AVersionIsStoredAtTheFirstStartSoThatAnUpdateLetsThePromptAskAgain) {
  // Building the manager is enough to store the version; no run is needed.
  Make(6, 0);
  ASSERT_TRUE(Prefs::HasKey("ReviewManagerLastVersion"));
  Prefs::SetInt("ReviewManagerRunsCount", 4);
  Prefs::SetBool("ReviewManagerShouldAskAgain", false);
  Make(6, 0);
  EXPECT_EQ(Prefs::GetInt("ReviewManagerRunsCount"), 4);
  // The next start runs another version.
  Prefs::SetInt("ReviewManagerLastVersion", Prefs::GetInt("ReviewManagerLastVersion") + 1);
  Make(6, 0);
  EXPECT_EQ(Prefs::GetInt("ReviewManagerRunsCount"), 0);
  // The default is false here, so a flag that was merely deleted would fail: the update has to
  // leave a stored true.
  EXPECT_TRUE(Prefs::GetBool("ReviewManagerShouldAskAgain", false));
}

}  // namespace
}  // namespace tobrin::support
