/*
 * Follows a feature that has its own map through its life: offered, joined or declined, reminded
 * of, and ended. Popups decide from a mocked feature manager whether to add a view or a silent
 * action to a flow, and the handler records participation, saves and switches maps through a
 * provider. The fake provider writes every call into one list, so the tests can check the order of
 * steps and not just that they happened. The mock keeps no state of its own, so a test changes its
 * answers between steps to move the feature along.
 */
#include <gmock/gmock.h>

#include "fixtures/liveops/mock_features.h"
#include "liveops/types.h"
#include "map/features/map_feature_handler.h"
#include "map/features/types.h"

namespace tobrin::map {
namespace {

using liveops::FeaturePtr;
using liveops::HandlerPtr;
using liveops::IFeatureTypeHandler;
using liveops::InstancePtr;
using liveops::MockFeatures;
using testing::_;
using testing::NiceMock;
using testing::Return;

// The feature's own screens: the start and reminder views answer `join`, and every call is noted in order.
struct FakeProvider : IMapFeatureProvider {
  void SwitchToFeatureMapView() override { calls.push_back("switch to feature"); }
  void SwitchToMainMapView() override { calls.push_back("switch to main"); }
  Routine ShowFeatureEndedView() override { return Note("ended view"); }
  // A plain function that returns a coroutine, so the answer is set at the call itself, whatever
  // the time at which the returned routine runs.
  Routine ShowFeatureStartView(EnumeratorResult<bool> result) override {
    result.Set(join);
    return Note("start view");
  }
  Routine ShowFeatureStartSessionView(EnumeratorResult<bool> result) override {
    result.Set(join);
    return Note("session view");
  }
  void Save() override { calls.push_back("save"); }
  // The text is taken by value and so lives in the coroutine's own frame, where it stays valid
  // until the body uses it.
  Routine Note(std::string call) {
    calls.push_back(std::move(call));
    co_return;
  }
  bool join = true;
  std::vector<std::string> calls;
};

// The smallest concrete handler. Its overrides are stubs or notes, so the behaviour under test is
// that of the base class.
class Hunt final : public MapFeatureHandlerOf<MapFeatureInstanceCustomData, liveops::FeatureMetaData,
                                              liveops::FeatureTypeCustomData> {
 public:
  using MapFeatureHandlerOf::MapFeatureHandlerOf;
  IMapFeatureProvider& MapFeatureProvider() override { return provider; }
  std::string GetTimeLeftAsText() override { return "1d 2h"; }
  void FeatureRemovedFromDashboard(const InstancePtr&) override {}
  std::string FeatureType() const override { return "hunt"; }
  bool AllowMultipleFeatureInstances() const override { return false; }
  int MetaDataVersion() const override { return 1; }
  std::optional<Hashtable> UpgradeMetaData(const Hashtable& data, int, int) override { return data; }
  std::shared_ptr<MapFeatureInstanceCustomData> NewFeatureInstanceCustomData(const liveops::FeatureData&) override {
    return std::make_shared<MapFeatureInstanceCustomData>();
  }
  std::shared_ptr<liveops::FeatureTypeCustomData> NewFeatureTypeCustomData() override {
    return std::make_shared<liveops::FeatureTypeCustomData>();
  }
  void MergeFeatureInstanceStatesImplementor(MapFeatureInstanceCustomData& toMerge,
                                             const MapFeatureInstanceCustomData* current,
                                             const MapFeatureInstanceCustomData*) override {
    // Keeps the claim of the `current` state, and gives false when there is none. Participation is
    // not touched here, so its merge is left to the base class.
    toMerge.RewardClaimed = current && current->RewardClaimed;
  }
  void MergeFeatureTypeStateImplementor(liveops::FeatureTypeCustomData&, const liveops::FeatureTypeCustomData*,
                                        const liveops::FeatureTypeCustomData*) override {}
  // Fades go into the provider's list, which places them in order among the switches and saves.
  void FadedToBlackSwitchingToFeatureMapView() override { provider.calls.push_back("faded: feature"); }
  void FadedToBlackSwitchingToMainMapView() override { provider.calls.push_back("faded: main"); }

  FakeProvider provider;
};

// Puts a fixed answer in place of a popup's own ShouldShowPopup, so a test reaches what
// TryShowPopup does after that without arranging its conditions.
template <class Base>
struct Shown : Base {
  using Base::Base;
  bool ShouldShowPopup() override { return show; }
  bool show = true;
};

class MapFeatures : public testing::Test {
 protected:
  MapFeatures() {
    RegisterFeatureTypes(TypeRegistry::Global());
    // Shared with the instance the mock hands out, so a test can read here what the handler
    // changed there.
    data = std::make_shared<MapFeatureInstanceCustomData>();
    instance = std::make_shared<liveops::ActivatedFeatureInstanceData>(
        data, std::make_shared<liveops::FeatureInstanceActivationData>(std::make_shared<liveops::FeatureData>(), 0));
  }

  // Fills a new flow and carries it out: silent actions first, then each view to its end. `popups`
  // holds the number of views of the latest run, so a silent action leaves it at 0.
  void Run(views::IMapPopup& popup) {
    views::PopupFlow flow(popup);
    popup.TryShowPopup(5, flow);
    for (const auto& action : flow.GetSilentActions()) action();
    for (const Routine& routine : flow.GetPopups()) Fiber(routine).StepUntilTerminated();
    popups = flow.GetPopups().size();
  }

