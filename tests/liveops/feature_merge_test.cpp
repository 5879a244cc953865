/*
 * Tests how a device's stored feature state takes in the state of another device through a merge.
 * The first tests build a cloud state by hand and merge it into a running world, then check which
 * instances remain, what progress they hold and which ones the handler was asked to settle. The
 * last test plays random histories on two simulated devices that exchange data through one cloud
 * copy, and compares the result with a simple model kept beside them. The rules under test are
 * that ended ids stay ended, progress is combined without being added up, and a single type keeps
 * one instance.
 */
#include <map>
#include <random>

#include <gmock/gmock.h>

#include "feature_world.h"
#include "fixtures/playerdata/two_devices.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::liveops {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
constexpr int kNow = FeatureWorld::kNow;

// Holds the wall clock still for each test, because run lengths and time left are compared to the
// second; the destructor restores it for the tests that follow.
class FeatureMergeTest : public testing::Test {
 protected:
  FeatureMergeTest() { WallClock::Set(DateTime(2027, 1, 4, 10, 0, 0, DateTimeKind::Utc)); }
  ~FeatureMergeTest() override { WallClock::Reset(); }

  FreshPreferences freshPreferences;  // each test starts on a new device

  // An instance as another device would have stored it.
  static InstancePtr Running(FeaturePtr record, int activatedAt, int points = 0, bool claimed = false) {
    auto progress = std::make_shared<Progress>();
    progress->points = points;
    progress->claimed = claimed;
    // Built directly, without the manager, so no availability is checked and the activation time
    // can lie anywhere in the past.
    return std::make_shared<ActivatedFeatureInstanceData>(
        progress, std::make_shared<FeatureInstanceActivationData>(std::move(record), activatedAt));
  }

  // Builds a cloud state with data for one feature type; its lists of ended ids are empty and its
  // server time is unset until a test fills them.
  static FeatureManagerPersistableState CloudWith(const std::string& type, InstanceList instances) {
    FeatureManagerPersistableState cloud;
    auto typeData = std::make_shared<FeatureTypeData>(std::make_shared<Wins>());
    typeData->ActivatedFeatureInstanceDatas = std::move(instances);
    cloud.FeatureTypeDatas.Set(type, typeData);
    return cloud;
  }

  // As on a new device.
  static void ForgetTheSaveGame() {
    using Store = playerdata::UserSettingsClientManager;
    // Both local parts and the cached cloud copy have to go. If one stayed, the next case of a
    // loop could start with instances of the case before.
    for (const std::string_view key : {Store::kLocalPrivateKey, Store::kLocalPublicKey, Store::kCachedCloudKey}) {
      QuorvelPlayerPrefs::SetSecuredString(key, "");
    }
  }

  // The type has to be present in the state already, by a registered handler or an earlier merge,
  // since the result of the search is used unchecked.
  static const InstanceList& Instances(FeatureWorld& world, const std::string& type) {
    return world.State().Find(type)->ActivatedFeatureInstanceDatas;
  }

  std::shared_ptr<TestHandler> single = std::make_shared<TestHandler>("rush", false);
  std::shared_ptr<TestHandler> multi = std::make_shared<TestHandler>("offer", true);
};

TEST_F(FeatureMergeTest, EndedIdsAreUnitedSideBySideAndServerTimeTakesTheLater) {
  struct Case {
    std::vector<std::string> device, cloud, united;
  };
  // The lists are joined position by position, the device's entry before the cloud's, and ids
  // already taken are skipped. In the second case that gives a, then b from the cloud, passes over
  // the device's own b, and goes on with c and e. Plain appending would give x, y, z, p in the
  // first.
  const std::vector<Case> cases{{{"x", "y", "z"}, {"p"}, {"x", "p", "y", "z"}},
                                {{"a", "b"}, {"b", "c", "e"}, {"a", "b", "c", "e"}},
                                {{}, {"q"}, {"q"}}};
  FeatureWorld world({single});
  for (const Case& c : cases) {
    FeatureManagerPersistableState cloud;
    world.State().DeactivatedFeatures = c.device;
    world.State().DeactivatedFeaturesPermanent = c.device;
    cloud.DeactivatedFeatures = cloud.DeactivatedFeaturesPermanent = c.cloud;
    world.State().MergeFromOther(cloud, nullptr);
    EXPECT_EQ(world.State().DeactivatedFeatures, c.united);
    EXPECT_EQ(world.State().DeactivatedFeaturesPermanent, c.united);
  }
  // Both directions are tried, so neither "keep mine" nor "take theirs" could pass for taking the
  // later time.
  for (const auto& [device, cloud, later] : {std::tuple{5, 9, 9}, std::tuple{9, 5, 9}}) {
    world.State().ServerTimestamp = device;
    FeatureManagerPersistableState other;
    other.ServerTimestamp = cloud;
    world.State().MergeFromOther(other, nullptr);
    EXPECT_EQ(world.State().ServerTimestamp, later);
  }
}

