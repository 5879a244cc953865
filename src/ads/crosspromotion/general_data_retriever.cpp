/*
 * Keeps the cross-promotion data and the hub icons on the disk up to date, and answers questions
 * from them. Answers come from one filtered copy in memory, loaded from local storage at the first
 * need and replaced when the cloud's answer arrives. That answer also removes icons no longer
 * listed and starts the download of new ones. A hub game is offered only once its icon file is
 * there.
 */
#include "ads/crosspromotion/general_data_retriever.h"

#include <algorithm>

#include "base/files.h"

namespace tobrin::ads::CrossPromotion {

namespace fs = std::filesystem;

GeneralDataRetriever::GeneralDataRetriever(
    ICrossPromotionGeneralDataCloud& crossPromotionGeneralDataCloud,
    std::shared_ptr<platform::ILocalStorageObject<CrossPromotionGeneralData>> localStorage, const fs::path& iconFolder,
    std::shared_ptr<IHubGameFactory> hubGameFactory, IPromotedGameLauncher& promotedGameLauncher,
    std::shared_ptr<RejectedAssets> rejected)
    : crossPromotionGeneralDataCloud(crossPromotionGeneralDataCloud),
      localStorage(std::move(localStorage)),
      iconFolder(iconFolder),
      hubGameFactory(std::move(hubGameFactory)),
      promotedGameLauncher(promotedGameLauncher),
      rejected(std::move(rejected)) {
  // Started after the members are set, since the routine reads them through its pointer to this
  // object.
  requestFiber.Start(RequestData(this));
}

GeneralDataRetriever::~GeneralDataRetriever() {
  // The request routine holds a plain pointer to this object and must not run on after it.
  requestFiber.Terminate();
  cachingFiber.Terminate();
}

CrossPromotionGeneralData GeneralDataRetriever::Usable(CrossPromotionGeneralData data) {
  // Bad entries go before the lists are cut, so that they take no places: with room for three,
  // bad, A, B, C gives A, B, C, where cutting first would lose C.
  std::erase_if(data.AvailableApps, [](const auto& app) { return !IsAndroidPackageName(app.PackageName); });
  std::erase_if(data.HubGames, [](const auto& game) { return !IsAndroidPackageName(game.PackageName); });
  if (data.AvailableApps.size() > kMostApps) data.AvailableApps.resize(kMostApps);
  if (data.HubGames.size() > kMostHubGames) data.HubGames.resize(kMostHubGames);
  return data;
}

const CrossPromotionGeneralData& GeneralDataRetriever::GetGeneralData() {
  if (!cachedStorage) cachedStorage = Usable(localStorage->Load());
  return *cachedStorage;
}

fs::path GeneralDataRetriever::IconPath(const std::string& iconUrl) const { return CacheFileOf(iconFolder, iconUrl); }

std::vector<std::shared_ptr<IHubGame>> GeneralDataRetriever::GetAllCachedHubGames() {
  std::vector<std::shared_ptr<IHubGame>> games;
  for (const HubGameData& game : GetGeneralData().HubGames) {
    std::error_code ignored;
    const fs::path icon = IconPath(game.IconUrl);
    // Only the presence of the file is checked here; whether it loads as a picture shows when the
    // icon is asked for.
    if (rejected->IsBarred(game.IconUrl) || !fs::is_regular_file(icon, ignored)) continue;
    if (auto made = hubGameFactory ? hubGameFactory->Create(game, icon) : nullptr) games.push_back(std::move(made));
  }
  return games;
}

std::vector<std::string> GeneralDataRetriever::GetAllInstalledGames() {
  std::vector<std::string> installed;
  for (const CrossPromotionAvailableApp& app : GetGeneralData().AvailableApps) {
    if (promotedGameLauncher.IsGameInstalled(app)) installed.push_back(app.PackageName);
  }
  return installed;
}

int GeneralDataRetriever::GetMaxAdsPerSession(AdType type) {
  const CrossPromotionClientConfiguration& limits = GetGeneralData().CrossPromotionClientConfiguration;
  // Any type other than Interstitial gets the rewarded limit.
  return type == AdType::Interstitial ? limits.MaxInterstitialAdsPerSession : limits.MaxRewardedAdsPerSession;
}

// Once a run. A failed or empty answer leaves the last run's copy in force.
Routine GeneralDataRetriever::RequestData(GeneralDataRetriever* self) {
  EnumeratorResult<std::shared_ptr<CrossPromotionGeneralData>> result;
  co_yield self->crossPromotionGeneralDataCloud.GetCrossPromotionGeneralData(result);
  if (!result.Value()) co_return;
  CrossPromotionGeneralData fresh = Usable(*result.Value());
  // This must come before the save and the swap, as it finds the old games through GetGeneralData.
  // If nothing was loaded yet, saving first would make it read the new list as the old one and
  // delete nothing.
  self->DeleteIconsLeftOutOf(fresh);
  // The unfiltered answer is saved; Usable filters it again when a later run loads it.
  self->localStorage->Save(*result.Value());
  self->cachedStorage = std::move(fresh);
  self->StartCachingIcons();
}

void GeneralDataRetriever::DeleteIconsLeftOutOf(const CrossPromotionGeneralData& fresh) {
  for (const HubGameData& game : GetGeneralData().HubGames) {
    // Games are matched by icon address, so a game whose icon moved loses its old file, while one
    // that keeps the address keeps it.
    const bool kept =
        std::ranges::any_of(fresh.HubGames, [&](const auto& other) { return other.IconUrl == game.IconUrl; });
    std::error_code ignored;
    if (!kept) fs::remove(IconPath(game.IconUrl), ignored);
  }
}

void GeneralDataRetriever::StartCachingIcons() {
  std::vector<std::string> urls;
  std::vector<fs::path> paths;
  for (const HubGameData& game : GetGeneralData().HubGames) {
    std::error_code ignored;
    const fs::path icon = IconPath(game.IconUrl);
    if (fs::is_regular_file(icon, ignored) || rejected->IsBarred(game.IconUrl)) continue;
    urls.push_back(game.IconUrl);
    paths.push_back(icon);
  }
  // The two lists match index by index and are moved into the routine, which therefore does not
  // depend on the data in memory.
  if (!urls.empty()) cachingFiber.Start(CacheIcons(std::move(urls), std::move(paths), rejected));
}

// One after another. A failed icon is tried again after the next run's answer; a refused one is not.
Routine GeneralDataRetriever::CacheIcons(std::vector<std::string> urls, std::vector<fs::path> paths,
                                         std::shared_ptr<RejectedAssets> rejected) {
  for (size_t i = 0; i < urls.size(); ++i) {
    EnumeratorResult<std::optional<DownloadFailure>> failure;
    co_yield DownloadChecked(urls[i], paths[i], IconRules(), failure);
    // A barred address is skipped both by later downloads and by GetAllCachedHubGames. Other
    // failures leave no mark, so the missing file alone brings the address up again.
    if (failure.Value() && failure.Value()->refused) rejected->Bar(urls[i], failure.Value()->reason);
  }
}

}  // namespace tobrin::ads::CrossPromotion
