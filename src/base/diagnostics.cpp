#include "base/diagnostics.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <vector>

#include <fmt/format.h>

namespace tobrin::base {
namespace {

struct Channel {
  std::recursive_mutex mutex;  // a listener may report in its turn
  std::vector<DiagnosticListener*> listeners;
  std::optional<Severity> printed = Severity::Warning;
};

// Never destroyed: workers and static destructors may report until the very end.
Channel& TheChannel() {
  static Channel& channel = *new Channel;
  return channel;
}

void Print(const Diagnostic& diagnostic) {
  constexpr std::array kLabels{"info", "warning", "error", "exception"};
  std::string line = fmt::format("{}: {}\n", kLabels[static_cast<size_t>(diagnostic.severity)], diagnostic.message);
  if (diagnostic.severity >= Severity::Error && !diagnostic.trace.empty()) line += "  at " + diagnostic.trace + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace

void Report(const Diagnostic& diagnostic) {
  Channel& channel = TheChannel();
  const std::scoped_lock lock(channel.mutex);
  if (channel.printed && diagnostic.severity >= *channel.printed) Print(diagnostic);
  for (size_t i = 0; i < channel.listeners.size(); ++i) channel.listeners[i]->onDiagnostic(diagnostic);
}

void ReportInfo(std::string message, std::source_location where) {
  Report({Severity::Info, std::move(message), ToString(where)});
}

void ReportWarning(std::string message, std::source_location where) {
  Report({Severity::Warning, std::move(message), ToString(where)});
}

void ReportError(std::string message, std::source_location where) {
  Report({Severity::Error, std::move(message), ToString(where)});
}

void ReportException(const std::exception_ptr& error) {
  ErrorText text = DescribeError(error);
  Report({Severity::Exception, fmt::format("{}: {}", text.kind, text.message), std::move(text.trace)});
}

DiagnosticListener::DiagnosticListener(std::function<void(const Diagnostic&)> onDiagnostic)
    : onDiagnostic(std::move(onDiagnostic)) {
  const std::scoped_lock lock(TheChannel().mutex);
  TheChannel().listeners.push_back(this);
}

DiagnosticListener::~DiagnosticListener() {
  const std::scoped_lock lock(TheChannel().mutex);
  std::erase(TheChannel().listeners, this);
}

void SetPrintedSeverity(std::optional<Severity> severity) {
  const std::scoped_lock lock(TheChannel().mutex);
  TheChannel().printed = severity;
}

}  // namespace tobrin::base
