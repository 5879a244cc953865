#include <array>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "analytics/privacy/age_info_views.h"
#include "base/random.h"
#include "drive/extensions.h"
#include "engine/system/application.h"
#include "ui/common/ui_host.h"
#include "ui/controls/animated_button.h"
#include "ui/controls/ui_button.h"
#include "ui/input/ui_camera.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"
#include "views/view/ui_view.h"

namespace tobrin::drive {
namespace {

constexpr int kLongestStandstill = 60 * 60;  // frames

// A choice that ends the level or the game is made this much less often than any other, so that the player goes deep.
constexpr float kLeavingWeight = 0.05f;

// Screens that phones and tablets have, both ways up, and some that none has.
constexpr std::array<PixelSize, 12> kScreens{{{640, 1136},
                                              {1136, 640},
                                              {750, 1334},
                                              {1334, 750},
                                              {768, 1024},
                                              {1024, 768},
                                              {480, 480},
                                              {320, 480},
                                              {360, 1200},
                                              {1200, 360},
                                              {601, 733},
                                              {1021, 577}}};
constexpr int kSmallestSide = 240, kLargestSide = 1400;

// Away for a moment, most often; now and then for long enough that lives come back and offers run out.
constexpr double kShortestTrip = 1, kShortTrip = 600, kLongTrip = 6 * 3600;

// How long the driver's own service stays down once the monkey has taken it down, in frames of play.
constexpr int kShortestOutage = 60 * 3, kLongestOutage = 60 * 90;

// What a player sees change when the game answers: the views that are up, and the level's moves and points.
const std::array<std::string, 6> kAnswerKeys{"views", "moves", "points", "coins", "lives", "unlocked"};

// Counts the buttons whose action runs, by the note that each leaves for crash reports, and passes that note on.
class ActionCounter {
 public:
  ActionCounter() : game(ui::UIHost::logAction) { Watch(); }
  ActionCounter(const ActionCounter&) = delete;
  ActionCounter& operator=(const ActionCounter&) = delete;
  ~ActionCounter() { ui::UIHost::logAction = game; }

  // The view manager sets its note taker afresh when the game builds its views again.
  void Watch() {
    if (ui::UIHost::logAction.target<Note>()) return;
    game = ui::UIHost::logAction;
    ui::UIHost::logAction = Note{actions, game};
  }
  int64_t Count() const { return *actions; }

 private:
  struct Note {
    std::shared_ptr<int64_t> count;
    std::function<void(std::string)> game;
    void operator()(std::string action) const {
      ++*count;
      if (game) game(std::move(action));
    }
  };

  std::shared_ptr<int64_t> actions = std::make_shared<int64_t>(0);
  std::function<void(std::string)> game;
};

// A player who presses anything, turns the screen and leaves the game now and then, with a chance of its own so that
// the game's is left alone; with the driver's own service, that service goes down now and then and comes back a little
// later, as a phone's network does. It fails when input stays blocked with nothing changing, when nothing answers a
// touch, or when a view stays on top with nothing to press, for a minute of play.
class Monkey {
 public:
  explicit Monkey(Driver& driver) : driver(driver), chance(driver.options.seed + Time::FrameCount()) {}

  void Play(int frames) {
    if (Application::IsPaused()) throw CommandError("The game is in the background.");
    const int64_t start = Time::FrameCount();
    dueFrom = start + frames / 2;
    lastInput = lastAnswer = lastChoice = start;
    while (Time::FrameCount() - start < frames) {
      if (Application::IsQuitting()) {
        BringServiceBack();
        return driver.Print(Hashtable{{"quit_after_frames", Time::FrameCount() - start},
                                      {"on_top", OnTop()},
                                      {"happened", Happened()},
                                      {"unlocked", driver.Dump("unlocked")}});
      }
      const Sight sight = driver.Look();
      const int64_t before = Time::FrameCount();
      if (serviceBackAt && before >= *serviceBackAt) BringServiceBack();
      Watch(sight);
      Act(sight);
      driver.Wait(chance.Range(0.f, 0.4f));
      onTop[lastTop] += Time::FrameCount() - before;
    }
    BringServiceBack();
    driver.Print(Hashtable{{"on_top", OnTop()}, {"happened", Happened()}, {"unlocked", driver.Dump("unlocked")}});
  }

