#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/crosspromotion/ad_server_cloud.h"
#include "ads/crosspromotion/cross_promotion_data.h"
#include "ads/crosspromotion/limited_url_cacher.h"
#include "ads/crosspromotion/promoted_game_launcher.h"
#include "boot/fibers/fiber.h"
#include "platform/storage/local_storage_object.h"

namespace tobrin::engine {
class Texture;
}

// The ad server's configuration, fetched once a run and kept for the next: the limits, the promotable apps and the
// games of the hub, whose icons it downloads.
namespace tobrin::ads::CrossPromotion {

// A game of the games hub, as its button shows it.
class IHubGame {
 public:
  virtual ~IHubGame() = default;
  virtual std::string GetGameTitle() const = 0;
  virtual void SendToStoreOrLaunchGame() = 0;
  virtual std::filesystem::path GetIconPath() const = 0;
  // The icon, unpacked from its file; null when it would not load. Unpacked anew at each call unless the game keeps it.
  virtual std::shared_ptr<engine::Texture> GetIconTexture() const;
};

class IHubGameFactory {
 public:
  virtual ~IHubGameFactory() = default;
  virtual std::shared_ptr<IHubGame> Create(const HubGameData& hubGameData, const std::filesystem::path& iconPath) = 0;
};

class IGeneralDataRetriever {
 public:
  virtual ~IGeneralDataRetriever() = default;
  virtual const CrossPromotionGeneralData& GetGeneralData() = 0;
  // Those of the hub whose icons are on the disk, in the hub's order.
  virtual std::vector<std::shared_ptr<IHubGame>> GetAllCachedHubGames() = 0;
  virtual std::vector<std::string> GetAllInstalledGames() = 0;
  virtual int GetMaxAdsPerSession(AdType type) = 0;
};

class GeneralDataRetriever final : public IGeneralDataRetriever {
 public:
  // Only so many of each count; the rest of a longer list is dropped.
  static constexpr size_t kMostHubGames = 8;
  static constexpr size_t kMostApps = 50;

  // `iconFolder` is that of the picture cache, below the data folder's cache. The request starts at once.
  GeneralDataRetriever(ICrossPromotionGeneralDataCloud& crossPromotionGeneralDataCloud,
                       std::shared_ptr<platform::ILocalStorageObject<CrossPromotionGeneralData>> localStorage,
                       const std::filesystem::path& iconFolder, std::shared_ptr<IHubGameFactory> hubGameFactory,
                       IPromotedGameLauncher& promotedGameLauncher, std::shared_ptr<RejectedAssets> rejected);
  ~GeneralDataRetriever() override;

  const CrossPromotionGeneralData& GetGeneralData() override;
  std::vector<std::shared_ptr<IHubGame>> GetAllCachedHubGames() override;
  std::vector<std::string> GetAllInstalledGames() override;
  int GetMaxAdsPerSession(AdType type) override;

  // Where a hub game's icon is kept.
  std::filesystem::path IconPath(const std::string& iconUrl) const;
  bool IsRequesting() const { return !requestFiber.IsTerminated(); }
  bool IsCaching() const { return !cachingFiber.IsTerminated(); }

  // Of what a server sent, what the game uses: the first apps and hub games whose packages are in Android's form.
  static CrossPromotionGeneralData Usable(CrossPromotionGeneralData data);

 private:
  static Routine RequestData(GeneralDataRetriever* self);
  static Routine CacheIcons(std::vector<std::string> urls, std::vector<std::filesystem::path> paths,
                            std::shared_ptr<RejectedAssets> rejected);
  void StartCachingIcons();
  // The icons of the last copy's games that the fresh one no longer lists go, so that the folder holds one hub's.
  void DeleteIconsLeftOutOf(const CrossPromotionGeneralData& fresh);

  ICrossPromotionGeneralDataCloud& crossPromotionGeneralDataCloud;
  std::shared_ptr<platform::ILocalStorageObject<CrossPromotionGeneralData>> localStorage;
  std::filesystem::path iconFolder;
  std::shared_ptr<IHubGameFactory> hubGameFactory;
  IPromotedGameLauncher& promotedGameLauncher;
  std::shared_ptr<RejectedAssets> rejected;
  std::optional<CrossPromotionGeneralData> cachedStorage;
  Fiber requestFiber;
  Fiber cachingFiber;
};

}  // namespace tobrin::ads::CrossPromotion
