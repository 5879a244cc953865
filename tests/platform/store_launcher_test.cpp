/*
 * Records the addresses that the store launchers pass to the application's open-URL event, and
 * compares them in order.
 */
#include "platform/store/store_launcher.h"

#include "engine/system/application.h"
#include "platform/device/system_info_helper.h"

namespace tobrin::platform::AppStoreLauncher {
namespace {

TEST(StoreLauncher, OpensTheGooglePlayPageOfAnyGame) {
  std::vector<std::string> opened;
  const Subscription listening = Application::OnOpenURL.Subscribe([&](std::string url) { opened.push_back(url); });
  StoreLauncherGooglePlay launcher("com.vashtor.tobrinnomwick");
  launcher.OpenStoreForGameId("com.vashtor.other");
  launcher.OpenCurrentStore();
  launcher.OpenStoreForUserReview();
  StoreLauncherIosAppstore("1000000000").OpenStoreForUserReview();
  NullStoreLauncher().OpenCurrentStore();
  // Five calls open four pages, as the null launcher opens none. On Google Play a review leads to
  // the game's ordinary page, while the App Store address asks for the review itself.
  EXPECT_THAT(opened, testing::ElementsAre("market://details?id=com.vashtor.other",
                                           "market://details?id=com.vashtor.tobrinnomwick",
                                           "market://details?id=com.vashtor.tobrinnomwick",
                                           "itms-apps://itunes.apple.com/app/id1000000000?action=write-review"));
}

}  // namespace
}  // namespace tobrin::platform::AppStoreLauncher
