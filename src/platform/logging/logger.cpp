/*
 * Hands a log entry to a list of outputs once its level and category have passed the filter. The
 * text comes as a function that runs after that check, and runs once however many outputs there
 * are, so a filtered entry costs no formatting.
 */
#include "platform/logging/logger.h"

#include <utility>

#include <fmt/format.h>

#include "base/diagnostics.h"

namespace tobrin::platform {
namespace {

Severity LogTypeFromLevel(LogLevel level) {
  if (level == LogLevel::Warning) return Severity::Warning;
  return level == LogLevel::Error || level == LogLevel::Fatal ? Severity::Error : Severity::Info;
}

}  // namespace

void EngineDebugTransport::Log(LogLevel level, std::string_view category, const std::string& message, const Object*) {
  Report({.severity = LogTypeFromLevel(level), .message = fmt::format("{}: {}", category, message), .trace = {}});
}

bool Logger::ShouldLog(LogLevel level, std::string_view category) const {
  // The minimum itself passes: with Level at Warning, a Warning gets through and an Info does not.
  return !transports.empty() && level >= Level && !disabledCategories.contains(category);
}

void Logger::Log(LogLevel level, std::string_view category, FunctionRef<std::string()> message,
                 const Object* context) const {
  if (!ShouldLog(level, category)) return;
  const std::string text = message();
  // Loops over a copy, so a transport may add or remove transports while it logs; the copied
  // pointers also keep a removed one alive until the loop ends.
  for (const auto& transport : std::vector(transports)) transport->Log(level, category, text, context);
}

void Logger::AddTransport(std::shared_ptr<ITransport> transport) {
  if (!transport) throw NullError("A log transport is missing.");
  if (std::ranges::find(transports, transport) == transports.end()) transports.push_back(std::move(transport));
}

void Logger::RemoveTransport(const std::shared_ptr<ITransport>& transport) { std::erase(transports, transport); }

void Logger::EnableCategory(std::string_view category) { disabledCategories.erase(std::string(category)); }

void Logger::DisableCategory(std::string_view category) { disabledCategories.emplace(category); }

void Logger::SetDisabledCategories(const std::vector<std::string>& categories) {
  disabledCategories = {categories.begin(), categories.end()};
}

}  // namespace tobrin::platform
