#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <ranges>
#include <type_traits>
#include <vector>

#include "base/diagnostics.h"
#include "base/error.h"
#include "base/math.h"
#include "core/random/random_sources.h"

namespace tobrin::core {

// Helpers for vectors and maps. A position outside a list throws IndexError.
namespace CollectionExtensions {

// The engine's generator: seeding that makes shuffles repeat.
IRandom& DefaultRandom();

auto& First(std::ranges::random_access_range auto& list) {
  if (std::ranges::empty(list)) throw IndexError("Trying to call First on an empty collection.");
  return *std::ranges::begin(list);
}

auto& Last(std::ranges::random_access_range auto& list) {
  if (std::ranges::empty(list)) throw IndexError("Trying to call Last on an empty collection.");
  return list[std::ranges::size(list) - 1];
}

int Count(std::ranges::input_range auto&& sequence) { return static_cast<int>(std::ranges::distance(sequence)); }

// `count` numbers from `start` up.
std::vector<int> Range(int start, int count);

void Swap(std::ranges::random_access_range auto& list, int index0, int index1) {
  if (std::min(index0, index1) < 0 || std::max(index0, index1) >= Count(list)) {
    throw IndexError("Trying to swap elements outside the list.");
  }
  std::iter_swap(std::ranges::begin(list) + index0, std::ranges::begin(list) + index1);
}

// The first occurrence of each.
template <class T>
void SwapElements(std::vector<T>& list, const T& element0, const T& element1) {
  const auto first = std::ranges::find(list, element0);
  const auto second = std::ranges::find(list, element1);
  if (first == list.end() || second == list.end()) {
    return ReportError("The provided elements does not exist in the this list!");
  }
  std::iter_swap(first, second);
}

void Shuffle(std::ranges::random_access_range auto& list, IRandom& random = DefaultRandom()) {
  for (int i = 0; i < Count(list) - 1; ++i) Swap(list, i, random.Range(i, Count(list)));
}

// No element keeps its place.
void ShuffleNoSameIndices(std::ranges::random_access_range auto& list, IRandom& random = DefaultRandom()) {
  for (int i = 0; i < Count(list) - 1; ++i) Swap(list, i, random.Range(i + 1, Count(list)));
}

template <class T>
std::vector<T> Filter(const std::vector<T>& list, const auto& keeps) {
  std::vector<T> kept;
  std::ranges::copy_if(list, std::back_inserter(kept), keeps);
  return kept;
}

template <std::ranges::input_range List>
auto Map(List&& list, const auto& convert) {
  std::vector<std::remove_cvref_t<std::invoke_result_t<decltype(convert), std::ranges::range_reference_t<List>>>>
      mapped;
  for (auto&& element : list) mapped.push_back(std::invoke(convert, element));
  return mapped;
}

// The elements of `superset` that match none of `subset`, by `matches(supersetElement, subsetElement)`.
template <class T, class Comparer = std::equal_to<>>
std::vector<T> GetItemsNotIn(const std::vector<T>& superset, const std::ranges::forward_range auto& subset,
                             Comparer matches = {}) {
  return Filter(superset, [&](const T& item) {
    return std::ranges::none_of(subset, [&](const auto& other) { return matches(item, other); });
  });
}

// Makes `current` hold what `newList` holds, but keeps the elements that it has already, in their places.
template <class T, class Comparer = std::equal_to<>>
void AddNewAndPruneOld(std::vector<T>& current, const std::vector<T>& newList, Comparer matches = {}) {
  std::vector<bool> stale(current.size(), true);
  for (const T& item : newList) {
    const size_t found =
        std::ranges::find_if(current, [&](const T& held) { return matches(held, item); }) - current.begin();
    if (found == current.size()) current.push_back(item);
    if (found < stale.size()) stale[found] = false;
  }
  for (size_t index = stale.size(); index-- > 0;) {
    if (stale[index]) current.erase(current.begin() + index);
  }
}

// These two take an OrderedMap or a standard map.
template <class Dictionary>
typename Dictionary::mapped_type GetValueOrDefault(const Dictionary& map, const typename Dictionary::key_type& key) {
  if constexpr (requires { map.GetOr(key); }) {
    return map.GetOr(key);
  } else {
    const auto found = map.find(key);
    return found == map.end() ? typename Dictionary::mapped_type() : found->second;
  }
}

template <class Dictionary>
void IncreaseSafely(Dictionary& map, const typename Dictionary::key_type& key, int amount) {
  if constexpr (requires { map.GetOrAdd(key); }) {
    map.GetOrAdd(key) += amount;
  } else {
    map[key] += amount;
  }
}

}  // namespace CollectionExtensions

namespace ListExtensions {

// An empty list gives the empty value of its elements, and draws nothing.
template <std::ranges::random_access_range List>
std::ranges::range_value_t<List> GetRandom(const List& list, IRandom& random = CollectionExtensions::DefaultRandom()) {
  if (!std::ranges::empty(list)) return list[random.Range(0, CollectionExtensions::Count(list))];
  if constexpr (std::same_as<std::ranges::range_value_t<List>, Color>) return Color::Clear();
  return {};
}

}  // namespace ListExtensions

// Three-way comparisons. They wrap for numbers that lie more than 2^31 apart.
namespace SortUtils {

constexpr int AscendingSort(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}
constexpr int DescendingSort(int a, int b) { return AscendingSort(b, a); }

}  // namespace SortUtils

}  // namespace tobrin::core
