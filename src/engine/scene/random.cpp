#include "engine/scene/random.h"

namespace tobrin::engine {
namespace {

template <class Vector>
Vector InsideUnitBall() {
  Vector point;
  do {
    for (int axis = 0; axis < Vector::length(); ++axis) point[axis] = Random::Range(-1.f, 1.f);
  } while (glm::dot(point, point) > 1);
  return point;
}

}  // namespace

RandomGenerator& Random::Generator() {
  static RandomGenerator generator;
  return generator;
}

Vec2 Random::InsideUnitCircle() { return InsideUnitBall<Vec2>(); }

Vec3 Random::InsideUnitSphere() { return InsideUnitBall<Vec3>(); }

}  // namespace tobrin::engine
