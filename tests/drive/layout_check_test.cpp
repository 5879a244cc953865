#include "drive/layout_check.h"

#include "engine/assets/resources.h"
#include "fixtures/engine/test_content.h"
#include "fixtures/ui/ui_fixture.h"
#include "map/dots/map_dot_base.h"
#include "map/types.h"
#include "ui/scrolling/ui_scrollable_panel.h"
#include "views/types.h"

namespace tobrin::drive {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The settings as a 540x960 screen laid them out before their buttons' flow was mended: the flow, exactly as wide as
// two of its buttons and the room between them, put one to a row after rounding, so the column of four ran over the
// switches above it and the links below it. The buttons stand where that flow put them, so that the fixture keeps the
// fault whatever the flow does now.
constexpr std::string_view kBrokenSettings = R"(
template: UI/Dialog
title: Settings
Popup: {}
children:
  Panel: {size: [560, 800], position: [0, -60]}
  Header: {position: [0, 352]}
  Close: {method: Dismiss, position: [252, 362]}
  Switches:
    position: [0, 210]
    children:
      Music:
        sprite: RoundGreen
        size: 104
        position: [-90, 0, -1]
        button: Dismiss
        children:
          Glyph: {sprite: GlyphMusic, size: 56, position: [0, 3, -0.1]}
      Sound:
        sprite: RoundGreen
        size: 104
        position: [90, 0, -1]
        button: Dismiss
        children:
          Glyph: {sprite: GlyphSound, size: 56, position: [0, 3, -0.1]}
      MusicCaption: {label: {text: Music, box: [160, 36]}, position: [-90, -76, -1]}
      SoundCaption: {label: {text: Sound, box: [160, 36]}, position: [90, -76, -1]}
  Buttons:
    size: [500, 270]
    position: [0, -10, -1]
    children:
      SignIn: {template: UI/Button, title: Sign in, colour: Blue, width: 240, method: Dismiss, position: [0, 174],
               children: {Title: {display: {box: [204, 68]}}}}
      Help: {template: UI/Button, title: Help, colour: Blue, width: 240, method: Dismiss, position: [0, 58],
             children: {Title: {display: {box: [204, 68]}}}}
      News: {template: UI/Button, title: What's new, colour: Blue, width: 240, method: Dismiss, position: [0, -58],
             children: {Title: {display: {box: [204, 68]}}}}
      Title: {template: UI/Button, title: Title screen, colour: Blue, width: 240, method: Dismiss, position: [0, -174],
              children: {Title: {display: {box: [204, 68]}}}}
  Links:
    size: [500, 88]
    position: [0, -212, -1]
    children:
      Terms:
        sprite: ButtonSmallBlue
        size: [200, 88]
        position: [-110, 0]
        button: Dismiss
        children:
          Title: {display: {text: Terms, size: 30, style: Blue, box: [170, 56]}, position: [0, 6, -0.1]}
      Privacy:
        sprite: ButtonSmallBlue
        size: [200, 88]
        position: [110, 0]
        button: Dismiss
        children:
          Title: {display: {text: Privacy, size: 30, style: Blue, box: [170, 56]}, position: [0, 6, -0.1]}
)";

// A popup whose parts keep apart: what the check must leave alone.
constexpr std::string_view kSoundPopup = R"(
template: UI/Dialog
title: Out of Lives
Popup: {}
children:
  Close: {method: Dismiss}
  Message: {paragraph: {text: "Wait for a heart, or get five now.", size: 30, box: [440, 90]}, position: [0, 60, -1]}
  Later: {template: UI/Button, title: Later, colour: Blue, width: 220, method: Dismiss, position: [-120, -150, -1]}
  Refill: {template: UI/Button, title: Refill, width: 220, method: Dismiss, position: [120, -150, -1]}
  Badge: {sprite: BadgeRed, size: 44, position: [220, -110, -2], LiesOver: {over: Refill},
          children: {Count: {label: {text: "3", size: 28, box: [40, 36], verbatim: true}, position: [0, 0, -0.1]}}}
)";

struct Finding {
  std::string_view kind;
  std::vector<std::string> elements;

