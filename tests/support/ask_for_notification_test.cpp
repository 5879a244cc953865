/*
 * Checks at which levels the controller asks for notifications, against a model in memory whose
 * settings a test changes directly. Asks() feeds it consecutive levels and draws the decisions as
 * a string, so that a whole schedule is compared at once. ShouldShow writes the last used level
 * back to the model, so a test that starts a new run sets it to 0 first.
 */
#include "support/notifications/ask_for_notification.h"

#include "fixtures/base/fixtures.h"

namespace tobrin::support::AskForNotification {
namespace {

using namespace testing;

struct Model final : IAskForNotifications {
  int LevelRequired() const override { return required; }
  int RepeatStep() const override { return step; }
  int GetLastLevelUsedForNotification() const override { return last; }
  void SetLastLevelUsedForNotification(int level) override { last = level; }
  bool HasUserAcceptedNotifications() const override { return accepted; }
  bool IsRegisteredForNotifications() const override { return registered; }
  void UserNotificationAcceptance() override { accepted = true; }

  int required = 10;
  int step = 5;
  int last = 0;
  bool accepted = false;
  bool registered = false;
};

struct NoLevels final : progression::IMainLevels {
  int GetFarthestUnlockedLevelIndex() const override { return 0; }
  int GetHumanNumberFromLevelIndex(int index) const override { return index + 1; }
};

struct AskForNotificationTest : Test {
  // For the level numbers 1 to `last`, in turn, "x" where the question comes and "-" elsewhere.
  std::string Asks(int last) {
    std::string asked;
    for (int level = 1; level <= last; ++level) asked += controller.ShouldShow(level) ? "x" : "-";
    return asked;
  }

  // Members are initialised in the order of their declaration, so the model and the levels must
  // stay above the controller that is built from them.
  std::shared_ptr<Model> model = std::make_shared<Model>();
  NoLevels levels;
  AskForNotificationController controller{model, levels, nullptr};
};

TEST_F(AskForNotificationTest, TheQuestionComesAtTheFirstLevelAndEveryStepAfterItOncePerLevel) {
  // With 10 required and a step of 5, the question is due at levels 10, 15 and 20.
  EXPECT_EQ(Asks(21), "---------x----x----x-");
  // The last question came at 20, yet 21 is recorded: a level that is turned down counts as used
  // too.
  EXPECT_EQ(model->last, 21);
  // Back on the map at the same farthest level, and at the next one that is due.
  EXPECT_FALSE(controller.ShouldShow(21));
  model->last = 0;
  // 25 is the required 10 plus three steps of 5. The second call finds the level used already.
  EXPECT_TRUE(controller.ShouldShow(25));
  EXPECT_FALSE(controller.ShouldShow(25));
}

TEST_F(AskForNotificationTest, NoStepAnAcceptanceOrARegisteredDeviceKeepTheQuestionAway) {
  // Without a positive step there is no question at all, not even at the required level 10.
  for (const int step : {0, -1}) {
    model->step = step;
    EXPECT_EQ(Asks(20), std::string(20, '-')) << step;
  }
  model->step = 5;
  // Starts afresh, so that the dashes below come from the registration and not from a level used
  // earlier.
  model->last = 0;
  model->registered = true;
  EXPECT_EQ(Asks(20), std::string(20, '-'));
  model->registered = false;
  model->accepted = true;
  EXPECT_EQ(Asks(20), std::string(20, '-'));
  // Neither a registered device nor an acceptance may use up a level.
  EXPECT_EQ(model->last, 0);
}

}  // namespace
}  // namespace tobrin::support::AskForNotification
