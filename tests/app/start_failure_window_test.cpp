#include <chrono>
#include <climits>
#include <csignal>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/files.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/locale_variables.h"
#include "fixtures/engine/virtual_display.h"

namespace tobrin::app {
namespace {

using namespace std::chrono_literals;

// Room for the window upright and lying.
constexpr PixelSize kDisplaySize{1300, 1300};
// Around the window, the display is black.
constexpr Color32 kNoWindow{0, 0, 0, 255};
constexpr Color32 kPaper{0xFF, 0xF4, 0xDA, 255};
constexpr Color32 kRedButton{0xF5, 0x33, 0x3F, 255};

bool Near(Color32 a, Color32 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 6; }

// The pixels of one colour on the display, or of any other, and the rectangle around them.
struct Found {
  int count = 0;
  int left = INT_MAX, top = INT_MAX, right = 0, bottom = 0;

  Found(const Image& image, Color32 color, bool other = false) {
    for (int y = 0; y < image.Height(); ++y) {
      for (int x = 0; x < image.Width(); ++x) {
        if (Near(image.At(x, y), color) == other) continue;
        ++count;
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
      }
    }
  }
  int CenterX() const { return (left + right) / 2; }
  int CenterY() const { return (top + bottom) / 2; }
};

// The installed game, this program's neighbour, started on the display from a copy whose data table is damaged, with
// the system speaking Japanese, as a player would start it: from the desktop, not a terminal.
class DamagedGame {
 public:
  DamagedGame() {
    const std::filesystem::path installed = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::filesystem::path game = folder / "game";
    std::filesystem::create_directories(game / "assets");
    std::error_code linked;
    std::filesystem::create_hard_link(installed / "tobrin-nomwick", game / "tobrin-nomwick", linked);
    if (linked) std::filesystem::copy_file(installed / "tobrin-nomwick", game / "tobrin-nomwick");
    // The content, file by file, as links to the installed files.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(installed / "assets")) {
      const std::filesystem::path copied = game / std::filesystem::relative(entry.path(), installed);
      if (entry.is_directory()) {
        std::filesystem::create_directories(copied);
      } else {
        std::filesystem::create_symlink(entry.path(), copied);
      }
    }
    std::filesystem::remove(game / "assets/Database.data");
    WriteFile(game / "assets/Database.data", "not a table");

    process = fork();
    if (process != 0) return;
    setenv("LANG", "ja_JP.UTF-8", 1);
    unsetenv("TERM");
    const int errors = open((folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(errors, STDERR_FILENO);
    execl((game / "tobrin-nomwick").c_str(), "tobrin-nomwick", "--data", (folder / "data").c_str(), nullptr);
    _exit(127);
  }

  ~DamagedGame() {
    if (!status) {
      kill(process, SIGKILL);
      waitpid(process, nullptr, 0);
    }
  }

  // Its exit status once it has ended, within the time.
  std::optional<int> EndsWithin(std::chrono::seconds time) {
    for (const auto deadline = std::chrono::steady_clock::now() + time; !status;) {
      int ended = 0;
      if (waitpid(process, &ended, WNOHANG) == process) {
        status = WIFEXITED(ended) ? WEXITSTATUS(ended) : 128 + WTERMSIG(ended);
      } else if (std::chrono::steady_clock::now() > deadline) {
        break;
      } else {
        std::this_thread::sleep_for(50ms);
      }
    }
    return status;
  }

  std::string Told() const { return ReadFile(folder / "stderr.txt"); }

 private:
  LocaleVariables locale;
  TemporaryFolder folder;
  pid_t process = 0;
  std::optional<int> status;
};

// Waits for the error's panel and its red button, on a screen as wide as asked or as high.
std::optional<Found> WaitForTheError(const VirtualDisplay& display, DamagedGame& game, bool wide) {
  for (const auto deadline = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < deadline;) {
    const Image screen = display.Grab();
    const Found window(screen, kNoWindow, true), paper(screen, kPaper), button(screen, kRedButton);
    const bool shaped = wide == (window.right - window.left > window.bottom - window.top);
    if (paper.count > 50'000 && button.count > 2'000 && shaped) return button;
    if (game.EndsWithin(0s)) return std::nullopt;
    std::this_thread::sleep_for(200ms);
  }
  return std::nullopt;
}

void Keep(const VirtualDisplay& display, std::string_view name) {
  if (const char* kept = std::getenv("SHOTS")) {
    WriteFile(fmt::format("{}/{}.png", kept, name), display.Grab().EncodePng());
  }
}

// The window and its context are up when the boot finds the damaged file: the error shows there, in the game's fonts,
// which have the Japanese letters that the system's message box lacks, upright and lying, until its button closes it.
TEST(StartFailureWindow, ShowsADamagedContentFileInTheGamesWindowUntilItsButtonClosesTheGame) {
  const VirtualDisplay display(kDisplaySize);
  DamagedGame game;
  ASSERT_TRUE(WaitForTheError(display, game, false)) << game.Told();
  Keep(display, "start_failure_portrait");

  Xdotool("search --name \"Tobrin Nomwick\" windowmove 0 0 windowsize 1136 640");
  const std::optional<Found> button = WaitForTheError(display, game, true);
  ASSERT_TRUE(button) << game.Told();
  Keep(display, "start_failure_landscape");
  EXPECT_FALSE(game.EndsWithin(1s)) << "The error waits for the player.";

  Xdotool(fmt::format("mousemove {} {} click 1", button->CenterX(), button->CenterY()));
  EXPECT_EQ(game.EndsWithin(30s), EXIT_FAILURE);
  EXPECT_THAT(game.Told(), testing::HasSubstr("ゲームを開始できませんでした。"));
}

}  // namespace
}  // namespace tobrin::app
