/*
 * Takes the hard levels popups through one run, from the first announcement to the silent end. The
 * tests complete levels, apply a range with an end time, ask the popups to fill a flow, and then
 * run by hand what the flow collected. The views close at once, so what is observed is the flow's
 * contents and the activation data. Each later question depends on what the earlier steps left
 * behind, so their order matters.
 */
#include "map/popups/hard_levels_popups.h"

#include <gtest/gtest.h>

#include "boot/fibers/fiber.h"
#include "fixtures/map/kept_popups.h"
#include "progression/hard_levels_world.h"

namespace tobrin::map {
namespace {

using liveops::FeatureWorld;
using progression::IControllersFactory;
using progression::IHardLevelsViewController;
using progression::LevelProxy;
using progression::Range;
using progression::RangeMatchFilter;

// A flow of the map's popups, as the map's popup manager hands one to each popup in a run.
struct RecordingPopupFlow final : views::PopupFlow {
  // A flow is built for a popup, and this one adds nothing to it. It is static so that it exists
  // before the base constructor takes it and stays valid when a flow is returned by value.
  struct Nobody final : views::IMapPopup {
    void TryShowPopup(int, views::PopupFlow&) override {}
  };
  RecordingPopupFlow() : views::PopupFlow(nobody) {}
  static inline Nobody nobody;
};

// Views that close as soon as they are shown.
struct NoViews final : IControllersFactory {
  struct Nothing final : IHardLevelsViewController {
    // The co_return makes this a coroutine that finishes at once. An empty body would return no
    // Routine at all.
    Routine Run() override { co_return; }
  };
  std::shared_ptr<IHardLevelsViewController> CreateHardLevelsCompletedViewController() override { return make(); }
  std::shared_ptr<IHardLevelsViewController> CreateHardLevelsExpiredViewController() override { return make(); }
  std::shared_ptr<IHardLevelsViewController> CreateHardLevelsReminderViewController() override { return make(); }
  std::shared_ptr<IHardLevelsViewController> CreateHardLevelsStartedViewController() override { return make(); }
  static std::shared_ptr<IHardLevelsViewController> make() { return std::make_shared<Nothing>(); }
};

class HardLevelsPopupsTest : public progression::HardLevelsWorld {
 protected:
  // Human levels count from 1 and indexes from 0. Reaching level 50 completes indexes 0 to 48 and
  // leaves index 49 to play, while reaching level 1 completes nothing. One save follows all the
  // completions.
  void ReachHumanLevel(int human) {
    for (int index = 0; index < human - 1; ++index) Complete(index, 100, 1);
    manager->Save();
  }
  // Human level 50 is the level at index 49.
  LevelProxy Human(int human) const { return Level(human - 1); }
  size_t Active() { return world.manager->GetActivatedFeatures(*handler).size(); }
};

TEST_F(HardLevelsPopupsTest, TheBuilderRegistersAllFour) {
  FakeConfiguration configuration;
  KeptPopups popupManager;
  const HardLevelsPopupsSystem system = HardLevelsPopupsSystemBuilder::Build(*manager, configuration, activation,
                                                                             std::make_shared<NoViews>(), popupManager);
  EXPECT_TRUE(system.popups);
  EXPECT_EQ(popupManager.registered.size(), 4u);  // completed, expired, reached, reminder
}

TEST_F(HardLevelsPopupsTest, FollowTheRun) {
  ReachHumanLevel(50);
  // Level 50, where the player stands, is the first of this range. The end lies 5000 after the
  // world's present, so the later move to 6000 is 1000 past it.
  world.Apply({Range("r", 50, 60, FeatureWorld::kNow + 5000)});
  FakeConfiguration configuration;
  configuration.SetConfig(DifficultyConfig{.ShowLevelDifficulty = true});
  HardLevelsPopups popups(*manager, ConfigGetter<DifficultyConfig>(configuration), activation,
                          std::make_shared<NoViews>());
  // Each question gets a fresh flow, so popups and silent actions from an earlier one do not add
  // up.
  const auto ask = [&] {
    RecordingPopupFlow flow;
    for (const auto& popup : popups.Popups()) popup->TryShowPopup(0, flow);
    return flow;
  };
  // The started view, once, and the reminder after it.
  RecordingPopupFlow first = ask();
  ASSERT_EQ(first.GetPopups().size(), 1u);
  // A fiber in the manual bucket moves when the test steps it, so the routine has run to its end
  // before the activation data is read.
  Fiber fiber(FiberBucket::Manual);
  fiber.Start(first.GetPopups().front());
  fiber.StepUntilTerminated();
  EXPECT_TRUE(activation->GetActivationDataForLevelInRange(Human(50), RangeMatchFilter::Any)->HasShowedStartedPopup());
  EXPECT_EQ(ask().GetPopups().size(), 1u);

  // Without the difficulty shown, a time that has run out ends the run silently.
  configuration.SetConfig(DifficultyConfig{.ShowLevelDifficulty = false});
  world.manager->SetServerTime(FeatureWorld::kNow + 6000);
  RecordingPopupFlow expired = ask();
  EXPECT_TRUE(expired.GetPopups().empty());
  ASSERT_EQ(expired.GetSilentActions().size(), 1u);
  // The flow collects silent actions without running them, so the test calls this one itself.
  // Afterwards the handler has no activated feature left.
  expired.GetSilentActions().front()();
  EXPECT_EQ(Active(), 0u);
}

}  // namespace
}  // namespace tobrin::map
