/*
 * Keeps running stopwatches on a stack and the latest timing of each name in a table, and logs
 * them. BeginSample sets up the session if there is none, stores -1 and pushes a Sample; EndSample
 * takes the top one off and replaces the -1 with the elapsed milliseconds. The stack, the table
 * and the file name are globals without a lock, so calls from several threads at once would race.
 * SimpleProfiler stands apart and uses its own table of tasks.
 */
#include "platform/debugging/profilers.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "base/date_time.h"
#include "base/diagnostics.h"
#include "base/text.h"
#include "engine/system/application.h"

namespace tobrin::platform {
namespace {

constexpr std::string_view kProfilerName = "QuorvelModules.Profiling.QuorvelProfiler";

struct Sample {
  // Whole milliseconds, cut off: 1.9 ms gives 1. The steady clock keeps changes of the device's
  // time out of the result.
  int64_t ElapsedMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  }

  std::string name;
  // Read when the Sample is made, so creating one is what starts its stopwatch.
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Holds just the running samples, the newest at the back, and each name at most once.
std::vector<Sample> sampleStack;
// Names stay here after their sample ends; beginning one again puts -1 over its old timing.
OrderedMap<std::string, double> timings;
std::string profileFilename;  // empty until a session is set up

void Inform(std::string_view message) { ReportInfo(fmt::format("{} - {}", kProfilerName, message)); }
void Warn(std::string_view message) { ReportWarning(fmt::format("{}{}", kProfilerName, message)); }

}  // namespace

void QuorvelProfiler::BeginSample(const std::string& name) {
  if (name.empty()) return Warn("Sample name cannot be null or empty");
  // Two running samples of one name would share an entry in timings, and the end of the inner one
  // would hide that the outer one still runs.
  if (std::ranges::count(sampleStack, name, &Sample::name) > 0) {
    return Warn("Trying to start a new sample when it's already begun");
  }
  if (profileFilename.empty()) SessionSetup();
  Inform("Sample Begin: " + name);
  StoreSample(name, -1);
  // Comes last, so that the logging and storing above are not timed.
  sampleStack.push_back({.name = name});
}

void QuorvelProfiler::EndSample() {
  if (profileFilename.empty()) return Warn("Session not setup for profiler. Call BeginSample to setup.");
  if (sampleStack.empty()) return Warn("Trying to stop a sample when there are none left");
  // Read once before the logging, so the log and the table get the same number.
  const int64_t elapsed = sampleStack.back().ElapsedMilliseconds();
  Inform(fmt::format("Sample Created: {} {}ms", sampleStack.back().name, elapsed));
  StoreSample(sampleStack.back().name, elapsed);
  sampleStack.pop_back();
}

void QuorvelProfiler::StoreSample(const std::string& name, double timing) { timings.Set(name, timing); }

void QuorvelProfiler::LogSampleStack() {
  Inform("=========SAMPLE STACK==========");
  for (const Sample& sample : sampleStack | std::views::reverse) {
    Inform(fmt::format("{} - {}", sample.name, sample.ElapsedMilliseconds()));
  }
  Inform("===============================");
}

std::string QuorvelProfiler::ConstructProfileData() {
  std::string data;
  for (const auto& [name, timing] : timings) data += ConstructProfileFileRow(name, timing);
  return data;
}

std::string QuorvelProfiler::ConstructProfileFileRow(std::string_view name, double timing) {
  return fmt::format("{} - {}ms\n", name, ToText(timing));
}

std::string QuorvelProfiler::ConstructProfileFilename() {
  return fmt::format("profiler_{}.log", DateTime::Now().ToString("MM-dd-yyyy_HH-mm-ss"));
}

void QuorvelProfiler::SessionSetup() {
  // The static makes the subscription once and keeps it to the end of the program. A further call
  // of SessionSetup just picks a new file name.
  static const Subscription quit = Application::OnQuit.Subscribe([] { Inform("On Applicaiton Quit"); });
  profileFilename = ConstructProfileFilename();
}

const std::string& QuorvelProfiler::CurrentProfileFile() { return profileFilename; }

void QuorvelProfilerCommandHandler::Describe(TypeBuilder<QuorvelProfilerCommandHandler>& type) {
  type.Handler("LogSamples", &LogSamples, sdk::CommandHandler{"QuorvelProfiler.LogSamples"});
}

// Looks the task up without adding it, unlike Begin, so a stray End leaves no empty entry behind.
void SimpleProfiler::End(std::string_view name) {
  if (TaskProfiler* task = profilerTasks.Find(name)) task->End();
}

}  // namespace tobrin::platform
