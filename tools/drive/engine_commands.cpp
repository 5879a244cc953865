/*
 * Adds the script commands for input, the app's state, the screen and inspection, along with the
 * dump keys for the screen, scene and clock. The actions run later, when the driver executes a
 * line, and reach the game mostly through the driver they hold by reference. Commands that look
 * for a text or a control take a new Sight at each look, and `expect` with a key reads what `dump`
 * prints. A command fails by throwing CommandError. The footprint that `steady` remembers is the
 * one thing kept here between commands.
 */
#include <cstdlib>

#include <fmt/format.h>

#include "base/date_time.h"
#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "drive/extensions.h"
#include "engine/scene/scene.h"
#include "engine/system/application.h"
#include "views/localization/l.h"

namespace tobrin::drive {
namespace {

// Scripts count pixels as a screenshot does, from the top.
Vec2 PointAt(const Arguments& arguments, int index) {
  // The driver's points count from the bottom: on a screen 1000 high, a script's Y of 100 becomes
  // 900. The height is read at each call, so it follows a `resize`.
  return Vec2(arguments.Number(index), Screen::Height() - arguments.Number(index + 1));
}

// Where a label happens to wrap is no business of a script's, nor where Japanese may break a line.
std::string OnOneLine(std::string_view text) { return Replace(Replace(text, "\r", ""), "\n", " "); }

// Two arguments are a point, tapped at once; a single one names a control or quotes a text, and is
// waited for.
void Tap(Driver& driver, const Arguments& arguments) {
  if (arguments.Count() == 2) return driver.Tap(PointAt(arguments, 0));
  std::optional<Vec2> target;
  const auto find = [&] {
    // Each try looks again, since the control may still be on its way in, and leaves the position
    // in `target` for the tap below.
    return (target = Locate(driver.Look(), arguments.Text(0), arguments.IsQuoted(0))).has_value();
  };
  // Throws after 5 seconds of game time, so the line after it is reached only with a target.
  driver.WaitUntil(find, arguments.Text(0) + " to tap", 5);
  driver.Tap(*target);
}

void Drag(Driver& driver, const Arguments& arguments) {
  // Without this check the last PointAt would read an argument that is not there, as in `drag 10
  // 20 30`.
  if (arguments.Count() % 2 != 0) throw CommandError("Each X needs its Y.");
  std::vector<Vec2> points;
  for (int i = 0; i < arguments.Count(); i += 2) points.push_back(PointAt(arguments, i));
  driver.Drag(points);
}

// Looks once, without waiting. A part of a shown text is enough: "Level" is found in "Level 12",
// where `tap` would want the whole text.
void ExpectText(Driver& driver, const std::string& wanted) {
  const auto shows = [&](const Sight::Text& text) { return Contains(OnOneLine(text.text), OnOneLine(wanted)); };
  if (std::ranges::any_of(driver.Look().texts, shows)) return;
  throw CommandError("That text is not on the screen, which shows " + WriteJson(driver.Dump("texts")));
}

// Here too a part counts: unwanted "Level" fails while "Level 12" is shown.
void ExpectNoText(Driver& driver, const std::string& unwanted) {
  const auto shows = [&](const Sight::Text& text) { return Contains(OnOneLine(text.text), OnOneLine(unwanted)); };
  if (std::ranges::none_of(driver.Look().texts, shows)) return;
  throw CommandError("That text is on the screen, which shows " + WriteJson(driver.Dump("texts")));
}

void Expect(Driver& driver, const Arguments& arguments) {
  if (arguments.Count() == 1) return ExpectText(driver, arguments.Text(0));
  // The quotes decide: `no "TEXT"` denies a text, while an unquoted second argument leaves `no` to
  // be read as a dump key.
  if (arguments.Count() == 2 && !arguments.IsQuoted(0) && arguments.Text(0) == "no" && arguments.IsQuoted(1)) {
    return ExpectNoText(driver, arguments.Text(1));
  }
  const JsonValue actual = driver.Dump(arguments.Text(0));
  const std::string& wanted = arguments.Text(1);
  const auto matches = [&](const JsonValue& value) { return value.ToString() == wanted; };
  // Values are compared as text. For a list one equal element is enough, so "tier 2" can be
  // checked within `treasureHunt` whatever its other entries are.
  if (matches(actual) || (actual.IsList() && std::ranges::any_of(actual.AsList(), matches))) return;
  throw CommandError(fmt::format("{} is {}.", arguments.Text(0), WriteJson(actual)));
}

void Resize(Driver& driver, const Arguments& arguments) {
  if (std::min(arguments.Int(0), arguments.Int(1)) < 1) throw CommandError("A screen has at least one pixel.");
  Screen::SetWindowSize({arguments.Int(0), arguments.Int(1)});
  // Runs a frame at the new size before the script's next command.
  driver.Step();
}

void AddInputCommands(Driver& driver) {
  // bind_front stores copies of its arguments, and a driver cannot be copied, hence std::ref.
  driver.AddCommand("tap NAME|\"TEXT\"|X [Y]", std::bind_front(Tap, std::ref(driver)));
  driver.AddCommand("drag X Y X Y ...", std::bind_front(Drag, std::ref(driver)));
  driver.AddCommand("back", [&](auto&) { driver.PressKey(KeyCode::Escape); });
  driver.AddCommand("type \"TEXT\"", [&](const Arguments& arguments) {
    Input::Post(TextTyped{arguments.Text(0)});
    driver.Step();
    driver.Step();
  });
}

void AddDeviceCommands(Driver& driver) {
  driver.AddCommand("wait SECONDS", [&](const Arguments& arguments) { driver.Wait(arguments.Number(0)); });
  driver.AddCommand("skip SECONDS", [&](const Arguments& arguments) {
    // SkipTime moves the clock; the step after it lets the game run a frame at the new time.
    driver.SkipTime(arguments.Number(0));
    driver.Step();
  });
  driver.AddCommand("background", [](auto&) { Application::SetPaused(true); });
  driver.AddCommand("foreground", [&](auto&) {
    // Must come before the step, as a paused game runs no frame.
    Application::SetPaused(false);
    driver.Step();
  });
  driver.AddCommand("resize W H", std::bind_front(Resize, std::ref(driver)));
  // The game gets no chance to save anything, but the script has succeeded.
  driver.AddCommand("kill", [&](auto&) {
    // _Exit runs no destructors, so the clock must be saved first for the next run to go on from
    // it.
    driver.SaveClock();
    std::_Exit(EXIT_SUCCESS);
  });
}

// What a long run must not pile up: live scene objects, running fibers and the heap in use, without the driver's own
// samples of the frames.
Hashtable Footprint(const Driver& driver) {
  // The heap is rounded to a tenth, 41.27 becoming 41.3, and `steady` compares these rounded
  // figures.
  return {{"objects", Scene::Current().ObjectCount()},
          {"fibers", FiberCtrl::RunningCount()},
          {"heap_mib", std::round(driver.stats.GameHeapMebibytes() * 10) / 10}};
}

// Without a number it remembers the footprint; with one, it fails when a figure (each, or those named) has grown by
// more than that many per cent since.
void Steady(Driver& driver, std::optional<Hashtable>& remembered, const Arguments& arguments) {
  const Hashtable now = Footprint(driver);
  if (arguments.Count() == 0) {
    remembered = now;
    return driver.Print(now);
  }
  if (!remembered) throw CommandError("Nothing to compare with: a `steady` without a number remembers the figures.");
  // With 10 per cent, 200 objects may become 220 but not 221; with 0, no figure may grow at all.
  // The remembered figures stay as they are, so repeated checks measure from the same start.
  const double allowed = 1 + arguments.Number(0) / 100;
  // Printed before the checks, so that a failing run shows both sets of figures too.
  driver.Print(Hashtable{{"then", *remembered}, {"now", now}});
  std::vector<std::string> figures;
  for (int i = 1; i < arguments.Count(); ++i) {
    // A misspelt name would otherwise match nothing below, and the check would pass without
    // comparing it.
    if (!now.Contains(arguments.Text(i))) throw CommandError(fmt::format("There is no figure {}.", arguments.Text(i)));
    figures.push_back(arguments.Text(i));
  }
  for (const auto& [key, value] : now) {
    if (!figures.empty() && std::ranges::count(figures, key) == 0) continue;
    const double before = (*remembered)[key].AsDouble();
    if (value.AsDouble() > before * allowed) {
      throw CommandError(fmt::format("{} grew from {} to {}, by more than {}%. The fibers: {}", key, before,
                                     value.AsDouble(), arguments.Number(0), FiberCtrl::ToStringStatic()));
    }
  }
}

void AddInspection(Driver& driver) {
  // The shared pointer keeps the footprint from one call to the next, and the same one for every
  // copy of the action.
  driver.AddCommand("steady [PERCENT] [FIGURE] ...",
                    [&driver, remembered = std::make_shared<std::optional<Hashtable>>()](const Arguments& arguments) {
                      Steady(driver, *remembered, arguments);
                    });
  driver.AddCommand("expect [no] \"TEXT\"|KEY [VALUE]", std::bind_front(Expect, std::ref(driver)));
  driver.AddCommand("shot FILE.png", [&](const Arguments& arguments) { driver.SaveScreenshot(arguments.Text(0)); });
  driver.AddCommand("compare", [&](auto&) { driver.ComparePictures(); });
  driver.AddCommand("dump", [&](auto&) { driver.Print(driver.Dump()); });
  driver.AddCommand("echo \"TEXT\"", [&](const Arguments& arguments) { driver.Say(arguments.Text(0)); });
  driver.AddCommand("stats", [&](auto&) { driver.Print(driver.stats.TakeReport()); });

  driver.AddDumpKey("texts", [&] {
    // The transform reads the sight's texts lazily, so the sight is held until the list is built.
    const Sight sight = driver.Look();
    return ArrayList::From(sight.texts | std::views::transform(&Sight::Text::text));
  });
  driver.AddDumpKey("buttons", [&] {
    const Sight sight = driver.Look();
    return ArrayList::From(sight.buttons | std::views::transform(&Sight::Button::name));
  });
  driver.AddDumpKey("objects", [] { return Scene::Current().ObjectCount(); });
  driver.AddDumpKey("allocations", [&] { return driver.stats.MedianAllocations(); });
  driver.AddDumpKey("fibers", FiberCtrl::RunningCount);
  driver.AddDumpKey("screen", [] { return fmt::format("{}x{}", Screen::Width(), Screen::Height()); });
  driver.AddDumpKey("clock", [] { return DateTime::UtcNow().ToString("yyyy-MM-dd HH:mm"); });
  driver.AddDumpKey("quit", [] { return Application::IsQuitting(); });
}

}  // namespace

// The last of several, which is the one on top. A name may be the end of a path: "Coins/Buy". A text is the game's
// English one, and matches it in the language that the game speaks too, so that every script plays in each.
std::optional<Vec2> Locate(const Sight& sight, const std::string& wanted, bool byText) {
  std::optional<Vec2> found;
  if (byText) {
    // The translation is looked up with the text as the script wrote it; only the result is put on
    // one line.
    const std::string english = OnOneLine(wanted), translated = OnOneLine(views::L::GetOrSource(wanted));
    for (const Sight::Text& text : sight.texts) {
      const std::string shown = OnOneLine(text.text);
      if (shown == english || shown == translated) found = text.position;
    }
    return found;
  }
  for (const Sight::Button& button : sight.buttons) {
    // The slash put before both makes whole path parts match: "Buy" finds "Coins/Buy" but not
    // "Coins/BigBuy", and a full path still matches itself. A button without an object goes by its
    // name.
    if (("/" + (button.object ? button.object->Path() : button.name)).ends_with("/" + wanted)) found = button.position;
  }
  return found;
}

void AddEngineCommands(Driver& driver) {
  AddInputCommands(driver);
  AddDeviceCommands(driver);
  AddInspection(driver);
}

}  // namespace tobrin::drive
