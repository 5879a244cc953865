/*
 * Describes the fields of the two shared event structs, so that they can be found and read by
 * name, and fills them. A setter only stores values in the struct; what it leaves unset stays
 * empty until the event is recorded.
 */
#include "platform/analytics/analytics.h"

#include <fmt/format.h>

#include "base/type_builder.h"

namespace tobrin::platform {

void BasicEvent::Describe(TypeBuilder<BasicEvent>& type) {
  type.Field("UserLevel", &BasicEvent::UserLevel)
      .Field("ConfigVersion", &BasicEvent::ConfigVersion)
      .Field("AllActiveFeatureTypes", &BasicEvent::AllActiveFeatureTypes)
      .Field("AllActiveFeatureInstances", &BasicEvent::AllActiveFeatureInstances)
      .Field("UserProgression", &BasicEvent::UserProgression)
      .Field("UserProgressionWithGates", &BasicEvent::UserProgressionWithGates)
      .Field("UserLives", &BasicEvent::UserLives);
}

void BasicEvent::SetConfigVersion(int configVersion) {
  // A -1 skips the assignment and does not clear the field: after a call with 7, a call with -1
  // still leaves 7.
  if (configVersion != -1) ConfigVersion = configVersion;
}

void BasicEvent::SetFeatureManagerParameters(std::optional<std::string> types, std::optional<std::string> instanceIds) {
  // Both fields are overwritten on every call, so nullopt clears an earlier value, while an empty
  // string counts as set.
  AllActiveFeatureTypes = std::move(types);
  AllActiveFeatureInstances = std::move(instanceIds);
}

void BasicEvent::SetProgressionParameters(int userProgression, double userProgressionWithGates) {
  UserProgression = userProgression;
  UserProgressionWithGates = userProgressionWithGates;
}

void ClientErrorEvent::Describe(TypeBuilder<ClientErrorEvent>& type) {
  using Self = ClientErrorEvent;
  type.FullName("ClientErrorEvent")
      .Mark(EventAttribute{"clientError"})
      .Field("errorName", &Self::errorName)
      .Field("stackTrace", &Self::stackTrace)
      .Field("exception", &Self::exception)
      .Field("data0", &Self::data0)
      .Field("data1", &Self::data1)
      .Field("data2", &Self::data2)
      .Field("data3", &Self::data3)
      .Field("data4", &Self::data4)
      .Field("data5", &Self::data5);
}

ClientErrorEvent ClientErrorEvent::Of(std::string errorName, const std::exception_ptr& error) {
  const ErrorText text = DescribeError(error);
  // The exception's trace replaces the field's default, the source location. A kind "IoError" with
  // message "disk full" gives "IoError: disk full".
  return {.errorName = std::move(errorName),
          .stackTrace = text.trace,
          .exception = fmt::format("{}: {}", text.kind, text.message)};
}

}  // namespace tobrin::platform
