#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/type.h"

// The records that the cross-promotion ad server sends and that the game keeps of them, with the read-only views that
// the store launcher takes. A key that a reply lacks leaves its member as it was made.
namespace tobrin::ads::CrossPromotion {

enum class AdType { Interstitial = 0, Rewarded = 1 };
void Describe(TypeBuilder<AdType>& type);

// What the promoted game launcher needs of a game: which it is, and how to open it.
class IPromotedGameUtilityPrimaryData {
 public:
  virtual ~IPromotedGameUtilityPrimaryData() = default;
  virtual const std::string& GetPackageName() const = 0;
  virtual const std::string& GetSchemeUrl() const = 0;
  virtual const std::string& GetFacebookAppId() const = 0;
};

// And how its store clicks are attributed.
class IPromotedGameUtilityData : public IPromotedGameUtilityPrimaryData {
 public:
  virtual const std::string& GetTrackerToken() const = 0;
  virtual const std::string& GetITunesConnectId() const = 0;
};

// Which delivery of an ad a click or an impression belongs to.
class IPromotedGameUtilityAdditionalData {
 public:
  virtual ~IPromotedGameUtilityAdditionalData() = default;
  virtual const std::string& GetRequestId() const = 0;
  virtual const std::string& GetCampaignId() const = 0;
  virtual const std::string& GetTrackerCreativeName() const = 0;
};

// One image or video file of an ad, in one orientation.
struct CrossPromotionAdCreative {
  struct Resolution {
    static void Describe(TypeBuilder<Resolution>& type);
    int Width = 0;
    int Height = 0;
  };

  static void Describe(TypeBuilder<CrossPromotionAdCreative>& type);

  std::string Id;
  std::string Url;  // one that ends in ".ogv" is a video
  std::string Name;
  Resolution AssetResolution;
};

struct CrossPromotionImageAdCreative : CrossPromotionAdCreative {
  static void Describe(TypeBuilder<CrossPromotionImageAdCreative>& type);
};

struct CrossPromotionVideoAdCreative : CrossPromotionAdCreative {
  static void Describe(TypeBuilder<CrossPromotionVideoAdCreative>& type);
  int Duration = 0;  // milliseconds
};

// One creative for each orientation; either may be missing.
class ICrossPromotionAdAssetMetaData {
 public:
  virtual ~ICrossPromotionAdAssetMetaData() = default;
  virtual const CrossPromotionAdCreative* GetPortrait() const = 0;
  virtual const CrossPromotionAdCreative* GetLandscape() const = 0;

  // A set without either holds no creative, and counts as missing.
  bool HasCreative() const { return GetPortrait() || GetLandscape(); }
};

struct CrossPromotionImageAssetMetaData : ICrossPromotionAdAssetMetaData {
  static void Describe(TypeBuilder<CrossPromotionImageAssetMetaData>& type);
  const CrossPromotionAdCreative* GetPortrait() const override { return Portrait ? &*Portrait : nullptr; }
  const CrossPromotionAdCreative* GetLandscape() const override { return Landscape ? &*Landscape : nullptr; }

  std::optional<CrossPromotionImageAdCreative> Portrait;
  std::optional<CrossPromotionImageAdCreative> Landscape;
};

struct CrossPromotionVideoAssetMetaData : ICrossPromotionAdAssetMetaData {
  static void Describe(TypeBuilder<CrossPromotionVideoAssetMetaData>& type);
  const CrossPromotionAdCreative* GetPortrait() const override { return Portrait ? &*Portrait : nullptr; }
  const CrossPromotionAdCreative* GetLandscape() const override { return Landscape ? &*Landscape : nullptr; }

  std::optional<CrossPromotionVideoAdCreative> Portrait;
  std::optional<CrossPromotionVideoAdCreative> Landscape;
};

// One ad as the server chose it.
struct CrossPromotionAdMetaData final : IPromotedGameUtilityData, IPromotedGameUtilityAdditionalData {
  static void Describe(TypeBuilder<CrossPromotionAdMetaData>& type);

  const std::string& GetPackageName() const override { return PackageName; }
  const std::string& GetSchemeUrl() const override { return SchemeUrl; }
  const std::string& GetFacebookAppId() const override { return FacebookAppId; }
  const std::string& GetTrackerToken() const override { return TrackerToken; }
  const std::string& GetITunesConnectId() const override { return ITunesConnectId; }
  const std::string& GetRequestId() const override { return RequestId; }
  const std::string& GetCampaignId() const override { return CampaignId; }
  const std::string& GetTrackerCreativeName() const override { return TrackerCreativeName; }

