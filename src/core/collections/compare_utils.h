#pragma once

#include "base/type_builder.h"

namespace tobrin::core::CompareUtils {

bool AreObjectsEqual(const Type& typeA, const void* a, const Type& typeB, const void* b);

// Deep equality by described members, which must not form a cycle. Texts compare without regard to case, and values of
// different types are never equal.
template <class A, class B>
bool AreObjectsEqual(const A& a, const B& b) {
  return AreObjectsEqual(TypeOf<A>(), &a, TypeOf<B>(), &b);
}

}  // namespace tobrin::core::CompareUtils
