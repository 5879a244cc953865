/*
 * Fills scrolling panels with numbered cells, drags, flicks or animates them, and checks which
 * cells are active and where they stand. Cells are named by their index, so a string such as "012"
 * describes what is in sight. The tests cover plain lists, a picker, grids, rows of uneven height,
 * a virtual list that reuses its cells, and stubs that borrow real cells from a pool. With the
 * panel at the origin, cell places and pointer positions share the same coordinates.
 */
#include <map>
#include <string>

#include "base/text.h"
#include "fixtures/engine/frames.h"
#include "fixtures/engine/test_content.h"
#include "fixtures/ui/ui_fixture.h"
#include "ui/controls/ui_button.h"
#include "ui/scrolling/cell_stub.h"
#include "ui/scrolling/ui_picker_panel.h"
#include "ui/scrolling/ui_virtual_list_panel.h"

namespace tobrin {
namespace {

using testing::ElementsAre;

class Lists : public UiFixture {
 protected:
  // Cells named "0", "1", ...
  UIListPanelBase& Filled(const std::string& yaml, int count) {
    Build(yaml);
    auto& list = Get<UIListPanelBase>();
    list.BeginAdding();
    for (int i = 0; i < count; ++i) {
      const Ref<UIElement> element = cell->Instantiate<UIElement>();
      element->Owner().name = std::to_string(i);
      GetButton(*element)->Clicked.Add(&list, [this, i](UIButton&) { clicked.push_back(i); });
      list.AddToContent(element);
    }
    list.EndAdding();
    Step();
    return list;
  }

  Vec2 PlaceOf(int index) { return root->Find(fmt::format("ScrollRoot/{}", index))->Position(); }

  // Joins the names of the active cells in child order, which need not be their order on screen
  // once cells are reused.
  std::string Shown() {
    std::string names;
    for (const auto& child : Get<UIScrollablePanel>().ScrollRoot().Children())
      names += child->IsActiveSelf() ? child->name : "";
    return names;
  }

