#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <utility>

#include "base/error.h"

namespace tobrin::base {

enum class Severity { Info, Warning, Error, Exception };

struct Diagnostic {
  Severity severity = Severity::Info;
  std::string message;
  std::string trace;
};

// The process's own log, underneath the game's categorised `Log`: whatever the engine or a library has to say, and
// every exception that escapes a callback. Safe to call from any thread.
void ReportInfo(std::string message, std::source_location where = std::source_location::current());
void ReportWarning(std::string message, std::source_location where = std::source_location::current());
void ReportError(std::string message, std::source_location where = std::source_location::current());
void ReportException(const std::exception_ptr& error = std::current_exception());

// Runs a callback whose failure must not take its caller down. False when it threw.
template <std::invocable Callback>
bool Guarded(Callback&& callback) {
  try {
    std::forward<Callback>(callback)();
    return true;
  } catch (...) {
    ReportException();
    return false;
  }
}

// Hears every diagnostic for as long as it lives, on the thread that reported it.
class DiagnosticListener {
 public:
  explicit DiagnosticListener(std::function<void(const Diagnostic&)> onDiagnostic);
  DiagnosticListener(const DiagnosticListener&) = delete;
  DiagnosticListener& operator=(const DiagnosticListener&) = delete;
  ~DiagnosticListener();

 private:
  friend void Report(const Diagnostic& diagnostic);
  std::function<void(const Diagnostic&)> onDiagnostic;
};

void Report(const Diagnostic& diagnostic);

// Diagnostics of this severity and above are also printed to standard error; none when empty. Warning at first.
void SetPrintedSeverity(std::optional<Severity> severity);

}  // namespace tobrin::base
