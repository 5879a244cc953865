#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/any.h"

namespace tobrin::views {

// What a view is shown with. Reading past the end gives nothing, just as an argument of nullptr or an empty optional.
class ViewParameters {
 public:
  ViewParameters() = default;
  template <class... Args>
    requires(!std::same_as<Args, ViewParameters> && ...)
  explicit ViewParameters(Args... arguments) : values{Box(std::move(arguments))...} {}

  const Any& operator[](size_t index) const;
  bool Has(size_t index) const { return (*this)[index].HasValue(); }

  // Throws InvalidCastError for a value of another type.
  template <class T>
  T Get(size_t index) const {
    return (*this)[index].As<T>();
  }
  template <class T>
  T GetOr(size_t index, T fallback) const {
    return Has(index) ? Get<T>(index) : fallback;
  }
  // The text form of any value, and "" for none.
  std::string Text(size_t index) const;
  // All text forms, between commas.
  std::string ToString() const;

  std::vector<Any> values;

 private:
  template <class T>
  static Any Box(T value) {
    if constexpr (kIsSpecialization<T, std::optional>) {
      return value ? Any(*std::move(value)) : Any();
    } else {
      return Any(std::move(value));
    }
  }
};

}  // namespace tobrin::views
