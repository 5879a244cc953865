#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/configuration/ad_configuration.h"
#include "ads/crosspromotion/ad_server_cloud.h"
#include "ads/crosspromotion/cross_promotion_analytics.h"
#include "ads/crosspromotion/cross_promotion_data.h"
#include "ads/crosspromotion/cross_promotion_providers.h"
#include "ads/crosspromotion/general_data_retriever.h"
#include "ads/crosspromotion/limited_url_cacher.h"
#include "ads/crosspromotion/promoted_game_launcher.h"
#include "boot/fibers/fiber.h"
#include "engine/render/texture.h"
#include "platform/session/game_session_manager.h"

// The life of one cross-promotion ad of a type: fetched, kept, replaced when it is old, its files downloaded, its
// creative chosen for the screen, its shows counted per game session, and what the player does with it reported.
namespace tobrin::ads::CrossPromotion {

// How many ads of a type have been watched to their end in this game session, against the server's limit.
class IAdSession {
 public:
  virtual ~IAdSession() = default;
  virtual void IncrementNumberOfTimesShown() = 0;
  virtual bool CanShowInThisSession() const = 0;
  virtual int NumberOfTimesShown() const = 0;
};

class AdSession final : public Object, public IAdSession {
 public:
  AdSession(AdType type, IGeneralDataRetriever& generalDataRetriever, platform::IGameSessionManager& sessions);

  void IncrementNumberOfTimesShown() override { ++numberOfTimesShown; }
  bool CanShowInThisSession() const override;
  int NumberOfTimesShown() const override { return numberOfTimesShown; }

 private:
  AdType type;
  IGeneralDataRetriever& generalDataRetriever;
  int numberOfTimesShown = 0;
};

// What every ad of the game shares.
struct CrossPromotionAdServices {
  ILimitedUrlCacherRetriever& adCacherRetriever;
  const IAdCreativeSelector& adCreativeSelector;
  IPromotedGameLauncher& promotedGameLauncher;
  IGeneralDataRetriever& generalDataRetriever;
  const core::IQuorvelDateTime& dateTimeGetter;
  platform::IAnalytics& analytics;
};

class ICrossPromotionAd {
 public:
  virtual ~ICrossPromotionAd() = default;
  virtual std::filesystem::path GetVideoPath() const = 0;
  // Null when the file is gone or no picture after all; that bars the ad for the run.
  virtual std::shared_ptr<engine::Texture> GetImage() = 0;
  virtual std::shared_ptr<engine::Texture> GetButtonImage() = 0;
  virtual const CrossPromotionVideoAdCreative* GetVideoCreative() const = 0;
  virtual void EnsureIsCached() = 0;
  // Whether every file that it shows is there and has passed its check in this run.
  virtual bool IsCached() const = 0;
  virtual void ReportAsShown(const AdGroupContext& context) = 0;
  virtual void ReportAsClicked(const AdGroupContext& context) = 0;
  virtual void ReportAsCompletedWatching(const AdGroupContext& context) = 0;
  virtual void ReportAsClosed(const AdGroupContext& context) = 0;
  virtual bool CanShowInThisSession() const = 0;
  virtual bool HasExpired() const = 0;
  virtual void OpenEmbeddedStoreIfPossible(const AdGroupContext& context, std::function<void()> onComplete) = 0;
  virtual void SendToStoreOrLaunchGame(const AdGroupContext& context, std::function<void()> onComplete) = 0;

  virtual const CrossPromotionAdMetaData& Data() const = 0;
  // Whether its side button has a picture to show.
  virtual bool HasButtonImage() const = 0;
};

class CrossPromotionAd final : public ICrossPromotionAd {
 public:
  // A shorter film would count as watched at once.
  static constexpr int kShortestVideoMilliseconds = 5000;

  CrossPromotionAd(AdType type, CrossPromotionAdMetaData data, DateTime requestTime, CrossPromotionAdServices services,
                   std::shared_ptr<IAdSession> session, std::shared_ptr<ICrossPromotionAnalyticsEventFactory> events);

  std::filesystem::path GetVideoPath() const override;
  std::shared_ptr<engine::Texture> GetImage() override;
  std::shared_ptr<engine::Texture> GetButtonImage() override;
  const CrossPromotionVideoAdCreative* GetVideoCreative() const override;
  void EnsureIsCached() override;
  bool IsCached() const override;
  void ReportAsShown(const AdGroupContext& context) override;
  void ReportAsClicked(const AdGroupContext& context) override;
  void ReportAsCompletedWatching(const AdGroupContext& context) override;
  void ReportAsClosed(const AdGroupContext& context) override;
  bool CanShowInThisSession() const override { return session->CanShowInThisSession(); }
  bool HasExpired() const override;
  void OpenEmbeddedStoreIfPossible(const AdGroupContext&, std::function<void()> onComplete) override {
    if (onComplete) onComplete();
  }
  void SendToStoreOrLaunchGame(const AdGroupContext& context, std::function<void()> onComplete) override;

  const CrossPromotionAdMetaData& Data() const override { return data; }
  bool HasButtonImage() const override;

 private:
  struct Asset {
    std::string url;
    AssetRules rules;
  };

  const CrossPromotionAdCreative* ImageCreative() const;
  // The files that the ad needs, or nothing when it cannot be shown at all.
  std::optional<std::vector<Asset>> RequiredAssets() const;
  std::optional<Asset> ButtonAsset() const;
  std::shared_ptr<engine::Texture> Load(const std::string& url);

