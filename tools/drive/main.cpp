#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/game.h"
#include "base/text.h"
#include "drive/extensions.h"
#include "drive/service_process.h"
#include "engine/system/application.h"
#include "level/screens/settings_view.h"

using namespace tobrin;

namespace {

std::filesystem::path MakeScratchFolder() {
  std::string pattern = std::filesystem::temp_directory_path() / "tobrin-drive-XXXXXX";
  if (!mkdtemp(pattern.data())) throw IoError("No temporary data folder could be made.");
  return pattern;
}

bool ParseSize(const std::string& text, PixelSize& size) {
  const std::vector<std::string> sides = Split(text, 'x');
  if (sides.size() != 2) return false;
  size = {TryParseInt(sides[0]).value_or(0), TryParseInt(sides[1]).value_or(0)};
  return size.width > 0 && size.height > 0;
}

// The stand-in phone reports the version that the constants name: another one is a constants file of one line, kept
// beside the run's saved game.
std::filesystem::path VersionConstants(const drive::DriveOptions& options) {
  if (options.appVersion.empty()) return {};
  const std::filesystem::path file = options.GameFolder() / "drive-version.conf";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "STAND_IN_VERSION_NAME = " << options.appVersion << "\n";
  return file;
}

bool Drive(const drive::DriveOptions& options, const std::string& scriptFile) try {
  drive::Driver driver(options, std::cout);
  drive::AddExtensions(driver);
  // The settings of the debug build offer the developer's screen. A script plays the game as it ships in either build,
  // so that its run is the same in both, down to the chance that the settings' buttons draw as they appear.
  level::SettingsView::OfferDeveloperScreen(false);
  app::StartGame({.dataFolder = options.GameFolder(),
                  .servicePort = drive::StartService(driver),
                  .serviceFolder = options.dataFolder / "service",
                  .constantsFile = VersionConstants(options),
                  .deviceSeed = std::to_string(options.seed) + options.device});

  std::ifstream file(scriptFile);
  const bool passed = scriptFile.empty() ? driver.Run(std::cin, "input") : driver.Run(file, scriptFile);
  Application::Shutdown();
  driver.SaveClock();
  driver.CheckForErrors();
  return passed;
} catch (const std::exception& error) {
  fmt::print(stderr, "{}\n", error.what());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  drive::DriveOptions options;
  std::string scriptFile;
  CLI::App commandLine("Plays the game from a script, on a stepped clock and without a display.");
  commandLine.add_option("--data", options.dataFolder, "The saved game; a new player's without it")->type_name("DIR");
  const auto readSize = [&](const CLI::results_t& words) { return ParseSize(words.front(), options.size); };
  commandLine.add_option("--size", readSize, "The screen, in pixels")->type_name("WxH");
  commandLine.add_option("--seed", options.seed, "The same seed and script give the same run");
  commandLine.add_flag("--offline", options.offline, "Start no service");
  commandLine.add_flag("--service-process", options.serviceProcess,
                       "Run the service in a process of its own, as ./play does; the commands that reach into it "
                       "are refused");
  // The service of a driver that runs it apart: this program again.
  bool serve = false;
  commandLine.add_flag("--serve", serve, "Serve for the driver that started this")->group("");
  // For the benchmarks, so not in the help.
  commandLine.add_flag("--window", options.window, "Also show every frame in a window, and time that")->group("");
  commandLine
      .add_option("--app-version", options.appVersion, "The app's version that the phone reports, as after an update")
      ->type_name("X.Y.Z")
      ->check([](const std::string& version) {
        return std::ranges::count(version, '.') == 2 ? std::string() : std::string("A version is X.Y.Z.");
      });
  commandLine.add_option("--device", options.device, "Plays another device, with the same service and clock")
      ->type_name("NAME");
  commandLine.add_option("SCRIPT", scriptFile, "One command a line; standard input without it")
      ->check(CLI::ExistingFile);
  CLI11_PARSE(commandLine, argc, argv);
  if (serve) return drive::Serve(options);

  const bool scratch = options.dataFolder.empty();
  if (scratch) options.dataFolder = MakeScratchFolder();
  drive::Driver::StopOnSignals();
  const bool passed = Drive(options, scriptFile);
  if (scratch) std::filesystem::remove_all(options.dataFolder);
  // As a shell reports a process that the signal ended, though this one saved first.
  if (const int signal = drive::Driver::StoppedBy()) return 128 + signal;
  return passed ? EXIT_SUCCESS : EXIT_FAILURE;
}
