#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <vector>

#include "base/function_ref.h"
#include "base/math.h"

namespace tobrin::ui {

// Follows which items have a value below a moving threshold, or above it when reversed. The items must keep their
// order.
template <class T>
class ThresholdChecker {
 public:
  ThresholdChecker(std::vector<T> sourceList, bool reverse, std::function<float(const T&)> valueGetter)
      : sortedList(std::move(sourceList)), sign(reverse ? -1 : 1), valueGetter(std::move(valueGetter)) {
    std::ranges::stable_sort(sortedList, {}, [this](const T& item) { return Rank(item); });
  }

  // Moves at most one item in or out, and says whether it did.
  bool Check(float threshold, FunctionRef<void(const T& item, bool inside)> didChange) {
    if (insideCount > 0 && Rank(sortedList[insideCount - 1]) > sign * threshold) {
      didChange(sortedList[--insideCount], false);
      return true;
    }
    if (insideCount < sortedList.size() && Rank(sortedList[insideCount]) < sign * threshold) {
      didChange(sortedList[insideCount++], true);
      return true;
    }
    return false;
  }

  // Counts every item as outside again, and reports nothing.
  void Clear() { insideCount = 0; }

 private:
  float Rank(const T& item) const { return sign * valueGetter(item); }

  std::vector<T> sortedList;
  float sign;
  std::function<float(const T&)> valueGetter;
  size_t insideCount = 0;
};

// Follows which rectangles overlap a moving viewport, at the cost of the edges that cross it. The rectangles must keep
// their places among each other.
template <class T>
class Overlap2DChecker {
 public:
  using Callback = FunctionRef<void(const T& element, bool isInside)>;

  Overlap2DChecker(std::vector<T> sourceList, std::function<Rect(const T&)> rectFunction)
      : elements(std::move(sourceList)), rectOf(std::move(rectFunction)), edgesInside(elements.size()) {
    std::vector<size_t> indices(elements.size());
    std::iota(indices.begin(), indices.end(), 0);
    for (size_t edge = 0; edge < kEdges; ++edge) {
      trackers.emplace_back(indices, edge % 2 == 1,
                            [this, edge](size_t i) { return EdgesOf(rectOf(elements[i]))[edge]; });
    }
  }
  Overlap2DChecker(const Overlap2DChecker&) = delete;

  // Reports an element for each of its edges that crosses, with its whole state, which may be the same as before.
  void Check(Rect viewport, Callback callback) {
    const auto limits = EdgesOf(viewport);
    const auto onCrossed = [&](size_t i, bool inside) {
      edgesInside[i] += inside ? 1 : -1;
      if (!jumping) callback(elements[i], edgesInside[i] == kEdges);
    };
    for (bool changed = true; std::exchange(changed, false);) {
      // Each edge is measured against the viewport's opposite one.
      for (size_t edge = 0; edge < kEdges; ++edge) changed |= trackers[edge].Check(limits[edge ^ 1], onCrossed);
    }
  }

  // Tells every element with its state as of the last check.
  void ForEach(Callback callback) const {
    for (size_t i = 0; i < elements.size(); ++i) callback(elements[i], edgesInside[i] == kEdges);
  }

  // Checks between these two report nothing, and the end reports each element that is not as it was.
  void StartJump() {
    jumping = true;
    snapshot = edgesInside;
  }
  void EndJump(Callback callback) {
    jumping = false;
    for (size_t i = 0; i < snapshot.size(); ++i) {
      const bool isInside = edgesInside[i] == kEdges;
      if (isInside != (snapshot[i] == kEdges)) callback(elements[i], isInside);
    }
    snapshot.clear();
  }

 private:
  static constexpr int kEdges = 4;

  static std::array<float, kEdges> EdgesOf(Rect rect) { return {rect.y, rect.YMax(), rect.x, rect.XMax()}; }

  std::vector<T> elements;
  std::function<Rect(const T&)> rectOf;
  std::vector<ThresholdChecker<size_t>> trackers;
  std::vector<int> edgesInside, snapshot;  // for each element
  bool jumping = false;
};

}  // namespace tobrin::ui
