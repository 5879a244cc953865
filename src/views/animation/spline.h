#pragma once

#include <vector>

#include "base/event.h"
#include "base/math.h"

namespace tobrin::views {

// A smooth 2D path through its nodes, one cubic piece between each two. Positions along it are chord lengths, so
// equal steps are not equal distances on the drawn path; the segments give those.
class Spline2 {
 public:
  struct Curve {
    Vec2 Start, StartTangent, End, EndTangent;
    float Length = 0;  // of the chord
  };
  struct Segment {
    Vec2 from, to;
    float start = 0, end = 0;  // where they were sampled
    float length = 0;
  };
  struct SplineInfo {
    Vec2 position{0};
    Curve curve;
    int curveIndex = 0;
    float alpha = 0;
  };
  using DirtyHandler = Event<Spline2&>;

  // After a change of Nodes or Cyclic; nothing else notices one.
  void MakeDirty();
  float FullLength() { return Build().fullLength; }
  float RealLength() { return Build().realLength; }
  float SegmentsLength() const { return segmentsLength; }

  // (0, 0) without a curve.
  Vec2 Evaluate(float position);
  SplineInfo EvaluateWithInfo(float position);
  // The point, and one a little further on the same curve, for a direction.
  void EvaluateTwoPositions(float position, Vec2& pos1, Vec2& pos2);
  // Steady along the drawn path; needs CalculateSegments.
  Vec2 GetLinearPosition(float position) const;
  void CalculateSegments(int count);
  static float Inter(float mu, float a, float b, float tangent0, float tangent1);

  std::vector<Vec2> Nodes;
  bool Cyclic = false;
  DirtyHandler WasMadeDirty;

 private:
  struct Place {
    int index = 0;
    float t = 0;
  };

  Spline2& Build();
  Place Find(float position) const;
  Vec2 Point(const Curve& curve, float t) const;

  bool isDirty = true;
  std::vector<Curve> curves;
  float fullLength = 0, realLength = 0;
  std::vector<Segment> segments;
  float segmentsLength = 0;
};

}  // namespace tobrin::views