  NiceMock<MockFeatures> features;
  std::shared_ptr<Hunt> hunt = std::make_shared<Hunt>(features);
  std::shared_ptr<MapFeatureInstanceCustomData> data;
  InstancePtr instance;
  size_t popups = 0;
};

TEST_F(MapFeatures, TheStartPopupActivatesBeforeTheViewAndADeclinedFeatureEndsSilently) {
  Shown<MapFeatureStartPopup> start(features, hunt);
  // The first run is refused and adds no view. From the second question on activation is allowed,
  // so the next run goes ahead.
  EXPECT_CALL(features, CanActivateFeature(_)).WillOnce(Return(false)).WillRepeatedly(Return(true));
  Run(start);
  EXPECT_EQ(popups, 0u);

  hunt->provider.join = false;
  // The check sits inside the mocked call because it concerns the order: the provider's list must
  // still be empty when activation happens.
  EXPECT_CALL(features, ActivateFeature(_, _)).WillOnce([&](auto&, auto&) {
    EXPECT_TRUE(hunt->provider.calls.empty()) << "activated before the player sees anything";
    return instance;
  });
  Run(start);
  // Declining leaves the start view as the one entry, with no save and no switch of map after it.
  EXPECT_THAT(hunt->provider.calls, testing::ElementsAre("start view"));
  // The mock does not link activation to this question, so the instance has to be handed out
  // explicitly. An picks the overload that takes a handler.
  ON_CALL(features, GetActivatedFeature(testing::An<const IFeatureTypeHandler&>())).WillByDefault(Return(instance));
  EXPECT_FALSE(hunt->IsParticipating());

  // Later the feature should end: a player who never joined loses it without a view.
  Shown<MapFeatureEndPopup> end(features, hunt);
  ON_CALL(features, ShouldDeactivateFeature(testing::An<const IFeatureTypeHandler&>())).WillByDefault(Return(true));
  // With the unchanged list below, this shows that the deactivation came from a silent action and
  // not from an ended view.
  EXPECT_CALL(features, DeactivateFeature(testing::An<const IFeatureTypeHandler&>())).Times(1);
  Run(end);
  EXPECT_EQ(popups, 0u);
  EXPECT_THAT(hunt->provider.calls, testing::ElementsAre("start view"));
}

TEST_F(MapFeatures, JoiningSavesBeforeTheSwitchAndTheEndShowsItsView) {
  ON_CALL(features, GetActivatedFeature(testing::An<const IFeatureTypeHandler&>())).WillByDefault(Return(nullptr));
  // With no instance to mark as joined, the call must neither save nor switch.
  hunt->SwitchToFeatureMapView();
  EXPECT_TRUE(hunt->provider.calls.empty()) << "nothing without an activated instance";

  ON_CALL(features, GetActivatedFeature(testing::An<const IFeatureTypeHandler&>())).WillByDefault(Return(instance));
  ON_CALL(features, HasActiveFeature(_)).WillByDefault(Return(true));
  // Time has to be left for the session popup to be offered. The same popup is asked again below
  // with 0.
  ON_CALL(features, GetStabilizedTimeLeftToFeatureDurationEnd(testing::An<const IFeatureTypeHandler&>()))
      .WillByDefault(Return(3600));
  Shown<MapFeatureSessionStartPopup> session(features, hunt);
  Run(session);
  // Participation is saved before the map changes, so the stored state already says joined when
  // the feature's map comes up.
  EXPECT_THAT(hunt->provider.calls, testing::ElementsAre("session view", "save", "switch to feature"));
  EXPECT_TRUE(data->IsParticipating);

  ON_CALL(features, GetStabilizedTimeLeftToFeatureDurationEnd(testing::An<const IFeatureTypeHandler&>()))
      .WillByDefault(Return(0));
  Run(session);
  EXPECT_EQ(popups, 0u) << "no reminder once the time is up";

  // The first fade after this reports the main map, which was asked for last. The second reports
  // the feature map, although no further switch was requested.
  hunt->SwitchToMainMapView();
  hunt->FadeToBlack();
  hunt->FadeToBlack();
  EXPECT_THAT(hunt->provider.calls, testing::ElementsAre("session view", "save", "switch to feature", "switch to main",
                                                         "faded: main", "faded: feature"));

  Shown<MapFeatureEndPopup> end(features, hunt);
  ON_CALL(features, ShouldDeactivateFeature(testing::An<const IFeatureTypeHandler&>())).WillByDefault(Return(true));
  EXPECT_CALL(features, DeactivateFeature(testing::An<const IFeatureTypeHandler&>())).Times(1);
  Run(end);
  // This player joined, so the end comes with a view, where the player who declined in the test
  // above got a silent action.
  EXPECT_EQ(popups, 1u);
  EXPECT_EQ(hunt->provider.calls.back(), "ended view");
}

// Each side holds one fact: the cloud says joined and the device says claimed. Both survive, the
// first through the base class and the second through the handler's own merge.
TEST_F(MapFeatures, JoinedOnEitherDeviceStaysJoined) {
  MapFeatureInstanceCustomData merged, device, cloud;
  cloud.IsParticipating = true;
  device.RewardClaimed = true;
  hunt->MergeFeatureInstanceStates(merged, &device, &cloud);
  EXPECT_TRUE(merged.IsParticipating);
  EXPECT_TRUE(merged.RewardClaimed);
}

}  // namespace
}  // namespace tobrin::map
