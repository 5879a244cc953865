#include <csignal>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "drive/extensions.h"
#include "engine/input/box_collider.h"
#include "engine/overlay/system_overlay.h"
#include "engine/scene/scene.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/platform/fakes.h"
#include "ui/input/ui_camera.h"

namespace tobrin::drive {
namespace {

using testing::HasSubstr;

class Drive : public FrameTest {
 protected:
  Drive() {
    // No finger still down or lock held from the test before.
    UICamera::ResetState();
    AddExtensions(driver);
  }

  static void AddButton(std::string name, Vec3 position) {
    const Ref<SceneObject> button = SceneObject::Create(std::move(name));
    button->SetLocalPosition(position);
    button->AddComponent<BoxCollider>()->size = {50, 50, 0};
  }

  std::string FailureOf(std::string_view line) {
    try {
      driver.Execute(line);
      return "";
    } catch (const CommandError& error) {
      return error.what();
    }
  }

  TemporaryFolder folder;
  std::ostringstream output;
  Driver driver{{.dataFolder = folder.path}, output};
};

TEST_F(Drive, TapsByNameByTextAndByPixel) {
  AddPixelCamera();
  AddButton("Play", {100, 200, 0});
  AddButton("Covered", {100, 200, 1});
  std::vector<Vec2> presses;
  const Subscription watch = Scene::Current().On(FramePhase::Input).Subscribe([&] {
    if (Input::GetMouseButtonDown(0)) presses.push_back(round(Input::MousePosition()));
  });
  driver.Execute("tap Play  # a comment");
  driver.Execute("tap 10 36");
  EXPECT_THAT(presses, testing::ElementsAre(Vec2(100, 200), Vec2(10, 1100)));
  EXPECT_THAT(FailureOf("tap Covered"), HasSubstr("Gave up"));

  SystemOverlay::Show({.message = "Say \"hello\" #1", .buttons = {"Not now"}});
  std::istringstream script(R"(
    wait 0.1
    expect "Say \"hello\" #1"
    tap "Not now"
    expect buttons Play)");
  EXPECT_TRUE(driver.Run(script, "script"));
}

TEST_F(Drive, SaysWhatIsWrongWithACommand) {
  for (const auto& [line, message] : std::map<std::string, std::string>{
           {"dance", "no command dance"},
           {"wait", "Usage: wait SECONDS"},
           {"back 1", "Usage: back"},
           {"wait soon", "not a number"},
           {"drag 1 2 3 4 5", "needs its Y"},
           {"type \"open", "not closed"},
           {"expect \"Hello\"", "not on the screen"},
           {"expect quit true", "quit is false"},
           {"expect luck 7", "no key luck"},
       }) {
    EXPECT_THAT(FailureOf(line), HasSubstr(message));
  }
}

// `give` adds and takes away; an item that the inventory does not know fails the line, naming those it knows, rather
// than adding nothing and leaving the script to fail far from its cause.
TEST_F(Drive, GivesItemsAndNamesTheKnownOnesForAnUnknownOne) {
  const FreshPreferences freshPreferences;  // a new player's save game, whatever an earlier test saved
  SaveGame save;
  TestRepository repository;
  repository.Register<economy::IInventoryManager>(save.inventory.inventoryManager);
  driver.Execute("give Coin 30");
  driver.Execute("give Coin -50");
  driver.Execute("give TicketBronze 2");
  EXPECT_EQ(save.Facade().Coins(), 0);
  EXPECT_EQ(save.Facade().GetAmount("TicketBronze"), 2);
  for (const std::string line : {"give Coins 30", "give ticketbronze 1", "give Gold -1"}) {
    SCOPED_TRACE(line);
    EXPECT_THAT(FailureOf(line),
                testing::AllOf(HasSubstr("There is no item"), HasSubstr("Coin, ColorDestroyer, ExtraMoves, Life")));
  }
  EXPECT_EQ(save.Facade().GetAmount("TicketBronze"), 2);
}

// Each dead end that the monkey meets ends its run within a minute of play, with what is on the screen.
TEST_F(Drive, TheMonkeyFailsAtADeadEnd) {
  AddPixelCamera();
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string failure;
  };
  for (const Case& dead : std::vector<Case>{
           {"an empty screen", [] {}, "Nothing could be pressed for a minute"},
           {"a button that does nothing", [] { AddButton("Dead", {320, 568, 0}); },
            "Nothing answered a touch or the back key for a minute"},
           {"input that stays blocked", [] { UICamera::DisableInput(); }, "Input stayed blocked for a minute"},
       }) {
    SCOPED_TRACE(dead.name);
    dead.arrange();
    const int64_t start = Time::FrameCount();
    EXPECT_THAT(FailureOf("monkey 5000"), HasSubstr(dead.failure));
    EXPECT_LT(Time::FrameCount() - start, 62 * 60);
  }
}

// A lock under which the game plays on for more than a minute, as a won level's bonus phase does with many moves left,
// is no dead end; the same lock with nothing changing is.
TEST_F(Drive, TheMonkeyWaitsOutALockUnderWhichTheGamePlaysOn) {
  AddPixelCamera();
  AddButton("Pause", {320, 568, 0});
  const FreshPreferences freshPreferences;
  SaveGame save;
  TestRepository repository;
  repository.Register<economy::IInventoryManager>(save.inventory.inventoryManager);
  UICamera::DisableInput();
  bool scoring = true;
  const Subscription bonus = Scene::Current().On(FramePhase::Fibers).Subscribe([&] {
    if (scoring && Time::FrameCount() % 60 == 0) save.Facade().Add("Coin", 10, "bonus", std::nullopt, std::nullopt);
  });
  EXPECT_EQ(FailureOf("monkey 5000"), "");
  scoring = false;
  EXPECT_THAT(FailureOf("monkey 5000"), HasSubstr("Input stayed blocked for a minute"));
}

// SIGTERM or SIGINT, from whichever thread it reaches, stops the run at the next frame of the command that runs, or
// while the driver waits for a line of its script; the caller then ends the game as after the last line.
TEST_F(Drive, ASignalStopsTheScriptWhereItIs) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto signalSoon = [](int signal) {
    Driver::StopOnSignals();
    std::thread([signal] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      kill(getpid(), signal);
    }).detach();
  };
  EXPECT_EXIT(
      {
        signalSoon(SIGTERM);
        std::istringstream script("wait 0.1\nwait 36000\nwait 1");
        std::exit(!driver.Run(script, "script") && Driver::StoppedBy() == SIGTERM ? 0 : 1);
      },
      testing::ExitedWithCode(0), "script:2: wait 36000\n  Stopped by SIGTERM");
  EXPECT_EXIT(
      {
        int lines[2];
        if (pipe(lines) != 0 || dup2(lines[0], STDIN_FILENO) < 0) std::exit(2);
        signalSoon(SIGINT);
        std::exit(!driver.Run(std::cin, "input") && Driver::StoppedBy() == SIGINT ? 0 : 1);
      },
      testing::ExitedWithCode(0), "input:1: stopped by SIGINT");
}

