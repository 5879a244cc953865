#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform/logging/logger.h"

namespace tobrin::platform {

// The game's log. It is silent until an output is added, as `--verbose` does. A module names its category once:
//
//   constexpr std::string_view kLogCategory = "Ads";
//   Log::Info(kLogCategory, "Loaded {} after {} tries", unit, tries);
//   Log::Debug(kLogCategory, [&] { return WriteJson(body); });  // when the arguments cost something themselves
namespace Log {

// For its level, categories and outputs.
Logger& Shared();

template <LogLevel level>
struct Writer {
  void operator()(std::string_view category, FunctionRef<std::string()> message,
                  const Object* context = nullptr) const {
    Shared().Log(level, category, message, context);
  }

  template <class... Args>
  void operator()(std::string_view category, fmt::format_string<Args...> pattern, Args&&... arguments) const {
    Shared().Log(level, category, [&] { return fmt::format(pattern, std::forward<Args>(arguments)...); });
  }
};

inline constexpr Writer<LogLevel::Trace> Trace;
inline constexpr Writer<LogLevel::Debug> Debug;
inline constexpr Writer<LogLevel::Info> Info;
inline constexpr Writer<LogLevel::Warning> Warning;
inline constexpr Writer<LogLevel::Error> Error;
inline constexpr Writer<LogLevel::Fatal> Fatal;

}  // namespace Log

// The categories that several modules share.
namespace LogCategory {

inline constexpr std::string_view kAdMob = "Admob";
inline constexpr std::string_view kAds = "Ads";
inline constexpr std::string_view kAppCenterCrashes = "AppCenterCrashes";
inline constexpr std::string_view kAppTracking = "AppTracking";
inline constexpr std::string_view kCrossPromotion = "CrossPromotion";
inline constexpr std::string_view kFoundation = "Foundation";
inline constexpr std::string_view kManagedAssetBundles = "ManagedAssetBundles";
inline constexpr std::string_view kProfileSynchronization = "ProfileSynchronization";
inline constexpr std::string_view kQuorvelAnalytics = "QuorvelAnalytics";
inline constexpr std::string_view kUserAccount = "UserAccount";

}  // namespace LogCategory

}  // namespace tobrin::platform