  bool operator==(const Finding&) const = default;
  friend void PrintTo(const Finding& finding, std::ostream* out) {
    *out << finding.kind << " " << testing::PrintToString(finding.elements);
  }
};

// What the popups' buttons call.
class Popup : public Component {
 public:
  static void Describe(TypeBuilder<Popup>& type) { type.Base<Component>().Handler("Dismiss", &Popup::Dismiss); }

 private:
  void Dismiss() {}
};

// A dot whose state the test sets.
class StandingDot : public map::MapDotBase {
 public:
  static void Describe(TypeBuilder<StandingDot>& type) { type.Base<map::MapDotBase>(); }

  bool IsUnlocked() const override { return unlocked; }
  bool IsCompleted() const override { return completed; }
  int LevelId() const override { return level; }
  void SetLevelId(int value) override { level = value; }
  void Initialize() override {}
  void UpdateUI() override {}

  bool unlocked = false, completed = false;
  int level = 0;
};

class LayoutCheck : public UiFixture {
 protected:
  LayoutCheck() {
    views::RegisterViewsTypes(TypeRegistry::Global());
    map::RegisterMapTypes(TypeRegistry::Global());
    TypeRegistry::Global().Add<Popup, StandingDot>();
  }

  Ref<SceneObject> BuildAt(std::string_view yaml, Vec2 position = {}) {
    Build(std::string(yaml));
    root->SetLocalPosition(Vec3(position, 0));
    return root;
  }

  static std::vector<Finding> Found(const LayoutScene& scene) {
    std::vector<Finding> found;
    for (const LayoutFinding& finding : CheckLayout(scene)) found.push_back({finding.kind, finding.elements});
    return found;
  }
};

TEST_F(LayoutCheck, FindsTheSettingsButtonsOverTheSwitchesAndTheLinks) {
  const Ref<SceneObject> settings = BuildAt(kBrokenSettings);
  settings->name = "SettingsView";
  Step(2);
  const std::vector<Finding> found = Found({.views = {settings}});
  const std::vector<Finding> expected{
      {"overlap", {"SettingsView/Switches/Music", "SettingsView/Buttons/SignIn"}},
      {"overlap", {"SettingsView/Switches/Sound", "SettingsView/Buttons/SignIn"}},
      {"overlap", {"SettingsView/Switches/MusicCaption", "SettingsView/Buttons/SignIn"}},
      {"overlap", {"SettingsView/Switches/SoundCaption", "SettingsView/Buttons/SignIn"}},
      {"overlap", {"SettingsView/Buttons/Title", "SettingsView/Links/Terms"}},
      {"overlap", {"SettingsView/Buttons/Title", "SettingsView/Links/Privacy"}},
  };
  EXPECT_THAT(found, testing::UnorderedElementsAreArray(expected));
}

TEST_F(LayoutCheck, LeavesASoundPopupAlone) {
  const Ref<SceneObject> popup = BuildAt(kSoundPopup);
  Step(2);
  EXPECT_THAT(Found({.views = {popup}}), IsEmpty());
}

