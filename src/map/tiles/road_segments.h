#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace tobrin::map {

class RoadSegment;

// Props that cross the map's scenery along lanes, again and again: boats across a bay, a cart along the quay.
enum class PathDirection { Both = 0, RightToLeft = 1, LeftToRight = 2 };
void Describe(TypeBuilder<PathDirection>& type);

// One prop of a road segment. It faces left at a positive x scale.
class RoadElement : public Component {
 public:
  static void Describe(TypeBuilder<RoadElement>& type);

  // The point whose x decides when the prop has left the start and reached the end; the prop itself when unset.
  SceneObject& SafePoint() { return safePoint ? *safePoint : Owner(); }

  std::string Identifier;
  float customSpeed = 0;  // 0 or less takes the lane's
  Ref<SceneObject> safePoint;
  PathDirection allowedDirection = PathDirection::Both;
  bool generic = false;  // may appear in every segment
  float CurrentSpeed = 0;
};

// One lane: it sends its props from one pivot to the other, one at a time or several with random gaps.
class RoadPath : public Component {
 public:
  static void Describe(TypeBuilder<RoadPath>& type);

  void Initialize(RoadSegment& segment) { roadSegment = &segment; }
  PathDirection Direction() const { return direction; }
  void SetDirection(PathDirection value) { direction = value; }
  PathDirection CurrentDirection() const { return currentDirection; }
  const std::vector<Ref<RoadElement>>& CurrentRoadElements() const { return currentRoadElements; }

  Ref<SceneObject> rightPivot, leftPivot;
  float speed = 5;  // local units a frame
  bool allowMultipleElements = true;

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  bool IsSafeToStart();
  bool HasReachedFinish(RoadElement& element);
  void StartNext();
  void SetDirectionAndPath(RoadElement& element);

  PathDirection direction = PathDirection::Both;
  std::vector<Ref<RoadElement>> currentRoadElements;
  Ref<RoadElement> lastElement;
  Ref<SceneObject> startPoint, finishPoint;
  PathDirection currentDirection = PathDirection::Both;
  float delayToSpawn = 0;
  Ref<RoadSegment> roadSegment;
};

// The root of a road template: its props and lanes, and which props this placement may show.
class RoadSegment : public Component {
 public:
  static constexpr char ID_DELIMITER = ';';
  static void Describe(TypeBuilder<RoadSegment>& type);

  // A prop that may show here, is hidden and may travel that way; none when there is none.
  Ref<RoadElement> GetRoadElement(PathDirection pathDirection);
  int ElementsCount() const { return static_cast<int>(enabledIdentifiers.size()); }
  bool CanShowElementInSegment(const RoadElement& element) const;
  static bool IsElementAllowedForDirection(const RoadElement& element, PathDirection direction);
  void OnRoadElementCompletedPath(RoadElement& element);

  bool EnableAll() const { return enableAll; }
  void SetEnableAll(bool value) { enableAll = value; }
  const std::string& EnabledElementsIdentifiers() const { return enabledElementsIdentifiers; }
  void SetEnabledElementsIdentifiers(std::string value);
  const std::vector<Ref<RoadPath>>& Paths() const { return paths; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<Ref<RoadElement>> roadElements;
  // The copy that a pick shuffles: kept, so that a lane asking every frame does not allocate every frame.
  std::vector<Ref<RoadElement>> shuffledElements;
  std::vector<Ref<RoadPath>> paths;
  bool enableAll = true;
  std::string enabledElementsIdentifiers;
  // enabledElementsIdentifiers split at ID_DELIMITER, trimmed, without the empty parts.
  std::vector<std::string> enabledIdentifiers;
};

}  // namespace tobrin::map
