/*
 * Bakes small rigs from YAML and SVG held in strings, writes each one as a skeleton, reads it back
 * with the engine's reader and checks the quads that it poses. The fixture lays down the art and a
 * Box rig, which the tests extend or mount, so the expected coordinates follow from that one
 * drawing. Mistakes in a rig are checked by the place and the words of the error that the bake
 * throws.
 */
#include "bake/rigs/rig_baker.h"

#include "bake/bakery.h"
#include "bake/rigs/skeleton_writer.h"
#include "bake/scratch_content.h"
#include "base/files.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_reader.h"
#include "fixtures/base/fixtures.h"

namespace tobrin::bake {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

constexpr std::string_view kBox = R"(
bones:
  lid: {at: [10, 20]}
  flag: {parent: lid, at: [10, 30], lag: 20, tip: [10, 80]}
slots:
  box:
  lid:
skins:
  göld: {lid: box}
animations:
  _nudge: {lid.move: '0 0 0, .5 40 0 linear, 1 0 0 linear', events: .5 top}
)";

class RigBaker : public testing::Test, protected ScratchContent {
 protected:
  RigBaker() {
    Put("art/Box/parts.svg", R"(<svg><rect data-sprite="box" data-box="0 -20 10 20" width="1" height="1"/>
                                       <rect data-sprite="lid" data-box="0 -24 10 4" width="1" height="1"/></svg>)");
    Put("rigs/Box.yaml", kBox);
  }

  // As the game would read it.
  std::shared_ptr<SkeletonData> Baked(const std::string& yaml) {
    Put("rigs/Test.yaml", yaml);
    std::string bytes;
    WithJob({.content = options.content, .cache = options.cache}, Bakers().front(), [&](Job& job) {
      RigArt art(job);
      bytes = WriteSkeleton(BuildRig(job, art, "Test"));
    });
    // The tests look at where quads stand and not at their pixels, so an empty image does for each
    // attachment.
    return std::make_shared<SkeletonData>(ReadSkeleton(bytes, [](const std::string&) { return AttachmentImage{}; }));
  }

  static std::vector<SkeletonQuad> Pose(Skeleton& skeleton, float time) {
    // Index 0 is the animation under test, because `_nudge`, with its leading underscore, can be
    // played by others but is not written to the skeleton itself.
    skeleton.Apply(skeleton.Data().animations.at(0), time);
    skeleton.UpdateWorldTransform();
    std::vector<SkeletonQuad> quads;
    skeleton.CollectQuads(quads);
    return quads;
  }
};

TEST_F(RigBaker, PartsStayWhereTheyWereDrawnAndPlayedAnimationsAreSplicedIn) {
  Skeleton skeleton(Baked(R"(
extends: Box
animations:
  open:
    length: 4
    play: _nudge 1 x2 @2
    order: 2 box over lid, 3 setup
    lid.show: 3 none
)"));
  ASSERT_EQ(skeleton.Data().animations.size(), 1u);
  const AnimationData& open = skeleton.Data().animations[0];
  EXPECT_EQ(open.duration, 4);
  ASSERT_EQ(open.events.size(), 2u);
  // `_nudge` lasts 1 s and is played from 1 s, twice, at double speed, so its runs cover 1 to 1.5
  // and 1.5 to 2. Its event at .5 therefore falls at 1.25 and 1.75.
  EXPECT_EQ(open.events[1].time, 1.75f);

  EXPECT_EQ(Pose(skeleton, .5f)[1].corners[0], Vec2(0, 20));
  // 1.625 is .125 s into the second run, which is .25 s of `_nudge`: halfway to its peak of 40.
  EXPECT_EQ(Pose(skeleton, 1.625f)[1].corners[0], Vec2(20, 20));
  // The new order at 2 s draws the lid first, so its quad moves from index 1 to index 0.
  EXPECT_EQ(Pose(skeleton, 2.5f)[0].corners[0], Vec2(0, 20));
  EXPECT_EQ(Pose(skeleton, 3.5f).size(), 1u);
  skeleton.SetSkin("göld");
  EXPECT_EQ(Pose(skeleton, 0)[1].corners[0], Vec2(0, 0));
}

TEST_F(RigBaker, AMountedRigTrailsBehindItsMotionEvenWhenMirrored) {
  Skeleton skeleton(Baked(R"(
bones:
  guest: {at: [100, 0], scale: [-1, 1]}
slots:
  guest: {rig: Box}
animations:
  visit: {play: guest/_nudge}
)"));
  // The lid has moved 20 to the right within its own rig; mirrored about the guest's bone that
  // gives 100 - 20 = 80.
  EXPECT_EQ(Pose(skeleton, .25f)[1].corners[0], Vec2(80, 20));
  // Going left, the flag leans to the right.
  EXPECT_GT(skeleton.FindBone("guest/flag")->World().yAxis.x, .05f);
  Pose(skeleton, 1);
  EXPECT_EQ(skeleton.FindBone("guest/flag")->Pose().rotation, 0);
}

TEST_F(RigBaker, MistakesAreReportedWithTheirPlace) {
  // The animations stand on the second line of the rig, hence the `:2:` expected in each message.
  const std::pair<std::string, std::string> cases[] = {
      {"{a: {lip.rotate: 0 1}}", "no bone 'lip'"},
      {"{a: {lid.spin: 0 1}}", "'spin' is none of"},
      {"{a: {lid.rotate: 0 1 1 5}}", "is a comma missing"},
      {"{a: {lid.move: 0 1}}", "a time and a value"},
      {"{a: {lid.rotate: '1 0, 0 1'}}", "too early"},
      {"{a: {lid.rotate: '0 0, 1 1, repeat'}}", "a length"},
      {"{a: {length: 1, lid.rotate: 2 0}}", "until 2 s"},
      {"{a: {lid.show: 0 hat}}", "no sprite 'Box/hat'"},
      {"{a: {play: a}}", "no animation 'a'"},
  };
  for (const auto& [animations, message] : cases) {
    EXPECT_THAT([&] { Baked("extends: Box\nanimations: " + animations); },
                ThrowsMessage<ContentError>(AllOf(HasSubstr("Test.yaml:2:"), HasSubstr(message))));
  }
  EXPECT_THAT([&] { Baked("extends: Test"); }, ThrowsMessage<ContentError>(HasSubstr("built from itself")));
}

}  // namespace
}  // namespace tobrin::bake
