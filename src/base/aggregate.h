/*
 * Walks the fields of a struct that has no reflection, entirely at compile time. The count comes
 * from trying ever longer initializer lists, and a structured binding with just that many names
 * then unpacks the record and hands its fields to the visitor by reference.
 */
#pragma once

#include <cstddef>
#include <type_traits>

#include "base/namespaces.h"

namespace tobrin::base {
namespace detail {

// Stands for a field of whatever type the initializer asks for. The conversion needs no body,
// because it is used only inside a requires expression, which is never run.
struct AnyField {
  template <class T>
  operator T() const;
};

// Starts with no fields and adds one for as long as the braces still compile. With an int and a
// string, one and two values fit, a third does not, and the answer is 2.
template <class Aggregate, class... Fields>
constexpr size_t CountFields() {
  if constexpr (requires { Aggregate{Fields()..., AnyField()}; }) {
    return CountFields<Aggregate, Fields..., AnyField>();
  } else {
    return sizeof...(Fields);
  }
}

}  // namespace detail

// Shows each field of a plain struct to `visit`, in declaration order.
template <class Aggregate, class Visitor>
void ForEachField(const Aggregate& record, const Visitor& visit) {
  constexpr size_t kCount = detail::CountFields<Aggregate>();
  // The comma fold runs from left to right, which keeps the declaration order. An empty struct
  // matches no line below and leaves this unused.
  [[maybe_unused]] const auto each = [&](const auto&... fields) { (visit(fields), ...); };
  // clang-format off
  if constexpr (kCount == 1) { auto& [a] = record; each(a); }
  if constexpr (kCount == 2) { auto& [a,b] = record; each(a,b); }
  if constexpr (kCount == 3) { auto& [a,b,c] = record; each(a,b,c); }
  if constexpr (kCount == 4) { auto& [a,b,c,d] = record; each(a,b,c,d); }
  if constexpr (kCount == 5) { auto& [a,b,c,d,e] = record; each(a,b,c,d,e); }
  if constexpr (kCount == 6) { auto& [a,b,c,d,e,f] = record; each(a,b,c,d,e,f); }
  if constexpr (kCount == 7) { auto& [a,b,c,d,e,f,g] = record; each(a,b,c,d,e,f,g); }
  if constexpr (kCount == 8) { auto& [a,b,c,d,e,f,g,h] = record; each(a,b,c,d,e,f,g,h); }
  if constexpr (kCount == 9) { auto& [a,b,c,d,e,f,g,h,i] = record; each(a,b,c,d,e,f,g,h,i); }
  if constexpr (kCount == 10) { auto& [a,b,c,d,e,f,g,h,i,j] = record; each(a,b,c,d,e,f,g,h,i,j); }
  if constexpr (kCount == 11) { auto& [a,b,c,d,e,f,g,h,i,j,k] = record; each(a,b,c,d,e,f,g,h,i,j,k); }
  if constexpr (kCount == 12) { auto& [a,b,c,d,e,f,g,h,i,j,k,l] = record; each(a,b,c,d,e,f,g,h,i,j,k,l); }
  if constexpr (kCount == 13) { auto& [a,b,c,d,e,f,g,h,i,j,k,l,m] = record; each(a,b,c,d,e,f,g,h,i,j,k,l,m); }
  if constexpr (kCount == 14) { auto& [a,b,c,d,e,f,g,h,i,j,k,l,m,n] = record; each(a,b,c,d,e,f,g,h,i,j,k,l,m,n); }
  if constexpr (kCount == 15) { auto& [a,b,c,d,e,f,g,h,i,j,k,l,m,n,o] = record; each(a,b,c,d,e,f,g,h,i,j,k,l,m,n,o); }
  if constexpr (kCount == 16) { auto& [a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p] = record; each(a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p); }
  // clang-format on
  static_assert(kCount <= 16, "Add a line above.");
}

}  // namespace tobrin::base
