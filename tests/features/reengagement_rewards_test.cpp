/*
 * Moves a fixed clock and a fake progression to check when a returning player gets a gift, how
 * long its help lasts and how two devices' states merge. Visit stands for one arrival at the map:
 * the popup object decides whether a gift is due and queues a popup, and running that popup hands
 * out the items. The fake provider holds the current state, a copy from each save and a record of
 * what was given, and the tests read their results there.
 */
#include "features/engagement/reengagement_rewards.h"

#include <gmock/gmock.h>

#include "base/date_time.h"
#include "features/types.h"
#include "fixtures/engine/frames.h"
#include "fixtures/progression/fake_progression.h"

namespace tobrin::features {
namespace {

using testing::ElementsAre;

struct FakeProvider final : IReengagementDataProvider {
  std::shared_ptr<ReengagementRewardsState> PersistableState() const override { return state; }
  ReengagementRewardsConfig Config() const override {
    return {.DaysAwayRequired = 3,
            .Items = {{.ItemId = "Coin", .Amount = 250}, {.ItemId = "UnlimitedLives", .Amount = 3600}}};
  }
  // Stores a copy, so later changes to the live state do not alter what an earlier save is seen to
  // contain.
  void Save() override { saved.push_back(*state); }
  // Replaces the object instead of clearing it, so a pointer taken earlier still shows the old
  // state; the tests go through provider->state each time.
  void Reset() override { state = std::make_shared<ReengagementRewardsState>(); }
  void ClaimReward(const std::vector<economy::ItemAmount>& items) override {
    for (const auto& item : items) given.push_back(fmt::format("{} {}", item.Amount, item.ItemId));
  }
  void UnlockCurrentGate() override { gateOpened = true; }
  void StartUnlockedGateProgression() override { celebrated = true; }
  void UpdateGate(int) override {}
  progression::LevelProxy GetCurrentGate() const override { return progression::LevelProxy::Invalid(); }
  bool PlayerOnGate() const override { return onGate; }

  std::shared_ptr<ReengagementRewardsState> state = std::make_shared<ReengagementRewardsState>();
  std::vector<ReengagementRewardsState> saved;
  std::vector<std::string> given;
  bool onGate = false, gateOpened = false, celebrated = false;
};

class ReengagementRewardsTest : public testing::Test {
 protected:
  // A fixed time makes the absences exact, so that the limit of 3 days can be met to the tick.
  ReengagementRewardsTest() { WallClock::Set(DateTime(2027, 1, 4, 10, 0, 0, DateTimeKind::Utc)); }
  // The clock is shared by the whole process, so it is released for the tests that follow.
  ~ReengagementRewardsTest() override { WallClock::Reset(); }

  // One popup run of the map: whether the gift came, with its popup played to its end.
  bool Visit(bool playThePopup = true) {
    views::PopupFlow flow(*popup);
    popup->TryShowPopup(progression.unlocked, flow);
    if (flow.GetPopups().empty()) return false;
    if (playThePopup) RunToEnd(flow.GetPopups().front());
    return true;
  }
  // Accepts fractions: 2.9 days advance the clock by 69.6 hours.
  void Away(double days) { WallClock::Advance(TimeSpan::FromHours(days * 24)); }

