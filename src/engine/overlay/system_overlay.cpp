/*
 * Keeps a queue of sheets and draws the system's layer of each frame. `Draw` begins the shared
 * GUI, raises `OnGui`, and then draws the front sheet or, when there is none, the open screen
 * keyboard, so these two lie above what the handlers drew. A sheet is laid out twice, first to
 * learn its height and then to draw it, and an answer takes it off the queue before its callback
 * runs. `Claim` and `OnShow` report what the last `Draw` left in the GUI.
 */
#include "engine/overlay/system_overlay.h"

#include "base/diagnostics.h"
#include "base/text.h"
#include "engine/input/screen_keyboard.h"
#include "engine/render/screen.h"
#include "engine/system/system_language.h"

namespace tobrin::engine {
namespace {

// In the units of `Gui::Scale`.
constexpr float kSheetWidth = 330;
constexpr float kPadding = 22;
constexpr float kGap = 10;
constexpr float kButtonHeight = 44;
constexpr float kBarHeight = 6;

constexpr int kFadeInFrames = 8;
constexpr int kCaretBlinkFrames = 32;
constexpr size_t kVisibleTypedCharacters = 120;

std::vector<std::shared_ptr<Sheet>> sheets;
// Counts for the front sheet alone; `Dismiss` sets it back so that the next one fades in too.
int framesOnShow = 0;
int keyboardFrames = 0;

Gui& TheGui() {
  static Gui gui;
  return gui;
}

bool BackWasPressed() { return Input::Claimed().keys.wentDown[static_cast<int>(KeyCode::Escape)]; }

// Lays a sheet out from top to bottom: once to measure it, and once more to draw it.
class SheetLayout {
 public:
  // The constructor does the whole layout, moving `y` down row by row. Both passes must take the
  // same rows, so `draws` may only decide whether a row is painted, or the measured height would
  // not fit what is drawn.
  SheetLayout(const Sheet& sheet, float top, bool draws) : y(top), draws(draws) {
    y += kPadding * unit;
    if (!sheet.standInNote.empty()) Badge(SystemText("Stand-in") + " · " + sheet.standInNote);
    Text(sheet.title, {.size = 19 * unit, .bold = true});
    Text(sheet.message, {.size = 15 * unit, .color = Color::FromRgb(0x4A5568)});
    if (sheet.progress) ProgressBar(*sheet.progress);
    if (!sheet.buttons.empty()) Buttons(sheet.buttons);
    // The last row left a gap below it, which this makes up to a full padding.
    y += (kPadding - kGap) * unit;
  }

  float Bottom() const { return y; }

  std::optional<int> clicked;

 private:
  Rect NextRow(float height) {
    return {(Screen::Width() - width) / 2, std::exchange(y, y + height + kGap * unit), width, height};
  }

  void Badge(const std::string& text) {
    const GuiTextStyle style{.size = 12 * unit, .color = Color::FromRgb(0x87470C), .bold = true};
    const Rect row = NextRow(gui.TextHeight(text, width, style) + kGap * unit);
    if (!draws) return;
    gui.RoundedRect(row, 8 * unit, Color::FromRgb(0xFFF0C2));
    gui.Label(row, text, style);
  }

  void Text(const std::string& text, const GuiTextStyle& style) {
    if (text.empty()) return;
    // However long the text, the buttons stay on the screen.
    const float room = Screen::Height() * 0.45f;
    // Shrinks by 15% a step until the text fits or is at most half its size: 20 may go down
    // through 10.4 to 8.9. The row is then capped at `room`.
    GuiTextStyle fitted = style;
    while (fitted.size > style.size / 2 && gui.TextHeight(text, width, fitted) > room) fitted.size *= 0.85f;
    const Rect row = NextRow(std::min(gui.TextHeight(text, width, fitted), room));
    if (draws) gui.Label(row, text, fitted);
  }

  void ProgressBar(float progress) {
    Rect row = NextRow(kBarHeight * unit);
    if (!draws) return;
    gui.RoundedRect(row, row.height, Color::FromRgb(0xDDE3EC));
    row.width = Lerp(row.height, row.width, progress);
    gui.RoundedRect(row, row.height, Gui::kAccent);
  }

  // Two side by side, more one under the other.
  void Buttons(const std::vector<std::string>& texts) {
    y += kGap * unit / 2;
    const int count = static_cast<int>(texts.size());
    Rect area;
    for (int index = 0; index < count; ++index) {
      // The second of a pair shares the first one's row, so only one row is taken. In 572 pixels
      // with a gap of 20, each is 276 wide and the second starts 296 further right.
      if (count == 2 && index == 1) {
        area.x += area.width + kGap * unit;
      } else {
        area = NextRow(kButtonHeight * unit);
        if (count == 2) area.width = (area.width - kGap * unit) / 2;
      }
      const auto emphasis = index == count - 1 ? Gui::Emphasis::Primary : Gui::Emphasis::Plain;
      if (draws && gui.Button(area, texts[index], emphasis)) clicked = index;
    }
  }