  std::string RequestId;
  std::string CampaignId;
  std::optional<CrossPromotionImageAssetMetaData> AssetImage;  // the still: interstitials and the end card
  std::optional<CrossPromotionVideoAssetMetaData> AssetVideo;  // the film of a rewarded video
  std::optional<std::string> ButtonImageUrl;                   // the picture of the map's side button
  std::string PackageName;
  std::string SchemeUrl;
  std::string FacebookAppId;  // never read from or written to JSON
  std::string TrackerToken;
  std::string ITunesConnectId;
  std::string TrackerCreativeName;
};

// One of the maker's apps that the server may promote.
struct CrossPromotionAvailableApp final : IPromotedGameUtilityPrimaryData {
  static void Describe(TypeBuilder<CrossPromotionAvailableApp>& type);

  const std::string& GetPackageName() const override { return PackageName; }
  const std::string& GetSchemeUrl() const override { return SchemeUrl; }
  const std::string& GetFacebookAppId() const override { return FacebookAppId; }

  std::string PackageName;
  std::string SchemeUrl;
  std::string FacebookAppId;  // never read from or written to JSON
};

// The limits that the server sets this client.
struct CrossPromotionClientConfiguration {
  static void Describe(TypeBuilder<CrossPromotionClientConfiguration>& type);
  int MaxAdAge = 0;  // seconds that an ad stays valid, and the least wait between requests while none is held
  int MaxInterstitialAdsPerSession = 0;
  int MaxRewardedAdsPerSession = 0;
};

// A game of the games hub.
struct HubGameData final : IPromotedGameUtilityData {
  static void Describe(TypeBuilder<HubGameData>& type);

  const std::string& GetPackageName() const override { return PackageName; }
  const std::string& GetSchemeUrl() const override { return SchemeUrl; }
  const std::string& GetFacebookAppId() const override { return FacebookAppId; }
  const std::string& GetTrackerToken() const override { return TrackerToken; }
  const std::string& GetITunesConnectId() const override { return ITunesConnectId; }

  std::string Name;
  std::string IconUrl;  // also the key of the icon's file
  std::string PackageName;
  std::string SchemeUrl;
  std::string FacebookAppId;
  std::string ITunesConnectId;
  std::string TrackerToken;
};

// The answer of the configuration request, and the copy of it that the game keeps.
struct CrossPromotionGeneralData {
  static void Describe(TypeBuilder<CrossPromotionGeneralData>& type);
  CrossPromotion::CrossPromotionClientConfiguration CrossPromotionClientConfiguration;
  std::vector<CrossPromotionAvailableApp> AvailableApps;
  std::vector<HubGameData> HubGames;
};

// What an ad retriever keeps of its last ad.
struct CrossPromotionAdRetrieverData {
  static void Describe(TypeBuilder<CrossPromotionAdRetrieverData>& type);
  std::optional<CrossPromotionAdMetaData> AdMetaData;
  DateTime RequestTimestamp;  // when that ad came, in UTC
};

// When the last successful ad request of one type ended; the earliest time when none has.
struct RequestState {
  static void Describe(TypeBuilder<RequestState>& type);
  DateTime Timestamp = DateTime::MinValue();
};

// Where cross-promotion keeps its state: signed texts of this domain, under these keys.
struct StorageKeys {
  static constexpr std::string_view kDomain = "CrossPromotion";
  static constexpr std::string_view kGeneralData = "GeneralDataStorage";
  static constexpr std::string_view kTextureCacher = "TextureCacherStorage";
  static constexpr std::string_view kVideoCacher = "VideoCacherStorage";
  static constexpr std::string_view kInterstitialRequestState = "InterstitialRequestStateDataStorage";
  static constexpr std::string_view kInterstitialMetaData = "InterstitialMetaDataStorage";
  static constexpr std::string_view kRewardedVideoRequestState = "RewardedVideoRequestStateDataStorage";
  static constexpr std::string_view kRewardedVideoMetaData = "RewardedVideoMetaDataStorage";
};

}  // namespace tobrin::ads::CrossPromotion