 private:
  void Watch(const Sight& sight) {
    const int64_t now = Time::FrameCount();
    actions.Watch();
    const std::string answer = WriteJson(Answer());
    const std::string top = TopView();
    const bool changed = actions.Count() != lastActions || answer != lastState;
    // A lock under which the game plays on, as a won level's bonus phase turns many moves left into points, one by
    // one, is no standstill: only one under which nothing that the player sees changes is.
    if (!UICamera::InputDisabled() || changed) lastInput = now;
    if (UICamera::InputDisabled() || changed) lastAnswer = now;
    if (!sight.buttons.empty() || top != lastTop) lastChoice = now;
    lastActions = actions.Count();
    lastState = answer;
    lastTop = top;

    if (now - lastInput > kLongestStandstill) Fail("Input stayed blocked for a minute.");
    if (now - lastChoice > kLongestStandstill) {
      if (top.empty()) Fail("Nothing could be pressed for a minute, and back changed nothing.");
      Fail(fmt::format("{} stayed on top for a minute with nothing to press, and back did not close it.", top));
    }
    if (now - lastAnswer > kLongestStandstill) Fail("Nothing answered a touch or the back key for a minute.");
  }

  Hashtable OnTop() const {
    Hashtable frames;
    for (const auto& [view, count] : onTop) frames.Set(view, count);
    return frames;
  }

  // How often the screen changed, the game went to the background and the service went down.
  Hashtable Happened() const { return {{"resizes", resizes}, {"trips", trips}, {"outages", outages}}; }

  [[noreturn]] void Fail(const std::string& what) const { throw CommandError(what + " " + WriteJson(driver.Dump())); }

  JsonValue Answer() const {
    ArrayList state;
    for (const std::string& key : kAnswerKeys) state.Add(driver.Dump(key));
    return state;
  }

  static std::string TopView() {
    if (!views::UIViewManager::HasInstance()) return {};
    const Ref<views::UIView> top = views::UIViewManager::Instance().GetTopLayerView();
    return top ? top->Name() : std::string();
  }

  bool MayTakeServiceDown() const { return !driver.options.offline && driver.HasCommand("service") && !serviceBackAt; }

  void Act(const Sight& sight) {
    // From half of its frames on, a run that has not yet turned the screen, gone away or lost the service does so, so
    // that a run of any length meets each of them.
    if (Time::FrameCount() >= dueFrom) {
      if (resizes == 0) return Turn();
      if (trips == 0) return GoAway();
      if (outages == 0 && MayTakeServiceDown()) return TakeServiceDown();
    }
    const int roll = chance.Next(1000);
    if (roll < 550 && !sight.buttons.empty()) return driver.Tap(Choose(sight.buttons).position);
    if (roll < 700) return driver.Tap(Anywhere());
    if (roll < 940) return Scribble(roll < 820);
    if (roll < 985) {
      if (BackLeaves(sight) && chance.Value() >= kLeavingWeight) return Scribble(false);
      return driver.PressKey(KeyCode::Escape);
    }
    if (roll < 993) return Turn();
    if (roll < 997 || !MayTakeServiceDown()) return GoAway();
    TakeServiceDown();
  }

  const Sight::Button& Choose(const std::vector<Sight::Button>& buttons) {
    float total = 0;
    for (const Sight::Button& button : buttons) total += Weight(button);
    float left = chance.Range(0.f, total);
    for (const Sight::Button& button : buttons) {
      if ((left -= Weight(button)) < 0) return button;
    }
    return buttons.back();
  }

