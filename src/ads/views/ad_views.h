#pragma once

#include "ads/interstitial/interstitial_presenter.h"
#include "ads/rewarded/rewarded_video_presenter.h"
#include "views/view/ui_view.h"

// The ads' own screens: an empty blocker, and the developer's ad tester.
namespace tobrin::ads {

// Shows nothing and does nothing; nothing in the game opens it.
class AdBlockView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<AdBlockView>& type);
};

// Fetches and shows ads on request, for developers. Closes with 0.
class AdTesterView final : public views::UIView {
 public:
  static constexpr std::string_view kLogCategory = "AdTesterView";
  static void Describe(TypeBuilder<AdTesterView>& type);

  void ButtonCloseClicked();
  void InterStartSessionClicked();
  void InterVideoSceneTransitionsClicked();
  void VideoClicked();
  void InterstitialClicked();
  void BannerClicked();
  void PayingUserSwitcher();
};

// The developer console's commands for rewarded videos.
struct RewardedVideoCommandHandler {
  static void Describe(TypeBuilder<RewardedVideoCommandHandler>& type);
  static void InjectDependencies(std::shared_ptr<IRewardedVideoPresenter> presenter);
  static void RequestRewardedVideo();
  static void ShowRewardedVideo();

  static inline std::shared_ptr<IRewardedVideoPresenter> rewardedVideoPresenter;
};

// The developer console's commands for interstitials.
struct InterstitialCommandHandler {
  static void Describe(TypeBuilder<InterstitialCommandHandler>& type);
  static void InjectDependencies(std::shared_ptr<IInterstitialPresenter> presenter);
  static void RequestInterstitial();
  static void ShowInterstitial();

  static inline std::shared_ptr<IInterstitialPresenter> interstitialPresenter;
};

void RegisterAdViewTypes(TypeRegistry& types);

}  // namespace tobrin::ads