TEST_F(FeatureMergeTest, TheSameInstanceOnBothSidesKeepsTheLongerRunAndBothSidesProgress) {
  FeatureWorld world({single});
  const auto record = Record("r", "rush", kNow - 100, kNow + 10'000, 600);
  world.Apply({record});
  const InstancePtr mine = world.manager->ActivateFeature(single);
  // The device has 7 points unclaimed, the cloud 3 points claimed. The merged instance keeps the
  // higher number, not the sum of 10, and counts as claimed because one side claimed it.
  mine->GetCustomInstanceData<Progress>()->points = 7;
  world.State().MergeFromOther(CloudWith("rush", {Running(record, kNow - 50, 3, true)}), nullptr);

  ASSERT_EQ(Instances(world, "rush").size(), 1u);
  const InstancePtr merged = Instances(world, "rush").front();
  EXPECT_EQ(merged->FeatureInstanceActivationData->ActivationServerTimeStamp, kNow);  // 600 s left against 550
  EXPECT_EQ(merged->GetCustomInstanceData<Progress>()->points, 7);
  EXPECT_TRUE(merged->GetCustomInstanceData<Progress>()->claimed);
  // Nothing was replaced, as both sides hold the same instance, so there is nothing to settle.
  EXPECT_THAT(single->ended, IsEmpty());
}

TEST_F(FeatureMergeTest, OfTwoInstancesOfASingleTypeTheRunningOneStaysAndTheOtherIsSettled) {
  struct Case {
    const char* name;
    // Offsets in seconds from now: the starts belong to the schedule records, the activations to
    // the instances.
    int deviceStart, deviceActivated, cloudStart, cloudActivated;
    std::string kept, settled;
  };
  // Runs of 600 s: activated 1000 s ago means over.
  const std::vector<Case> cases{
      {"device runs, cloud is over", -100, 0, -5000, -1000, "mine", "theirs"},
      {"cloud runs, device is over", -5000, -1000, -100, 0, "theirs", "mine"},
      {"both over, same start", -5000, -1000, -5000, -2000, "theirs", "mine"},
      {"both over, cloud started earlier", -4000, -1000, -5000, -2000, "mine", "theirs"},
  };
  // A running instance beats one that is over, whichever side it is on. If both are over, the
  // record with the later start stays, -4000 before -5000; with equal starts the cloud's stays,
  // although here it was activated earlier.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetTheSaveGame();
    // A new handler for each case, so its list of settled instances starts empty.
    auto handler = std::make_shared<TestHandler>("rush", false);
    FeatureWorld world({handler});
    const auto mineRecord = Record("mine", "rush", kNow + c.deviceStart, kNow + 10'000, 600);
    auto theirsRecord = Record("theirs", "rush", kNow + c.cloudStart, kNow + 10'000, 600);
    world.Apply({mineRecord});
    // Activation stamps the current time, so the stamp is moved back afterwards to make a run that
    // is already over.
    world.manager->ActivateFeature(handler)->FeatureInstanceActivationData->ActivationServerTimeStamp =
        kNow + c.deviceActivated;
    world.State().MergeFromOther(CloudWith("rush", {Running(theirsRecord, kNow + c.cloudActivated)}), nullptr);
    ASSERT_EQ(Instances(world, "rush").size(), 1u);
    EXPECT_EQ(Instances(world, "rush").front()->Id(), c.kept);
    EXPECT_THAT(handler->ended, ElementsAre(c.settled));
  }
}

TEST_F(FeatureMergeTest, AStaleCopyOfAnInstanceThatEndedHereNeitherMergesIntoNorReplacesTheRunningOne) {
  FeatureWorld world({single});
  const auto old = Record("old", "rush", kNow - 3000, kNow + 10'000, 5000);
  world.Apply({old});
  // Puts "old" among the ended ids, which is the only trace of it that the later merge can go by.
  world.manager->DeactivateFeature(*single, world.manager->ActivateFeature(single));
  const auto current = Record("new", "rush", kNow - 100, kNow + 10'000, 600);
  world.Apply({current});
  world.manager->ActivateFeature(single)->GetCustomInstanceData<Progress>()->points = 4;

  // The cloud still holds the old instance running, with more time left and its reward claimed.
  world.State().MergeFromOther(CloudWith("rush", {Running(old, kNow - 10, 9, true)}), nullptr);
  // By time left alone the stale copy would win, with 4990 seconds against 600, so its ended id
  // must outweigh that. The points and the claim are checked too, as mixing them into "new" would
  // hand over another instance's reward.
  ASSERT_EQ(Instances(world, "rush").size(), 1u);
  const InstancePtr kept = Instances(world, "rush").front();
  EXPECT_EQ(kept->Id(), "new");
  EXPECT_EQ(kept->GetCustomInstanceData<Progress>()->points, 4);
  EXPECT_FALSE(kept->GetCustomInstanceData<Progress>()->claimed);
  EXPECT_THAT(single->ended, IsEmpty());  // the old one was settled when it ended here
  EXPECT_TRUE(world.game.analytics.Logged<ClientErrorEvent>().empty());
}

TEST_F(FeatureMergeTest, WhatTheOtherDeviceEndedEndsHereWithItsReminders) {
  FeatureWorld world({multi});
  multi->notifications = std::make_shared<FeatureNotificationSettings>();
  multi->notifications->NotificationsEnabled = true;
  multi->notifications->NotificationTimes = {60};
  const auto a = Record("a", "offer", kNow - 10, kNow + 1000);
  const auto b = Record("b", "offer", kNow - 10, kNow + 1000);
  world.Apply({a, b});
  world.manager->ActivateFeature(multi, a);
  FeatureManagerPersistableState cloud = CloudWith("offer", {Running(b, kNow)});
  // The cloud names "c" as ended and, below, also lists it as running. The ended id has to win
  // over the instance, even one that this device has never seen.
  cloud.DeactivatedFeatures = {"a", "c"};
  auto c = Record("c", "offer", kNow - 10, kNow + 1000);
  cloud.Find("offer")->ActivatedFeatureInstanceDatas.push_back(Running(c, kNow));
  world.State().MergeFromOther(cloud, nullptr);

  std::vector<std::string> ids;
  for (const InstancePtr& instance : Instances(world, "offer")) ids.push_back(instance->Id());
  EXPECT_THAT(ids, ElementsAre("b"));
  // Only "a" was activated here with a reminder to cancel; "c" arrived by the merge and ended in
  // it.
  EXPECT_THAT(world.scheduler->cancelled, ElementsAre("a_expires_60"));
  EXPECT_EQ(world.game.analytics.Logged<FeatureStartedFromMergeEvent>().size(), 2u);  // b, and c before it ends
  EXPECT_EQ(world.game.analytics.Logged<FeatureEndedFromMergeEvent>().size(), 2u);    // a and c
}

// The other device ended an instance that still runs here, as a device that never took part in it ends it with
// nothing to pay: this one settles it, as a replaced instance, so that its own result is still asked for and paid.
// One that ended here already, or on both sides, is not settled again.
TEST_F(FeatureMergeTest, AnInstanceThatTheOtherDeviceEndedWhileItRanHereIsSettledHere) {
  struct Case {
    const char* name;
    bool endedHere, endedThere;
    std::vector<std::string> settled;
  };
  for (const Case& c : {Case{"ended there only", false, true, {"r"}}, Case{"ended here and there", true, true, {}},
                        Case{"running on both", false, false, {}}}) {
    SCOPED_TRACE(c.name);
    ForgetTheSaveGame();
    auto handler = std::make_shared<TestHandler>("rush", false);
    FeatureWorld world({handler});
    const auto record = Record("r", "rush", kNow - 100, kNow + 10'000, 600);
    world.Apply({record});
    const InstancePtr mine = world.manager->ActivateFeature(handler);
    // Ending an instance directly does not enter it in the handler's list of settled ones, so an
    // id found there below comes from the merge.
    if (c.endedHere) world.manager->DeactivateFeature(*handler, mine);
    FeatureManagerPersistableState cloud = CloudWith("rush", {Running(record, kNow - 50)});
    if (c.endedThere) cloud.DeactivatedFeatures = {"r"};
    world.State().MergeFromOther(cloud, nullptr);
    EXPECT_EQ(handler->ended, c.settled);
    // An id that the other side ended removes the instance here as well; otherwise it stays.
    EXPECT_EQ(Instances(world, "rush").empty(), c.endedThere);
  }
}

TEST_F(FeatureMergeTest, DataOfATypeThatThisBuildDoesNotKnowIsTakenOverUntouched) {
  FeatureWorld world({multi});
  FeatureManagerPersistableState cloud = CloudWith("future", {Running(Record("f", "future", 0, 0), kNow)});
  const InstancePtr foreign = cloud.Find("future")->ActivatedFeatureInstanceDatas.front();
  world.State().MergeFromOther(cloud, nullptr);
  // Compares pointers, so the very object from the cloud has to be in the list, not a rebuilt one
  // that might have lost what this build cannot read.
  EXPECT_THAT(world.State().Find("future")->ActivatedFeatureInstanceDatas, ElementsAre(foreign));
}

// --- Random histories of two devices ---

using Device = DeviceTables;

// The schedule that both devices see: rush rounds one after another, and long offers side by side.
FeatureList Schedule() {
  // Rush rounds start every 4000 seconds and close after 3500: the second runs from 4000 to 7500,
  // the third starts at 8000. The gap matters, as two records of a single type available at once
  // would both be withheld. The offers start 3000 seconds apart and share one end, so they do
  // overlap.
  FeatureList records;
  for (int round = 0; round < 6; ++round) {
    records.push_back(
        Record("r-" + std::to_string(round), "rush", kNow + round * 4000, kNow + round * 4000 + 3500, 2000));
  }
  for (int offer = 0; offer < 4; ++offer) {
    records.push_back(Record("o-" + std::to_string(offer), "offer", kNow + offer * 3000, kNow + 30'000));
  }
  return records;
}

// Runs one visit to a device: the world is built from that device's stored data, given the
// schedule, handed to the action and destroyed. Each visit is thus a restart, and whatever the
// action does not save is gone; the references it receives must not be kept.
template <class Act>
void PlayOn(Device& device, Act act) {
  OnDevice(device, [&] {
    auto rush = std::make_shared<TestHandler>("rush", false);
    auto offer = std::make_shared<TestHandler>("offer", true);
    FeatureWorld world({rush, offer});
    world.Apply(Schedule());
    act(world, *rush, *offer);
  });
}

TEST_F(FeatureMergeTest, RandomHistoriesOfTwoDevicesLoseNoProgressAndCountNothingTwice) {
  for (unsigned seed = 1; seed <= 16; ++seed) {
    // The seed fixes the whole history, so a failing one can be played again.
    std::mt19937 random(seed);
    // Takes the remainder itself because the standard distributions may give different numbers on
    // different libraries. The bound must be above zero, which is why an empty list is tested
    // before one of its entries is drawn.
    const auto below = [&](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
    // The seed before has moved the clock on, and the schedule counts from the starting time.
    WallClock::Set(DateTime(2027, 1, 4, 10, 0, 0, DateTimeKind::Utc));
    Device devices[2];
    CloudCopy cloud;
    std::map<std::string, int> mostPoints;  // the most that any device reached, by instance
    // With the points above, these form the model: what was ever claimed or ended on either
    // device.
    std::set<std::string> claimed, ended;
    std::string history;
    // Both devices meet the cloud once before they part, so each history starts from a shared
    // state.
    for (Device& device : devices)
      PlayOn(device, [&](FeatureWorld& world, auto&, auto&) { cloud.Synchronize(*world.game.store); });

    for (int step = 0; step < 40; ++step) {
      const int which = below(2);
      const int action = below(5);
      history += std::to_string(which) + ":" + std::to_string(action) + " ";
      PlayOn(devices[which], [&](FeatureWorld& world, TestHandler& rush, TestHandler& offer) {
        FeatureManager& manager = *world.manager;
        InstanceList running = manager.GetAllActivatedFeatures();
        const InstancePtr picked =
            running.empty() ? nullptr : running[static_cast<size_t>(below(static_cast<int>(running.size())))];
        const HandlerPtr pickedHandler = picked ? manager.GetFeatureHandler(*picked) : nullptr;
        switch (action) {
          case 0:
            // A rush round starts only if none is running, while each available offer can start
            // beside the others.
            if (manager.CanActivateFeature(rush)) manager.ActivateFeature(manager.FindHandler("rush"));
            for (const FeaturePtr& record : manager.GetAvailableFeatures(offer)) {
              if (manager.CanActivateFeature(offer, record))
                manager.ActivateFeature(manager.FindHandler("offer"), record);
            }
            break;
          case 1:
            if (!picked) break;
            picked->GetCustomInstanceData<Progress>()->points += 1 + below(5);
            // Keeps the maximum, since the devices may raise the same instance apart from each
            // other: 7 points on one and 3 on the other have to end as 7 on both.
            mostPoints[picked->Id()] =
                std::max(mostPoints[picked->Id()], picked->GetCustomInstanceData<Progress>()->points);
            break;
          case 2:
            if (!picked) break;
            picked->GetCustomInstanceData<Progress>()->claimed = true;
            claimed.insert(picked->Id());
            break;
          case 3:
            if (!picked) break;
            manager.DeactivateFeature(*pickedHandler, picked);
            ended.insert(picked->Id());
            break;
          default: cloud.Synchronize(*world.game.store); break;
        }
        // Without saving, the model would know of points, claims or ends that the device forgets
        // when its world goes.
        world.game.store->SaveLocalSettings();
      });
      // Up to 899 seconds pass between visits, so runs and rounds also end while nobody is
      // playing.
      WallClock::Advance(TimeSpan::FromSeconds(below(900)));
    }
    // Twice, because the first device synchronizes before the second has delivered its changes.
    // The second gathers both sides in the first round, and the next round carries the result
    // back.
    for (int round = 0; round < 2; ++round) {
      for (Device& device : devices)
        PlayOn(device, [&](FeatureWorld& world, auto&, auto&) { cloud.Synchronize(*world.game.store); });
    }

    std::map<std::string, std::pair<int, bool>> seen[2];
    for (int which = 0; which < 2; ++which) {
      PlayOn(devices[which], [&](FeatureWorld& world, TestHandler&, TestHandler&) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", history " + history);
        EXPECT_LE(world.State().Find("rush")->ActivatedFeatureInstanceDatas.size(), 1u);
        // The unfiltered list is read so that an instance hidden for some other reason cannot
        // escape the checks.
        for (const InstancePtr& instance : world.manager->GetAllActivatedFeaturesUnfiltered()) {
          const auto& progress = *instance->GetCustomInstanceData<Progress>();
          EXPECT_FALSE(ended.contains(instance->Id())) << instance->Id() << " came back";
          // An instance that was never given points is entered in the map with 0 here, which is
          // also its expected value.
          EXPECT_EQ(progress.points, mostPoints[instance->Id()]) << instance->Id();  // neither lost nor added up
          EXPECT_EQ(progress.claimed, claimed.contains(instance->Id())) << instance->Id();
          EXPECT_FALSE(seen[which].contains(instance->Id())) << instance->Id() << " twice";
          seen[which][instance->Id()] = {progress.points, progress.claimed};
        }
        // The schedule has only ten records, so the list of ended ids stays below the number at
        // which old ones are trimmed.
        for (const std::string& id : ended) EXPECT_TRUE(world.manager->IsFeatureDeactivated(id)) << id;
      });
    }
    // Both devices have to agree with each other as well as with the model, including on which
    // instances still exist.
    EXPECT_EQ(seen[0], seen[1]) << "seed " << seed << ", history " << history;
    // Stops at the first failing seed, so that its history is not buried under those of later
    // ones.
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace tobrin::liveops
