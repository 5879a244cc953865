#pragma once

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "base/diagnostics.h"

namespace tobrin {

// Ends the fuzzer at the first exception that reaches the engine, which the crash reporter would count as a crash,
// with its message and trace. Errors that the game logs and goes on from, such as an enumeration's name that the JSON
// mapper does not know, are what outside input may cause; those pass.
inline void FailOnExceptions() {
  static const DiagnosticListener failsOnExceptions([](const Diagnostic& diagnostic) {
    if (diagnostic.severity < Severity::Exception) return;
    fmt::print(stderr, "{}\n{}\n", diagnostic.message, diagnostic.trace);
    std::abort();
  });
}

}  // namespace tobrin
