#include "engine/overlay/system_overlay.h"

#include <optional>
#include <string>

#include "engine/input/screen_keyboard.h"
#include "engine/overlay/gui.h"
#include "engine/system/system_language.h"
#include "engine/text/font.h"
#include "engine/text/font_face.h"
#include "fixtures/engine/frame_fixture.h"

namespace tobrin {
namespace {

class Overlay : public FrameTest {
 protected:
  // The overlay lets go of its fonts a frame after its last text: not in the next test's first.
  ~Overlay() override { Step(2); }

  static Rect AreaOf(std::string_view text) {
    for (const Gui::Shown& shown : SystemOverlay::OnShow()) {
      if (shown.text == text) return shown.area;
    }
    throw KeyError(std::string(text));
  }
  static Vec2 PlaceOf(std::string_view text) { return AreaOf(text).Center(); }
};

TEST_F(Overlay, SheetsTakeAllInputAndAnswerInTurn) {
  AddPixelCamera()->backgroundColor = Color::FromRgb(0x7ED957);
  std::vector<std::optional<int>> answers;
  const auto note = [&](std::optional<int> button) { answers.push_back(button); };
  SystemOverlay::Show({.title = "Bag of coins",
                       .message = "Buy 120 coins for $1.99? They will be added to your purse at once.",
                       .buttons = {"Cancel", "Buy"},
                       .standInNote = "No money moves.",
                       .onAnswer = note});
  SystemOverlay::Show({.title = "Thank you", .buttons = {"OK"}, .onAnswer = note});
  Wait(0.5);
  EXPECT_THAT(RgbAt(Screenshot(), 320, PlaceOf("Buy").y), IsRgb(0xFCFDFF));

  Press(PlaceOf("Cancel"));
  EXPECT_FALSE(Input::GetMouseButton(0));
  MoveTo(PlaceOf("Buy"));
  Release();
  EXPECT_TRUE(answers.empty());

  Tap(PlaceOf("Buy"));
  Step();
  PressKey(KeyCode::Escape);
  EXPECT_THAT(answers, testing::ElementsAre(1, std::nullopt));
  Press({10, 10});
  EXPECT_TRUE(Input::GetMouseButton(0));
}

// A button's title keeps clear of its rounded ends: one too wide for them is set smaller, and wraps if it must.
TEST_F(Overlay, AButtonsTitleKeepsClearOfItsRoundedEnds) {
  AddPixelCamera()->backgroundColor = Color::FromRgb(0x7ED957);
  const std::string buy = "Jetzt f\u00fcr 24,99\u00a0\u20ac kaufen";
  const auto shown = SystemOverlay::Show(
      {.title = "M\u00fcnztresor kaufen?", .message = "16.000 M\u00fcnzen", .buttons = {"Abbrechen", buy}});
  Wait(0.5);
  const Image shot = Screenshot();
  const Rect button = AreaOf(buy);
  const float end = button.height / 3;
  for (float y = button.Center().y - button.height / 4; y <= button.Center().y + button.height / 4; ++y) {
    // From where the rounded end is whole at these heights.
    for (float into = button.height / 8; into < end; ++into) {
      EXPECT_THAT(RgbAt(shot, RoundToInt(button.x + into), RoundToInt(y)), IsRgb(0x1A6CDB)) << into << " from the left";
      EXPECT_THAT(RgbAt(shot, RoundToInt(button.XMax() - into), RoundToInt(y)), IsRgb(0x1A6CDB))
          << into << " from the right";
    }
  }
  SystemOverlay::Dismiss(shown);
}

// The overlay's fonts and their faces last only while it shows text, and a sheet shown again looks as it did.
TEST_F(Overlay, FontsGoWithTheLastTextAndComeBackForTheNext) {
  const auto openFace = [] {
    return std::weak_ptr<FontFace>(FontFace::Open(FindInstalledFont("Mplus2-Medium.otf").value()));
  };
  const Sheet sheet{.title = "Bag of coins", .message = "Buy 120 coins for $1.99?", .buttons = {"Buy"}};
  const auto showAndShoot = [&] {
    const auto shown = SystemOverlay::Show(sheet);
    Wait(0.5);
    Image shot = Screenshot();
    EXPECT_FALSE(openFace().expired());
    SystemOverlay::Dismiss(shown);
    return shot;
  };
  EXPECT_TRUE(openFace().expired());
  const Image first = showAndShoot();
  Step(2);
  EXPECT_TRUE(openFace().expired());
  EXPECT_TRUE(SystemOverlay::OnShow().empty());
  EXPECT_EQ(showAndShoot(), first);
}

// A Japanese line breaks at the marks that the game's texts carry after every few characters, and the marks take no
// room: six characters fit the width, so without marks twelve take two lines, and with a mark after each fourth three.
TEST_F(Overlay, AJapaneseLineBreaksAtItsMarksWhichTakeNoRoom) {
  Gui gui;
  const GuiTextStyle style{.size = 20};
  const float advance = Font("Mplus2-Medium.otf").GetCharacterInfo(U'あ', 20).value().advance;
  const float width = 6.5f * advance, line = gui.TextHeight("あ", width, style);
  EXPECT_EQ(gui.TextHeight("ああああああああああああ", width, style), 2 * line);
  EXPECT_EQ(gui.TextHeight("ああああ\rああああ\rああああ", width, style), 3 * line);
  EXPECT_EQ(gui.TextHeight("ああああ\rああ", width, style), line);
}

TEST_F(Overlay, TheKeyboardEditsByCharacter) {
  const auto keyboard = ScreenKeyboard::Open("Zoë");
  keyboard->characterLimit = 5;
  Step();
  Input::Post(TextTyped{"\bé Smith"});
  Screenshot();
  EXPECT_EQ(Input::InputString(), "");
  Tap(PlaceOf("Done"));
  EXPECT_EQ(keyboard->text, "Zoé S");
  EXPECT_EQ(keyboard->status, ScreenKeyboard::Status::Done);
}

// As a phone's keyboard, its done key speaks the system's language, in the words that the game hands in: the
// language of the day that it opens.
TEST_F(Overlay, TheKeyboardsDoneKeySpeaksTheSystemsLanguage) {
  for (const std::string done : {"Fertig", "Gotowe"}) {
    SetSystemTextTranslator(
        [done](std::string_view english) { return english == "Done" ? done : std::string(english); });
    const auto keyboard = ScreenKeyboard::Open("Hallo");
    Step();
    Screenshot();
    Tap(PlaceOf(done));
    EXPECT_EQ(keyboard->status, ScreenKeyboard::Status::Done) << done;
  }
  SetSystemTextTranslator(nullptr);
}

}  // namespace
}  // namespace tobrin
