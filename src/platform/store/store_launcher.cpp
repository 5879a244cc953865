/*
 * Joins a fixed link prefix, a game id and sometimes a suffix, and has the engine open the result.
 * The builder asks the factory for the platform's launcher; the public calls of BaseStoreLauncher
 * all end in its private Open, which is where an empty prefix is caught.
 */
#include "platform/store/store_launcher.h"

#include "engine/system/application.h"
#include "platform/device/system_info_helper.h"
#include "platform/logging/log.h"

namespace tobrin::platform::AppStoreLauncher {
namespace {

constexpr std::string_view kLogCategory = "AppStoreLauncher";

}  // namespace

void BaseStoreLauncher::Open(const std::string& suffix) const {
  if (urlPrefix.empty()) {
    Log::Warning(kLogCategory, "Can not launch store page for game {} due to missing url path: {}", gameId, suffix);
    return;
  }
  Application::OpenURL(urlPrefix + suffix);
}

void BaseStoreLauncher::OpenStoreForUserReview() {
  if (reviewUrlSuffix.empty()) {
    Log::Warning(kLogCategory,
                 "Can not open store page for review do to missing reviewUrlSuffix parameter. Opening store page "
                 "instead");
  }
  // With an empty suffix this is the same link that OpenCurrentStore builds, so the player lands
  // on the game's page and rates it from there.
  Open(gameId + reviewUrlSuffix);
}

void NullStoreLauncher::Report() {
  Log::Info(kLogCategory, "No store was launched, since no store launcher was available for the current application.");
}

std::shared_ptr<IStoreLauncher> StoreLauncherFactory::GetPlatformStoreLauncher() const {
  return std::make_shared<StoreLauncherGooglePlay>(SystemInfoHelper::BundleIdentifier());
}

AppStoreLauncherSystem AppStoreLauncherSystemBuilder::Build(boot::IConstantsProvider& constantsProvider) {
  return {StoreLauncherFactory(constantsProvider).GetPlatformStoreLauncher()};
}

}  // namespace tobrin::platform::AppStoreLauncher
