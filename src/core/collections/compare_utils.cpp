/*
 * Compares two values of run-time types in depth. AreObjectsEqual picks the way by type, and the
 * helpers for elements, targets and members call it again for each part, until they reach values
 * that have a plain comparison.
 */
#include "core/collections/compare_utils.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/date_time.h"
#include "base/json.h"
#include "base/math.h"
#include "base/text.h"

namespace tobrin::core {
namespace {

using CompareUtils::AreObjectsEqual;

// Nothing when the type is none of these.
template <class... Values>
std::optional<bool> CompareIfAmong(const Type& type, const void* a, const void* b) {
  // An engaged optional counts as true even when it holds false, so the search stops at the first
  // matching type, whether or not the values are equal.
  std::optional<bool> equal;
  ((type.Is<Values>() && (equal = *static_cast<const Values*>(a) == *static_cast<const Values*>(b))) || ...);
  return equal;
}

bool AreElementsEqual(const Type& type, const void* a, const void* b) {
  // The bits of a vector<bool> have no addresses of their own to hand out, so it is compared
  // whole.
  if (type.Is<std::vector<bool>>()) return *CompareIfAmong<std::vector<bool>>(type, a, b);
  const auto entriesOf = [&](const void* container) {
    std::vector<std::pair<void*, void*>> entries;
    type.forEach(const_cast<void*>(container), [&](void* key, void* element) { entries.emplace_back(key, element); });
    return entries;
  };
  // Order and number both count: 1, 2 differs from 2, 1 and from 1, 2, 3. Keys are compared only
  // in containers that have them.
  return std::ranges::equal(entriesOf(a), entriesOf(b), [&](auto x, auto y) {
    return (!type.key || AreObjectsEqual(type.key(), x.first, type.key(), y.first)) &&
           AreObjectsEqual(type.element(), x.second, type.element(), y.second);
  });
}

bool AreTargetsEqual(const Instance& a, const Instance& b) {
  // Two nulls are equal, a null and an object are not, and an object equals itself without a look
  // inside.
  if (!a || !b || a.object == b.object) return a.object == b.object;
  return AreObjectsEqual(*a.type, a.object.get(), *b.type, b.object.get());
}

bool AreMembersEqual(const Type& type, const void* a, const void* b) {
  return std::ranges::all_of(type.allMembers, [&](const Member* member) {
    bool equal = true;
    if (member->IsStatic()) return true;
    // The reads are nested so that both values are at hand at the same time.
    type.Read(a, *member, [&](void* x) {
      type.Read(b, *member, [&](void* y) { equal = AreObjectsEqual(member->ValueType(), x, member->ValueType(), y); });
    });
    return equal;
  });
}

}  // namespace

bool CompareUtils::AreObjectsEqual(const Type& type, const void* a, const Type& typeB, const void* b) {
  // There is no conversion between types: an int32_t 1 and an int64_t 1 are different.
  if (type != typeB) return false;
  // These types come first and use their own ==, so the rules below, such as ignoring case in
  // text, are not applied inside a Hashtable or an ArrayList by this function.
  if (const auto equal = CompareIfAmong<bool, char, int32_t, uint32_t, int64_t, uint64_t, float, double, Vec2, Vec3,
                                        Color, Rect, DateTime, TimeSpan, JsonValue, Hashtable, ArrayList>(type, a, b)) {
    return *equal;
  }
  if (type.kind == TypeKind::Text) {
    return EqualsIgnoreCase(*static_cast<const std::string*>(a), *static_cast<const std::string*>(b));
  }
  if (type.getEnum) return type.getEnum(a) == type.getEnum(b);
  if (type.forEach) return AreElementsEqual(type, a, b);
  if (type.load) return AreTargetsEqual(type.load(a), type.load(b));
  // What is left is compared member by member, so two values of a type without instance members
  // are equal.
  return AreMembersEqual(type, a, b);
}

}  // namespace tobrin::core
