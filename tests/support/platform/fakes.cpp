/*
 * Keeps analytics events and log lines in memory, where tests read them back.
 */
#include "support/platform/fakes.h"

#include "platform/analytics/event_definition.h"
#include "platform/logging/log.h"

namespace tobrin {

void FakeAnalytics::RegisterDecorator(std::shared_ptr<IEventDecorator> decorator) {
  decorators.push_back(std::move(decorator));
}

void FakeAnalytics::LogInstance(const Instance& eventObject, std::optional<double>, std::optional<std::string>) {
  // Comes first, so an event that fails here is neither decorated nor kept.
  EventDefinition::Of(*eventObject.type);  // throws, as the game would, for an event that is described wrongly
  for (const auto& decorator : decorators) decorator->DecorateIfMatching(eventObject);
  events.push_back(eventObject);
}

std::shared_ptr<CapturedLog> CapturedLog::Install() {
  auto log = std::make_shared<CapturedLog>();
  // The shared log and the caller hold the same object, so a test sees each line as it arrives.
  Log::Shared().AddTransport(log);
  return log;
}

void CapturedLog::Log(LogLevel, std::string_view category, const std::string& message, const Object*) {
  lines.push_back(fmt::format("{}: {}", category, message));
}

}  // namespace tobrin
