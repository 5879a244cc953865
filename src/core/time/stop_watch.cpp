/*
 * Reports the time since the watch was made.
 */
#include "core/time/stop_watch.h"

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/text.h"

namespace tobrin::core {

void QuorvelStopWatch::End() const {
  // The steady clock ignores changes to the system time. The start is kept, so a second call
  // reports the total again.
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  ReportInfo(fmt::format("StopWatch: {} {}", name, ToText(elapsed.count())));
}

}  // namespace tobrin::core
