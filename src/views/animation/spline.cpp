/*
 * Turns a list of nodes into cubic pieces and answers positions along them. Build runs when a
 * caller asks for a point or a length and the dirty flag is set, so MakeDirty costs little.
 * CalculateSegments samples the finished curve into a separate table, which GetLinearPosition
 * reads. A rebuild leaves that table alone, so it has to be calculated again after the nodes
 * change.
 */
#include "views/animation/spline.h"

namespace tobrin::views {
namespace {

constexpr float kThird = 0.33333334f;
constexpr int kRealLengthChords = 59;

Vec2 Normalised(Vec2 v) {
  const float length = glm::length(v);
  return length > 0 ? v / length : Vec2(0);
}

}  // namespace

// The flag is set before the event, so a listener that evaluates the path at once gets the new
// one.
void Spline2::MakeDirty() {
  isDirty = true;
  WasMadeDirty.Raise(*this);
}

// A cubic Bezier in one coordinate. The tangents are control points in the same space as a and b,
// not directions. At mu 0.5 the weights of a, tangent0, tangent1 and b are 0.125, 0.375, 0.375 and
// 0.125.
float Spline2::Inter(float mu, float a, float b, float tangent0, float tangent1) {
  const float rest = 1 - mu;
  return rest * rest * rest * a + 3 * rest * rest * mu * tangent0 + 3 * rest * mu * mu * tangent1 + mu * mu * mu * b;
}

Spline2& Spline2::Build() {
  if (!isDirty) return *this;
  // Cleared before the work, because Evaluate below calls Build again and would otherwise recurse
  // without end.
  isDirty = false;
  const int n = static_cast<int>(Nodes.size());
  // Neighbours past the ends: with four nodes, k = -1 gives node 3 on a cyclic path and node 0 on
  // an open one.
  const auto node = [&](int k) {
    if (Cyclic) return Nodes[static_cast<size_t>(((k % n) + n) % n)];
    return Nodes[static_cast<size_t>(std::clamp(k, 0, n - 1))];
  };
  const int count = Cyclic ? n : std::max(0, n - 1);
  curves.clear();
  fullLength = 0;
  for (int i = 0; i < count; ++i) {
    Curve curve{.Start = node(i), .End = node(i + 1)};
    const Vec2 d = curve.End - curve.Start;
    curve.Length = glm::length(d);
    fullLength += curve.Length;
    const bool first = !Cyclic && i == 0, last = !Cyclic && i == count - 1;
    // At an inner node the direction is the mean of the ways in and out, so both pieces meet there
    // without a kink. For nodes (0,0), (30,0), (30,30) it is (0.71, 0.71) at the middle one.
    const Vec2 through = Normalised(Normalised(curve.Start - node(i - 1)) + Normalised(d));
    curve.StartTangent = first ? curve.Start + d * kThird : curve.Start + through * curve.Length * kThird;
    const Vec2 back = Normalised(Normalised(curve.End - node(i + 2)) - Normalised(d));
    curve.EndTangent = last ? curve.End - d * kThird : curve.End + back * curve.Length * kThird;
    curves.push_back(curve);
  }
  realLength = 0;
  for (int k = 1; k <= kRealLengthChords && !curves.empty(); ++k) {
    realLength +=
        glm::distance(Evaluate(fullLength * (k - 1) / kRealLengthChords), Evaluate(fullLength * k / kRealLengthChords));
  }
  return *this;
}

// Needs at least one curve. With chords of 30 and 50, position 45 lands in piece 1 at t = 15 / 50
// = 0.3.
Spline2::Place Spline2::Find(float position) const {
  if (position < 0) return {0, 0};
  if (position >= fullLength) return {static_cast<int>(curves.size()) - 1, 1};
  float before = 0;
  for (size_t i = 0; i < curves.size(); ++i) {
    if (before + curves[i].Length > position) {
      return {static_cast<int>(i), curves[i].Length > 0 ? (position - before) / curves[i].Length : 0};
    }
    before += curves[i].Length;
  }
  return {static_cast<int>(curves.size()) - 1, 1};
}

Vec2 Spline2::Point(const Curve& curve, float t) const {
  return {Inter(t, curve.Start.x, curve.End.x, curve.StartTangent.x, curve.EndTangent.x),
          Inter(t, curve.Start.y, curve.End.y, curve.StartTangent.y, curve.EndTangent.y)};
}

Vec2 Spline2::Evaluate(float position) { return EvaluateWithInfo(position).position; }

Spline2::SplineInfo Spline2::EvaluateWithInfo(float position) {
  Build();
  if (curves.empty()) return {};
  const Place place = Find(position);
  const Curve& curve = curves[static_cast<size_t>(place.index)];
  return {Point(curve, place.t), curve, place.index, place.t};
}

void Spline2::EvaluateTwoPositions(float position, Vec2& pos1, Vec2& pos2) {
  const SplineInfo info = EvaluateWithInfo(position);
  pos1 = info.position;
  // At the path's end this runs slightly past t = 1, where the cubic still continues, so the two
  // points can still give a direction.
  pos2 = curves.empty() ? info.position : Point(info.curve, info.alpha + 0.001f);
}

void Spline2::CalculateSegments(int count) {
  segments.clear();
  segmentsLength = 0;
  const float length = FullLength();
  for (int i = 0; i < count; ++i) {
    Segment segment{.start = length * i / count, .end = length * (i + 1) / count};
    segment.from = Evaluate(segment.start);
    segment.to = Evaluate(segment.end);
    segment.length = glm::distance(segment.from, segment.to);
    segmentsLength += segment.length;
    segments.push_back(segment);
  }
}

// Position runs from 0 to SegmentsLength, not FullLength. With segments of 10 and 30, position 25
// is halfway along the second.
Vec2 Spline2::GetLinearPosition(float position) const {
  if (segments.empty()) return Vec2(0);
  const auto at = [](const Segment& segment, float t) {
    return segment.from + (segment.to - segment.from) * std::clamp(t, 0.f, 1.f);
  };
  if (position < 0) return at(segments.front(), 0);
  if (position >= segmentsLength) return at(segments.back(), 1);
  float before = 0;
  for (const Segment& segment : segments) {
    if (before + segment.length > position) {
      return at(segment, segment.length > 0 ? (position - before) / segment.length : 0);
    }
    before += segment.length;
  }
  return at(segments.back(), 1);
}

}  // namespace tobrin::views
