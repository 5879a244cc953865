#include "map/popups/xperia_gift.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "boot/fibers/fiber.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::map {
namespace {

TEST(XperiaGamesClubManager, KnowsASonyDeviceByItsMakerInAnyCase) {
  const std::pair<std::string, bool> cases[] = {
      {"Sony", true}, {"SONY Mobile Communications", true}, {"sonyericsson", true}, {"Samsung", false}, {"", false}};
  for (const auto& [maker, sony] : cases) {
    EXPECT_EQ(XperiaGamesClubManager([name = maker] { return name; }).IsSonyDevice(), sony) << maker;
  }
}

// Records what the gift does, in order, with a view that closes at once.
struct Gift final : XperiaGiftPopupManager::IDataProvider {
  views::UIViewState ShowGiftView() override {
    log.push_back(std::string("view, rewarded ") +
                  (XperiaGiftPopupManager::PersistedXperiaUserRewarded() ? "yes" : "no"));
    return {};
  }
  void GiveRewards() override {
    log.push_back(std::string("rewards, rewarded ") +
                  (XperiaGiftPopupManager::PersistedXperiaUserRewarded() ? "yes" : "no"));
  }
  std::vector<std::string> log;
};

struct Nobody final : IMapPopup {
  void TryShowPopup(int, PopupFlow&) override {}
};

TEST(XperiaGiftPopupManager, GivesTheGiftOnceOnASonyDeviceAndNeverElsewhere) {
  const auto gift = std::make_shared<Gift>();
  const XperiaGiftPopupManager other(std::make_shared<XperiaGamesClubManager>([] { return "Pixel"; }), gift);
  EXPECT_FALSE(other.ShouldShowPopup());

  XperiaGiftPopupManager sony(std::make_shared<XperiaGamesClubManager>([] { return "Sony"; }), gift);
  Nobody owner;
  PopupFlow flow(owner);
  sony.TryShowPopup(-1, flow);
  ASSERT_EQ(flow.NumberOfPopups(), 1);
  boot::Fiber fiber(boot::FiberBucket::Manual);
  fiber.Start(flow.GetPopups().front());
  fiber.StepUntilTerminated();
  // The mark comes first, so that a crash while the view is open gives nothing twice.
  EXPECT_THAT(gift->log, testing::ElementsAre("rewards, rewarded yes", "view, rewarded yes"));

  PopupFlow later(owner);
  sony.TryShowPopup(-1, later);
  EXPECT_FALSE(later.NeedsToRun());
  EXPECT_THROW(XperiaGiftPopupManager(nullptr, gift), ArgumentError);
}

}  // namespace
}  // namespace tobrin::map
