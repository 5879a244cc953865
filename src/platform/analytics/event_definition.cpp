/*
 * Turns the description of an event type into its column layout, and reads parameters out of live
 * events. Of takes the name from the type's mark, has the parameters sorted and numbered per value
 * type, hashes the outcome and keeps it for the rest of the run. Column names follow from the
 * whole set of parameters, so adding one can move others.
 */
#include "platform/analytics/event_definition.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>

#include "base/hash.h"
#include "base/text.h"

namespace tobrin::platform {
namespace {

// Numbers run from 1 to count. The table below is looked up by a mark's valueIndex, so its rows
// must move together with the alternatives of EventValue.
struct Columns {
  std::string_view prefix;
  int count;
  std::string_view valueType;
};

// In the order of EventValue.
constexpr std::array<Columns, std::variant_size_v<EventValue>> kColumns{{{"i_param", 100, "int"},
                                                                         {"f_param", 50, "double"},
                                                                         {"b_param", 50, "bool"},
                                                                         {"ts_param", 50, "DateTime"},
                                                                         {"s_param", 100, "string"}}};

// Null for a member whose type is no analytics parameter.
const EventParam* ParamMark(const Member* member) { return member->ValueType().marks.Find<EventParam>(); }

// An event that derives from another may give itself a name of its own.
EventAttribute AttributeOf(const Type& type) {
  const auto isAttribute = [](const std::any& mark) { return mark.type() == typeid(EventAttribute); };
  if (std::ranges::count_if(type.marks.all, isAttribute) > 1) {
    throw InvalidOperationError("More than 1 EventAttribute on event object. EventType=" + type.fullName);
  }
  const auto* attribute = type.FindMark<EventAttribute>();
  if (!attribute) throw InvalidOperationError("Missing EventAttribute on event object. EventType=" + type.fullName);
  return *attribute;
}

std::vector<EventParamDefinition> ParamsOf(const Type& type, std::string_view eventName) {
  std::vector<const Member*> members = type.allMembers;
  std::erase_if(members, [](const Member* member) { return !ParamMark(member); });
  // Sorting makes the numbering independent of declaration order: ints Keys and Bonus with a
  // string Area give Area s_param1, Bonus i_param1 and Keys i_param2. A new int Apples would take
  // i_param1 and push both ints up by one.
  std::ranges::stable_sort(members, {}, [](const Member* member) { return ToLower(member->name); });

  std::vector<EventParamDefinition> params;
  std::array<int, kColumns.size()> used{};
  for (const Member* member : members) {
    const EventParam& mark = *ParamMark(member);
    const Columns& columns = kColumns[mark.valueIndex];
    const int number = ++used[mark.valueIndex];
    params.push_back({member, member->name, fmt::format("{}{}", columns.prefix, number), mark.required});
    // The entry is already in the list because the message takes its column name from there; a
    // 101st int ends here as i_param101.
    if (number <= columns.count) continue;
    throw InvalidOperationError(fmt::format(
        "Invalid event parameter name generated. We will need to add more parameters of this type to the BigQuery "
        "database. memberName={}, paramName={}, valueType={}, EventType={}, EventName={}",
        member->name, params.back().ParamName, columns.valueType, type.fullName, eventName));
  }
  return params;
}

}  // namespace

std::optional<EventValue> EventParamDefinition::GetValue(const Instance& eventObject) const {
  std::optional<EventValue> value;
  eventObject.type->Read(eventObject.object.get(), *MemberInfo,
                         [&](void* param) { value = ParamMark(MemberInfo)->read(param); });
  return value;
}

const EventDefinition& EventDefinition::Of(const Type& eventType) {
  static std::unordered_map<const Type*, EventDefinition> definitions;
  if (const auto known = definitions.find(&eventType); known != definitions.end()) return known->second;

  EventDefinition definition{AttributeOf(eventType)};
  definition.EventParams = ParamsOf(eventType, definition.EventAttribute.EventName);
  // The hash covers EventParams, so they must be filled in first.
  definition.SchemaHash = ToHex(Md5(definition.GetEventSchemaHashBasis()));
  // Stored only once complete: a type that throws above leaves no entry and throws again at its
  // next use.
  return definitions[&eventType] = std::move(definition);
}

std::string EventDefinition::GetEventSchemaHashBasis() const {
  std::string basis = fmt::format("{},{}", EventAttribute.EventName, Join(kDefaultEventParamNames, ","));
  // With a single int Keys, the basis ends in ",keys=i_param1". Whether a parameter is required
  // does not enter it.
  for (const auto& param : EventParams) basis += fmt::format(",{}={}", ToLower(param.MemberName), param.ParamName);
  return basis;
}

}  // namespace tobrin::platform