  progression::FakeMainProgression progression;
  std::shared_ptr<FakeProvider> provider = std::make_shared<FakeProvider>();
  std::shared_ptr<ReengagementRewardManager> manager =
      std::make_shared<ReengagementRewardManager>(progression, provider);
  std::shared_ptr<ReengagementRewardPopup> popup =
      std::make_shared<ReengagementRewardPopup>(manager, nullptr, provider);
};

TEST_F(ReengagementRewardsTest, TheFirstVisitOnlyRecordsTheDateAndShortAbsencesGiveNothing) {
  // A default date stands for a map that was never visited, so this visit has no absence to
  // measure.
  provider->state->LastDateVisitedMap = DateTime();
  EXPECT_FALSE(Visit());
  EXPECT_EQ(provider->state->LastDateVisitedMap, DateTime::UtcNow());
  Away(2.9);
  EXPECT_FALSE(Visit());
  // A short absence still moves the recorded date, so absences do not add up: after 2.9 days the
  // count starts again and a full 3 are needed. Exactly 3 is enough.
  EXPECT_EQ(provider->state->LastDateVisitedMap, DateTime::UtcNow());
  Away(3);
  EXPECT_TRUE(Visit());
  EXPECT_THAT(provider->given, ElementsAre("250 Coin", "3600 UnlimitedLives"));
}

TEST_F(ReengagementRewardsTest, OnANormalLevelTheHelpLastsUntilThatLevelIsCompleted) {
  progression.unlocked = 8;
  Visit();
  Away(3);
  ASSERT_TRUE(Visit());
  // The items and the help reached the save game in one save.
  ASSERT_FALSE(provider->saved.empty());
  EXPECT_EQ(provider->saved.back().LevelIndex, 8);
  EXPECT_TRUE(provider->saved.back().IsPopupShown);
  EXPECT_TRUE(manager->IsActiveOnLevel(8));
  EXPECT_FALSE(manager->IsActiveOnLevel(7));

  // A daily quest or another map's level reports a completion of its own number: the help stays.
  provider->OnLevelComplete.Raise(8);
  EXPECT_TRUE(manager->IsActiveOnLevel(8));
  Away(5);
  // While the help is active, even 5 days away bring no second gift.
  EXPECT_FALSE(Visit());

  progression.unlocked = 9;  // level 8 is completed
  // The number reported does not matter: the event makes the manager look at the progression,
  // which has now moved past level 8.
  provider->OnLevelComplete.Raise(123);
  EXPECT_FALSE(manager->IsActiveOnLevel(8));
  EXPECT_FALSE(Visit());
  // After the help has ended, another full absence is needed for the next gift.
  Away(3);
  EXPECT_TRUE(Visit());
}

TEST_F(ReengagementRewardsTest, AGiftDroppedFromTheRunOrKilledBeforeItsPopupIsGivenLater) {
  Visit();
  Away(4);
  EXPECT_TRUE(Visit(false));  // a start view followed, and the popup never ran
  // Items are handed out only when the popup runs, so the dropped gift stays due and the next
  // visit brings it without a new absence.
  EXPECT_TRUE(provider->given.empty());
  EXPECT_TRUE(Visit());
  EXPECT_EQ(provider->given.size(), 2u);
  EXPECT_FALSE(Visit());
}

TEST_F(ReengagementRewardsTest, OnAGateTheGateOpensAndTheStateReturnsToIdle) {
  provider->onGate = true;
  Visit();
  Away(3);
  ASSERT_TRUE(Visit());
  EXPECT_TRUE(provider->gateOpened);
  // A gift on a gate opens the gate instead of helping on a level, so no level is stored and
  // nothing stays active.
  EXPECT_EQ(provider->saved.back().LevelIndex, -1);
  EXPECT_FALSE(provider->saved.back().IsPopupShown);
  EXPECT_EQ(provider->given.size(), 2u);
  EXPECT_FALSE(Visit());
}

// Back to a new player's state: merged with another device that last saw the map days ago, which keeps the earlier
// visit, the gift does not come again.
TEST_F(ReengagementRewardsTest, AGateGiftMergedWithAnOlderVisitElsewhereIsNotGivenAgain) {
  provider->onGate = true;
  Visit();
  // Copied before the absence, so it carries the visit from 3 days before the gift.
  ReengagementRewardsState elsewhere = *provider->state;
  Away(3);
  ASSERT_TRUE(Visit());
  EXPECT_EQ(provider->saved.back().LastDateVisitedMap, DateTime());
  // The default date is earlier than the real one, so the merge keeps it and the next visit merely
  // records the date. Had the other device's date won, the 3 days would count again.
  provider->state->MergeFromOther(elsewhere, nullptr);
  EXPECT_FALSE(Visit());
  EXPECT_EQ(provider->given.size(), 2u);
}

// The other state has the earlier date, the larger level (9 against 4) and the shown popup, so the
// merged state must equal it in full.
TEST_F(ReengagementRewardsTest, TheMergeKeepsTheEarlierVisitTheLargerLevelAndAShownGift) {
  ReengagementRewardsState mine, theirs;
  mine.LastDateVisitedMap = DateTime(2027, 1, 5);
  mine.LevelIndex = 4;
  theirs.LastDateVisitedMap = DateTime(2027, 1, 3);
  theirs.LevelIndex = 9;
  theirs.IsPopupShown = true;
  mine.MergeFromOther(theirs, nullptr);
  EXPECT_TRUE(mine.DataEquals(theirs));
}

}  // namespace
}  // namespace tobrin::features
