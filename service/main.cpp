/*
 * Runs the service as a process of its own, tied to its parent through the standard streams: the
 * port goes out, and the end of the input stops it.
 */
#include <iostream>
#include <limits>

#include <CLI/CLI.hpp>

#include "engine/assets/resources.h"
#include "engine/system/application.h"
#include "platform/constants/constants.h"
#include "service/server.h"

using namespace tobrin;

int main(int argc, char** argv) {
  std::filesystem::path dataFolder, constants;
  CLI::App commandLine(
      "The servers of Tobrin Nomwick, on this machine. Prints its port, and runs until its input ends.");
  commandLine.add_option("--data", dataFolder, "The game's data folder; the service keeps to service/ in it");
  commandLine.add_option("--constants", constants, "The constants that the game is started with");
  commandLine.allow_extras();  // ./play hands it all of the game's options
  CLI11_PARSE(commandLine, argc, argv);

  try {
    if (!constants.empty()) Constants::Load(constants);
    if (dataFolder.empty()) dataFolder = Application::DefaultDataFolder();
    const service::Server server({dataFolder / "service", Resources::Folder(), Constants::Get});
    // The server already listens once constructed, and std::endl flushes, so a reader on a pipe
    // gets a usable port at once.
    std::cout << server.Port() << std::endl;
    // Blocks until the input closes, discarding what comes; leaving the block then destroys the
    // server.
    std::cin.ignore(std::numeric_limits<std::streamsize>::max());
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::cerr << "The local service cannot start, so the game will play offline: " << error.what() << '\n';
    return EXIT_FAILURE;
  }
}
