/*
 * Checks the maths of two-dimensional splines and two components that move or draw along points.
 * Splines are asked for positions by distance along the path, not by a fraction from 0 to 1. They
 * keep computed data between calls, so editing Nodes has no effect until MakeDirty is called. The
 * component tests build a scene from YAML, which needs the view types registered first.
 */
#include "views/animation/spline.h"

#include <gmock/gmock.h>

#include "fixtures/ui/ui_fixture.h"
#include "views/animation/small_animations.h"
#include "views/animation/trail_mesh.h"
#include "views/types.h"

namespace tobrin::views {
namespace {

TEST(Spline, AnOpenPathRunsFromItsFirstNodeToItsLast) {
  Spline2 line;
  line.Nodes = {{0, 0}, {10, 0}};
  EXPECT_FLOAT_EQ(line.FullLength(), 10);
  EXPECT_TRUE(Near(line.Evaluate(5), {5, 0}));
  // Distances outside the path are clamped to its ends, both below zero and beyond the length.
  EXPECT_TRUE(Near(line.Evaluate(-1), {0, 0}));
  EXPECT_TRUE(Near(line.Evaluate(20), {10, 0}));
  EXPECT_NEAR(line.RealLength(), 10, 0.001f);

  // Evenly spaced points on a line make the line itself.
  Spline2 straight;
  straight.Nodes = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  for (const float at : {3.f, 12.5f, 27.f}) EXPECT_TRUE(Near(straight.Evaluate(at), {at, 0})) << at;
}

TEST(Spline, AClosedPathComesBackToItsStart) {
  Spline2 loop;
  loop.Nodes = {{0, 0}, {10, 0}, {10, 10}};
  loop.Cyclic = true;
  // The closing stretch from (10, 10) back to the start counts too: 10 + 10 + 14.14 = 34.14.
  EXPECT_NEAR(loop.FullLength(), 20 + std::sqrt(200.f), 0.001f);
  EXPECT_TRUE(Near(loop.Evaluate(loop.FullLength()), {0, 0}));
  // The first curve covers 0 to 10, so a distance of 15 lies on the second, whose index is 1.
  EXPECT_EQ(loop.EvaluateWithInfo(15).curveIndex, 1);
}

TEST(Spline, TooFewNodesGiveTheOriginAndChangesNeedMakeDirty) {
  Spline2 spline;
  EXPECT_EQ(spline.Evaluate(3), Vec2(0));
  spline.Nodes = {{5, 5}};
  EXPECT_EQ(spline.Evaluate(3), Vec2(0));
  spline.Nodes.emplace_back(15, 5);
  // There are two nodes now, but the spline still answers from what it worked out earlier. After
  // MakeDirty the same call gives (5 + 3, 5).
  EXPECT_EQ(spline.Evaluate(3), Vec2(0));
  int told = 0;
  Object listener;
  spline.WasMadeDirty.Add(&listener, [&](Spline2&) { ++told; });
  spline.MakeDirty();
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(Near(spline.Evaluate(3), {8, 5}));
}

TEST(Spline, SegmentsGiveASteadySpeedAlongTheDrawnPath) {
  Spline2 bend;
  bend.Nodes = {{0, 0}, {100, 0}, {100, 100}};
  bend.CalculateSegments(200);
  EXPECT_NEAR(bend.SegmentsLength(), bend.RealLength(), 1);
  const float step = bend.SegmentsLength() / 10;
  for (int i = 1; i < 10; ++i) {
    // Points a tenth of the path apart should lie one step from each other. The straight distance
    // is slightly shorter than the way round the bend, hence the tolerance.
    EXPECT_NEAR(glm::distance(bend.GetLinearPosition(step * i), bend.GetLinearPosition(step * (i - 1))), step, 0.5f);
  }
}

using Movement = UiFixture;

TEST_F(Movement, AMovementFollowsItsNodesAndLoopsOrStops) {
  RegisterViewsTypes(TypeRegistry::Global());
  Build(R"(
children:
  A: {position: [0, 0]}
  B: {position: [60, 0]}
  Walker: {MovementAnimation: {nodes: [A, B], curve: [[0, 0], [1, 1]], autoStart: false, loop: true}}
)");
  MovementAnimation& walker = Get<MovementAnimation>("Walker");
  int loops = 0, finished = 0;
  Fiber walk(walker.MoveAnimation([&] { ++loops; }, [&] { ++finished; }));
  Step(30);
  EXPECT_NEAR(walker.Owner().LocalPosition().x, 30, 1.5f);
  // One lap of 60 units takes 60 steps. After 130 steps two laps are complete and the third is 10
  // steps old.
  Step(100);
  EXPECT_EQ(loops, 2);
  EXPECT_EQ(finished, 0);

  // Cleared in the middle of a lap, this lets the lap run out; the walker then stops on the last
  // node and reports that it finished.
  walker.loop = false;
  for (int frame = 0; frame < 120 && !walk.IsTerminated(); ++frame) Step();
  EXPECT_TRUE(walk.IsTerminated());
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(walker.Owner().LocalPosition(), Vec3(60, 0, 0));
}

TEST_F(Movement, ATrailIsAQuadForEachPairOfPointsWithItsTextureRunningOn) {
  RegisterViewsTypes(TypeRegistry::Global());
  Build("{MeshRenderer: {}, SimpleTrailMesh: {width: 10, uvMultiplier: 0.1}}");
  SimpleTrailMesh& trail = Get<SimpleTrailMesh>();
  const Mesh& mesh = Get<MeshRenderer>().mesh;
  trail.AddPoint({0, 0});
  EXPECT_TRUE(mesh.IsEmpty());
  trail.AddPoint({10, 0});
  trail.AddPoint({10, 20});
  // Each pair of neighbouring points adds four vertices, so three points give 8 and a single point
  // gives none. A width of 10 puts the edges 5 to either side.
  ASSERT_EQ(mesh.VertexCount(), 8);
  EXPECT_EQ(mesh.Vertices()[0].position, Vec3(0, 5, 0));
  EXPECT_EQ(mesh.Vertices()[1].position, Vec3(0, -5, 0));
  // The texture coordinate grows with the distance covered: (10 + 20) * 0.1 = 3 at the far end.
  EXPECT_NEAR(mesh.Vertices()[7].uv.x, 3, 1e-5f);
  trail.RemoveLast();
  EXPECT_EQ(mesh.VertexCount(), 4);
  trail.Clear();
  EXPECT_TRUE(mesh.IsEmpty());
  EXPECT_FALSE(trail.Owner().IsActiveSelf());
}

}  // namespace
}  // namespace tobrin::views
