/*
 * Checks the chain length indicator in two layers: the pure function that turns a chain length
 * into a fill value, and the element that displays it. The function keeps the length of the first
 * fill in a variable owned by the caller, so lengths have to be fed in sequence with the same
 * variable. The element tests do this through DragTo, which moves one cell at a time as a real
 * drag would.
 */
#include <gmock/gmock.h>

#include "fixtures/ui/ui_fixture.h"
#include "level/hud/chain_length_indicator.h"
#include "level/hud/types.h"
#include "puzzle/types.h"
#include "ui/sprites/sprite_variants.h"
#include "ui/text/ui_label.h"

namespace tobrin::level {
namespace {

TEST(ChainIndicatorValueTest, FillsTowardEachPowerPiece) {
  // With 12 pieces left the first fill comes at length 6 and the next ones every 4, at 10 and 14.
  // With 4 left the first comes at 4 and the second 6 later, again at 10.
  struct Case {
    int piecesLeft;
    std::vector<float> byLength;  // from length 1
  };
  const Case cases[] = {
      {12, {1 / 6.f, 2 / 6.f, 0.5f, 4 / 6.f, 5 / 6.f, 1, 0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1, 0.25f}},
      {4, {0.25f, 0.5f, 0.75f, 1, 1 / 6.f, 2 / 6.f, 0.5f, 4 / 6.f, 5 / 6.f, 1}},
      {1, {1 / 3.f, 2 / 3.f, 1, 1 / 7.f}},  // never fewer than three to the first
  };
  for (const Case& test : cases) {
    // Starts at 0 for each row, because a first fill remembered from the row before would shift
    // the values of this one.
    int firstAt = 0;
    for (size_t length = 1; length <= test.byLength.size(); ++length) {
      EXPECT_FLOAT_EQ(ChainIndicatorValue(static_cast<int>(length), test.piecesLeft, firstAt),
                      test.byLength[length - 1])
          << test.piecesLeft << " left, length " << length;
    }
  }
  // The cycle that began past the first fill carries over to the next chain until one falls back below it.
  int firstAt = 0;
  // Called for its effect on firstAt, which becomes 6. Length 8 is then two steps into a cycle of
  // four, hence 0.5, and length 2 falls below 6 and resets it to 0.
  ChainIndicatorValue(7, 12, firstAt);
  EXPECT_EQ(firstAt, 6);
  EXPECT_FLOAT_EQ(ChainIndicatorValue(8, 12, firstAt), 0.5f);
  ChainIndicatorValue(2, 12, firstAt);
  EXPECT_EQ(firstAt, 0);
}

class IndicatorElementTest : public UiFixture {
 protected:
  IndicatorElementTest() {
    // A function-local static is initialized once per process, so the types enter the global
    // registry a single time however many tests use this fixture. It runs ahead of Build so that
    // they are registered when the template is built.
    static const bool registered = [] {
      puzzle::RegisterPuzzleTypes(TypeRegistry::Global());
      RegisterHudTypes(TypeRegistry::Global());
      return true;
    }();
    (void)registered;
    Build("template: Level/ChainLengthIndicator");
    element = root->GetComponent<BusyBeeLengthIndicatorElement>();
    element->Initialize(puzzle::PieceColor::Red);
  }

  // Drags the chain out to `length` one cell at a time, or back.
  void DragTo(int length) {
    // Asking for the current length makes no call at all. Going from 10 to 9 makes one call, with
    // length 9.
    const int step = length > current ? 1 : -1;
    for (; current != length; current += step) {
      element->UpdateIndicator(ChainIndicatorValue(current + step, 12, firstAt), current + step);
    }
  }
  bool Shows(std::string_view path) { return root->Find(path)->IsActiveInHierarchy(); }
  // Where the power piece's icon sits, or "" while it is hidden.
  std::string Icon() { return element->busyBeeIcon->IsActiveInHierarchy() ? element->busyBeeIcon->Parent()->name : ""; }
  Color FillColor() { return Get<ui::UIFilledSprite>("Root/Fill").GetColor(); }

  Ref<BusyBeeLengthIndicatorElement> element;
  int current = 0;
  int firstAt = 0;
};

TEST_F(IndicatorElementTest, ColoursByLengthAndCountsEarnedPowerPieces) {
  EXPECT_FALSE(Shows("Root"));
  DragTo(2);
  EXPECT_TRUE(Shows("Root"));
  // The colour changes between lengths 2 and 3: the shorter chain uses entry 1 of outlineColors,
  // the longer one entry 0.
  EXPECT_EQ(FillColor(), element->outlineColors[1]);
  DragTo(3);
  EXPECT_EQ(FillColor(), element->outlineColors[0]);

  DragTo(6);
  EXPECT_EQ(element->EarnedPowerPieces(), 1);
  EXPECT_EQ(Icon(), "Top");
  EXPECT_FALSE(Shows("Root/Count"));
  EXPECT_FLOAT_EQ(Get<ui::UIFilledSprite>("Root/Fill").FillAmount(), 1);
  // One cell past the fill at 6 starts the cycle of four, so the bar drops from full to 1/4.
  DragTo(7);
  EXPECT_FLOAT_EQ(Get<ui::UIFilledSprite>("Root/Fill").FillAmount(), 0.25f);

  DragTo(10);
  EXPECT_EQ(element->EarnedPowerPieces(), 2);
  EXPECT_TRUE(Shows("Root/Count"));
  EXPECT_EQ(Get<ui::UILabel>("Root/Count").Text(), "2");
  EXPECT_EQ(Icon(), "Side");

  // Falling back below the second fill at 10 takes that power piece away again. The count is
  // hidden at one piece and appears from two.
  DragTo(9);
  EXPECT_EQ(element->EarnedPowerPieces(), 1);
  EXPECT_FALSE(Shows("Root/Count"));
  EXPECT_EQ(Icon(), "Top");

  DragTo(5);
  EXPECT_EQ(element->EarnedPowerPieces(), 0);
  EXPECT_EQ(Icon(), "");

  element->UpdateIndicator(0, 0);
  EXPECT_FALSE(Shows("Root"));
}

TEST_F(IndicatorElementTest, TheClaimShrinksBackToItsSize) {
  DragTo(6);
  SceneObject& icon = *element->busyBeeIcon;
  // The icon is already enlarged right after the update that reaches 6, before any frame has been
  // stepped.
  EXPECT_GT(icon.LocalScale().x, 2.5f);
  Step(12);
  EXPECT_EQ(icon.LocalScale(), Vec3(1));
}

}  // namespace
}  // namespace tobrin::level
