/*
 * Checks the numeric helpers, the spring and the settings' view registry on fixed values, with no
 * object tree.
 */
#include "fixtures/ui/ui_fixture.h"
#include "ui/common/ui_utility.h"
#include "ui/settings/ui_project_settings.h"

namespace tobrin {
namespace {

TEST(UiMath, WrapsAndConverts) {
  using namespace UIMath;
  EXPECT_EQ(RepeatIndex(-1, 5), 4);
  EXPECT_EQ(WrapAngle(540), 180);
  EXPECT_EQ(WrapAngle(-190), 170);
  // The short way from 350 to 20 leads up through 360, and the result is not wrapped to 0.
  EXPECT_EQ(RotateTowards(350, 20, 10), 360);
  EXPECT_EQ(ColorToInt(HexToColor(0xFF80407F)), static_cast<int>(0xFF80407F));
  EXPECT_EQ(IntToBinary(5, 10), "00 00000101");
  EXPECT_EQ(ConvertToPixels(ConvertToTexCoords({3, 7, 20, 11}, 300, 70), 300, 70, true), (Rect{3, 7, 20, 11}));
  // The result is the shift that brings the rectangle inside: 5 right to reach 0, and 2 down to
  // bring 12 back to 10.
  EXPECT_TRUE(Near(ConstrainRect({-5, 8}, {0, 12}, {0, 0}, {10, 10}), {5, -2}));
  EXPECT_EQ(ToConcatenatedString(std::vector<std::string>{"1", "2", "3"}, 4), "...");
  // Four cells fill a page, so the eighth is the lower right one of the second page, which starts
  // at x = 50.
  EXPECT_EQ(UIUtility::GetPagedGridRects(2, 2, {100, 100}, 8).back(), (Rect{100, -50, 50, 50}));
}

TEST(UiMath, ASpringDoesNotDependOnTheFrameRate) {
  // Two steps of 0.05 must land where one of 0.1 does.
  const float halfWay = UIMath::SpringLerp(0.f, 1.f, 8, 0.05f);
  EXPECT_FLOAT_EQ(UIMath::SpringLerp(halfWay, 1.f, 8, 0.05f), UIMath::SpringLerp(8, 0.1f));
}

TEST(UiSettings, TheViewRegistryIsReadFromItsJson) {
  UIProjectSettings good, unreadable;
  good.settingsDataSerialized = R"({"ViewInfoByName": {"Shop": {"TypeName": "Game.Shop", "AssetPath": "Views/Shop"}}})";
  unreadable.settingsDataSerialized = "{";
  EXPECT_EQ(good.SettingsData().FindInfoWithType("Game.Shop")->AssetPath, "Views/Shop");
  // Text that does not parse yields a registry without entries, not an exception.
  EXPECT_EQ(unreadable.SettingsData().FindInfoWithType("Game.Shop"), nullptr);
}

}  // namespace
}  // namespace tobrin
