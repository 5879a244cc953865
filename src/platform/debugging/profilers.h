#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/ordered_map.h"
#include "platform/console/runtime_console.h"

namespace tobrin::platform {

// A stack of named stopwatches that reports to the engine's log. For developers; the game takes no samples.
class QuorvelProfiler {
 public:
  static void BeginSample(const std::string& name);
  // Ends the sample that was begun last.
  static void EndSample();
  static void StoreSample(const std::string& name, double timing);
  static void LogSampleStack();

  // A row for each name, in milliseconds; -1 while it runs.
  static std::string ConstructProfileData();
  static std::string ConstructProfileFileRow(std::string_view name, double timing);
  static std::string ConstructProfileFilename();

  static void SessionSetup();
  static const std::string& CurrentProfileFile();
  static inline std::string OutputPath = "[Output]/Profiler";
};

struct QuorvelProfilerCommandHandler : BaseCommandHandler {
  static void Describe(TypeBuilder<QuorvelProfilerCommandHandler>& type);
  static void LogSamples() { Log(QuorvelProfiler::ConstructProfileData()); }
};

// Adds up the time between each Begin and End.
class TaskProfiler {
 public:
  void Begin() { started = std::chrono::steady_clock::now(); }
  void End() { total += std::chrono::steady_clock::now() - started; }

  std::chrono::nanoseconds total{};

 private:
  std::chrono::steady_clock::time_point started;
};

class SimpleProfiler {
 public:
  void Begin(std::string_view name) { profilerTasks.GetOrAdd(name).Begin(); }
  // An unknown name is ignored.
  void End(std::string_view name);
  void Reset() { profilerTasks.Clear(); }

  OrderedMap<std::string, TaskProfiler> profilerTasks;
};

}  // namespace tobrin::platform