// Each fault in a popup that is otherwise sound, found by its kind and named by its path.
TEST_F(LayoutCheck, FindsEachKindOfFaultInAPopup) {
  struct Case {
    std::string name;
    std::string child;
    std::vector<Finding> expected;
  };
  for (const Case& fault : std::vector<Case>{
           {"two buttons on top of each other",
            "Again: {template: UI/Button, title: Again, width: 220, method: Dismiss, position: [100, -140, -1]}",
            {{"overlap", {"Popup/Refill", "Popup/Again"}}}},
           {"a badge that its template does not lay on the button",
            "Stray: {sprite: BadgeRed, size: 44, position: [-20, -110, -2], children: {Count: {label: {text: \"3\", "
            "size: 28, box: [40, 36], verbatim: true}, position: [0, 0, -0.1]}}}",
            {{"overlap", {"Popup/Later", "Popup/Stray/Count"}}}},
           {"an icon in front of a text",
            "Icon: {sprite: IconHeart, size: 60, position: [100, 60, -2]}",
            {{"overlap", {"Popup/Message", "Popup/Icon"}}}},
           {"an icon as near as a text and drawn after it",
            "Icon: {sprite: IconHeart, size: 60, position: [100, 60, -1]}",
            {{"overlap", {"Popup/Message", "Popup/Icon"}}}},
           {"an icon behind a text, as under its count",
            "Icon: {sprite: IconHeart, size: 60, position: [100, 60, 0]}",
            {}},
           {"a label that runs past the popup's panel",
            "Note: {label: {text: Every life counts, size: 30, box: [300, 40]}, position: [180, -250, -1]}",
            {{"overflow", {"Popup/Note", "Popup"}}}},
           {"a strip of texts that its template stands outside the panel",
            "Strip: {position: [0, -300, -1], StandsOutside: {}, children: {Note: {label: {text: No scores yet, size: "
            "30, box: [300, 40]}}, Again: {template: UI/Button, title: Again, width: 200, method: Dismiss, position: "
            "[0, -80]}}}",
            {}},
           // A level's scores strip as a landscape screen showed it: narrower there, and its message's tile as wide
           // as upright, which its window cut square at both ends.
           {"a tile wider than the window that holds it",
            "Strip: {size: [336, 156], position: [0, -300, -1], StandsOutside: {}, ClipRect: {size: [336, 156]}, "
            "children: {Card: {sprite: TileCream, size: [540, 72], position: [0, 0, -0.5]}, Note: {label: {text: No "
            "scores yet, size: 32, box: [300, 48]}, position: [0, 0, -1]}}}",
            {{"clipped", {"Popup/Strip/Card", "Popup/Strip/Card"}}}},
           {"a picture beyond the screen's edge",
            "Prop: {sprite: IconHeart, size: 100, position: [330, 0, -1]}",
            {{"off screen", {"Popup/Prop", "Popup"}}}},
           {"a band across the whole screen, as a ground behind a scene",
            "Ground: {sprite: TileCream, size: [900, 100], position: [0, -520, 1]}",
            {}},
           {"a picture that its template lets run past the screen's edge",
            "Prop: {sprite: IconHeart, size: 100, position: [330, 0, -1], Bleeds: {}}",
            {}},
           {"a text too small to read",
            "Small: {label: {text: Version 1.0, size: 14, box: [300, 20], verbatim: true}, position: [0, -40, -1]}",
            {{"too small", {"Popup/Small"}}}},
           {"a control beyond the popup",
            "Out: {template: UI/Button, title: Out, width: 200, method: Dismiss, position: [0, -330, -1]}",
            {{"off screen", {"Popup/Out", "Popup"}}, {"overflow", {"Popup/Out/Title", "Popup"}}}},
           {"a control beyond the screen",
            "Gone: {template: UI/Button, title: Gone, width: 200, method: Dismiss, position: [0, 600, -1]}",
            {{"off screen", {"Popup/Gone", "Popup"}}}},
           {"a text cut by a clip",
            "Window: {size: [200, 30], position: [0, -40, -1], ClipRect: {size: [200, 30]}, children: {Cut: {label: "
            "{text: Cut in half, size: 30, box: [200, 40]}, position: [0, -15]}}}",
            {{"clipped", {"Popup/Window/Cut", "Popup/Window/Cut"}}}},
       }) {
    SCOPED_TRACE(fault.name);
    const std::string yaml(kSoundPopup);
    const Ref<SceneObject> popup = BuildAt(yaml + "  " + fault.child + "\n");
    popup->name = "Popup";
    Step(2);
    EXPECT_THAT(Found({.views = {popup}}), testing::UnorderedElementsAreArray(fault.expected));
    popup->Destroy();
    Step();
  }
}

