#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "base/files.h"
#include "drive/extensions.h"
#include "drive/showcase.h"
#include "engine/app/first_screen.h"
#include "engine/app/game_window.h"
#include "engine/scene/scene.h"
#include "engine/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/engine/virtual_display.h"

namespace tobrin::drive {
namespace {

using namespace std::chrono_literals;

int CountDifferences(const Image& a, const Image& b) {
  const auto differ = [](Color32 x, Color32 y) {
    return std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b) > 6;
  };
  return std::inner_product(a.Data(), a.Data() + a.Width() * a.Height(), b.Data(), 0, std::plus(), differ);
}

using RealWindow = FrameTest;

// Counts the frames' steps; while `keep` is set, each step leaves the screen as it was.
struct Steps {
  int count = 0;
  bool keep = false;
  const Subscription stepping = Scene::Current().On(FramePhase::Fibers).Subscribe([this] {
    ++count;
    if (keep) FrameLoop::LeaveScreenAsItIs();
  });

  void TurnUntilStepped(GameWindow& window, FrameLoop& loop) const {
    const int before = count;
    while (count == before) window.Turn(loop);
  }
};

TEST_F(RealWindow, AnswersAClickAndShowsWhatTheDriverShoots) {
  constexpr PixelSize kSize = Screen::kDefaultSize;
  constexpr int kLeft = (VirtualDisplay::kSize.width - kSize.width) / 2;
  constexpr int kTop = (VirtualDisplay::kSize.height - kSize.height) / 2;
  RegisterEngineTypes(TypeRegistry::Global());
  // The clock stands still for the pictures, and runs again for the tests after this one.
  struct ClockRunsAgain {
    ~ClockRunsAgain() { Time::SetTimeScale(1); }
  } clockRunsAgain;
  const Ref<Showcase> showcase = Showcase::Create(AddPixelCamera());
  Image onDisplay;
  {
    const VirtualDisplay display;
    GameWindow window("Showcase", kSize);
    const auto playUntil = [&](FunctionRef<bool()> isDone) {
      const auto deadline = std::chrono::steady_clock::now() + 60s;
      while (!isDone() && std::chrono::steady_clock::now() < deadline) window.Turn(loop);
      return isDone();
    };
    // Half a second of this window's own, whatever the game's clock showed when it opened.
    ASSERT_TRUE(playUntil([start = Time::Elapsed()] { return Time::Elapsed() > start + 0.5f; }));

    const Vec2 button = Showcase::kButton.Center();
    Xdotool(fmt::format("mousemove {} {} click 1", kLeft + button.x, kTop + kSize.height - button.y));
    ASSERT_TRUE(playUntil([&] { return showcase->HasAnswered(); }));

    ASSERT_TRUE(playUntil([end = Time::Elapsed() + 0.4f] { return Time::Elapsed() > end; }));
    Time::SetTimeScale(0);
    ASSERT_TRUE(playUntil([end = Time::FrameCount() + 15] { return Time::FrameCount() > end; }));
    onDisplay = display.Grab(kLeft, kTop, kSize);
  }

  const TemporaryFolder folder;
  std::ostringstream output;
  Driver driver({.dataFolder = folder.path}, output);
  AddExtensions(driver);
  driver.Execute(fmt::format("shot \"{}\"", (folder / "shot.png").string()));
  const Image shot = Image::Decode(ReadFile(folder / "shot.png"));
  if (const char* kept = std::getenv("SHOTS")) WriteFile(fmt::format("{}/window.png", kept), onDisplay.EncodePng());
  EXPECT_GT(CountDifferences(shot, Image(kSize, shot.At(0, 0))), 10'000);
  EXPECT_LT(CountDifferences(shot, onDisplay), 100);
}

// A picture that follows frames that left the screen as it was, as the first screen follows the splash, shows before
// the frames still due run, since they may do what waited for it; they come in the next turn.
TEST_F(RealWindow, ShowsTheFirstNewPictureBeforeTheFramesStillDue) {
  RegisterEngineTypes(TypeRegistry::Global());
  AddPixelCamera();
  const VirtualDisplay display;
  GameWindow window("Frames", Screen::kDefaultSize);
  std::vector<int> shown;
  const Subscription showing =
      window.OnShown.Subscribe([&](const GameWindow::TurnCost& cost) { shown.push_back(cost.frames); });
  Steps steps;
  const auto turnUntilStepped = [&] { steps.TurnUntilStepped(window, loop); };
  turnUntilStepped();
  ASSERT_THAT(shown, testing::ElementsAre(1));
  steps.keep = true;
  turnUntilStepped();
  ASSERT_THAT(shown, testing::ElementsAre(1));

  steps.keep = false;
  std::this_thread::sleep_for(50ms);  // three steps are due
  const int before = steps.count;
  window.Turn(loop);
  EXPECT_THAT(shown, testing::ElementsAre(1, 1));
  EXPECT_EQ(steps.count, before + 1);
  window.Turn(loop);
  EXPECT_THAT(shown, testing::ElementsAre(1, 1, testing::Ge(2)));
}

// The start's first picture, the splash's, is drawn and shown by a worker while the frames behind it run; the next new
// picture waits for it, and the window draws it itself again.
TEST_F(RealWindow, ShowsTheStartsFirstPictureOnAWorkerWhileTheFramesBehindItRun) {
  constexpr PixelSize kSize = Screen::kDefaultSize;
  constexpr int kLeft = (VirtualDisplay::kSize.width - kSize.width) / 2;
  constexpr int kTop = (VirtualDisplay::kSize.height - kSize.height) / 2;
  RegisterEngineTypes(TypeRegistry::Global());
  AddPixelCamera();
  const auto splash = Texture::FromEncoded(Image({8, 8}, {200, 40, 40, 255}).EncodePng());
  const Ref<MeshRenderer> quad =
      AddQuad({0, 0, static_cast<float>(kSize.width), static_cast<float>(kSize.height)}, Color::White());
  quad->SetSharedMaterial(std::make_shared<Material>(Shader::TransparentColored, splash));
  struct StartEnds {
    StartEnds() { FirstScreen::Await(); }
    ~StartEnds() { FirstScreen::Shown(); }
  } start;
  const VirtualDisplay display;
  GameWindow window("Start", kSize);
  std::vector<std::string> seen;
  const Subscription showing = window.OnShowing.Subscribe([&] { seen.push_back("showing"); });
  const Subscription shown = window.OnShown.Subscribe(
      [&](const GameWindow::TurnCost& cost) { seen.push_back(fmt::format("shown {}", cost.frames)); });
  Steps steps;
  const auto turnUntilStepped = [&] { steps.TurnUntilStepped(window, loop); };
  const auto shownColor = [&] {
    return RgbAt(display.Grab(kLeft + kSize.width / 2, kTop + kSize.height / 2, {1, 1}), 0, 0);
  };

  turnUntilStepped();
  // Only this thread says that a picture was shown, and it has not looked since.
  EXPECT_THAT(seen, testing::ElementsAre("showing"));
  steps.keep = true;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (seen.size() < 2 && std::chrono::steady_clock::now() < deadline) turnUntilStepped();
  ASSERT_THAT(seen, testing::ElementsAre("showing", "shown 1"));
  EXPECT_THAT(shownColor(), IsRgb(0xC82828));

  steps.keep = false;
  quad->SetSharedMaterial(std::make_shared<Material>());
  turnUntilStepped();
  EXPECT_THAT(seen, testing::ElementsAre("showing", "shown 1", "showing", "shown 1"));
  EXPECT_THAT(shownColor(), IsRgb(0xFFFFFF));
}

TEST_F(RealWindow, SaysSoWhenThereIsNoDisplay) {
  std::vector<std::pair<const char*, std::string>> kept;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}) {
    if (const char* value = std::getenv(variable)) kept.emplace_back(variable, value);
    unsetenv(variable);
  }
  // The game's own message is the first that the player reads: Wayland's library does not complain before it.
  testing::internal::CaptureStderr();
  EXPECT_THROW(GameWindow("Nowhere", Screen::kDefaultSize), DisplayError);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::Not(testing::HasSubstr("XDG_RUNTIME_DIR")));
  for (const auto& [variable, value] : kept) setenv(variable, value.c_str(), true);
}

}  // namespace
}  // namespace tobrin::drive