  AdType type;
  CrossPromotionAdMetaData data;
  DateTime requestTime;
  CrossPromotionAdServices services;
  std::shared_ptr<IAdSession> session;
  std::shared_ptr<ICrossPromotionAnalyticsEventFactory> events;
  bool broken = false;  // one of its files would not load
};

class ICrossPromotionAdFactory {
 public:
  virtual ~ICrossPromotionAdFactory() = default;
  virtual std::shared_ptr<ICrossPromotionAd> Create(AdType type, const CrossPromotionAdMetaData& metaData,
                                                    DateTime requestTime, std::shared_ptr<IAdSession> session,
                                                    std::shared_ptr<ICrossPromotionAnalyticsEventFactory> events) = 0;
};

class CrossPromotionAdFactory final : public ICrossPromotionAdFactory {
 public:
  explicit CrossPromotionAdFactory(CrossPromotionAdServices services) : services(services) {}

  std::shared_ptr<ICrossPromotionAd> Create(AdType type, const CrossPromotionAdMetaData& metaData, DateTime requestTime,
                                            std::shared_ptr<IAdSession> session,
                                            std::shared_ptr<ICrossPromotionAnalyticsEventFactory> events) override {
    return std::make_shared<CrossPromotionAd>(type, metaData, requestTime, services, std::move(session),
                                              std::move(events));
  }

 private:
  CrossPromotionAdServices services;
};

class ICrossPromotionAdRetriever {
 public:
  virtual ~ICrossPromotionAdRetriever() = default;
  virtual std::shared_ptr<ICrossPromotionAd> GetPromotion() = 0;
  virtual std::shared_ptr<ICrossPromotionAd> GetPresentablePromotion() = 0;
  virtual bool IsRequesting() const = 0;
  virtual void RequestNewPromotion() = 0;
  // When the last request of this run began.
  virtual std::optional<DateTime> LastRequestStart() const = 0;
};

// One for each type of ad. At most one request runs at a time.
class CrossPromotionAdRetriever final : public ICrossPromotionAdRetriever {
 public:
  CrossPromotionAdRetriever(AdType type, ICrossPromotionAdFactory& crossPromotionAdFactory,
                            std::shared_ptr<IAdSession> session, ICrossPromotionAdCloud& cloud,
                            std::shared_ptr<platform::ILocalStorageObject<CrossPromotionAdRetrieverData>> storage,
                            IGeneralDataRetriever& generalDataRetriever,
                            std::shared_ptr<ICrossPromotionAnalyticsEventFactory> analyticsEventFactory,
                            const core::IQuorvelDateTime& dateTimeGetter, IUserProgressProvider& userProgressProvider);
  ~CrossPromotionAdRetriever() override;

  std::shared_ptr<ICrossPromotionAd> GetPromotion() override;
  std::shared_ptr<ICrossPromotionAd> GetPresentablePromotion() override;
  bool IsRequesting() const override { return !cloudFiber.IsTerminated(); }
  void RequestNewPromotion() override;
  std::optional<DateTime> LastRequestStart() const override { return lastRequestStart; }

 private:
  static Routine Request(CrossPromotionAdRetriever* self);
  void LoadPromotionAd();
  void SetPromotion(const CrossPromotionAdMetaData& metaData);

  AdType type;
  ICrossPromotionAdFactory& crossPromotionAdFactory;
  std::shared_ptr<IAdSession> session;
  ICrossPromotionAdCloud& cloud;
  std::shared_ptr<platform::ILocalStorageObject<CrossPromotionAdRetrieverData>> storage;
  IGeneralDataRetriever& generalDataRetriever;
  std::shared_ptr<ICrossPromotionAnalyticsEventFactory> analyticsEventFactory;
  const core::IQuorvelDateTime& dateTimeGetter;
  IUserProgressProvider& userProgressProvider;
  std::shared_ptr<ICrossPromotionAd> crossPromotionAd;
  std::optional<DateTime> lastRequestStart;
  bool loaded = false;
  Fiber cloudFiber;
};

class ICrossPromotionAdUpdater {
 public:
  virtual ~ICrossPromotionAdUpdater() = default;
  virtual void UpdateCrossPromotionAd() = 0;
};

// Asks for a new ad when the one held is too old, or when none is held and either the last request of the run failed or
// the last successful one is too old; otherwise downloads what the ad still lacks.
class CrossPromotionAdUpdater final : public ICrossPromotionAdUpdater {
 public:
  CrossPromotionAdUpdater(ICrossPromotionAdRetriever& crossPromotionAdRetriever,
                          IGeneralDataRetriever& generalDataRetriever, const core::IQuorvelDateTime& quorvelDateTime,
                          std::shared_ptr<IRequestStateHandler> requestStateHandler)
      : crossPromotionAdRetriever(crossPromotionAdRetriever),
        generalDataRetriever(generalDataRetriever),
        quorvelDateTime(quorvelDateTime),
        requestStateHandler(std::move(requestStateHandler)) {}

  void UpdateCrossPromotionAd() override;

 private:
  ICrossPromotionAdRetriever& crossPromotionAdRetriever;
  IGeneralDataRetriever& generalDataRetriever;
  const core::IQuorvelDateTime& quorvelDateTime;
  std::shared_ptr<IRequestStateHandler> requestStateHandler;
};

}  // namespace tobrin::ads::CrossPromotion
