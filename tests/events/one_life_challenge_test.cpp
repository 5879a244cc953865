/*
 * Drives a OneLifeChallengeManager through progress, merging, popups and the claim, with the game
 * around it faked. The mocked feature manager reads `challengeInstance` anew at each call, so
 * clearing that one member ends the challenge for the manager too. The instance and the fixture
 * share the `challengeData` object, so a test can write a state into it and read the manager's
 * changes back. Progress is the index of the farthest completed level, with -1 for none, and a
 * revision beside it counts the changes.
 */
#include <gmock/gmock.h>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "events/onelifechallenge/one_life_challenge_manager.h"
#include "events/onelifechallenge/one_life_challenge_map.h"
#include "treasure_hunt_world.h"

namespace tobrin::events {
namespace {

// The challenge's screens and inventory: the claim notes that it ran, and waits while `hold` is set.
struct FakeChallengeProvider final : IOneLifeChallengeProvider {
  std::shared_ptr<const OneLifeChallengeConfig> Config() const override { return config; }
  Routine ClaimReward() override {
    // Counted before the wait, so a test can see that the claim has begun while it is still held.
    ++claims;
    while (hold) co_yield NextFrame{};
  }
  Routine ShowLevelResultView() override { co_return; }
  std::string GetNotificationText(std::chrono::seconds, const liveops::ActivatedFeatureInstanceData&) override {
    return "hurry";
  }
  void SwitchToFeatureMapView() override { calls.push_back("to lagoon"); }
  void SwitchToMainMapView() override { calls.push_back("to main"); }
  Routine ShowFeatureEndedView() override { co_return; }
  Routine ShowFeatureStartView(EnumeratorResult<bool>) override { co_return; }
  Routine ShowFeatureStartSessionView(EnumeratorResult<bool>) override { co_return; }
  void Save() override { calls.push_back("save"); }

  // Kept non-const here although Config() hands out a const view, so a test can switch the feature
  // off after the manager has been built.
  std::shared_ptr<OneLifeChallengeConfig> config = [] {
    auto config = std::make_shared<OneLifeChallengeConfig>();
    config->FeatureEnabled = true;
    config->LevelRequired = 18;
    config->Rewards = {{"Coin", 600}, {"PowerPieces", 2}, {"ExtraMoves", 1}};
    return config;
  }();
  int claims = 0;
  std::vector<std::string> calls;
  bool hold = false;
};

// A challenge over the shipped lagoon, with a feature manager that a test tells what to answer.
class Challenge : public TreasureHunt {
 protected:
  Challenge() {
    challenge = OneLifeChallengeManager::Create(*features, popups, challengeProvider);
    handlers = {hunt, challenge};
    challengeInstance = liveops::MakeActivatedInstance("one-life-challenge-0", "one-life-challenge", challengeData);
    // The handler is recognised by address. The cast turns the manager's pointer into one to its
    // handler base, so that both sides compare the same type.
    ON_CALL(*features, GetActivatedFeature(testing::Truly([this](const IFeatureTypeHandler& handler) {
      return &handler == static_cast<const IFeatureTypeHandler*>(challenge.get());
    }))).WillByDefault([this](const IFeatureTypeHandler&) { return challengeInstance; });
    // Deactivating clears the member that the lookup above returns, so the next lookup finds no
    // instance.
    ON_CALL(*features, DeactivateFeature(An<const IFeatureTypeHandler&>())).WillByDefault([this](const auto&) {
      challengeInstance = nullptr;
    });
  }

  // Finds a popup by its dynamic type among those that the manager registered when it was created,
  // and throws if there is none, so a test never works with a missing popup.
  template <class Popup>
  Popup& PopupOf() {
    for (const auto& popup : popups.registered) {
      if (auto* typed = dynamic_cast<Popup*>(popup.get())) return *typed;
    }
    throw KeyError("no such popup");
  }

