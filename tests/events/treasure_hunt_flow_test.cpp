#include <gmock/gmock.h>

#include "events/treasurehunt/treasure_hunt_game_flow.h"
#include "events/treasurehunt/treasure_hunt_map.h"
#include "events/types.h"
#include "fixtures/liveops/mock_features.h"
#include "level/flow_fixture.h"
#include "treasure_hunt_world.h"

namespace tobrin::events {
namespace {

using level::GameResult;
using level::LevelType;
using testing::ElementsAre;

// Before the level databases load, so that the shipped treasure maps are among them.
struct EventTypes {
  // HuntFlow names this struct as its first base, and C++ builds bases in that order, so the
  // registration runs before the constructor of FlowTest. Swapping the two bases would undo this.
  EventTypes() {
    progression::RegisterLevelTypes();
    RegisterEventsTypes(TypeRegistry::Global());
  }
};

// The hunt's flows over the shipped island, with scripted screens, a hunt whose provider does nothing and a feature
// manager that answers with one running instance.
class HuntFlow : EventTypes, public level::FlowTest {
 protected:
  // The routines finish at once, so a flow that waits for one of them goes straight on.
  struct Provider final : ITreasureHuntProvider {
    std::shared_ptr<const TreasureHuntConfig> Config() const override { return std::make_shared<TreasureHuntConfig>(); }
    std::shared_ptr<progression::ILevelAccomplishment> NewLevelAccomplishment() override {
      return std::make_shared<LevelAccomplishment>();
    }
    Routine ClaimReward(std::vector<economy::ItemAmount>) override { co_return; }
    std::string GetNotificationText(std::chrono::seconds, const liveops::ActivatedFeatureInstanceData&) override {
      return {};
    }
    void SwitchToFeatureMapView() override {}
    void SwitchToMainMapView() override {}
    Routine ShowFeatureEndedView() override { co_return; }
    Routine ShowFeatureStartView(EnumeratorResult<bool>) override { co_return; }
    Routine ShowFeatureStartSessionView(EnumeratorResult<bool>) override { co_return; }
    void Save() override {}
  };
  HuntFlow() {
    hunt = std::make_shared<TreasureHuntManager>(*features, std::make_shared<Provider>(), collection,
                                                 std::make_shared<Streamers>());
    // The mock returns this vector by reference, so it must be a member that lives as long as the
    // mock may be called.
    handlers = {hunt};
    repository.Register<liveops::IFeatureManager>(features);
    ON_CALL(*features, GetAllFeatureHandlers()).WillByDefault(testing::ReturnRef(handlers));
    // The matcher's type picks the overload that takes a handler. Every handler gets the same
    // instance.
    ON_CALL(*features, GetActivatedFeature(An<const IFeatureTypeHandler&>())).WillByDefault(Return(instance));
    ON_CALL(*features, GetFeatureTypeCustomData(testing::_)).WillByDefault(Return(typeData));
    PuzzleGame::Initialize(std::make_shared<FakeGame>());
    // Installs the hunt's flow for its level type in a static registry. The destructor sets that
    // entry back to null, so no later test starts a hunt flow by accident.
    TreasureHuntGameFlow::Register();
  }
  ~HuntFlow() override {
    level::GameFlow::SetFlowFactory(LevelType::TreasureHunt, nullptr);
    const ManagerRepository cleared;  // lets go of the mock
  }

  // The scripted screens close by themselves, so the flow has run to its end when this returns.
  // The parameters are kept because the flow writes into them.
  void Play(int dot) {
    auto data = std::make_shared<level::LevelFlowParameters>();
    data->levelProxy = hunt->GetLevel(dot);
    data->levelType = LevelType::TreasureHunt;
    level::GameFlow::StartNewGameFlow(data);
    lastData = data;
  }

  std::shared_ptr<NiceMock<liveops::MockFeatures>> features = std::make_shared<NiceMock<liveops::MockFeatures>>();
  std::shared_ptr<TreasureHuntInstanceCustomData> data = std::make_shared<TreasureHuntInstanceCustomData>();
  std::shared_ptr<TreasureHuntTypeCustomData> typeData = std::make_shared<TreasureHuntTypeCustomData>();
  // Built from data, which must therefore be declared above it.
  liveops::InstancePtr instance = liveops::MakeActivatedInstance("hunt-1", "treasure-hunt", data);
  std::shared_ptr<TreasureHuntManager> hunt;
  std::vector<liveops::HandlerPtr> handlers;
  std::shared_ptr<level::LevelFlowParameters> lastData;
};

TEST_F(HuntFlow, AWinMovesTheHuntOnAndOpensTheNextLevelOnTheIsland) {
  views->gameClosing = Result(GameResult::ResultType::Won, 5000, 1);
  Play(0);
  EXPECT_THAT(views->shown, ElementsAre("start", "game", "feature map"));
  EXPECT_EQ(data->farthestCompletedLevel, 0);
  ASSERT_TRUE(views->map);
  // The path reads tier, map and level: winning level 0 of the first map sends the island to level
  // 1.
  EXPECT_EQ(views->map->levelToShowAtStartup.IndexPath(), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(views->map->lastLevelPlayedType, "TreasureHunt");
  EXPECT_TRUE(views->map->didProgress);
  EXPECT_FALSE(lastData->showLevelAftermath);
  EXPECT_THAT(lastData->featuresRelatedToFlow, ElementsAre(instance));
}

TEST_F(HuntFlow, ALossKeepsTheProgressAndGoesBackToTheIsland) {
  // Levels 0 and 1 are done, so dot 2 is the next one to play, and losing it must leave the mark
  // at 1.
  data->farthestCompletedLevel = 1;
  views->gameClosing = Result(GameResult::ResultType::Lost, 100, 0);
  views->failedClosing = static_cast<int>(level::LevelResultAction::Replay);
  Play(2);
  EXPECT_THAT(views->shown, ElementsAre("start", "game", "failed", "feature map"));
  EXPECT_EQ(data->farthestCompletedLevel, 1);
  ASSERT_TRUE(views->map);
  EXPECT_EQ(views->map->levelToShowAtStartup.Index(), 2) << "a replay opens the same level again";

  views->shown.clear();
  // A quit skips the failed screen, so the Replay still scripted above has no effect here.
  views->gameClosing = Result(GameResult::ResultType::Quit, 0, 0, false);
  Play(2);
  EXPECT_THAT(views->shown, ElementsAre("start", "game", "feature map"));
  EXPECT_FALSE(views->map) << "a quit only shows the island";
}

}  // namespace
}  // namespace tobrin::events
