#include "progression/hard/hard_levels_system.h"

#include <gtest/gtest.h>

#include "liveops/feature_world.h"
#include "platform/configuration/records.h"
#include "progression_fixture.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::progression {
namespace {

using liveops::FeatureWorld;

// The map's popup manager as far as the hard levels see it: it keeps what registers.
class KeepingPopupManager final : public map::IMapPopupManager {
 public:
  bool IsPopupFlowRunning() const override { return false; }
  std::shared_ptr<map::IPopupManagerProvider> popupManagerProvider() const override { return nullptr; }
  std::shared_ptr<const map::PopupResult> popupResult() const override { return nullptr; }
  void ConsumeNewSession() override {}
  void RegisterPopupObject(std::shared_ptr<map::IMapPopup> popup) override { popups.push_back(std::move(popup)); }
  Routine Run(std::shared_ptr<map::IPopupManagerProvider>, bool, int) override { co_return; }
  Routine RunCustomLocation(std::shared_ptr<map::IPopupManagerProvider>, bool, int, map::PopupLocation) override {
    co_return;
  }
  std::vector<std::shared_ptr<map::IMapPopup>> popups;
};

class ShowsDifficulty final : public IConfigurationManager {
 public:
  int GetVersion() const override { return 1; }

 protected:
  std::shared_ptr<const void> FindConfig(const std::type_info& record) const override {
    if (record != typeid(DifficultyConfig)) return nullptr;
    auto config = std::make_shared<DifficultyConfig>();
    config->ShowLevelDifficulty = true;
    return config;
  }
};

liveops::FeaturePtr Range(int from, int to) {
  auto record = liveops::Record("range", "hard-levels", FeatureWorld::kNow - 3600, 0, 0, 0, 3);
  Hashtable range;
  range.Set("FromHumanNumber", from);
  range.Set("ToHumanNumber", to);
  Hashtable meta;
  meta.Set("LevelDatabaseContext", "main");
  meta.Set("LevelRange", range);
  meta.Set("ShowInfoViews", true);
  record->MetaData = meta;
  return record;
}

// The hard levels as the boot composes them.
struct HardLevelsSystemTest : MainMapTest {
  HardLevelsSystemTest() {
    Make(std::string(70, 'L'));
    system = HardLevelsSystemBuilder::Build(*manager, *world.manager, configuration, *world.game.store, *registry,
                                            collection, views, popups);
  }

  FeatureWorld world;
  ShowsDifficulty configuration;
  KeepingPopupManager popups;
  std::shared_ptr<views::UIViewManager> views =
      views::UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, false, 20, 0.3f);
  HardLevelsSystem system;
};

TEST_F(HardLevelsSystemTest, ARangeStartsWhenTheScheduleOffersItWithoutWaitingForTheMap) {
  ASSERT_EQ(popups.popups.size(), 4u);  // completed, expired, reached, reminder
  const LevelProxy level = Level(54);   // human number 55
  EXPECT_FALSE(system.hardLevels->IsLevelHard(level));
  world.Apply({Range(50, 60)});
  EXPECT_TRUE(system.hardLevels->IsLevelHard(level));
  EXPECT_EQ(level.GetLevelDifficulty(), LevelDifficulty::Hard);
  EXPECT_FALSE(system.hardLevels->IsLevelHard(Level(48)));
}

}  // namespace
}  // namespace tobrin::progression