  std::shared_ptr<FakeChallengeProvider> challengeProvider = std::make_shared<FakeChallengeProvider>();
  std::shared_ptr<OneLifeChallengeInstanceCustomData> challengeData =
      std::make_shared<OneLifeChallengeInstanceCustomData>();
  liveops::InstancePtr challengeInstance;
  std::shared_ptr<OneLifeChallengeManager> challenge;
};

TEST_F(Challenge, TheCopyThatSawMoreChangesWinsTheMerge) {
  struct Case {
    int revision, progress, cloudRevision, cloudProgress;
    int merged, mergedRevision;
  };
  // A reset on one device beats more progress on another that saw fewer changes; equal revisions keep the farther.
  for (const Case& c : {Case{4, -1, 3, 6, -1, 4}, Case{3, 6, 4, -1, -1, 4}, Case{5, 2, 5, 3, 3, 5}}) {
    OneLifeChallengeInstanceCustomData current, cloud, merged;
    current.Revision = c.revision;
    current.FarthestCompletedLevel = c.progress;
    cloud.Revision = c.cloudRevision;
    cloud.FarthestCompletedLevel = c.cloudProgress;
    // True in the third case alone, where revisions tie at 5 and the cloud's 3 beats the device's
    // 2. The claim mark must then come from the winning copy along with its progress.
    cloud.RewardClaimed = c.progress == 2;
    challenge->MergeFeatureInstanceStates(merged, &current, &cloud);
    EXPECT_EQ(merged.FarthestCompletedLevel, c.merged) << c.revision << " " << c.cloudRevision;
    EXPECT_EQ(merged.Revision, c.mergedRevision);
    EXPECT_EQ(merged.RewardClaimed, c.progress == 2);
  }
}

TEST_F(Challenge, EveryChangeOfProgressRaisesTheRevisionAndALossStartsAgain) {
  EXPECT_EQ(OneLifeChallengeManager::LevelCount(), 5);
  // Jumping from -1 straight to index 3 is one change, so the revision becomes 1. Four of the five
  // levels are then done, which leaves 1.
  challenge->LevelCompleted(challenge->GetLevel(3));
  EXPECT_EQ(challengeData->FarthestCompletedLevel, 3);
  EXPECT_EQ(challengeData->Revision, 1);
  EXPECT_EQ(challenge->LevelsLeft(), 1);
  EXPECT_FALSE(challenge->EventCompleted());
  challenge->LevelCompleted(challenge->GetLevel(4));
  EXPECT_TRUE(challenge->EventCompleted());
  // A reset is a change as well: two completions and this make revision 3. Were it not counted, a
  // merge could bring the lost progress back from another device.
  challenge->ResetProgress();
  EXPECT_EQ(challengeData->FarthestCompletedLevel, -1);
  EXPECT_EQ(challengeData->Revision, 3);
  EXPECT_EQ(challenge->GetNextLevel().Index(), 0);
  // Without an instance nothing is kept.
  challengeInstance = nullptr;
  challenge->SetFarthestCompletedLevel(2);
  EXPECT_EQ(challenge->FarthestCompletedLevel(), -1);
  EXPECT_EQ(challengeData->Revision, 3);
}

TEST_F(Challenge, NoPopupInvitesThePlayerIntoAClaimedChallenge) {
  auto& session = PopupOf<OneLifeChallengeSessionStartPopup>();
  auto& end = PopupOf<OneLifeChallengeEndPopup>();
  EXPECT_TRUE(session.ShouldShowPopup());
  EXPECT_TRUE(end.ShouldShowPopup());
  // A process end during the claim leaves the prize claimed and the instance running.
  challengeData->RewardClaimed = true;
  EXPECT_FALSE(session.ShouldShowPopup());
  EXPECT_FALSE(end.ShouldShowPopup());
  challengeProvider->config->FeatureEnabled = false;
  // The claim mark is taken back so that the disabled feature alone must keep the popup away.
  challengeData->RewardClaimed = false;
  EXPECT_FALSE(session.ShouldShowPopup());
}

TEST_F(Challenge, TheClaimEndsTheInstanceHoweverItEnds) {
  // Keeps the provider's claim waiting frame after frame, so that the fiber can be stopped in the
  // middle of it.
  challengeProvider->hold = true;
  {
    Fiber fiber;
    fiber.Start(challenge->ClaimReward());
    fiber.Step();
    EXPECT_EQ(challengeProvider->claims, 1);
    // The instance has to outlast the claim while it is still running; it goes when the routine
    // ends, here by being terminated.
    EXPECT_NE(challengeInstance, nullptr);
    fiber.Terminate();
  }
  EXPECT_EQ(challengeInstance, nullptr);
}

// One dot for each level of a group: the content's row of result dots follows the database's first entry.
TEST_F(Challenge, TheResultViewHasADotForEveryLevel) {
  // The component is read from the loaded template itself; no view is opened for it.
  const Ref<OneLifeChallengeLevelResultView> view =
      Resources::Require<Template>("Views/OneLifeChallengeLevelResultView")
          ->GetComponent<OneLifeChallengeLevelResultView>();
  ASSERT_TRUE(view);
  EXPECT_EQ(static_cast<int>(view->progressDots.size()), OneLifeChallengeManager::LevelCount());
}

}  // namespace
}  // namespace tobrin::events
