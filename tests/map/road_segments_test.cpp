#include "map/tiles/road_segments.h"

#include <gmock/gmock.h>

#include "engine/scene/random.h"
#include "fixtures/allocation_counter.h"
#include "fixtures/engine/frame_fixture.h"
#include "map/streaming/types.h"

namespace tobrin::map {
namespace {

struct Prop {
  std::string id;
  PathDirection allowed = PathDirection::Both;
  bool generic = false;
};

// A segment with one lane from x -100 to 100 and the given props, all built inactive and then switched on, as the
// streamer spawns a road template.
class Roads : public FrameTest {
 protected:
  Roads() {
    RegisterStreamingTypes(TypeRegistry::Global());
    // The picks and gaps are random: the same draws each run, so that a rare prop cannot miss a short run by chance.
    engine::Random::Generator() = RandomGenerator(20261228);
  }

  RoadSegment& Make(std::vector<Prop> props, PathDirection direction, bool multiple = true, std::string ids = "",
                    bool enableAll = true) {
    const Ref<SceneObject> root = SceneObject::CreateInactive("Road");
    const Ref<SceneObject> lane = SceneObject::Create("Lane", root);
    const Ref<SceneObject> left = SceneObject::Create("Left", lane), right = SceneObject::Create("Right", lane);
    left->SetLocalPosition({-100, 0, 0});
    right->SetLocalPosition({100, 0, 0});
    path = lane->AddComponent<RoadPath>();
    path->leftPivot = left;
    path->rightPivot = right;
    path->speed = 20;
    path->allowMultipleElements = multiple;
    path->SetDirection(direction);
    for (const Prop& prop : props) {
      const Ref<RoadElement> element = SceneObject::Create(prop.id, root)->AddComponent<RoadElement>();
      element->Identifier = prop.id;
      element->allowedDirection = prop.allowed;
      element->generic = prop.generic;
    }
    const Ref<RoadSegment> segment = root->AddComponent<RoadSegment>();
    segment->SetEnableAll(enableAll);
    segment->SetEnabledElementsIdentifiers(std::move(ids));
    root->SetActive(true);
    return *segment;
  }

  // The props that started, in order, over some frames.
  std::vector<std::string> Starts(int frames) {
    std::vector<std::string> started;
    size_t seen = 0;
    Ref<RoadElement> last;
    for (int i = 0; i < frames; ++i) {
      Step();
      const auto& now = path->CurrentRoadElements();
      if (!now.empty() && now.back() != last) {
        last = now.back();
        started.push_back(last->Identifier);
      }
      seen = std::max(seen, now.size());
    }
    most = seen;
    return started;
  }

  Ref<RoadPath> path;
  size_t most = 0;
};

TEST_F(Roads, ShowOnlyThePropsThatTheSegmentEnables) {
  struct Case {
    bool enableAll;
    std::string ids;
    std::set<std::string> expected;
  };
  for (const Case& c :
       std::vector<Case>{{false, "", {"G"}}, {false, " A ;; B ", {"A", "B", "G"}}, {true, "", {"A", "B", "C", "G"}}}) {
    RoadSegment& segment = Make({{"A"}, {"B"}, {"C"}, {"G", PathDirection::Both, true}}, PathDirection::LeftToRight,
                                true, c.ids, c.enableAll);
    const auto started = Starts(2000);
    EXPECT_EQ(std::set<std::string>(started.begin(), started.end()), c.expected) << c.ids;
    if (c.ids == " A ;; B ") EXPECT_EQ(segment.ElementsCount(), 2);
    for (size_t i = 1; i < started.size() && segment.ElementsCount() > 1; ++i) {
      EXPECT_NE(started[i], started[i - 1]) << "the same prop twice in a row";
    }
    segment.Owner().DestroyImmediate();
  }
}

TEST_F(Roads, KeepEachPropToTheDirectionsItAllows) {
  Make({{"Leftwards", PathDirection::RightToLeft}, {"Rightwards", PathDirection::LeftToRight}},
       PathDirection::LeftToRight);
  const auto started = Starts(1500);
  ASSERT_FALSE(started.empty());
  EXPECT_THAT(started, testing::Each(std::string("Rightwards")));
  EXPECT_EQ(path->CurrentDirection(), PathDirection::LeftToRight);
}

TEST_F(Roads, ALaneOfOneAtATimeStartsTheNextOnlyOnceTheLastHasArrived) {
  Make({{"A"}, {"B"}}, PathDirection::RightToLeft, false);
  Step();
  ASSERT_EQ(path->CurrentRoadElements().size(), 1u);
  const Ref<RoadElement> first = path->CurrentRoadElements().front();
  EXPECT_EQ(first->Owner().Position().x, 100 - 20);  // from the right pivot, one step on
  EXPECT_GT(first->Owner().LocalScale().x, 0) << "a prop faces left unmirrored";
  Step(9);  // 200 units at 20 a frame
  EXPECT_FALSE(first->Owner().IsActiveSelf());
  Step();
  ASSERT_EQ(path->CurrentRoadElements().size(), 1u) << "the next one starts at once";
  EXPECT_TRUE(path->CurrentRoadElements().front()->Owner().IsActiveSelf());
  Starts(600);
  EXPECT_EQ(most, 1u);
}

// A lane asks for a prop every frame until one is free: on the idle map, that asking must not allocate.
TEST_F(Roads, ALaneWaitingForAPropAllocatesNothing) {
  struct Case {
    std::vector<Prop> props;
    std::string ids;
    bool enableAll;
  };
  for (const Case& c :
       std::vector<Case>{{{{"Leftwards", PathDirection::RightToLeft}}, "", true}, {{{"A"}, {"B"}}, "C; D", false}}) {
    RoadSegment& segment = Make(c.props, PathDirection::LeftToRight, true, c.ids, c.enableAll);
    // An atlas page that something before held is let go two seconds after, which allocates once: idle comes after.
    Wait(2.5);
    const int64_t before = AllocationCount();
    Step(100);
    EXPECT_EQ(AllocationCount() - before, 0) << c.ids;
    EXPECT_TRUE(path->CurrentRoadElements().empty());
    segment.Owner().DestroyImmediate();
  }
}

}  // namespace
}  // namespace tobrin::map