// A list of five rows of 100, the first at the top, in a window of 300, scrolled so that the window cuts the first
// row and the fourth through their names.
constexpr std::string_view kScrolledList = R"(
size: [640, 1136]
children:
  List:
    size: [400, 300]
    position: [0, 0, -1]
    UIScrollablePanel: {scrollAxis: Vertical}
    children:
      Row0: {size: [400, 100], position: [0, 200], children: {Name: {label: {text: Ada, size: 30, box: [300, 40]}}}}
      Row1: {size: [400, 100], position: [0, 100], children: {Name: {label: {text: Bo, size: 30, box: [300, 40]}}}}
      Row2: {size: [400, 100], position: [0, 0], children: {Name: {label: {text: Cy, size: 30, box: [300, 40]}}}}
      Row3: {size: [400, 100], position: [0, -100], children: {Name: {label: {text: Di, size: 30, box: [300, 40]}}}}
      Row4: {size: [400, 100], position: [0, -200], children: {Name: {label: {text: Eve, size: 30, box: [300, 40]}}}}
)";

// What scrolling brings whole into sight is not cut; what it never does is.
TEST_F(LayoutCheck, TellsARowThatTheListScrollsPastFromATextCutForGood) {
  struct Case {
    std::string name;
    std::function<void(SceneObject& list)> change;
    std::vector<Finding> expected;
  };
  const auto move = [](std::string_view path, Vec2 by) {
    return [path = std::string(path), by](SceneObject& list) {
      SceneObject& object = *list.Find(path);
      object.SetLocalPosition(object.LocalPosition() + Vec3(by, 0));
    };
  };
  const std::string rows = "Board/List/ScrollRoot/";
  for (const Case& list : std::vector<Case>{
           {"rows cut at the edges that the list scrolls past", [](SceneObject&) {}, {}},
           {"a name that stands below its row, on the next one's",
            move("ScrollRoot/Row2/Name", {0, -95}),
            {{"clipped", {rows + "Row2/Name", rows + "Row2/Name"}},
             {"overlap", {rows + "Row2/Name", rows + "Row3/Name"}}}},
           {"a row beyond those that the list scrolls through",
            [](SceneObject& list) { list.GetComponent<ui::UIScrollablePanel>()->TotalContentSize = {400, 400}; },
            {{"clipped", {rows + "Row0/Name", rows + "Row0/Name"}}}},
           {"a name cut at the side, past which the list does not scroll",
            move("ScrollRoot/Row1/Name", {200, 0}),
            {{"clipped", {rows + "Row1/Name", rows + "Row1/Name"}}}},
       }) {
    SCOPED_TRACE(list.name);
    const Ref<SceneObject> board = BuildAt(kScrolledList);
    board->name = "Board";
    auto& panel = Get<ui::UIScrollablePanel>("List");
    panel.MoveChildrenToScrollRoot();
    // The window shows the rows from 150 to 450 of their 500, the last row's bottom at 0: the first row's lower half
    // and the fourth's upper half.
    panel.SetScroll({0, -300});
    list.change(*board->Find("List"));
    Step(2);
    EXPECT_THAT(Found({.views = {board}}), testing::UnorderedElementsAreArray(list.expected));
    board->Destroy();
    Step();
  }
}

// Two buttons of a column beside the map, each with a ribbon across its foot and a badge on its head that its template
// lays over it: the lower one's badge may touch the upper one's ribbon, but not lie on it, though the buttons'
// rectangles meet by too little to count.
TEST_F(LayoutCheck, FindsABadgeOnAnotherButtonsRibbon) {
  constexpr std::string_view kButton =
      "{{size: [112, 130], position: [0, {}], button: Dismiss, children: {{"
      "Round: {{sprite: RoundOrange, size: 100, position: [0, 14]}}, "
      "Badge: {{sprite: BadgeOrange, size: [44, 32], position: [0, 50, -0.3], LiesOver: {{}}, children: {{Count: "
      "{{label: "
      "{{text: \"1\", size: 24, box: [36, 28], verbatim: true}}, position: [0, 1, -0.1]}}}}}}, "
      "Timer: {{sprite: Ribbon, size: [124, 40], position: [0, -46, -0.2], LiesOver: {{}}, children: {{Value: {{label: "
      "{{text: \"2 days\", size: 25, box: [104, 32], verbatim: true}}, position: [0, 2, -0.1]}}}}}}}}}}";
  for (const auto& [gap, expected] : std::vector<std::pair<float, std::vector<Finding>>>{
           {-8, {{"overlap", {"Column/Upper/Timer", "Column/Lower/Badge"}}}},
           {0, {}},
           {6, {}},
       }) {
    SCOPED_TRACE(gap);
    const Ref<SceneObject> column =
        BuildAt(fmt::format("{{Popup: {{}}, children: {{Upper: {}, Lower: {}}}}}",
                            fmt::format(fmt::runtime(kButton), 132), fmt::format(fmt::runtime(kButton), -gap)));
    column->name = "Column";
    Step(2);
    EXPECT_THAT(Found({.views = {column}}), testing::UnorderedElementsAreArray(expected));
    column->Destroy();
    Step();
  }
}

