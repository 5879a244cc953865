/*
 * Follows a promotion video from the offer through the film and the end card to the answer that
 * the caller gets. The provider takes the ad from the models, opens the video view and its
 * overlay, and plays the film with a player from the factory; the film's end leads to the end card
 * or to the abort dialog. Here the test ends the film and answers the dialog by hand, while the
 * showing runs as a fiber that moves on as frames are stepped. Results are read from the
 * callbacks, the ad's reports and the stack of open views.
 */
#include "ads/crosspromotion/rewarded_videos.h"

#include <gmock/gmock.h>

#include "ads/types.h"
#include "engine/input/box_collider.h"
#include "engine/render/camera.h"
#include "fixtures/ads/cross_promotion_fakes.h"
#include "ui/controls/ui_button.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"
#include "views/localization/localization_system.h"
#include "views/view_fixture.h"

namespace tobrin::ads::CrossPromotion {
namespace {

using testing::ElementsAre;

// A film that the test ends, well or not, as the real players end theirs: the view first, then the event.
struct FakePlayer : IRewardedVideoPlayer {
  explicit FakePlayer(IRewardedVideoViewController& view) : view(view) {}
  void Setup() override {}
  void TearDown() override { tornDown = true; }
  void Play() override { view.SetVideoPlaying(); }
  void Stop() override {}
  bool DidLastPlaybackComplete() const override { return complete; }
  void Finish(bool watched) {
    // Set before the event is raised, because whoever hears VideoEnded may ask
    // DidLastPlaybackComplete at once and would otherwise read the old value.
    complete = watched;
    view.SetVideoEnded();
    VideoEnded.Raise();
  }

  // Held by reference, so the view controller must outlive this player; the list of made players
  // keeps the player itself alive after the showing has let go of it.
  IRewardedVideoViewController& view;
  bool complete = false;
  bool tornDown = false;
};

struct Players : IRewardedVideoPlayerFactory {
  std::shared_ptr<IRewardedVideoPlayer> CreateRewardedVideoPlayer(std::shared_ptr<ICrossPromotionAd>,
                                                                  IRewardedVideoViewController& view) override {
    // Players are kept in the order of their making, so the last one is the one now playing and
    // earlier ones can still be checked for their teardown.
    made.push_back(std::make_shared<FakePlayer>(view));
    return made.back();
  }
  std::vector<std::shared_ptr<FakePlayer>> made;
};

// A message box that the test closes with the result of the button that it means.
struct Dialogs : views::IBasicDialogViewController {
  Ref<views::UIView> ShowBasicDialogView(std::string header, std::string message, std::string button0,
                                         std::string button1) override {
    texts = {header, message, button0, button1};
    last = SceneObject::Create("Dialog")->AddComponent<views::UIView>();
    return last;
  }
  // Hands back an empty routine and leaves the result alone. A test makes the choice by closing
  // the last dialog itself: 0 is the first button, "Ok", and 1 the second, "Watch again".
  Routine WaitForClosingResult(Ref<views::UIView>, EnumeratorResult<Any>) override { return {}; }
  void CloseBasicDialogView(const Ref<views::UIView>& view) override { view->Close(0); }

  std::vector<std::string> texts;
  Ref<views::UIView> last;
};

struct Availability : ICrossPromotionAdAvailabilityProvider {
  bool AreCrossPromotionAdsEnabled() const override { return true; }
};

struct PromotionVideos : ViewFixture {
  PromotionVideos() {
    RegisterAdsTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
    models->ad = ad;
  }

  template <class T>
  Ref<T> Open() {
    // Searches the manager's stack from index 0 and returns the first view of the wanted type, or
    // null when there is none. The tests use that null to see that a view has gone, so a caller
    // that reads through the result must know that the view is open.
    for (int index = 0; index < Manager().StackCount(); ++index) {
      if (const auto view = Manager().GetAtIndex(index).As<T>()) return view;
    }
    return nullptr;
  }

  Fiber Show() {
    // Both callbacks write into the fixture, so the fiber must not outlive it. Starts are counted
    // and each answer is kept, which lets a test tell no answer from an answer of false.
    return Fiber(provider.ShowVideo(
        AdGroupContext(AdGroupContext::OUT_OF_LIVES), [this] { ++starts; },
        [this](bool watched) { completions.push_back(watched); }));
  }

  bool EndCardTakesTaps() {
    // The end card can be visible and still deaf: its collider decides whether a tap reaches it.
    // The video view must be open when this is asked.
    return Open<RewardedVideoView>()->endCard->GetComponent<engine::BoxCollider>()->IsEnabled();
  }

