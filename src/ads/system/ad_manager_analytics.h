#pragma once

#include <string>

#include "platform/analytics/analytics.h"

namespace tobrin::ads {

// A screen that stood black: what the fibers and the views were doing.
struct BlackScreenEvent : BasicEvent {
  static void Describe(TypeBuilder<BlackScreenEvent>& type);
  OptionalParam<std::string> FiberData;
  OptionalParam<std::string> ZunderUIDebugData;
};

struct AdManagerAnalytics {
  static constexpr size_t kMaxLength = 512;
  static constexpr size_t kCutLength = 500;

  // Called by the black-screen watchdog.
  static void LogBlackScreen();
  // Texts above 512 characters keep their first 500, followed by "...".
  static std::string Shortened(std::string text);
};

}  // namespace tobrin::ads