// The dot to play and the next two stay clear of the buttons over the map; the ones after them, and those played, may
// lie under them.
TEST_F(LayoutCheck, FindsTheWayAheadCoveredByAButtonOverTheMap) {
  const Ref<SceneObject> map = BuildAt("{size: [640, 1136]}");
  map->name = "MapView";
  for (int level = 0; level < 6; ++level) {
    const Ref<SceneObject> dot = SceneObject::Create(fmt::format("Dot{}", level), map);
    dot->AddComponent<ui::UIElement>(Vec2(96, 84));
    const Ref<StandingDot> state = dot->AddComponent<StandingDot>();
    state->level = level;
    state->unlocked = level <= 2;
    state->completed = level < 2;
    dot->SetLocalPosition({-200 + 80 * level, -300 + 120 * level, 0});
  }
  struct Case {
    std::string name;
    Vec2 button;
    std::vector<Finding> expected;
  };
  for (const Case& cover : std::vector<Case>{
           {"over the dot to play", {-40, -60}, {{"covered dot", {"MapView/Dot2", "Buttons/Side"}}}},
           {"over the second dot after it", {120, 180}, {{"covered dot", {"MapView/Dot4", "Buttons/Side"}}}},
           {"over a dot played", {-200, -300}, {}},
           {"over the third dot after it", {200, 300}, {}},
       }) {
    SCOPED_TRACE(cover.name);
    const Ref<SceneObject> buttons = BuildAt(fmt::format(
        "{{size: [640, 1136], children: {{Side: {{sprite: RoundGreen, size: 100, button: Dismiss, position: "
        "[{}, {}]}}}}}}",
        cover.button.x, cover.button.y));
    buttons->name = "Buttons";
    Step(2);
    EXPECT_THAT(Found({.views = {map}, .overlays = {buttons}}), testing::UnorderedElementsAreArray(cover.expected));
    buttons->Destroy();
    Step();
  }
}

// A feature map shows over the main map, whose buttons and coin bar, put away beneath it in their own layer, cover
// none of its dots, as they would over their own map.
TEST_F(LayoutCheck, CountsNoCoverOfAMapFromTheLayerOfAViewBeneathIt) {
  const Ref<SceneObject> map = BuildAt("{size: [640, 1136]}");
  map->name = "MapView";
  const Ref<SceneObject> dot = SceneObject::Create("Dot0", map);
  dot->AddComponent<ui::UIElement>(Vec2(96, 84));
  const Ref<StandingDot> state = dot->AddComponent<StandingDot>();
  state->unlocked = true;
  const Ref<SceneObject> beneath = BuildAt("{size: [640, 1136]}");
  beneath->name = "MainMapButtons";
  const Ref<SceneObject> coins = BuildAt("{size: [640, 1136], children: {Bar: {sprite: Counter, size: [200, 60]}}}");
  coins->name = "Coins";
  constexpr int kPutAway = 7;
  for (const auto& [name, layer, expected] : std::vector<std::tuple<std::string, int, std::vector<Finding>>>{
           {"in the layer of a view beneath", kPutAway, {}},
           {"in the map's own layer", map->Layer(), {{"covered dot", {"MapView/Dot0", "Coins/Bar"}}}},
       }) {
    SCOPED_TRACE(name);
    beneath->SetLayerRecursively(kPutAway);
    coins->SetLayerRecursively(layer);
    Step(2);
    EXPECT_THAT(Found({.views = {map, beneath}, .overlays = {coins}}), testing::UnorderedElementsAreArray(expected));
  }
}