  std::shared_ptr<FakeCrossPromotionAd> ad = std::make_shared<FakeCrossPromotionAd>();
  std::shared_ptr<OneAd> models = std::make_shared<OneAd>();
  Spinner spinner;
  Dialogs dialogs;
  ViewFactory views;
  Availability availability;
  std::shared_ptr<Players> players = std::make_shared<Players>();
  std::shared_ptr<RewardedVideoViewFactory> viewFactory =
      std::make_shared<RewardedVideoViewFactory>(views, spinner, dialogs);
  std::shared_ptr<RewardedVideoControllerFactory> controllers =
      std::make_shared<RewardedVideoControllerFactory>(*viewFactory, Manager());
  // The same models object goes to the provider and to the command factory, so an ad taken for a
  // showing is also gone for IsVideoAvailable.
  RewardedVideoProvider provider{
      models, models, std::make_shared<RewardedVideosCommandFactory>(models, models, controllers, players, viewFactory),
      availability};
  int starts = 0;
  std::vector<bool> completions;
};

TEST_F(PromotionVideos, WithoutAnAdNothingShowsNothingIsCalledAndAnUpdateIsAskedFor) {
  models->ad = nullptr;
  EXPECT_FALSE(provider.IsVideoAvailable());
  Fiber showing = Show();
  Step();
  EXPECT_TRUE(showing.IsTerminated());
  // One update in all, counted over the availability question and the showing together.
  EXPECT_EQ(models->updates, 1);
  EXPECT_EQ(starts, 0);
  // The caller hears nothing here, not even false, so it cannot wait for a completion to learn
  // that there was no ad.
  EXPECT_TRUE(completions.empty());
  EXPECT_FALSE(Open<RewardedVideoView>());
}

TEST_F(PromotionVideos, AWatchedVideoRewardsOnceItsEndCardIsClosed) {
  ASSERT_TRUE(provider.IsVideoAvailable());
  Fiber showing = Show();
  StepUntilIdle();
  const Ref<RewardedVideoView> view = Open<RewardedVideoView>();
  const Ref<CrossPromotionVideoOverlayView> overlay = Open<CrossPromotionVideoOverlayView>();
  ASSERT_TRUE(view && overlay);
  EXPECT_FALSE(provider.IsVideoAvailable());  // the retriever let go of it for the next one
  EXPECT_EQ(starts, 1);

  // Playing: the camera on, the black gone, the frame up, and the card deaf to taps.
  EXPECT_TRUE(view->targetCamera->IsEnabled());
  EXPECT_FALSE(view->blackSprite->Owner().IsActiveSelf());
  EXPECT_TRUE(overlay->Owner().IsActiveSelf());
  EXPECT_FALSE(EndCardTakesTaps());

  players->made.back()->Finish(true);
  // Thirty frames give the showing ample chance to end by itself, which it must not do.
  for (int frame = 0; frame < 30; ++frame) Step();
  EXPECT_FALSE(showing.IsTerminated());  // the end card stays until the player closes it
  EXPECT_TRUE(completions.empty());
  EXPECT_FALSE(view->targetCamera->IsEnabled());
  EXPECT_FALSE(overlay->Owner().IsActiveSelf());
  EXPECT_TRUE(EndCardTakesTaps());

  view->OnEndScreenCloseClicked({});
  StepUntil([&] { return showing.IsTerminated(); });
  EXPECT_THAT(completions, ElementsAre(true));
  // The order matters as much as the entries: the viewing is reported as completed when the film
  // ends, before the card is closed.
  EXPECT_THAT(ad->reports, ElementsAre("shown OutOfLives", "completed OutOfLives", "closed OutOfLives"));
  StepUntil([&] { return !Open<RewardedVideoView>() && !Open<CrossPromotionVideoOverlayView>(); });
}

TEST_F(PromotionVideos, AnAbortedVideoOffersAnotherViewingAndOkEndsItUnrewarded) {
  Fiber showing = Show();
  StepUntilIdle();
  players->made.back()->Finish(false);
  Step();
  EXPECT_THAT(dialogs.texts,
              ElementsAre("Video aborted", "The video was aborted, no reward will be given", "Ok", "Watch again"));
  dialogs.last->Close(0);
  // The showing moves on with the frames, so it needs some to take in the dialog's answer before
  // the end card is closed.
  Step();
  Step();
  Open<RewardedVideoView>()->OnEndScreenCloseClicked({});
  StepUntil([&] { return showing.IsTerminated(); });
  EXPECT_THAT(completions, ElementsAre(false));
  EXPECT_EQ(std::ranges::count(ad->reports, "completed OutOfLives"), 0);
  // An aborted viewing is still reported as closed, exactly once, though it was never completed.
  EXPECT_EQ(std::ranges::count(ad->reports, "closed OutOfLives"), 1);
}

TEST_F(PromotionVideos, WatchAgainPlaysAFreshPlayerAndCountsEachStart) {
  Fiber showing = Show();
  StepUntilIdle();
  // Keeps hold of the first player, since the last entry in the list will be another one after
  // "Watch again".
  const std::shared_ptr<FakePlayer> first = players->made.back();
  first->Finish(false);
  Step();
  dialogs.last->Close(1);
  Step();
  Step();
  ASSERT_EQ(players->made.size(), 2u);
  EXPECT_TRUE(first->tornDown);
  EXPECT_EQ(starts, 2);
  EXPECT_TRUE(Open<CrossPromotionVideoOverlayView>()->Owner().IsActiveSelf());  // the frame is back

  players->made.back()->Finish(true);
  Step();
  Open<RewardedVideoView>()->OnEndScreenCloseClicked({});
  StepUntil([&] { return showing.IsTerminated(); });
  // Two starts lead to one answer, that of the last viewing; the aborted first one is not passed
  // on as false.
  EXPECT_THAT(completions, ElementsAre(true));
  EXPECT_THAT(ad->reports,
              ElementsAre("shown OutOfLives", "shown OutOfLives", "completed OutOfLives", "closed OutOfLives"));
}

TEST_F(PromotionVideos, AViewClosedByAnotherHandEndsTheShowingUnrewardedAndClosedOnce) {
  for (const bool duringTheDialog : {false, true}) {
    SCOPED_TRACE(duringTheDialog ? "during the abort dialog" : "while the film plays");
    // A showing takes the ad out of the models, so the second round has to put it back. The
    // reports and answers are cleared as well, which makes the counts below those of one round.
    models->ad = ad;
    ad->reports.clear();
    completions.clear();
    Fiber showing = Show();
    StepUntilIdle();
    if (duringTheDialog) {
      players->made.back()->Finish(false);
      Step();
    }
    Manager().CloseAll();
    StepUntil([&] { return showing.IsTerminated(); });
    EXPECT_THAT(completions, ElementsAre(false));
    EXPECT_EQ(std::ranges::count(ad->reports, "closed OutOfLives"), 1);
    EXPECT_TRUE(players->made.back()->tornDown);
    // Lets views that are still closing finish, so that the next round does not find them on the
    // stack.
    StepUntilIdle();
  }
}

TEST_F(PromotionVideos, TheDownloadButtonGoesToTheStoreUnderASpinnerAndKeepsTheView) {
  Fiber showing = Show();
  StepUntilIdle();
  players->made.back()->Finish(true);
  StepUntilIdle();
  // Taps the card itself instead of calling a handler, so the collider must be on again for this
  // to work.
  TapOn(Open<RewardedVideoView>()->endCard->Owner());
  Step();
  EXPECT_THAT(ad->reports, ElementsAre("shown OutOfLives", "completed OutOfLives", "clicked OutOfLives", "store"));
  EXPECT_EQ(spinner.shown, std::vector<std::string>{"Please wait"});
  ASSERT_TRUE(ad->storeOpened);
  // The ad holds the callback until the test plays the store's part; the spinner stays up until
  // then.
  ad->storeOpened();
  EXPECT_EQ(spinner.closed, 1);
  Step();
  EXPECT_TRUE(Open<RewardedVideoView>());
  EXPECT_FALSE(showing.IsTerminated());
}

TEST_F(PromotionVideos, TheCountdownShowsWholeSecondsRoundedUpAndHidesWithoutAny) {
  const auto controller = controllers->CreateViewController(AdGroupContext(AdGroupContext::SHOP_VIEW), ad);
  controller->ShowView();
  StepUntilIdle();
  const Ref<ui::UILabel> label = Open<CrossPromotionVideoOverlayView>()->countDownLabel;
  // 2.1 seconds show as 3, so the label never claims less time than is left. Zero and a negative
  // value both hide it, which the empty string stands for.
  for (const auto& [seconds, shown] :
       {std::pair(2.1f, std::string("3")), std::pair(0.0f, std::string()), std::pair(-1.0f, std::string())}) {
    controller->SetTimeRemaining(seconds);
    EXPECT_EQ(label->Owner().IsActiveSelf(), !shown.empty()) << seconds;
    if (!shown.empty()) EXPECT_EQ(label->Text(), shown);
  }
  controller->CloseView();
  // The controller counts as closed at once, while the views may take further frames to leave the
  // stack.
  EXPECT_FALSE(controller->IsViewOpen());
  controller->SetVideoPlaying();  // nothing happens to a closed view
  StepUntil([&] { return !Open<RewardedVideoView>() && !Open<CrossPromotionVideoOverlayView>(); });
}

}  // namespace
}  // namespace tobrin::ads::CrossPromotion
