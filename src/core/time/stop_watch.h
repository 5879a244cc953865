#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/namespaces.h"

namespace tobrin::core {

// Times a piece of work for the log.
class QuorvelStopWatch {
 public:
  static QuorvelStopWatch StartNew(std::string_view name) { return QuorvelStopWatch(name); }

  // Logs the name and the milliseconds since the start.
  void End() const;

 private:
  explicit QuorvelStopWatch(std::string_view name) : name(name) {}

  std::string name;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

}  // namespace tobrin::core
