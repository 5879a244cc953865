/*
 * Runs the game from the command line to its exit code. The options are parsed first, then a
 * worker loads data while the main thread opens the window; the two meet before StartGame, and the
 * window runs the frame loop until the game ends. Failures of the start, the loop and the boot end
 * in one handler, which shows the player a message.
 */
#include <future>

#include <CLI/CLI.hpp>

#include "app/debugging/frame_log.h"
#include "app/game.h"
#include "app/start_failure.h"
#include "engine/app/game_window.h"
#include "engine/audio/audio_device.h"
#include "engine/render/screen.h"
#include "engine/system/application.h"

using namespace tobrin;

int main(int argc, char** argv) {
  app::GameOptions options;
  CLI::App commandLine("Tobrin Nomwick: drag chains through snacks and feed a hungry walrus.");
  commandLine.add_option("--data", options.dataFolder, "Where the saved game is kept, instead of the XDG data folder")
      ->type_name("DIR");
  commandLine.add_option("--service-port", options.servicePort, "Where the local service listens; ./play sets it")
      ->type_name("PORT");
  commandLine
      .add_option("--constants", options.constantsFile,
                  "Hosts, ids and secrets to use instead of the built-in ones, as NAME = value lines")
      ->type_name("FILE")
      ->check(CLI::Validator(CLI::ExistingFile).description(""));  // else the help says FILE:FILE
  commandLine.add_option("--open", options.openUrl, "A link for the game to follow")->type_name("URL");
  commandLine.add_flag("--verbose", options.verbose, "Print the game's log as it runs");
  commandLine.add_flag("--developer", options.developer, "Offer the developer view in the settings");
  std::filesystem::path frameLogFile;
  // For the benchmarks, so not in the help.
  commandLine.add_option("--frame-log", frameLogFile, "Write a line about every frame shown")->group("");
  // Returns from main by itself after --help or a bad option, before any window opens.
  CLI11_PARSE(commandLine, argc, argv);

  // It outlives a failed start, to show why.
  std::optional<GameWindow> window;
  try {
    // Settled before the worker starts, because StartGame opens the folder again if its path
    // differs from the one the worker opened.
    if (options.dataFolder.empty()) options.dataFolder = Application::DefaultDataFolder();
    AudioDevice::PrepareEnvironment();
    // The window takes a while to open.
    std::future<void> loading = app::LoadAheadWhileTheWindowOpens(options.dataFolder);
    window.emplace(app::kGameTitle, Screen::kDefaultSize);
    // Waits for the worker, since StartGame touches the types and assets that it loads, and
    // rethrows what escaped there. If opening the window throws instead, the future's destructor
    // still waits for the worker.
    loading.get();
    const Ref<app::BootBase> boot = app::StartGame(options);
    FrameLoop loop;
    // Declared after the loop and the window, so that it is destroyed before them: it keeps a
    // reference to the loop.
    std::optional<app::FrameLog> frameLog;
    if (!frameLogFile.empty()) frameLog.emplace(frameLogFile, *window, loop);
    window->Run(loop);
    // A failed boot stores its exception and quits the loop, so Run returns normally and the
    // failure has to be raised here.
    if (boot->State() == app::BootState::Failed) std::rethrow_exception(boot->Failure());
    Application::Shutdown();
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    const engine::FatalError told = app::StartFailure(error);
    // The window is empty if opening it was what failed.
    window ? window->ShowFatalErrorInside(app::kGameTitle, told) : GameWindow::ShowFatalError(app::kGameTitle, told);
    return EXIT_FAILURE;
  }
}
