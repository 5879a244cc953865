/*
 * Picks the members marked as constants out of a type's description, and from those the texts that
 * are not empty.
 */
#include "core/collections/constant_tables.h"

#include <fmt/format.h>

namespace tobrin::core {

std::vector<const Member*> CollectionExtensions::FindConstants(const Type& type, const Type& valueType) {
  std::vector<const Member*> constants;
  for (const Member* member : type.allMembers) {
    if (!member->marks.Has<ConstantMember>()) continue;
    // One constant of another type fails the whole call, because GetConstNamesAndValues casts each
    // address to its value type unchecked.
    if (member->ValueType() != valueType) {
      throw InvalidCastError(fmt::format("{}.{} is not a {}.", type.name, member->name, valueType.name));
    }
    constants.push_back(member);
  }
  return constants;
}

std::vector<std::string> CollectionExtensions::GetNonEmptyConstStringValues(const Type& type) {
  std::vector<std::string> values = GetConstNamesAndValues<std::string>(type).values;
  std::erase(values, "");
  return values;
}

}  // namespace tobrin::core
