#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "base/error.h"

namespace tobrin::core {

// A list that is refilled every frame: clearing keeps the storage and what is in it, and a walk sees what is added or
// removed meanwhile. Where neither matters, use std::vector.
template <class T>
class BetterList {
 public:
  // Holds a position, not an address, so that it survives the list's growth.
  template <class List>
  struct Iterator {
    using value_type = T;
    using difference_type = std::ptrdiff_t;

    auto& operator*() const { return (*list)[position]; }
    Iterator& operator++() { return ++position, *this; }
    Iterator operator++(int) { return {list, position++}; }
    bool operator==(const Iterator&) const = default;
    bool operator==(std::default_sentinel_t) const { return position >= list->size; }

    List* list = nullptr;
    int position = 0;
  };

  BetterList() = default;
  BetterList(const BetterList&) = default;
  BetterList(BetterList&& other) noexcept : buffer(std::move(other.buffer)), size(std::exchange(other.size, 0)) {}
  BetterList& operator=(BetterList other) noexcept {
    buffer.swap(other.buffer);
    size = other.size;
    return *this;
  }

  // Reaches the whole storage, also past `size`. Throws IndexError beyond it.
  T& operator[](int position) { return buffer[Checked(position, Capacity())]; }
  const T& operator[](int position) const { return buffer[Checked(position, Capacity())]; }

  void Add(T item) {
    if (size == Capacity()) buffer.resize(std::max(2 * Capacity(), kSmallestCapacity));
    buffer[size++] = std::move(item);
  }

  void AddRange(std::ranges::input_range auto&& items) {
    for (auto&& item : items) Add(item);
  }

  void InsertRange(std::ranges::input_range auto&& items, int index) {
    Checked(index, size + 1);
    const int oldSize = size;
    AddRange(items);
    std::rotate(buffer.begin() + index, buffer.begin() + oldSize, buffer.begin() + size);
  }

  // The first element that is equal, if any.
  void Remove(const T& item) { RemoveAt(std::find(buffer.begin(), buffer.begin() + size, item) - buffer.begin()); }

  // Does nothing past the end.
  void RemoveAt(int index) {
    if (index >= size) return;
    std::shift_left(buffer.begin() + Checked(index, size), buffer.begin() + size, 1);
    buffer[--size] = T();
  }

  template <class Comparer = std::equal_to<>>
  bool Contains(const T& item, Comparer equals = {}) const {
    return std::any_of(buffer.begin(), buffer.begin() + size, [&](const T& element) { return equals(element, item); });
  }

  // As a stack. An empty list throws IndexError.
  void Push(T item) { Add(std::move(item)); }
  T& Last() { return (*this)[size - 1]; }
  const T& Peek() const { return (*this)[size - 1]; }
  T Pop() {
    T last = std::move(Last());
    RemoveAt(size - 1);
    return last;
  }

  void Clear() { size = 0; }
  void Release() { *this = {}; }

  // Trims the storage to the elements and shows it. The view holds until the list grows or is released.
  std::span<T> ToArray() {
    buffer.resize(size);
    return buffer;
  }

  Iterator<BetterList> begin() { return {this}; }
  Iterator<const BetterList> begin() const { return {this}; }
  std::default_sentinel_t end() const { return {}; }

  // For reading. The elements are the first `size` slots of the buffer.
  std::vector<T> buffer;
  int size = 0;

 private:
  static constexpr int kSmallestCapacity = 32;

  int Capacity() const { return static_cast<int>(buffer.size()); }

  static int Checked(int position, int limit) {
    if (position < 0 || position >= limit) throw IndexError("The position is outside the list.");
    return position;
  }
};

}  // namespace tobrin::core
