/*
 * Covers logging, console commands and the profiler by the lines they leave in captured outputs.
 * The console fixture registers the types first, since both the collected and the marked commands
 * are found through registration. Reflection.ExecuteMethod takes the namespace, type and method
 * name as three words and runs a described handler.
 */
#include <gmock/gmock.h>

#include "fixtures/base/fixtures.h"
#include "fixtures/platform/fakes.h"
#include "platform/console/reflection_commands.h"
#include "platform/debugging/profilers.h"
#include "platform/logging/log.h"
#include "platform/types.h"

namespace tobrin::platform {
namespace {

using testing::ElementsAre;

TEST(LogTest, BuildsAMessageOnlyForAnOutputThatWantsIt) {
  const auto never = []() -> std::string { throw Error("built"); };
  // No output is installed yet, so even a fatal message is not built; building it would throw.
  Log::Fatal("A", never);
  const auto log = CapturedLog::Install();
  Log::Shared().Level = LogLevel::Warning;
  Log::Shared().DisableCategory("B");
  // Info is below the Warning level, and B is switched off whatever the level, so neither message
  // is built.
  Log::Info("A", never);
  Log::Error("B", never);
  Log::Warning("A", "{} left", 3);
  Log::Shared().SetDisabledCategories({});
  Log::Error("B", [] { return "back"; });
  EXPECT_THAT(log->lines, ElementsAre("A: 3 left", "B: back"));
}

struct Probe {
  static void Describe(TypeBuilder<Probe>& type) {
    // The full name is split for lookup into "Lab" and "Probe". "Twice" is registered for two
    // functions so that its name is ambiguous, and Add is there to be refused for its parameter.
    type.FullName("Lab.Probe")
        .Handler("Answer", &Probe::Answer)
        .Handler("Quiet", &Quiet)
        .Handler("Add", &Add)
        .Handler("Twice", &Quiet)
        .Handler("Twice", &Add);
  }
  int Answer() { return 42; }
  static void Quiet() {}
  static void Add(int) {}
};

class ConsoleTest : public testing::Test {
 protected:
  ConsoleTest() {
    RegisterPlatformTypes(TypeRegistry::Global());
    TypeRegistry::Global().Add<Probe>();
    DebugConsoleRuntimeConsole(console).RegisterCommands(CommandCollector::Collect());
    console.RegisterMarkedCommands(TypeRegistry::Global());
  }

  void ExecuteMethod(std::vector<std::string> words) { console.Execute("Reflection.ExecuteMethod", words); }

  sdk::DebugConsole console;
  std::shared_ptr<CapturedLog> log = CapturedLog::Install();
};

TEST_F(ConsoleTest, RunsMarkedCommandsAndMethodsByName) {
  console.Execute("SystemInfoHelper.Store");
  ExecuteMethod({"Lab", "Probe", "Answer"});
  // The word "null" in place of a namespace still finds Lab.Probe. Quiet returns void, hence "No
  // result".
  ExecuteMethod({"null", "Probe", "Quiet"});
  EXPECT_THAT(log->lines, ElementsAre("SystemInfo: Store=google", "Reflection: Result: 42", "Reflection: No result"));

  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"Other", "Probe", "Answer"}, "no matching types"},
      {{"Lab", "Probe", "Missing"}, "no matching method"},
      {{"Lab", "Probe", "Twice"}, "than one matching method"},
      {{"Lab", "Probe", "Add"}, "takes parameters"},
      {{"Lab"}, "takes 3 arguments"}};
  for (const auto& [words, reason] : refused) {
    EXPECT_THAT([&] { ExecuteMethod(words); }, testing::ThrowsMessage<ArgumentError>(testing::HasSubstr(reason)));
  }
}

// The profiler's samples are the process's, so the test takes them in a new one.
TEST_F(ConsoleTest, TheProfilerEndsSamplesInReverseAndListsRunningOnes) {
  InItsOwnProcess([this] {
    const CapturedDiagnostics diagnostics;
    // Nothing is running yet, so this gives the first of the two warnings.
    QuorvelProfiler::EndSample();
    QuorvelProfiler::BeginSample("outer");
    QuorvelProfiler::BeginSample("inner");
    // Outer is still running, so this gives the second warning and starts no new sample. The
    // EndSample after it therefore ends inner.
    QuorvelProfiler::BeginSample("outer");
    QuorvelProfiler::EndSample();
    console.Execute("QuorvelProfiler.LogSamples");

    EXPECT_EQ(diagnostics.Messages(Severity::Warning).size(), 2u);
    // Outer was never ended and is listed with -1ms, while inner has a measured time.
    EXPECT_THAT(diagnostics.all.back().message, testing::MatchesRegex("outer - -1ms\ninner - [0-9]+ms\n"));
  });
}

}  // namespace
}  // namespace tobrin::platform
