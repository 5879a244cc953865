#include "engine/app/fatal_error_view.h"

#include <gmock/gmock.h>

#include "base/text.h"
#include "engine/input/input.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "engine/text/font.h"
#include "fixtures/engine/frame_fixture.h"

namespace tobrin::engine {
namespace {

const FatalError kJapanese{.heading = "ゲームを開始\rできません\rでした。",
                           .reason = "ゲームのファイル\rViews/IntroView\rが見つかりません。",
                           .close = "閉じる"};

// The view as the window draws it: each frame takes the input posted before it, all of it the view's.
class FatalErrorViewTest : public testing::Test {
 protected:
  FatalErrorViewTest() {
    UseDefaultScreen();
    Input::ReleaseAll();
    Input::BeginFrame();
  }

  bool Frame(FatalErrorView& view) {
    Input::BeginFrame({.area = Rect::FromMinMax({}, Screen::Size()), .keyboard = true});
    DrawList list;
    list.Reset(Screen::Pixels());
    return view.Draw(list);
  }

  static Rect AreaOf(const FatalErrorView& view, std::string_view text) {
    for (const Gui::Shown& shown : view.OnShow()) {
      if (shown.text == text) return shown.area;
    }
    throw KeyError(std::string(text));
  }

  static bool Inside(Rect inner, Rect outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.XMax() <= outer.XMax() && inner.YMax() <= outer.YMax();
  }
};

// Upright, lying and on a small window, the heading, the reason and the button stand on the screen, in that order from
// the top; a reason too long for the screen gets smaller letters instead.
TEST_F(FatalErrorViewTest, EveryPartStandsOnTheScreenAboveTheButton) {
  const std::string longReason = Replace(kJapanese.reason, "Views/IntroView", std::string(600, 'x'));
  for (const PixelSize size : {PixelSize{640, 1136}, PixelSize{1136, 640}, PixelSize{360, 640}}) {
    for (const std::string& reason : {kJapanese.reason, longReason}) {
      Screen::SetWindowSize(size);
      FatalError error = kJapanese;
      error.reason = reason;
      FatalErrorView view(error);
      Frame(view);
      const Rect screen = Rect::FromMinMax({}, Screen::Size());
      const Rect heading = AreaOf(view, error.heading), told = AreaOf(view, reason), button = AreaOf(view, "閉じる");
      for (const Rect area : {heading, told, button}) EXPECT_TRUE(Inside(area, screen)) << size.width;
      // Points count from the bottom.
      EXPECT_GT(heading.y, told.YMax()) << size.width;
      EXPECT_GT(told.y, button.YMax()) << size.width;
    }
  }
}

TEST_F(FatalErrorViewTest, OnlyAPressAndReleaseOnTheButtonCloses) {
  FatalErrorView view(kJapanese);
  Frame(view);
  const Vec2 button = AreaOf(view, "閉じる").Center();
  const Vec2 beside = button + Vec2(0, 200);
  const auto click = [&](Vec2 down, Vec2 up) {
    Input::Post(PointerMoved{down});
    Input::Post(PointerButton{.down = true});
    bool closed = Frame(view);
    const bool held = view.ButtonHeld();
    Input::Post(PointerMoved{up});
    closed |= Frame(view);
    Input::Post(PointerButton{.down = false});
    closed |= Frame(view);
    return std::pair(held, closed);
  };
  EXPECT_EQ(click(beside, button), std::pair(false, false));
  EXPECT_EQ(click(button, beside), std::pair(true, false));
  EXPECT_EQ(click(button, button), std::pair(true, true));
}

// The system's message box may have no font for Japanese; the game's own face has every letter of the view.
TEST_F(FatalErrorViewTest, TheGamesFaceHasEveryLetterOfAJapaneseError) {
  Font face;
  for (const std::string& text : {kJapanese.heading, kJapanese.reason, kJapanese.close}) {
    for (std::string_view rest = text; !rest.empty();) {
      const char32_t letter = TakeCodePoint(rest);
      if (letter != U'\r') EXPECT_TRUE(face.GetCharacterInfo(letter, 26)) << static_cast<uint32_t>(letter);
    }
  }
}

}  // namespace
}  // namespace tobrin::engine
