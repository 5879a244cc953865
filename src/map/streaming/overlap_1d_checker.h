#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "base/function_ref.h"
#include "base/math.h"

namespace tobrin::map {

// Keeps "inside" a prefix of items sorted by a fixed value: ascending, or descending when reversed. Items with equal
// values keep their list order.
class ThresholdChecker {
 public:
  ThresholdChecker(std::vector<float> values, bool reverse) : sign(reverse ? -1.f : 1.f) {
    sorted.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) sorted.push_back({sign * values[i], i});
    std::ranges::sort(sorted, [](const Ranked& a, const Ranked& b) {
      return a.rank != b.rank ? a.rank < b.rank : a.index < b.index;
    });
  }

  // Moves at most one item in or out, and says whether it did. An item whose value equals the threshold stays.
  bool Check(float threshold, FunctionRef<void(size_t item, bool inside)> didChange) {
    if (insideCount > 0 && sorted[insideCount - 1].rank > sign * threshold) {
      didChange(sorted[--insideCount].index, false);
      return true;
    }
    if (insideCount < sorted.size() && sorted[insideCount].rank < sign * threshold) {
      didChange(sorted[insideCount++].index, true);
      return true;
    }
    return false;
  }

  // Counts every item as outside again, and reports nothing.
  void Clear() { insideCount = 0; }

 private:
  struct Ranked {
    float rank;
    size_t index;
  };
  std::vector<Ranked> sorted;
  float sign;
  size_t insideCount = 0;
};

// Follows which items overlap a moving vertical window, at the cost of the edges that cross it. An item's span is
// (lower edge, upper edge); it overlaps the window (low, high) when its lower edge is below high and its upper edge
// above low. The spans must not change.
template <class T>
class Overlap1DChecker {
 public:
  using Callback = FunctionRef<void(const T& item, bool isInside)>;

  Overlap1DChecker(std::vector<T> sourceList, std::function<Vec2(const T&)> spanFunction)
      : elements(std::move(sourceList)), flags(elements.size()), touched(elements.size(), false) {
    std::vector<float> lower, upper;
    for (const T& element : elements) {
      const Vec2 span = spanFunction(element);
      lower.push_back(span.x);
      upper.push_back(span.y);
    }
    leftEdges.emplace(std::move(lower), false);
    rightEdges.emplace(std::move(upper), true);
  }
  Overlap1DChecker(const Overlap1DChecker&) = delete;
  Overlap1DChecker& operator=(const Overlap1DChecker&) = delete;

  // One step: moves the lower-edge list by at most one item and then the upper-edge list by at most one, reporting
  // each crossing with the item's whole state. Says whether either moved.
  bool Check(Vec2 window, Callback callback) {
    bool changed = leftEdges->Check(window.y, [&](size_t i, bool inside) {
      flags[i].left = inside;
      callback(elements[i], flags[i].Inside());
    });
    changed |= rightEdges->Check(window.x, [&](size_t i, bool inside) {
      flags[i].right = inside;
      callback(elements[i], flags[i].Inside());
    });
    return changed;
  }

  // Moves the window all the way and reports only the items whose state differs from before, in the order in which
  // they first crossed: a long jump applies the net change, and an item that passes through the window is never
  // reported. The work is in proportion to the edges crossed.
  void MoveTo(Vec2 window, Callback callback) {
    crossed.clear();
    for (;;) {
      bool changed = leftEdges->Check(window.y, [&](size_t i, bool inside) {
        Touch(i);
        flags[i].left = inside;
      });
      changed |= rightEdges->Check(window.x, [&](size_t i, bool inside) {
        Touch(i);
        flags[i].right = inside;
      });
      if (!changed) break;
    }
    for (const Crossed& entry : crossed) {
      touched[entry.index] = false;
      const bool inside = flags[entry.index].Inside();
      if (inside != entry.wasInside) callback(elements[entry.index], inside);
    }
    crossed.clear();
  }

  bool IsInside(size_t index) const { return flags.at(index).Inside(); }
  size_t Size() const { return elements.size(); }
  const T& At(size_t index) const { return elements.at(index); }

  // Counts every item as outside again, and reports nothing; the next move reports every item it finds inside.
  void Clear() {
    leftEdges->Clear();
    rightEdges->Clear();
    std::ranges::fill(flags, Flags{});
  }

 private:
  struct Flags {
    bool left = false;
    bool right = false;
    bool Inside() const { return left && right; }
  };
  struct Crossed {
    size_t index;
    bool wasInside;
  };

  void Touch(size_t i) {
    if (touched[i]) return;
    touched[i] = true;
    crossed.push_back({i, flags[i].Inside()});
  }

  std::vector<T> elements;
  std::optional<ThresholdChecker> leftEdges, rightEdges;
  std::vector<Flags> flags;
  std::vector<bool> touched;
  std::vector<Crossed> crossed;
};

}  // namespace tobrin::map