  Gui& gui = TheGui();
  const float unit = Gui::Scale();
  const float width = (kSheetWidth - 2 * kPadding) * unit;
  float y;
  bool draws;
};

// The pointer is held by value, because `Dismiss` drops the queue's own and the callback is still
// needed afterwards.
void DrawSheet(Gui& gui, const std::shared_ptr<Sheet> sheet) {
  gui.opacity = Clamp01(static_cast<float>(++framesOnShow) / kFadeInFrames);
  const Vec2 size(kSheetWidth * Gui::Scale(), SheetLayout(*sheet, 0, false).Bottom());
  const Rect card = Rect::FromCenter(Screen::Size() / 2.f, size);
  gui.Window(card);
  const std::optional<int> clicked = SheetLayout(*sheet, card.y, true).clicked;
  if (!clicked && !(sheet->cancellable && BackWasPressed())) return;

  // Gone before the callback runs, so a sheet that the callback shows does not queue behind this
  // one.
  SystemOverlay::Dismiss(sheet);
  if (sheet->onAnswer) sheet->onAnswer(clicked);
}

// The done key speaks the phone's language, as the phone's own keyboard does. It is looked up once for each keyboard
// that opens, not in every frame that draws it.
std::string_view DoneKeyTitle(const std::shared_ptr<ScreenKeyboard>& keyboard) {
  // A weak pointer neither keeps a closed keyboard alive nor mistakes a new one at the same
  // address for it.
  static std::weak_ptr<ScreenKeyboard> readFor;
  static std::string title;
  if (readFor.lock() != keyboard) {
    readFor = keyboard;
    title = SystemText("Done");
  }
  return title;
}

void DrawKeyboard(Gui& gui, const std::shared_ptr<ScreenKeyboard>& opened) {
  ScreenKeyboard& keyboard = *opened;
  keyboard.Type(Input::Claimed().typed);
  const float unit = Gui::Scale(), gap = kGap * unit;
  const Vec2 button = Vec2(76, kButtonHeight) * unit;
  const float textWidth = Screen::Width() - button.x - 5 * gap;
  const GuiTextStyle style{.size = 15 * unit, .alignment = GuiTextStyle::Alignment::Left};

  const size_t length = CountCodePoints(keyboard.text);
  // Only the end, where typing goes on, is shown: of 150 characters the first 30 are left out, of
  // 50 none.
  const std::string tail = Substring(keyboard.text, length - std::min(length, kVisibleTypedCharacters));
  // Measured with the caret even while it is blinked off, so that the bar keeps its height.
  const float height = std::max(button.y, gui.TextHeight(tail + "|", textWidth, style) + gap);
  const Rect bar{0, Screen::Height() - height - 2 * gap, Screen::Size().x, height + 2 * gap};
  gui.Claim(bar);
  gui.RoundedRect(bar, 0, Color::FromRgb(0xD5DBE5), 0);
  gui.RoundedRect({gap, bar.y + gap, textWidth + 2 * gap, height}, 12 * unit, Color::White());
  const bool caret = keyboardFrames++ / kCaretBlinkFrames % 2 == 0;
  gui.Label({2 * gap, bar.y + gap, textWidth, height}, tail + (caret ? "|" : " "), style);

  const Rect done{bar.XMax() - gap - button.x, bar.YMax() - gap - button.y, button.x, button.y};
  if (gui.Button(done, DoneKeyTitle(opened), Gui::Emphasis::Primary)) keyboard.status = ScreenKeyboard::Status::Done;
  if (BackWasPressed()) keyboard.status = ScreenKeyboard::Status::Canceled;
}

}  // namespace

// A sheet names what others chose, such as people of a social network: what no sheet could show is cut.
std::shared_ptr<Sheet> SystemOverlay::Show(Sheet sheet) {
  sheet.title = CutText(sheet.title, kMostTitleCharacters);
  sheet.message = CutText(sheet.message, kMostMessageCharacters);
  for (std::string& button : sheet.buttons) button = CutText(button, kMostTitleCharacters);
  return sheets.emplace_back(std::make_shared<Sheet>(std::move(sheet)));
}

void SystemOverlay::Dismiss(const std::shared_ptr<Sheet>& sheet) {
  // Has to be asked before the erasing; taking away a waiting sheet leaves the fade of the front
  // one alone.
  if (sheet == CurrentSheet()) framesOnShow = 0;
  // A copy, since `sheet` may refer to an element of the queue, which erasing moves about.
  std::erase(sheets, std::shared_ptr(sheet));
}

std::shared_ptr<Sheet> SystemOverlay::CurrentSheet() { return sheets.empty() ? nullptr : sheets.front(); }

InputClaim SystemOverlay::Claim() {
  const Rect area = TheGui().Claimed();
  // An area without width means that nothing was claimed, so the keys are not claimed either.
  return {.area = area, .keyboard = area.width > 0};
}

void SystemOverlay::Draw(DrawList& list) {
  Gui& gui = TheGui();
  gui.Begin(list);
  OnGui.RaiseGuarded(gui);
  Guarded([&] {
    if (const auto sheet = CurrentSheet()) {
      DrawSheet(gui, sheet);
    } else if (const auto keyboard = ScreenKeyboard::Current()) {
      DrawKeyboard(gui, keyboard);
    }
  });
}

const std::vector<Gui::Shown>& SystemOverlay::OnShow() { return TheGui().OnShow(); }

}  // namespace tobrin::engine
