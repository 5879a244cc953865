/*
 * Runs the driver's service as a child process and keeps both on one clock. The constructor puts
 * the time in shared memory, spawns this same executable with --serve and reads the port that
 * Serve prints. From then on Tick stores the driver's time, which Serve's server reads through its
 * clock callback. The child's standard input is the stop signal: Serve blocks on it until End
 * closes it.
 */
#include "drive/service_process.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/date_time.h"
#include "base/error.h"
#include "base/text.h"
#include "engine/assets/resources.h"
#include "platform/constants/constants.h"
#include "service/server.h"

extern char** environ;

namespace tobrin::drive {
namespace {

// Both sides rely on this number: the constructor duplicates the clock's file to it in the child,
// where Serve maps it.
constexpr int kClockDescriptor = 3;
constexpr int kLongestStartMilliseconds = 10'000;  // as long as ./play waits for the game's

using SharedClock = std::atomic<int64_t>;
static_assert(SharedClock::is_always_lock_free, "two processes share the clock without a lock");

SharedClock* MapClock(int descriptor) {
  void* memory = mmap(nullptr, sizeof(SharedClock), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  if (memory == MAP_FAILED) throw IoError("The service's clock cannot be shared.");
  return static_cast<SharedClock*>(memory);
}

// The first line that the service prints, its port; 0 when it prints none in time.
int ReadPort(int descriptor) {
  // Reads byte by byte up to the newline, so "49152\n" gives 49152. The time limit starts anew for
  // each byte. A child that exits early closes its output, which makes read return 0 and ends the
  // loop.
  std::string line;
  pollfd ready{.fd = descriptor, .events = POLLIN, .revents = 0};
  for (char c = 0; poll(&ready, 1, kLongestStartMilliseconds) == 1 && read(descriptor, &c, 1) == 1 && c != '\n';) {
    line += c;
  }
  return TryParseInt(line).value_or(0);
}

}  // namespace

ServiceProcess::ServiceProcess(const DriveOptions& options) {
  const int clockFile = memfd_create("drive-clock", MFD_CLOEXEC);
  // A new memory file is empty, and touching a mapping past its end raises SIGBUS, so it gets its
  // size first.
  if (clockFile < 0 || ftruncate(clockFile, sizeof(SharedClock)) != 0)
    throw IoError("The service's clock cannot be made.");
  clock = new (MapClock(clockFile)) SharedClock(0);
  // Set before the spawn, so that the service never reads the initial 0.
  Tick();

  int toService[2], fromService[2];
  // Close-on-exec leaves the child only the duplicates made below. If it inherited the write end
  // of its own input, that input would never end.
  if (pipe2(toService, O_CLOEXEC) != 0 || pipe2(fromService, O_CLOEXEC) != 0) throw IoError("No pipe to the service.");
  posix_spawn_file_actions_t descriptors;
  posix_spawn_file_actions_init(&descriptors);
  posix_spawn_file_actions_adddup2(&descriptors, toService[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&descriptors, fromService[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&descriptors, clockFile, kClockDescriptor);
  // In a process group of its own, so that a Ctrl-C stops the driver, which saves and then ends the service.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const std::string program = std::filesystem::read_symlink("/proc/self/exe");
  std::vector<std::string> words{
      program, "--serve", "--data", options.dataFolder.string(), "--seed", std::to_string(options.seed)};
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  const int spawned = posix_spawn(&child, program.c_str(), &descriptors, &attributes, arguments.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&descriptors);
  close(toService[0]);
  // While the driver held its own copy open, a child's death would not end the pipe, and ReadPort
  // would sit out its time limit.
  close(fromService[1]);
  close(clockFile);
  toChild = toService[1];
  if (spawned != 0) child = -1;
  port = spawned == 0 ? ReadPort(fromService[0]) : 0;
  close(fromService[0]);
  if (port == 0) {
    // A constructor that throws gets no destructor call, so the cleanup happens here.
    End();
    throw IoError("The driver's service did not start.");
  }
}

ServiceProcess::~ServiceProcess() { End(); }

void ServiceProcess::End() {
  // Closing comes before waiting, because the child exits only once its input ends. The exchanges
  // make a second call do nothing.
  if (toChild >= 0) close(std::exchange(toChild, -1));
  if (child > 0) waitpid(std::exchange(child, -1), nullptr, 0);
  if (clock) munmap(std::exchange(clock, nullptr), sizeof(SharedClock));
}

void ServiceProcess::Tick() { clock->store(DateTime::UtcNow().ToUnixSeconds(), std::memory_order_relaxed); }

int Serve(const DriveOptions& options) {
  // A driver that dies, or is killed as a crash would end the game, takes its service with it at once, as it would
  // a service of its own process: the next run finds the port free.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  try {
    const SharedClock* clock = MapClock(kClockDescriptor);
    const service::Server server({
        .dataFolder = options.dataFolder / "service",
        .assetFolder = Resources::Folder(),
        .constant = Constants::Get,
        .clock = [clock] { return clock->load(std::memory_order_relaxed); },
        .standInSeed = static_cast<uint64_t>(options.seed),
    });
    // The flush matters: output into a pipe is buffered, and ReadPort is waiting for this line.
    std::cout << server.Port() << std::endl;
    std::cin.ignore(std::numeric_limits<std::streamsize>::max());
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::cerr << "The driver's service cannot start: " << error.what() << '\n';
    return EXIT_FAILURE;
  }
}

}  // namespace tobrin::drive
