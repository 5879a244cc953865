/*
 * Builds one start booster button from its template and checks which of its child objects are
 * switched on after Initialize, UpdateUI and the setters. The fixture registers a BoostManager
 * before it builds the UI; the tests change stock and attention marks there and then read the
 * button. Unlock levels come from the fixed Levels table, so the outcome depends only on the
 * arguments of Initialize and on what the test put into the manager.
 */
#include "level/boosters/start_booster_button.h"

#include <gmock/gmock.h>

#include "boot/managers/manager_repository.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/level/booster_stand_ins.h"
#include "fixtures/ui/ui_fixture.h"
#include "level/boosters/boost_manager.h"
#include "level/boosters/types.h"
#include "puzzle/types.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"

namespace tobrin::level {
namespace {

using puzzle::StartBoosterType;

// Human numbers are index + 1; the power snacks open at level 20.
struct Levels final : IBoosterUnlockLevels {
  int HumanNumberOfMainLevel(int levelIndex) const override { return levelIndex + 1; }
  int FarthestUnlockedLevelIndex() const override { return 0; }
  StartBoosterType BoosterUnlockingAt(int) const override { return StartBoosterType::None; }
  // Kinds other than the power snacks report 0 and so are open on any level the tests use, unless
  // the button itself is blocked or disabled.
  int UnlockLevelForBooster(StartBoosterType kind) const override {
    return kind == StartBoosterType::PowerPieces ? 20 : 0;
  }
};

// The view that owns the buttons.
struct Owner final : Component {
  static void Describe(TypeBuilder<Owner>& type) {
    // The handler name must match the method given for the button in the layout text below, since
    // that is how the two are tied together.
    type.Base<Component>().Handler("BoostButtonClicked", &Owner::BoostButtonClicked);
  }
  void BoostButtonClicked() { ++presses; }
  int presses = 0;
};

class StartBoosterButtonTest : public UiFixture {
 protected:
  StartBoosterButtonTest() {
    // The global type registry outlives each test, so a static initialiser registers the types
    // once per process, with the first fixture made.
    static const bool registered = [] {
      RegisterSaveGameTypes();
      puzzle::RegisterPuzzleTypes(TypeRegistry::Global());
      RegisterBoosterTypes(TypeRegistry::Global());
      TypeRegistry::Global().Add<Owner>();
      return true;
    }();
    (void)registered;
    // Registered before Build, so the manager exists by the time the button does.
    repository.Register(
        std::make_shared<BoostManager>(*game.store, game.Inventory(), *puzzle::GameEventManager::CreateInstance(),
                                       std::make_shared<Levels>(), std::make_shared<NoBoosterCelebration>()));
    Build(R"(
Owner: {}
children:
  Booster: {template: Level/StartBoosterButton, method: BoostButtonClicked}
)");
  }

