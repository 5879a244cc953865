/*
 * Checks who gets the gift and that it is given once. XperiaGamesClubManager judges the device by
 * its maker's name, XperiaGiftPopupManager queues a popup in a flow when device and stored mark
 * allow it, and running that popup calls the provider. The mark lives in the player preferences,
 * which outlast the managers, so the test resets it where it needs a fresh start.
 */
#include "map/gift/xperia_gift.h"

#include <gmock/gmock.h>

#include "fixtures/base/throws_with.h"
#include "fixtures/engine/frame_fixture.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::map {
namespace {

class Gift : public FrameTest {};

TEST_F(Gift, GoesToDevicesOfTheClubsMakerByAnySpelling) {
  const std::vector<std::pair<std::string, bool>> makers = {
      {"Sony", true}, {"SONY MOBILE COMMUNICATIONS", true}, {"Sonyericsson", true}, {"samsung", false}, {"", false}};
  for (const auto& [maker, qualifies] : makers) {
    // The maker is supplied by a function, so any name can be tried without such a device. The
    // lambda holds its own copy of the name.
    const XperiaGamesClubManager manager([maker] { return maker; });
    EXPECT_EQ(manager.IsSonyDevice(), qualifies) << maker;
    EXPECT_FALSE(manager.IsXperiaGamesClubBuild()) << "this build carries no preinstall marker";
  }
}

// Checks that the gift is marked as given before the boosters arrive.
struct FakeGift : IXperiaGiftProvider {
  views::UIViewState ShowGiftView() override {
    ++views;
    return {};
  }
  void GiveRewards() override {
    ++gifts;
    // Reads the stored mark at the moment of the gift, so a mark set only afterwards would leave
    // this false.
    markedFirst = QuorvelPlayerPrefs::GetBool(XperiaGiftPopupManager::kRewardedKey);
  }
  int gifts = 0, views = 0;
  bool markedFirst = false;
};

TEST_F(Gift, IsGivenOncePerInstallationMarkedBeforeTheBoostersArrive) {
  QuorvelPlayerPrefs::SetBool(XperiaGiftPopupManager::kRewardedKey, false);  // a fresh installation
  const auto provider = std::make_shared<FakeGift>();
  XperiaGiftPopupManager popup(std::make_shared<XperiaGamesClubManager>([] { return std::string("Sony"); }), provider);
  views::PopupFlow flow(popup);
  popup.TryShowPopup(3, flow);
  // Ends the test if nothing was queued, as the next line takes the first popup without asking.
  ASSERT_EQ(flow.GetPopups().size(), 1u);
  Fiber(flow.GetPopups().front()).StepUntilTerminated();
  EXPECT_EQ(provider->gifts, 1);
  EXPECT_EQ(provider->views, 1);
  EXPECT_TRUE(provider->markedFirst);

  views::PopupFlow again(popup);
  popup.TryShowPopup(4, again);
  EXPECT_TRUE(again.GetPopups().empty());

  XperiaGiftPopupManager other(std::make_shared<XperiaGamesClubManager>([] { return std::string("Pixel"); }), provider);
  // Cleared again so that the refusal below comes from the maker "Pixel" and not from the mark
  // left by the first gift.
  QuorvelPlayerPrefs::SetBool(XperiaGiftPopupManager::kRewardedKey, false);
  views::PopupFlow elsewhere(other);
  other.TryShowPopup(3, elsewhere);
  EXPECT_TRUE(elsewhere.GetPopups().empty());

  EXPECT_THAT([&] { XperiaGiftPopupManager(nullptr, provider); }, ThrowsWith<NullError>("Xperia games club manager"));
}

}  // namespace
}  // namespace tobrin::map