// A present of the level rush stands on the second dot ahead, its parcel above it and its countdown at its foot: a
// button over the map that reaches only over the countdown's lower half, too little of the present to cover it, still
// hides the present's time.
TEST_F(LayoutCheck, FindsWhatStandsOnTheWayAheadCoveredByAButtonOverTheMap) {
  const Ref<SceneObject> map = BuildAt(
      "{size: [640, 1136], children: {Present: {size: [110, 40], position: [-40, 60, -1], button: Dismiss, children: "
      "{Parcel: {sprite: RoundOrange, size: 90, position: [0, 30]}, Timer: {sprite: Counter, size: [120, 34], "
      "position: [0, -20, -1], children: {Value: {label: {text: \"23:59:46\", size: 20, box: [108, 28], verbatim: "
      "true}, position: [0, 1, -0.1]}}}}}}}");
  map->name = "MapView";
  for (const auto& [level, at] :
       std::vector<std::pair<int, Vec2>>{{0, {200, -200}}, {1, {200, -50}}, {2, {-40, 100}}}) {
    const Ref<SceneObject> dot = SceneObject::Create(fmt::format("Dot{}", level), map);
    dot->AddComponent<ui::UIElement>(Vec2(96, 84));
    const Ref<StandingDot> state = dot->AddComponent<StandingDot>();
    state->level = level;
    state->unlocked = level == 0;
    dot->SetLocalPosition(Vec3(at, 0));
  }
  for (const auto& [name, y, expected] : std::vector<std::tuple<std::string, float, std::vector<Finding>>>{
           {"over the countdown's lower half", -10, {{"covered dot", {"MapView/Present/Timer/Value", "Buttons/Side"}}}},
           {"below it", -40, {}},
       }) {
    SCOPED_TRACE(name);
    const Ref<SceneObject> buttons =
        BuildAt(fmt::format("{{size: [640, 1136], children: {{Side: {{sprite: RoundGreen, size: 100, button: Dismiss, "
                            "position: [-40, {}]}}}}}}",
                            y));
    buttons->name = "Buttons";
    Step(2);
    EXPECT_THAT(Found({.views = {map}, .overlays = {buttons}}), testing::UnorderedElementsAreArray(expected));
    buttons->Destroy();
    Step();
  }
}

// With the short side on a phone, however tall, and with the long side on a tablet, which shows the design whole at its
// height; the same either way up.
TEST_F(LayoutCheck, TheSmallestTextGrowsWithTheScaleAtWhichTheScreenShowsTheDesign) {
  for (const auto& [screen, smallest] : std::vector<std::pair<Vec2, float>>{{{640, 1136}, 19},
                                                                            {{1136, 640}, 19},
                                                                            {{1080, 2400}, 32.0625f},
                                                                            {{320, 480}, 8.0282f},
                                                                            {{768, 1024}, 17.1268f},
                                                                            {{2048, 1536}, 34.2535f}}) {
    EXPECT_NEAR(SmallestReadableText(screen), smallest, 1e-3) << screen.x << "x" << screen.y;
  }
}

TEST_F(LayoutCheck, ReportsEachFindingWithItsRectanglesFromTheTopLeft) {
  const LayoutFinding finding{.kind = LayoutFinding::kOverlap,
                              .elements = {"Popup/A", "Popup/B"},
                              .rects = {{10, 20, 30, 40}, {15.4f, 25.6f, 30, 40}}};
  EXPECT_EQ(WriteJson(LayoutReport(std::span(&finding, 1))),
            R"({"layout_findings":1,"findings":[{"kind":"overlap","elements":["Popup/A","Popup/B"],)"
            R"("rects":[[10,20,30,40],[15,26,30,40]]}]})");
  EXPECT_EQ(LayoutTable("MessageBoxView", std::span(&finding, 1)),
            "MessageBoxView\toverlap\tPopup/A Popup/B\t10,20,30,40 15,26,30,40\n");
}

}  // namespace
}  // namespace tobrin::drive