  StartBoosterButton& Button() { return Get<StartBoosterButton>("Booster"); }
  BoostManager& Boosters() { return ManagerRepository::Get<BoostManager>(); }
  // Reads the object's own switch and not its parent's: a child can count as shown here while the
  // branch above it is off. The path must exist below the button.
  bool Shows(std::string_view path) { return root->Find("Booster/" + std::string(path))->IsActiveSelf(); }

  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  // Declared before the repository and so destroyed after it; the manager held there was built on
  // this game's store and inventory.
  SaveGame game;
  ManagerRepository repository;
};

TEST_F(StartBoosterButtonTest, ShowsWhetherTheKindIsOpenOnThisLevel) {
  struct Case {
    StartBoosterType kind;
    int levelIndex;
    bool blocked, disabled;
    // The level label goes only when a kind the player has already reached is closed for another
    // reason, as on level 25. On level 20 it still counts as shown, although its parent Locked is
    // off.
    bool unlocked, levelShown;
  };
  const Case cases[] = {
      {StartBoosterType::None, 30, false, false, false, true},
      {StartBoosterType::PowerPieces, 18, false, false, false, true},  // level 19
      {StartBoosterType::PowerPieces, 19, false, false, true, true},   // level 20
      {StartBoosterType::PowerPieces, 24, false, true, false, false},  // level 25, disabled there
      {StartBoosterType::PowerPieces, 24, true, false, false, false},  // a tutorial level
      {StartBoosterType::PowerPieces, 10, true, false, false, true},   // locked anyway: the level to aim for shows
  };
  // One button goes through all the cases, so Initialize must overwrite whatever the case before
  // left behind.
  for (const Case& test : cases) {
    Button().Initialize(test.kind, test.levelIndex, false, test.blocked, test.disabled);
    SCOPED_TRACE(testing::Message() << static_cast<int>(test.kind) << " on " << test.levelIndex);
    EXPECT_EQ(Button().Unlocked(), test.unlocked);
    EXPECT_EQ(Shows("Active"), test.unlocked);
    EXPECT_EQ(Shows("Locked"), !test.unlocked);
    EXPECT_EQ(Shows("Locked/Level"), test.levelShown);
  }
  // Index 5 is level 6, well below the unlock level. The label names the level that opens the
  // kind, not the current one, and the icon is set although the button is locked.
  Button().Initialize(StartBoosterType::PowerPieces, 5, false, false, false);
  EXPECT_EQ(Get<ui::UILabel>("Booster/Locked/Level").Text(), "20");
  EXPECT_EQ(Get<ui::UISprite>("Booster/Active/Icon").SpriteName(), "IconPowerPieces");
}

TEST_F(StartBoosterButtonTest, BadgesFollowTheStockAndTheSelection) {
  // The empty kind shows neither badge; the plus belongs to a real kind with nothing in stock.
  Button().Initialize(StartBoosterType::None, 30, false, false, false);
  EXPECT_FALSE(Shows("Active/Plus"));
  EXPECT_FALSE(Shows("Active/Amount"));

  Button().Initialize(StartBoosterType::PiecePainter, 30, false, false, false);
  EXPECT_TRUE(Shows("Active/Plus"));
  EXPECT_FALSE(Shows("Active/Amount"));

  Boosters().AddBooster(StartBoosterType::PiecePainter, 3);
  // The stock was changed in the manager, so the button is refreshed before its badges are read.
  Button().UpdateUI();
  EXPECT_FALSE(Shows("Active/Plus"));
  EXPECT_TRUE(Shows("Active/Amount"));
  EXPECT_EQ(Get<ui::UILabel>("Booster/Active/Amount/Count").Text(), "3");
  // Selecting refreshes the badges by itself and hides the amount even though three are in stock.
  Button().SetSelected(true);
  EXPECT_FALSE(Shows("Active/Plus"));
  EXPECT_FALSE(Shows("Active/Amount"));
  EXPECT_TRUE(Shows("Selected"));

  Button().SetSelected(false);
  // With three in stock and nothing selected the amount would come back; the flag has to hold
  // through the UpdateUI that follows.
  Button().HidePlusAndAmount(true);
  Button().UpdateUI();
  EXPECT_FALSE(Shows("Active/Amount"));
  EXPECT_TRUE(Shows("Finger"));

  // Takes effect without UpdateUI, the mark taking the place of the tile.
  Button().EnableFreeBoosterMark(true);
  EXPECT_TRUE(Shows("Free"));
  EXPECT_FALSE(Shows("Active/Tile"));
}

TEST_F(StartBoosterButtonTest, ANewKindComesPickedWhereAttentionIsAskedFor) {
  Boosters().MarkBoosterToGetAttention(StartBoosterType::ColorDestroyer, true);
  // The third argument decides whether a marked kind comes selected. This call passes false and
  // must not use up the mark, because the next one still relies on it.
  Button().Initialize(StartBoosterType::ColorDestroyer, 30, false, false, false);
  EXPECT_FALSE(Button().Selected());
  Button().Initialize(StartBoosterType::ColorDestroyer, 30, true, false, false);
  EXPECT_TRUE(Button().Selected());
  // The lock wins over the mark and also clears the selection made by the call before.
  Button().Initialize(StartBoosterType::ColorDestroyer, 30, true, true, false);  // locked by a tutorial
  EXPECT_FALSE(Button().Selected());
}

TEST_F(StartBoosterButtonTest, TheNudgeStartsOverAndPutsTheButtonBack) {
  Button().Initialize(StartBoosterType::ExtraMoves, 30, false, false, false);
  SceneObject& button = *root->Find("Booster");
  const Vec3 start = button.LocalPosition();
  Button().SetExtraAttention(true);
  bool moved = false;
  // The wait before the nudge is random, so this polls for up to 180 frames. It stops at the first
  // movement, leaving the button out of place, which is what gives the restart below something to
  // undo.
  for (int frame = 0; frame < 180 && !moved; ++frame) {
    Step();
    moved = button.LocalPosition() != start;
  }
  EXPECT_TRUE(moved);
  Button().SetExtraAttention(true);  // again: back first, then from its random wait
  EXPECT_EQ(button.LocalPosition(), start);
  // Still at the start after a frame: the restart waits anew and does not pick up the old
  // movement.
  Step();
  EXPECT_EQ(button.LocalPosition(), start);
  Button().SetExtraAttention(false);
  EXPECT_EQ(button.LocalPosition(), start);
}

}  // namespace
}  // namespace tobrin::level
