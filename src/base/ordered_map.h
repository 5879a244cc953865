#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.h"

namespace tobrin::base {

// A map that is walked in insertion order. Small maps are searched linearly; large ones get a hash index. Adding or
// removing an entry invalidates references and iterators, as in a vector, and removing takes linear time.
template <class K, class V>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using KeyView = std::conditional_t<std::is_same_v<K, std::string>, std::string_view, K>;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> initial) {
    Reserve(initial.size());
    for (const auto& [key, value] : initial) Set(key, value);
  }

  bool Contains(const KeyView& key) const { return IndexOf(key) < size(); }

  // Null when the key is missing.
  V* Find(const KeyView& key) { return const_cast<V*>(std::as_const(*this).Find(key)); }
  const V* Find(const KeyView& key) const {
    const size_t index = IndexOf(key);
    return index < size() ? &entries[index].second : nullptr;
  }

  // Throws KeyError when the key is missing.
  V& At(const KeyView& key) { return const_cast<V&>(std::as_const(*this).At(key)); }
  const V& At(const KeyView& key) const {
    if (const V* value = Find(key)) return *value;
    throw KeyError("The map has no key" + Quote(key));
  }

  V GetOr(const KeyView& key, V fallback = {}) const {
    if (const V* value = Find(key)) return *value;
    return fallback;
  }

  V& GetOrAdd(const KeyView& key) {
    V* value = Find(key);
    return value ? *value : Append(K(key), V{});
  }

  // A key that is there already keeps its place.
  V& Set(K key, V value) {
    V* old = Find(key);
    return old ? *old = std::move(value) : Append(std::move(key), std::move(value));
  }

  // Throws ArgumentError when the key is there already.
  V& Add(K key, V value) {
    if (Contains(key)) throw ArgumentError("The map already has the key" + Quote(key));
    return Append(std::move(key), std::move(value));
  }

  bool TryAdd(K key, V value) {
    if (Contains(key)) return false;
    Append(std::move(key), std::move(value));
    return true;
  }

  bool Remove(const KeyView& key) {
    const size_t index = IndexOf(key);
    if (index == size()) return false;
    entries.erase(entries.begin() + index);
    RebuildIndex();
    return true;
  }

  // Removes every entry for which `matches(key, value)` holds, and says how many there were.
  size_t RemoveIf(const auto& matches) {
    const size_t removed = std::erase_if(entries, [&](auto& entry) { return matches(entry.first, entry.second); });
    if (removed > 0) RebuildIndex();
    return removed;
  }

  void Clear() {
    entries.clear();
    slots.clear();
  }
  void Reserve(size_t count) { entries.reserve(count); }

  auto Keys() const { return std::views::all(entries) | std::views::keys; }
  auto Values() const { return std::views::all(entries) | std::views::values; }
  auto Values() { return std::views::all(entries) | std::views::values; }

  size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  // Values may be changed through these; keys must not.
  auto begin() { return entries.begin(); }
  auto end() { return entries.end(); }
  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }

  // The same entries, in any order.
  bool operator==(const OrderedMap& other) const {
    return size() == other.size() && std::ranges::all_of(entries, [&](const value_type& entry) {
             const V* value = other.Find(entry.first);
             return value && *value == entry.second;
           });
  }

 private:
  static constexpr size_t kLargestUnindexed = 12;
  static constexpr bool kHashable = requires(const KeyView& key) { std::hash<KeyView>{}(key); };

  static std::string Quote([[maybe_unused]] const KeyView& key) {
    if constexpr (std::is_same_v<K, std::string>) return " \"" + std::string(key) + "\"";
    if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) return " " + std::to_string(static_cast<int64_t>(key));
    return "";
  }

  // The slot that holds the key, or the free one where it belongs.
  size_t SlotOf([[maybe_unused]] const KeyView& key) const {
    size_t slot = 0;
    // Integers and pointers hash to themselves, so spread them first.
    if constexpr (kHashable) slot = std::hash<KeyView>{}(key) * 0x9E3779B97F4A7C15u >> 32;
    for (;; ++slot) {
      slot &= slots.size() - 1;
      if (slots[slot] == 0 || entries[slots[slot] - 1].first == key) return slot;
    }
  }

  // `size()` when the key is missing.
  size_t IndexOf(const KeyView& key) const {
    if (!slots.empty()) {
      const uint32_t position = slots[SlotOf(key)];
      return position > 0 ? position - 1 : size();
    }
    size_t index = 0;
    while (index < size() && !(entries[index].first == key)) ++index;
    return index;
  }

  V& Append(K&& key, V&& value) {
    value_type& entry = entries.emplace_back(std::move(key), std::move(value));
    if (size() * 2 > slots.size()) {
      RebuildIndex();
    } else {
      slots[SlotOf(entry.first)] = size();
    }
    return entry.second;
  }

  void RebuildIndex() {
    slots.clear();
    if (!kHashable || size() <= kLargestUnindexed) return;
    slots.resize(std::bit_ceil(size() * 3));
    for (size_t index = 0; index < size(); ++index) slots[SlotOf(entries[index].first)] = index + 1;
  }

  std::vector<value_type> entries;
  std::vector<uint32_t> slots;  // open addressing: an entry's index plus one, 0 when free
};

}  // namespace tobrin::base
