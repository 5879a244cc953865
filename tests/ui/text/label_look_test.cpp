#include "base/text.h"
#include "engine/render/camera.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/engine/test_content.h"
#include "ui/settings/ui_project_settings.h"
#include "ui/sprites/ui_atlas.h"
#include "ui/text/multi_label/ui_multi_label.h"
#include "ui/text/ui_font.h"
#include "ui/text/ui_label.h"
#include "ui/types.h"

namespace tobrin::ui {
namespace {

// The game's own font, styles and shorthands.
class LabelLook : public FrameTest {
 protected:
  LabelLook() {
    RegisterUiTypes(TypeRegistry::Global());
    const auto settings = std::make_shared<UIProjectSettings>();
    settings->defaultAtlas = Resources::Require<UIAtlas>("UI");
    UIProjectSettings::Set(settings);
    AddPixelCamera()->backgroundColor = Color::FromRgb(0xFFF4DA);
  }
  // The game's own settings again for the test that comes next.
  ~LabelLook() override { UIProjectSettings::Set(nullptr); }

  Ref<SceneObject> Show(const std::string& yaml) { return content.AddTemplate("Sample", yaml)->Instantiate(); }

  TestContent& content = TestContent::Install();
};

TEST_F(LabelLook, DisplayTextIsWhiteInsideItsInkAndPlainTextIsInk) {
  Show(R"(
position: [320, 0]
children:
  Bar: {display: {text: I, size: 100, style: Green}, position: [-250, 1050]}
  Stem: {label: {text: I, size: 100}, position: [250, 1050]}
  Sign: {UIElement: {size: [320, 96]}, UISprite: {spriteName: Sign}, position: [0, 1050, 1]}
  Title: {display: {text: Level 24, size: 52, style: Wood}, position: [0, 1052]}
  Button: {UIElement: {size: [310, 100]}, UISprite: {spriteName: ButtonGreen}, position: [0, 920, 1]}
  Play: {display: {text: Play, size: 60, style: Green}, position: [0, 927]}
  Goal: {display: {text: "Goal 1 234 567 890 &@%", size: 26}, position: [0, 830]}
  Pick: {label: Pick your boosters, position: [0, 780]}
  Price: {display: {text: "Buy [coin] 120 [heart] 5", style: Orange}, position: [0, 720]}
  Gold: {display: {text: Scrumptious!, size: 72, style: Gold, box: [600, 100]}, position: [0, 630]}
  Scripts: {display: {text: Żółć ğış レベル完了, style: Blue}, position: [0, 540]}
  Long: {label: {text: This line is much too long for the box that it was given, box: [400, 40]}, position: [0, 470]}
  Story:
    paragraph: Tobrin is hungry! Drag a chain through three or more snacks of one kind to feed the well-mannered walrus.
    position: [0, 350]
)");
  const Image shot = Screenshot();

  EXPECT_THAT(RgbAt(shot, 70, 1050), IsRgb(0xFFFFFF));
  EXPECT_THAT(RgbAt(shot, 88, 1050), IsRgb(0x17542A));
  EXPECT_THAT(RgbAt(shot, 72, 998), IsRgb(0x17542A)) << "the drop";
  EXPECT_THAT(RgbAt(shot, 72, 1103), IsRgb(0xFFF4DA));
  EXPECT_THAT(RgbAt(shot, 572, 1050), IsRgb(0x6B3A26));
}

// Two lines of a button's title: words wrap, a number keeps its groups, and a word too long for the line, or a Japanese
// title that would leave one character alone on its second line, is made smaller rather than broken so.
TEST_F(LabelLook, AWrappingTitleShrinksAWordRatherThanBreakingIt) {
  const auto font = Resources::Require<UIFont>("Fonts/Main");
  const struct {
    const char* text;
    const char* wrapped;
    float width = 150, height = 88, size = 44;
  } cases[] = {
      {"Alle schließen", "Alle\nschließen"},
      {"Torschlüssel", "Torschlüssel"},
      {"20 Booster-Einsätze", "20\nBooster-Einsätze"},
      {"Stern: 68 000", "Stern:\n68 000"},
      // A Japanese text breaks only at its marks, and its long mark never begins a line.
      {"ブースターを\r付与", "ブースターを\n付与"},
      {"全画面広\r告", "全画面広告"},
      // Nor does a word of katakana or kanji break where another mark or a smaller title keeps it whole.
      {"プレゼン\rトをゲッ\rト！\r", "プレゼントをゲット！"},
      {"デ\rイ\rリーク\rエ\rス\rト\r解放！", "デイリークエスト\n解放！"},
      // Two lines only where they read clearly larger than one, and then about as long as each other.
      {"Not now", "Not now"},
      {"Stimme nicht zu", "Stimme\nnicht zu", 260},
      // A paragraph that its box holds at its size on two lines takes them rather than shrinking a tenth on one.
      {"Your friends can send you lives!", "Your friends can\nsend you lives!", 440, 90, 30},
      {"Play with your friends", "Play with\nyour friends", 252, 64, 26},
      {"起動時の\r広告", "起動時の\n広告"},
      // Three lines as even as two, with no word left alone on the last, whether the breaks are its own or the text's.
      {"This gift has been claimed already. Watch out for the next one!",
       "This gift has been\nclaimed already. Watch\nout for the next one!", 440, 90, 30},
      {"Set this saved game aside?\nSupport can send it again if you ask.",
       "Set this saved game aside?\nSupport can send it again\nif you ask.", 460, 110, 30},
  };
  for (const auto& [text, wrapped, width, height, size] : cases) {
    std::string laidOut;
    font->FitText(text, {.rect = {0, 0, width, height}}, size, true, laidOut);
    EXPECT_EQ(laidOut, wrapped) << text;
  }
}

// A name from outside shrinks to fit its line only so far: one that is still too long there, as twenty W's in a
// standings row, is cut at a letter with an ellipsis. A name that fits keeps whole, and the game's own texts, which
// are not cut, shrink as far as they must.
TEST_F(LabelLook, ANameTooLongForItsLineIsCutWithAnEllipsis) {
  const auto font = Resources::Require<UIFont>("Fonts/Main");
  const PrintOptions row{.rect = {0, 0, 170, 40}};
  const float share = UILabel::kLeastCutShrink;
  const struct {
    std::string text;
    float least;
    bool cut;
  } cases[] = {
      {"Robin", share, false},
      {"Maximilian", share, false},
      {"WWWWWWWWWWWWWWWWWWW\u2026", share, true},
      {"Zo\u00EB Wolkenschieberin", share, true},
      {"\u30DE\u30EA\u30FC\u30CA\u30FB\u30B0\u30E9\u30F3\u30C7\u30A3\u30CF\u30A6\u30B9\u3055\u3093", share, true},
      {"Zo\u00EB Wolkenschieberin", 0, false},
  };
  for (const auto& [text, least, cut] : cases) {
    SCOPED_TRACE(text);
    std::string laidOut;
    const float printed = font->FitText(text, row, 30, false, laidOut, least);
    EXPECT_GE(printed, 30 * least - 0.01f);
    EXPECT_LE(font->Print(laidOut, printed, row, nullptr).x, row.rect.width + 1);
    if (cut) {
      EXPECT_THAT(laidOut, testing::EndsWith("\u2026"));
      EXPECT_GT(CountCodePoints(laidOut), 4u);
      EXPECT_TRUE(std::string_view(text).starts_with(Substring(laidOut, 0, CountCodePoints(laidOut) - 1)));
    } else {
      EXPECT_EQ(laidOut, text);
    }
  }
}

TEST_F(LabelLook, ALabelSurvivesTheGlyphTextureGrowing) {
  const Ref<SceneObject> root = Show(R"(
children:
  First: {label: {text: I, size: 100}, position: [100, 100]}
  Second: {display: {size: 100, box: [9000, 100]}, position: [0, 5000]}
)");
  Step();
  root->Find("Second")->GetComponent<UILabel>()->SetText("ABCDEFGHJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

  EXPECT_THAT(RgbAt(Screenshot(), 102, 100), IsRgb(0x6B3A26));
}

// Another player's name of 8 MiB took a frame of seconds and gigabytes of mesh. A label keeps what it can show, with an
// ellipsis for the rest, and a whole letter with its marks, whatever reaches it.
TEST_F(LabelLook, AHostileTextCostsNoMoreThanWhatALabelShows) {
  const Ref<SceneObject> root = Show(R"(
children:
  Name: {display: {size: 40, box: [300, 60]}, position: [300, 600]}
  Story: {paragraph: {text: "", size: 30, box: [440, 300]}, position: [300, 300]}
)");
  const std::string marks = Replace(std::string(40'000, '.'), ".", "\u0301");
  const struct {
    std::string text;
    std::string shownStart;
  } cases[] = {
      {std::string(8 << 20, 'W'), "WWW"},
      {"Z" + marks, "Z\u0301"},
      {"Ab" + std::string(20'000, '\xFF'), "Ab\uFFFD"},
      {Replace(std::string(1 << 20, '.'), ".", "Wo rd "), "Wo rd"},
  };
  for (const auto& [text, shownStart] : cases) {
    for (const char* name : {"Name", "Story"}) {
      UILabel& label = *root->Find(name)->GetComponent<UILabel>();
      label.SetText(text);
      Step();
      EXPECT_THAT(label.Text(), testing::StartsWith(shownStart)) << name;
      EXPECT_THAT(label.Text(), testing::EndsWith("\u2026")) << name;
      EXPECT_LE(CountCodePoints(label.Text()), UILabel::kMostCharacters * (1 + kMostMarksOfACharacter)) << name;
      // Four corners a glyph, for it, its outline and its drop.
      EXPECT_LE(label.GetRenderer().mesh.VertexCount(), 3 * 4 * UILabel::kMostCharacters) << name;
    }
  }
}

std::vector<Color32> ColorsOf(const Mesh& mesh) {
  std::vector<Color32> colors;
  for (const Vertex& vertex : mesh.Vertices()) colors.push_back(vertex.color);
  return colors;
}

// A fade must look exactly as a fill would: the shadow and outline take their ink's alpha twice, and the gradient
// stays.
TEST_F(LabelLook, AFadeGivesTheColoursOfAFill) {
  for (const char* look :
       {"text: Ab, effectStyle: ShadowAndOutline, effectColor: '#20408080', strokeColor: '#0000FFC0'",
        "text: Ab, fontStyle: Styles/Teal", "text: 'Buy [coin]', effectStyle: Shadow"}) {
    const Ref<SceneObject> root = Show(fmt::format(R"(
UIElement: {{size: [300, 100]}}
UILabel: {{font: Fonts/Main, textHeight: 40, useGradient: true, gradientColorEnd: "#FF000080", {}}}
)",
                                                   look));
    UILabel& label = *root->GetComponent<UILabel>();
    Step();
    label.SetAlpha(0.6f);
    Step();
    const std::vector<Color32> faded = ColorsOf(label.GetRenderer().mesh);
    label.MarkAsChanged();
    Step();
    EXPECT_EQ(faded, ColorsOf(label.GetRenderer().mesh)) << look;
    root->DestroyImmediate();
  }
}

// Popups grow their labels from nothing, and growing does not refill a mesh: the outline must be there already.
TEST_F(LabelLook, ALabelThatGrowsFromNothingHasItsOutline) {
  const Ref<SceneObject> root = Show(R"(
scale: [0, 0, 1]
UIElement: {size: [300, 100]}
UILabel: {font: Fonts/Main, textHeight: 40, text: Ab, effectStyle: Outline}
)");
  Step();
  EXPECT_EQ(root->GetComponent<UILabel>()->GetRenderer().mesh.VertexCount(), 9 * 8) << "two glyphs and eight copies";
}

TEST_F(LabelLook, AMultiLabelStylesItsTaggedRunsAndForgetsOldStyles) {
  const Ref<SceneObject> root = Show(R"(
UIElement: {size: [400, 100]}
UIMultiLabel: {text: "Buy <b>now</b>!", defaultFont: Fonts/Main, textSize: 30}
)");
  UIMultiLabel& multi = *root->GetComponent<UIMultiLabel>();
  Step();
  ASSERT_EQ(multi.LabelLines().size(), 1);
  std::vector<std::pair<std::string, std::vector<std::string>>> runs;
  for (const SingleLabel& run : multi.LabelLines()[0].labels) runs.emplace_back(run.uiLabel->Text(), run.Tags);
  EXPECT_EQ(runs, (decltype(runs){{"Buy ", {}}, {"now", {"b"}}, {"!", {}}}));
  ASSERT_EQ(multi.tagStyles.size(), 1);
  EXPECT_FALSE(multi.DoesTextHaveErrors());

  multi.tagStyles[0].FontStyle = Resources::Require<UIFontStyle>("Styles/Gold");
  multi.RefreshStyles();
  EXPECT_NE(multi.LabelLines()[0].labels[1].uiLabel->EffectStyle(), UILabel::Effect::None);

  // The run labels are used again, and the one that showed "now" in gold now shows "Sale" plainly.
  multi.SetText("Sale</b> <i>today</i>");
  EXPECT_TRUE(multi.DoesTextHaveErrors());
  EXPECT_THAT(multi.tagStyles, testing::SizeIs(1)) << "only the tags of the text";
  for (const SingleLabel& run : multi.LabelLines()[0].labels) {
    EXPECT_EQ(run.uiLabel->EffectStyle(), UILabel::Effect::None) << run.uiLabel->Text();
    EXPECT_EQ(run.uiLabel->GetColor(), Color::White()) << run.uiLabel->Text();
  }
}

}  // namespace
}  // namespace tobrin::ui
