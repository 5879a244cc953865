#include "base/random.h"
#include "drive/extensions.h"
#include "engine/app/application.h"
#include "ui/input/ui_camera.h"

namespace tobrin::drive {
namespace {

constexpr int kLongestStandstill = 60 * 60;  // frames

// A player who presses anything, with a chance of its own so that the game's is left alone.
class Monkey {
 public:
  explicit Monkey(Driver& driver) : driver(driver), chance(driver.options.seed + Time::FrameCount()) {}

  void Play(int frames) {
    if (Application::IsPaused()) throw CommandError("The game is in the background.");
    const int64_t start = Time::FrameCount();
    for (int64_t lastChoice = start, lastInput = start; Time::FrameCount() - start < frames;) {
      if (Application::IsQuitting()) return driver.Print(Hashtable{{"quit_after_frames", Time::FrameCount() - start}});
      const Sight sight = driver.Look();
      if (!sight.buttons.empty()) lastChoice = Time::FrameCount();
      if (!UICamera::InputDisabled()) lastInput = Time::FrameCount();
      if (Time::FrameCount() - lastChoice > kLongestStandstill) {
        throw CommandError("Nothing could be pressed for a minute. " + WriteJson(driver.Dump()));
      }
      if (Time::FrameCount() - lastInput > kLongestStandstill) {
        throw CommandError("Input stayed blocked for a minute. " + WriteJson(driver.Dump()));
      }
      Act(sight);
      driver.Wait(chance.Range(0.f, 0.4f));
    }
  }

 private:
  void Act(const Sight& sight) {
    const int roll = chance.Next(100);
    if (roll < 55 && !sight.buttons.empty())
      return driver.Tap(sight.buttons[chance.Next(sight.buttons.size())].position);
    if (roll < 70) return driver.Tap(Anywhere());
    if (roll < 94) return Scribble();
    if (roll < 99) return driver.PressKey(KeyCode::Escape);
    Application::SetPaused(true);
    driver.SkipTime(chance.Range(1, 600));
    Application::SetPaused(false);
  }

  void Scribble() {
    std::vector<Vec2> points{Anywhere()};
    for (int bends = chance.Range(1, 6); bends > 0; --bends) points.push_back(Lerp(points.back(), Anywhere(), 0.3f));
    driver.Drag(points);
  }

  Vec2 Anywhere() { return Vec2{chance.Value(), chance.Value()} * Screen::Size(); }

  Driver& driver;
  RandomGenerator chance;
};

}  // namespace

void AddMonkey(Driver& driver) {
  driver.AddCommand("monkey FRAMES", [&](const Arguments& arguments) { Monkey(driver).Play(arguments.Int(0)); });
}

}  // namespace tobrin::drive