TEST_F(Drive, StopsAtTheFrameInWhichTheGameReportsAnError) {
  const CapturedDiagnostics quiet;
  const Subscription fault = Scene::Current().On(FramePhase::Layout).Subscribe([] { throw KeyError("no such snack"); });
  const int64_t start = Time::FrameCount();
  EXPECT_THAT(FailureOf("wait 10"), HasSubstr("no such snack"));
  EXPECT_EQ(Time::FrameCount() - start, 1);
}

TEST_F(Drive, ASteadyFrameAllocatesNothing) {
  AddPixelCamera();
  for (int i = 0; i < 50; ++i) AddQuad({0, 0, 10, 10}, Color::White(), i % 7);
  driver.Wait(Time::kFrame);
  EXPECT_GT(driver.stats.TakeReport()["allocations_p50"].AsInt(), 0);

  driver.Execute("wait 1");
  driver.Execute("stats");
  const JsonValue stats = ParseJson(output.str());
  EXPECT_EQ(stats["frames"].AsInt(), 60);
  EXPECT_EQ(stats["draw_calls_max"].AsInt(), 1);
  EXPECT_EQ(stats["allocations_p50"].AsInt(), 0);
}

TEST_F(Drive, SaysWhenObjectsPileUpSinceItRememberedThem) {
  EXPECT_THAT(FailureOf("steady 5"), HasSubstr("Nothing to compare with"));
  for (int i = 0; i < 100; ++i) SceneObject::Create("Kept");
  driver.Execute("steady");
  EXPECT_EQ(ParseJson(output.str())["objects"].AsInt(), Scene::Current().ObjectCount());
  for (int i = 0; i < 4; ++i) SceneObject::Create("Within");
  EXPECT_EQ(FailureOf("steady 5"), "");
  for (int i = 0; i < 4; ++i) SceneObject::Create("Beyond");
  EXPECT_THAT(FailureOf("steady 5"), HasSubstr("objects grew"));
  EXPECT_EQ(FailureOf("steady 5 fibers"), "");
  EXPECT_THAT(FailureOf("steady 5 luck"), HasSubstr("no figure luck"));
}

// Half a mebibyte of the driver's own frame samples, a long journey's worth of frames later, is not the game's.
TEST_F(Drive, TheHeapItWatchesLeavesOutItsOwnFrameSamples) {
  driver.Wait(1);  // the first frame's own allocations
  driver.Execute("steady");
  const double before = ParseJson(output.str())["heap_mib"].AsDouble();
  output.str("");
  driver.Wait((1 << 15) * Time::kFrame);
  driver.Execute("steady 100 heap_mib");
  const double after = ParseJson(output.str())["now"]["heap_mib"].AsDouble();
  EXPECT_LT(after - before, 0.2);
}

}  // namespace
}  // namespace tobrin::drive
