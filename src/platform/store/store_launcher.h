/*
 * Gives callers one interface for opening store pages and reduces the differences between stores
 * to constructor arguments. BaseStoreLauncher turns an id into a link, and the store structs only
 * supply its prefix and review suffix. StoreLauncherFactory picks the launcher, and the builder
 * returns it in AppStoreLauncherSystem, whose shared pointer keeps it alive.
 */
#pragma once

#include <memory>
#include <string>

#include "boot/composition/constants_provider.h"
#include "boot/composition/system_builder.h"

// Opens an app store's page: this game's, for an update or a rating, or another game's.
namespace tobrin::platform::AppStoreLauncher {

class IStoreLauncher {
 public:
  virtual ~IStoreLauncher() = default;
  virtual void OpenCurrentStore() = 0;
  virtual void OpenStoreForGameId(const std::string& gameId) = 0;
  virtual void OpenStoreForUserReview() = 0;
};

class BaseStoreLauncher : public IStoreLauncher {
 public:
  BaseStoreLauncher(std::string gameId, std::string urlPrefix, std::string reviewUrlSuffix)
      : gameId(std::move(gameId)), urlPrefix(std::move(urlPrefix)), reviewUrlSuffix(std::move(reviewUrlSuffix)) {}

  void OpenCurrentStore() override { Open(gameId); }
  void OpenStoreForGameId(const std::string& id) override { Open(id); }
  void OpenStoreForUserReview() override;

 private:
  // Appends the suffix as it is, without URL escaping, so an id must already be fit for a link.
  // With an empty prefix it logs a warning and opens nothing.
  void Open(const std::string& suffix) const;

  std::string gameId;
  std::string urlPrefix;
  std::string reviewUrlSuffix;
};

struct StoreLauncherGooglePlay final : BaseStoreLauncher {
  explicit StoreLauncherGooglePlay(std::string gameId)
      : BaseStoreLauncher(std::move(gameId), "market://details?id=", "") {}
};

struct StoreLauncherAmazonAppstore final : BaseStoreLauncher {
  explicit StoreLauncherAmazonAppstore(std::string gameId)
      : BaseStoreLauncher(std::move(gameId), "amzn://apps/android?p=", "") {}
};

// The prefix ends in "id", so the game id is the bare number: 123 becomes id123, and a rating adds
// the query after it.
struct StoreLauncherIosAppstore final : BaseStoreLauncher {
  explicit StoreLauncherIosAppstore(std::string gameId)
      : BaseStoreLauncher(std::move(gameId), "itms-apps://itunes.apple.com/app/id", "?action=write-review") {}
};

struct StoreLauncherDistributionPortal final : BaseStoreLauncher {
  explicit StoreLauncherDistributionPortal(std::string gameId)
      : BaseStoreLauncher(std::move(gameId), "appmarket://details?id=", "") {}
};

// Fulfils the interface without a store: each call logs one line and opens nothing, so a holder
// needs no null check.
class NullStoreLauncher final : public IStoreLauncher {
 public:
  void OpenCurrentStore() override { Report(); }
  void OpenStoreForGameId(const std::string&) override { Report(); }
  void OpenStoreForUserReview() override { Report(); }

 private:
  static void Report();
};

class StoreLauncherFactory {
 public:
  // The Android build always takes Google Play, whose id is the package name; the constants name no store.
  explicit StoreLauncherFactory(boot::IConstantsProvider&) {}
  std::shared_ptr<IStoreLauncher> GetPlatformStoreLauncher() const;
};

struct AppStoreLauncherSystem {
  std::shared_ptr<IStoreLauncher> storeLauncher;
};

struct AppStoreLauncherSystemBuilder : ISystemBuilder {
  static AppStoreLauncherSystem Build(boot::IConstantsProvider& constantsProvider);
};

}  // namespace tobrin::platform::AppStoreLauncher
