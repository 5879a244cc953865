/*
 * Keeps decorative props crossing the map along lanes. A RoadSegment collects the props and lanes
 * beneath it, hides the props and hands itself to each lane. Each frame a RoadPath may ask the
 * segment for a hidden prop, place it at one pivot and move it along x; at the other pivot it
 * gives the prop back. A prop's active flag is the state the lanes share: while it is set, no lane
 * can pick that prop.
 */
#include "map/tiles/road_segments.h"

#include "base/text.h"
#include "core/collections/collection_extensions.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "ui/common/serialize_property.h"

namespace tobrin::map {

void Describe(TypeBuilder<PathDirection>& type) {
  using enum PathDirection;
  type.FullName("Vashtor.RoadSegments.RoadPath.PathDirection")
      .Values({{"Both", Both}, {"RightToLeft", RightToLeft}, {"LeftToRight", LeftToRight}});
}

void RoadElement::Describe(TypeBuilder<RoadElement>& type) {
  type.FullName("Vashtor.RoadSegments.RoadElement")
      .Base<Component>()
      .Field("Identifier", &RoadElement::Identifier)
      .Field("customSpeed", &RoadElement::customSpeed)
      .Field("safePoint", &RoadElement::safePoint, MayBeEmpty())
      .Field("allowedDirection", &RoadElement::allowedDirection)
      .Field("generic", &RoadElement::generic);
}

void RoadPath::Describe(TypeBuilder<RoadPath>& type) {
  type.FullName("Vashtor.RoadSegments.RoadPath")
      .Base<Component>()
      .Field("rightPivot", &RoadPath::rightPivot)
      .Field("leftPivot", &RoadPath::leftPivot)
      .Field("speed", &RoadPath::speed)
      .Field("allowMultipleElements", &RoadPath::allowMultipleElements)
      .Property("Direction", &RoadPath::Direction, &RoadPath::SetDirection, ui::SerializeProperty{});
}

// The identifiers go through their setter because it also rebuilds the split list that the checks
// read.
void RoadSegment::Describe(TypeBuilder<RoadSegment>& type) {
  type.FullName("Vashtor.RoadSegments.RoadSegment")
      .Base<Component>()
      .Property("EnableAll", &RoadSegment::EnableAll, &RoadSegment::SetEnableAll, ui::SerializeProperty{})
      .Property("EnabledElementsIdentifiers", &RoadSegment::EnabledElementsIdentifiers,
                &RoadSegment::SetEnabledElementsIdentifiers, ui::SerializeProperty{});
}

// The lane

void RoadPath::OnEnable() {
  lastElement = nullptr;
  currentRoadElements.clear();
  delayToSpawn = 0;
  // A one-way lane needs this before its first pick, since SetDirectionAndPath draws a direction
  // only for Both. A one-way direction set later is taken up at the next enable.
  if (direction != PathDirection::Both) currentDirection = direction;
}

void RoadPath::OnUpdate() {
  if ((currentRoadElements.empty() || allowMultipleElements) && IsSafeToStart()) StartNext();
  for (auto it = currentRoadElements.rbegin(); it != currentRoadElements.rend();) {
    const Ref<RoadElement> element = *it;
    if (!element) {
      // The base of the next reverse iterator points at the current element. With A, B, C and the
      // walk at B, erasing B yields C, whose reverse iterator reads A next, so none is skipped.
      it = decltype(it)(currentRoadElements.erase(std::next(it).base()));
      continue;
    }
    SceneObject& object = element->Owner();
    const float step = currentDirection == PathDirection::LeftToRight ? element->CurrentSpeed : -element->CurrentSpeed;
    Vec3 at = object.LocalPosition();
    at.x += step;
    object.SetLocalPosition(at);
    if (HasReachedFinish(*element)) {
      if (roadSegment) roadSegment->OnRoadElementCompletedPath(*element);
      it = decltype(it)(currentRoadElements.erase(std::next(it).base()));
    } else {
      ++it;
    }
  }
}

// The last prop must have its safe point past the start pivot. Going right to left from x 10, a
// safe point at 12 still blocks the lane and one at 9 frees it.
bool RoadPath::IsSafeToStart() {
  if (!lastElement) return true;
  if (!startPoint) return false;
  const float safe = lastElement->SafePoint().Position().x;
  switch (currentDirection) {
    case PathDirection::RightToLeft: return safe <= startPoint->Position().x;
    case PathDirection::LeftToRight: return safe >= startPoint->Position().x;
    case PathDirection::Both: return false;
  }
  return false;
}

bool RoadPath::HasReachedFinish(RoadElement& element) {
  if (!finishPoint) return false;
  const float safe = element.SafePoint().Position().x;
  switch (currentDirection) {
    case PathDirection::LeftToRight: return safe >= finishPoint->Position().x;
    case PathDirection::RightToLeft: return safe <= finishPoint->Position().x;
    case PathDirection::Both: return false;
  }
  return false;
}

void RoadPath::StartNext() {
  if (!roadSegment) return;
  // The gap runs down only in frames where the last prop has already cleared the start. The frame
  // that uses it up still returns, so the prop starts in a later one.
  if (delayToSpawn > 0) {
    delayToSpawn -= engine::Time::DeltaTime();
    return;
  }
  const Ref<RoadElement> element = roadSegment->GetRoadElement(currentDirection);
  // A refused pick changes nothing, so the next frame shuffles and tries again. The count is of
  // enabled identifiers, not of props.
  if (!element || (roadSegment->ElementsCount() > 1 && element == lastElement)) return;
  element->CurrentSpeed = element->customSpeed > 0 ? element->customSpeed : speed;
  currentRoadElements.push_back(element);
  lastElement = element;
  // Placed and turned while still hidden, so that it does not show at the end of its previous run.
  SetDirectionAndPath(*element);
  element->Owner().SetActive(true);
  delayToSpawn = allowMultipleElements ? engine::Random::Range(1.5f, 2.5f) : 0;
}

void RoadPath::SetDirectionAndPath(RoadElement& element) {
  if (direction == PathDirection::Both) {
    currentDirection =
        engine::Random::Range(0.f, 100.f) <= 50 ? PathDirection::LeftToRight : PathDirection::RightToLeft;
  }
  SceneObject& object = element.Owner();
  // Only a prop that may go both ways is mirrored. At scale 1 it turns to -1 for a run to the
  // right, and back to 1 for a later run to the left.
  if (element.allowedDirection == PathDirection::Both) {
    Vec3 scale = object.LocalScale();
    if ((scale.x < 0 && currentDirection == PathDirection::RightToLeft) ||
        (scale.x > 0 && currentDirection == PathDirection::LeftToRight)) {
      scale.x = -scale.x;
      object.SetLocalScale(scale);
    }
  }
  const bool leftwards = currentDirection == PathDirection::RightToLeft;
  startPoint = leftwards ? rightPivot : leftPivot;
  finishPoint = leftwards ? leftPivot : rightPivot;
  if (startPoint) object.SetPosition(startPoint->Position());
}

// The segment

void RoadSegment::OnEnable() {
  roadElements = Owner().GetComponentsInChildren<RoadElement>(Inactive::Include);
  for (const Ref<RoadElement>& element : roadElements) element->Owner().SetActive(false);
  paths = Owner().GetComponentsInChildren<RoadPath>(Inactive::Include);
  // Until this call a lane has no segment and StartNext returns at once.
  for (const Ref<RoadPath>& path : paths) path->Initialize(*this);
}

void RoadSegment::OnDisable() {
  roadElements.clear();
  shuffledElements.clear();
  paths.clear();
}

void RoadSegment::SetEnabledElementsIdentifiers(std::string value) {
  enabledElementsIdentifiers = std::move(value);
  enabledIdentifiers.clear();
  // "boat;; cart" gives "boat" and "cart"; a repeated identifier stays in the list and counts
  // twice.
  for (const std::string& part : Split(enabledElementsIdentifiers, ID_DELIMITER)) {
    std::string trimmed(Trim(part));
    if (!trimmed.empty()) enabledIdentifiers.push_back(std::move(trimmed));
  }
}

bool RoadSegment::CanShowElementInSegment(const RoadElement& element) const {
  if (enableAll || element.generic) return true;
  return std::ranges::count(enabledIdentifiers, element.Identifier) > 0;
}

// Asked for Both, as by a lane that has not drawn a direction yet, it accepts only props that
// allow both.
bool RoadSegment::IsElementAllowedForDirection(const RoadElement& element, PathDirection direction) {
  return element.allowedDirection == direction || element.allowedDirection == PathDirection::Both;
}

Ref<RoadElement> RoadSegment::GetRoadElement(PathDirection pathDirection) {
  if (roadElements.empty()) return nullptr;
  // Shuffling a copy leaves the collected order alone; the first fitting prop from the back is
  // then a random choice among those that fit.
  shuffledElements.assign(roadElements.begin(), roadElements.end());
  core::CollectionExtensions::Shuffle(shuffledElements);
  for (auto it = shuffledElements.rbegin(); it != shuffledElements.rend(); ++it) {
    const Ref<RoadElement>& element = *it;
    if (!element || !CanShowElementInSegment(*element) || element->Owner().IsActiveSelf()) continue;
    if (IsElementAllowedForDirection(*element, pathDirection)) return element;
  }
  return nullptr;
}

void RoadSegment::OnRoadElementCompletedPath(RoadElement& element) { element.Owner().SetActive(false); }

}  // namespace tobrin::map