  static float Weight(const Sight::Button& button) { return Leaves(button) ? kLeavingWeight : 1; }

  // Quitting the level or the game, or turning down the terms, which quits it too.
  static bool Leaves(const Sight::Button& button) {
    if (!button.object) return false;
    const Ref<ui::AnimatedButton> animated = button.object->GetComponent<ui::AnimatedButton>();
    if (animated && animated->Title() == views::L::Get("Quit")) return true;
    return button.name == "Close" && button.object->GetComponentInParent<analytics::AgeInfo::UI::UserConsentView>();
  }

  // Whether the back key would press a button that leaves.
  static bool BackLeaves(const Sight& sight) {
    return std::ranges::any_of(sight.buttons, [](const Sight::Button& button) {
      const Ref<ui::UIButton> pressed = button.object ? button.object->GetComponent<ui::UIButton>() : nullptr;
      return pressed && pressed->clickOnEscapeKey && Leaves(button);
    });
  }

  // Half the time a chain that plays, as the level bot would drag it, and now and then the shortest, as a player who
  // means to lose; else a line anywhere.
  void Scribble(bool mayPlay) {
    if (mayPlay) {
      const std::vector<Vec2> chain = BotChain(chance.Next(3) == 0);
      if (chain.size() >= 2) return driver.Drag(chain);
    }
    std::vector<Vec2> points{Anywhere()};
    for (int bends = chance.Range(1, 6); bends > 0; --bends) points.push_back(Lerp(points.back(), Anywhere(), 0.3f));
    driver.Drag(points);
  }

  double Between(double least, double most) { return least + (most - least) * chance.NextDouble(); }

  Vec2 Anywhere() { return Vec2{chance.Value(), chance.Value()} * Screen::Size(); }

  // A turn of the device most often, else a screen of another shape.
  void Turn() {
    // The window, of which a screen that keeps its way up may use only a part.
    const Vec2 window = Screen::Size() + 2.f * Screen::Origin();
    const int kind = chance.Next(4);
    PixelSize size{RoundToInt(window.y), RoundToInt(window.x)};
    if (kind == 2) size = kScreens.at(static_cast<size_t>(chance.Next(kScreens.size())));
    if (kind == 3) size = {chance.Range(kSmallestSide, kLargestSide), chance.Range(kSmallestSide, kLargestSide)};
    Screen::SetWindowSize(size);
    ++resizes;
    driver.Step();
  }

  void GoAway() {
    ++trips;
    Application::SetPaused(true);
    const bool forLong = chance.Next(4) == 0;
    driver.SkipTime(forLong ? Between(kShortTrip, kLongTrip) : Between(kShortestTrip, kShortTrip));
    Application::SetPaused(false);
    driver.Step();
  }

  void TakeServiceDown() {
    driver.Execute("service down");
    ++outages;
    serviceBackAt = Time::FrameCount() + chance.Range(kShortestOutage, kLongestOutage);
  }

  void BringServiceBack() {
    if (!serviceBackAt) return;
    driver.Execute("service up");
    serviceBackAt.reset();
  }

  Driver& driver;
  RandomGenerator chance;
  std::optional<int64_t> serviceBackAt;  // the frame at which the service that the monkey took down comes back
  ActionCounter actions;
  int64_t lastInput = 0, lastAnswer = 0, lastChoice = 0, lastActions = 0;
  std::string lastState, lastTop;
  std::map<std::string, int64_t> onTop;  // the frames that each view spent on top
  int64_t resizes = 0, trips = 0, outages = 0;
  int64_t dueFrom = 0;  // the frame from which those that have not happened yet are done
};

}  // namespace

void AddMonkey(Driver& driver) {
  driver.AddCommand("monkey FRAMES", [&](const Arguments& arguments) { Monkey(driver).Play(arguments.Int(0)); });
}

}  // namespace tobrin::drive
