#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/configuration/ad_configuration.h"
#include "ads/crosspromotion/cross_promotion_data.h"
#include "base/routine.h"

// What a tap on one of the maker's other games does: the game opens when the phone has it; otherwise the click goes to
// the attribution tracker, and then the game's store page opens. Impressions go to the tracker too.
namespace tobrin::ads::CrossPromotion {

// "com.vashtor.crumbkin": two or more names of a letter and then letters, digits or underscores, between dots.
bool IsAndroidPackageName(std::string_view name);

// Every value percent-encoded, so that none can change where the link goes.
std::string PercentEncode(std::string_view value);

class IPromotedGameUtility {
 public:
  using Callback = std::function<void()>;

  virtual ~IPromotedGameUtility() = default;
  virtual bool IsGameInstalled(const IPromotedGameUtilityPrimaryData& data) const = 0;
  virtual void LaunchGame(const IPromotedGameUtilityPrimaryData& data) = 0;
  // Opens the store once the click has been reported, or has failed to be, and then calls back.
  virtual void SendToStore(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                           const IPromotedGameUtilityAdditionalData* additional, Callback onComplete) = 0;
  virtual void LogAdjustImpression(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                                   const IPromotedGameUtilityAdditionalData* additional) = 0;
};

struct TrackerSettings {
  std::string currentGameId;   // this game's code, sent as the campaign
  std::string clickHost;       // "https://" and the host of the click tracker
  std::string impressionHost;  // and of the impression tracker
  std::string packageName;     // this app's
  std::string deviceId;
};

class PromotedGameUtilityBase : public IPromotedGameUtility {
 public:
  // A tracker that has not answered by then has failed.
  static constexpr std::chrono::milliseconds kTrackerTimeout{5000};
  using OpenStoreForGameId = std::function<void(const std::string& gameId)>;

  PromotedGameUtilityBase(TrackerSettings settings, OpenStoreForGameId openStore)
      : settings(std::move(settings)), openStore(std::move(openStore)) {}

  void SendToStore(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                   const IPromotedGameUtilityAdditionalData* additional, Callback onComplete) override;
  void LogAdjustImpression(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                           const IPromotedGameUtilityAdditionalData* additional) override;

  // The links, for the click and for the impression.
  std::string StoreUrl(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                       const IPromotedGameUtilityAdditionalData* additional) const;
  std::string ImpressionUrl(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                            const IPromotedGameUtilityAdditionalData* additional) const;

 protected:
  virtual std::string AdvertisementPlatform() const = 0;
  virtual std::string AdvertisementId() const = 0;
  virtual std::string GetGameId(const IPromotedGameUtilityPrimaryData& data) const = 0;

 private:
  std::string Query(const AdGroupContext& context, const IPromotedGameUtilityAdditionalData* additional) const;
  static Routine DoAdjustRequest(std::string url, Callback onComplete);

  TrackerSettings settings;
  OpenStoreForGameId openStore;
};

// The one platform of this game: the phone's activity says what it has installed and opens other apps.
class PromotedGameUtilityAndroid final : public PromotedGameUtilityBase {
 public:
  PromotedGameUtilityAndroid(TrackerSettings settings, OpenStoreForGameId openStore)
      : PromotedGameUtilityBase(std::move(settings), std::move(openStore)) {}

  bool IsGameInstalled(const IPromotedGameUtilityPrimaryData& data) const override;
  void LaunchGame(const IPromotedGameUtilityPrimaryData& data) override;

 private:
  std::string AdvertisementPlatform() const override { return "gps_adid"; }
  std::string AdvertisementId() const override;
  std::string GetGameId(const IPromotedGameUtilityPrimaryData& data) const override { return data.GetPackageName(); }
};

class IPromotedGameLauncher {
 public:
  virtual ~IPromotedGameLauncher() = default;
  // `additional` is null for a game of the hub. `onComplete` comes once, when the game or the store has opened.
  virtual void SendToStoreOrLaunchGame(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                                       const IPromotedGameUtilityAdditionalData* additional,
                                       IPromotedGameUtility::Callback onComplete) = 0;
  virtual bool IsGameInstalled(const IPromotedGameUtilityPrimaryData& data) const = 0;
  virtual void LogAdjustImpression(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                                   const IPromotedGameUtilityAdditionalData* additional) = 0;
};

class PromotedGameLauncher final : public IPromotedGameLauncher {
 public:
  explicit PromotedGameLauncher(std::shared_ptr<IPromotedGameUtility> utility)
      : promotedGameUtility(std::move(utility)) {}

  void SendToStoreOrLaunchGame(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                               const IPromotedGameUtilityAdditionalData* additional,
                               IPromotedGameUtility::Callback onComplete) override;
  bool IsGameInstalled(const IPromotedGameUtilityPrimaryData& data) const override {
    return promotedGameUtility->IsGameInstalled(data);
  }
  void LogAdjustImpression(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                           const IPromotedGameUtilityAdditionalData* additional) override {
    promotedGameUtility->LogAdjustImpression(data, context, additional);
  }

 private:
  std::shared_ptr<IPromotedGameUtility> promotedGameUtility;
};

}  // namespace tobrin::ads::CrossPromotion
