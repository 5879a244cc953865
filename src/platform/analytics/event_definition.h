#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/analytics.h"

namespace tobrin::platform {

// The keys that every record starts with.
inline constexpr std::array<std::string_view, 7> kDefaultEventParamNames{
    "eventName", "eventTimestamp", "userId", "sessionId", "platform", "versionName", "versionCode"};

struct EventParamDefinition {
  // Nothing while the parameter is unset.
  std::optional<EventValue> GetValue(const Instance& eventObject) const;

  const Member* MemberInfo = nullptr;
  std::string MemberName;
  std::string ParamName;  // the collector's column: "s_param3"
  bool Required = false;
};

// How the events of one class are laid out in the collector's table, whose columns are typed and numbered.
struct EventDefinition {
  // Worked out from the description at first use. Throws InvalidOperationError for a class that cannot be sent.
  static const EventDefinition& Of(const Type& eventType);

  std::string GetEventSchemaHashBasis() const;

  platform::EventAttribute EventAttribute;
  std::vector<EventParamDefinition> EventParams;  // by member name
  std::string SchemaHash;                         // changes with the event's name, a parameter's name or a column
};

}  // namespace tobrin::platform
