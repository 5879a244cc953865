#pragma once

#include <any>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/ref.h"

namespace tobrin::base {

template <class T, template <class...> class Template>
inline constexpr bool kIsSpecialization = false;
template <template <class...> class Template, class... Args>
inline constexpr bool kIsSpecialization<Template<Args...>, Template> = true;

// One value of any copyable type, or nothing: view parameters, closing results, event contexts, message arguments.
// Integers and enumerations convert into each other, and a Ref converts to a Ref of any class that its object has.
class Any {
 public:
  Any() = default;
  Any(std::nullptr_t) {}
  Any(const char* text) : value(std::string(text)) {}
  Any(std::string_view text) : value(std::string(text)) {}

  template <class T>
    requires(!std::same_as<T, Any> && !std::is_pointer_v<T>)
  Any(T held) {
    if constexpr (kIsWhole<T>) whole = static_cast<int64_t>(held);
    if constexpr (kIsSpecialization<T, Ref>) object = Ref<Object>(held.Lock().get());
    value = std::move(held);
  }

  bool HasValue() const { return value.has_value(); }
  const std::type_info& HeldType() const { return value.type(); }

  template <class T>
  std::optional<T> TryAs() const {
    if (const T* exact = std::any_cast<T>(&value)) return *exact;
    if constexpr (kIsWhole<T>) {
      if (whole) return static_cast<T>(*whole);
    } else if constexpr (kIsSpecialization<T, Ref>) {
      if (T ref = object.template As<std::remove_reference_t<decltype(*std::declval<T>())>>(); ref.Lock()) return ref;
    }
    return std::nullopt;
  }

  template <class T>
  bool Is() const {
    return TryAs<T>().has_value();
  }

  // Throws InvalidCastError when it holds something else. Nothing reads as an empty Ref or shared_ptr.
  template <class T>
  T As() const {
    if (std::optional<T> result = TryAs<T>()) return *std::move(result);
    if constexpr (kIsSpecialization<T, Ref> || kIsSpecialization<T, std::shared_ptr>) {
      if (!HasValue()) return nullptr;
    }
    ThrowInvalidCast(typeid(T));
  }

 private:
  template <class T>
  static constexpr bool kIsWhole = std::is_enum_v<T> || (std::integral<T> && !std::same_as<T, bool>);

  [[noreturn]] void ThrowInvalidCast(const std::type_info& wanted) const;

  std::any value;
  std::optional<int64_t> whole;
  Ref<Object> object;
};

}  // namespace tobrin::base