  // The cast to a reference throws std::bad_cast if the resource library is not the test one.
  const std::shared_ptr<Template> cell =
      dynamic_cast<TestContent&>(Resources::Library()).AddTemplate("Cell", "{size: 100, quad: {}, button: {}}");
  const std::string downwards = "{size: [300, 250], list: 0}";
  std::vector<int> clicked;
};

TEST_F(Lists, ATapReachesTheCellAndADragOrAClippedPartDoesNot) {
  Filled(downwards, 10);
  // The panel reaches from 125 down to -125, and the cells' centres lie at 75, -25 and -125, so
  // the third is half clipped.
  EXPECT_EQ(Shown(), "012");
  PressAt({0, -20});
  MoveTo({0, -10});
  Release();
  // Cell 2 reaches down to -175, but this point lies below the panel's edge, so the tap must not
  // count.
  Tap({0, -150});
  EXPECT_THAT(clicked, ElementsAre(1));

  PressAt({0, -100});
  MoveTo({0, -84});
  MoveTo({0, 36});
  // The move of 16 starts the drag without moving the content; the next 120 units carry cell 0
  // from 75 to 195. The earlier move of 10 was small enough to remain a click.
  EXPECT_TRUE(Near(PlaceOf(0), {0, 195}));
  EXPECT_EQ(Shown(), "123");
  Release();
  EXPECT_THAT(clicked, ElementsAre(1));
}

TEST_F(Lists, AFlickCoastsAndAnEdgeSpringsBack) {
  auto& list = Filled(downwards, 10);
  PressAt({0, 100});
  for (const float y : {80, 79, -20}) MoveTo({0, y});
  // Past its edge the content follows at half the pace: 100 units of dragging after the start move
  // it by 50, and it springs back once released.
  EXPECT_NEAR(PlaceOf(0).y, 75 - 50, 1);
  Release();
  Step(180);
  EXPECT_TRUE(Near(PlaceOf(0), {0, 75}));

  PressAt({0, 0});
  for (const float y : {20, 30, 40}) MoveTo({0, y});
  Release();
  EXPECT_NEAR(list.Speed().y, 9.8f, 0.01f);
  Step(600);
  // The drag itself moves 20 units and coasting adds about 500. The limit is 1000 - 250 = 750, so
  // no edge plays a part.
  EXPECT_NEAR(PlaceOf(0).y, 75 + 20 + 500, 1);
}

TEST_F(Lists, ADragEndsEvenWhenItsReleaseIsMissed) {
  auto& list = Filled(downwards, 10);
  PressAt({});
  MoveTo({0, 30});
  // The lock keeps the release from reaching the list, which must notice by itself that the drag
  // is over.
  const InputLock lock;
  Release();
  EXPECT_FALSE(list.IsDragging());
}

TEST_F(Lists, ContentRestsAtItsEdgeWhereverThePanelIs) {
  Filled("{size: [300, 250], list: 0}", 1);
  EXPECT_TRUE(Near(PlaceOf(0), {0, 75}));
  Filled("{size: [60, 250], UIListPanel: {scrollAxis: Vertical}}", 1);
  // Without startFromTop a vertical list rests at the bottom: -125 + 50. The horizontal one below
  // starts at its left edge: 70 - 150 + 50 = -30.
  EXPECT_TRUE(Near(PlaceOf(0), {0, -75}));
  Filled("{size: [300, 80], position: [70, 0], UIListPanel: {}}", 9);
  EXPECT_TRUE(Near(PlaceOf(0), {-30, 0}));
  EXPECT_EQ(Filled(downwards, 0).TotalContentSize, Vec2());
}

TEST_F(Lists, AListFilledWhileHiddenStretchesWithItsPanel) {
  Filled("{size: [300, 250], list: 0, active: false}", 5);
  root->SetActive(true);
  Get<UIElement>().SetSizeAndDoLayout({400, 250});
  Step();
  EXPECT_EQ(Shown(), "012");
  EXPECT_TRUE(Near(PlaceOf(0), {0, 75}));
  // Cell 4 is out of sight and must be stretched all the same.
  EXPECT_TRUE(Near(Get<UIElement>("ScrollRoot/4").Size(), {400, 100}));
}

TEST_F(Lists, ASecondAnimationTakesOverFromTheFirst) {
  auto& list = Filled(downwards, 10);
  list.SetScrollAnimated({}, 0.1f);
  // Half a second is about thirty frames; ending with the first animation's 0.1 seconds would take
  // far fewer.
  EXPECT_GE(RunToEnd(list.AnimateScrollToItem(4, 0.5f, {})), 29);
  EXPECT_TRUE(Near(PlaceOf(4), {}));
  EXPECT_THROW(list.SetScrollToItem(10), IndexError);
}

TEST_F(Lists, ACellTravelsToItsNewPlaceAndTheOthersCloseUp) {
  // The target is the index after removal: without 1 the order is 0234567, and inserting it at 6
  // puts it before 7.
  for (const auto& [from, to, order] : {std::tuple{1, 6, "02345617"}, {6, 0, "60123457"}}) {
    auto& list = Filled("{size: [300, 250], list: 10}", 8);
    RunToEnd(list.AnimateCellToPosition(from, to, {}));
    for (int place = 0; place < 8; ++place) {
      EXPECT_EQ(list.ScrollRoot().Child(place).name[0], order[place]);
      // Eight cells of 100 and seven gaps of 10 make 870 units, counted from the bottom, so the
      // top centre is at 820 and each place is 110 lower.
      EXPECT_TRUE(Near(list.ScrollRoot().Child(place).LocalPosition(), {150, 820 - 110 * place}));
    }
  }
}

TEST_F(Lists, AJumpReportsOnlyNetChangesAndItemsReturnWithThePanel) {
  auto& list = Filled(downwards, 10);
  list.PrepareOptimization();
  list.UpdateCellVisibility();
  std::string changes;
  const Subscription listens = list.OnCellVisibilityChanged.Subscribe(
      [&](UIElement& item, bool visible) { changes += (visible ? "+" : "-") + item.Owner().name; });
  list.JumpToTarget({});
  // The cells passed on the way, 3 to 6, are not reported.
  EXPECT_EQ(changes, "-0-1-2+7+8+9");
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(Shown(), "789");
}

// A forced update, as a new content size makes, shows what is in sight wherever the checker last saw the viewport; what
// it showed must still leave when the panel scrolls away.
TEST_F(Lists, ItemsThatAForcedUpdateShowedLeaveWhenScrolledAway) {
  auto& list = Filled(downwards, 10);
  list.PrepareOptimization();
  list.UpdateCellVisibility();
  const Vec2 top = list.ActualScrollOffset();
  list.SetScroll({});
  const Vec2 bottom = list.ActualScrollOffset();
  EXPECT_EQ(Shown(), "789");
  list.SetActualScrollOffset(top);
  list.UpdateCellVisibility(true);
  EXPECT_EQ(Shown(), "012");
  // The bottom is where the checker last saw the viewport, so a comparison with that place alone
  // would find nothing to hide and leave 012 active.
  list.SetScroll(bottom);
  EXPECT_EQ(Shown(), "789");
}

// Back at its edge, the panel's viewport just meets a cell that scrolled in, which the checker keeps as it was. A
// forced update then tells that cell once, as it tells every cell, and the cell still leaves when the panel scrolls
// away.
TEST_F(Lists, AForcedUpdateAtAnEdgeTellsEachCellOnce) {
  auto& list = Filled("{size: [300, 300], list: 0}", 10);
  list.PrepareOptimization();
  list.UpdateCellVisibility();
  const Vec2 top = list.ActualScrollOffset();
  list.SetScroll(top + Vec2(0, 50));
  EXPECT_EQ(Shown(), "0123");
  list.SetScroll(top);
  // The case depends on exact contact: three cells fill the 300 units, and cell 3 begins precisely
  // where the viewport ends.
  ASSERT_EQ(list.ActualScrollOffset(), top);

  std::map<std::string, std::string> told;
  const Subscription listens = list.OnCellVisibilityChanged.Subscribe(
      [&](UIElement& item, bool visible) { told[item.Owner().name] += visible ? "+" : "-"; });
  list.UpdateCellVisibility(true);
  EXPECT_EQ(told.size(), 10u);
  for (const auto& [cell, changes] : told) EXPECT_EQ(changes.size(), 1u) << cell << " " << changes;
  told.clear();
  list.UpdateCellVisibility();
  EXPECT_THAT(told, testing::IsEmpty()) << "the checker holds what the forced update showed";

  list.SetScroll({});
  EXPECT_THAT(Shown(), testing::EndsWith("789"));
  EXPECT_THAT(Shown(), testing::Not(testing::HasSubstr("3"))) << "the cell at the edge leaves";
}

TEST_F(Lists, APickerSnapsToEverySlot) {
  Filled("{size: [300, 100], BoxCollider: {}, UIPickerPanel: {snapSize: 100}}", 5);
  auto& picker = Get<UIPickerPanel>();
  picker.SetSnapIndex(7);
  Step(60);
  // An index past the end is clamped to the last of the five cells.
  EXPECT_EQ(picker.SnapIndex(), 4);
  EXPECT_TRUE(Near(PlaceOf(4), {}));
  PressAt({-100, 0});
  for (const float x : {-80, 0}) MoveTo({x, 0});
  Step(20);
  Release();
  Step(60);
  // Of the 100 units dragged, the first 20 only start the drag. The other 80 bring cell 3 from
  // -100 to -20, nearer the middle than cell 4 at 80, so the picker settles on 3.
  EXPECT_TRUE(Near(PlaceOf(3), {}));
}

TEST_F(Lists, GridsAndUnevenListsPlaceTheirCells) {
  Filled("{size: 320, UIGridPanel: {scrollAxis: Vertical, startFromTop: true, showNumColumns: 3, paddingX: 10}}", 5);
  Get<UIGridPanel>().ArrangeItems();
  // Cell 4 is in the second row and second column: one width plus paddingX across, one height
  // down.
  EXPECT_TRUE(Near(PlaceOf(4) - PlaceOf(0), {110, -100}));

  auto& list = Filled(
      "{size: 300, UIVerticalListVariableHeightItems: {scrollAxis: Vertical, startFromTop: true, paddingAmount: 10}}",
      0);
  for (const float height : {100, 40})
    list.AddToContent(SceneObject::Create("Row")->AddComponent<UIElement>(Vec2(10, height)));
  // Here y counts down from the top: 100 for the first row, 10 of padding and half of 40 make 130.
  EXPECT_TRUE(Near(list.ScrollRoot().Child(1).LocalPosition(), {150, -130}));
}

class Rows : public Component, public IVirtualListDataProvider {
 public:
  void FillCellWithData(int index, SceneObject& cell) override {
    // The trailing space separates the names that Shown() joins, so that Split can take them
    // apart.
    cell.name = fmt::format("{} ", index);
    ++fills;
  }
  int fills = 0;
};

TEST_F(Lists, AVirtualListFillsEachRowOnceAsItComesNear) {
  Build("{size: [300, 250], UIVirtualListPanel: {numberOfCellsInPool: 8, numberOfPreparedCells: 2}}");
  auto& list = Get<UIVirtualListPanel>();
  const Ref<Rows> rows = root->AddComponent<Rows>();
  list.InitializeList(*cell, 10000, rows);
  Step();
  EXPECT_EQ(Shown(), "9999 9998 9997 ");
  rows->fills = 0;
  list.SetScrollAnimated(list.ActualScrollOffset() - Vec2(0, 2000), 2);
  Step(130);
  // 2000 units are twenty rows of 100, each filled once as it comes near. The top row goes from
  // 9999 to 9979, and reused cells leave the child order open.
  EXPECT_EQ(rows->fills, 20);
  EXPECT_THAT(Split(Shown(), ' ', EmptyPieces::Remove), testing::UnorderedElementsAre("9977", "9978", "9979"));
}

TEST_F(Lists, StubsShareAFewRealCells) {
  auto& list = Filled(downwards, 0);
  const Ref<SpawnPool> pool = SceneObject::Create("Pool")->AddComponent<SpawnPool>();
  std::set<SceneObject*> made;
  for (int i = 0; i < 20; ++i) {
    const Ref<SceneObject> stub = SceneObject::CreateInactive("Stub");
    list.AddToContent(stub->AddComponent<UIElement>(Vec2(100)));
    stub->AddComponent<CellStub>()->Init(pool, list, i, cell,
                                         [&](SceneObject& spawned, const Any&) { made.insert(&spawned); });
  }
  // Filled has already closed an empty batch, so the list is told again once the stubs are in.
  list.EndAdding();
  RunToEnd(list.AnimateScrollToItem(19, 1, {}));
  // Twenty stubs pass by, yet at most six distinct cells are spawned, and the three in sight at
  // the end hold the only buttons under the root.
  EXPECT_LE(made.size(), 6u);
  EXPECT_EQ(root->GetComponentsInChildren<UIButton>().size(), 3u);
}

}  // namespace
}  // namespace tobrin
