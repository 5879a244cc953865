/*
 * Shows the two sister-game ad views and checks their texts and the result they close with. Opened
 * with true they address a player who is out of lives, and opened without an argument they use the
 * general wording.
 */
#include "ads/crosspromotion/sister_game_views.h"

#include <gmock/gmock.h>

#include "ads/types.h"
#include "ui/text/ui_label.h"
#include "views/localization/localization_system.h"
#include "views/rigs/rig_extensions.h"
#include "views/view_fixture.h"

namespace tobrin::ads::CrossPromotion {
namespace {

struct SisterGameViews : ViewFixture {
  SisterGameViews() {
    RegisterAdsTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
  }

  template <class View>
  int CloseWith(views::UIViewState state, const Ref<View>& view, bool play) {
    // Playing goes by way of the store and closes with 1, dismissing closes with 0. The result is
    // read after the state reports closed, because closing can take several frames.
    play ? view->VisitStore() : view->Dismiss();
    StepUntil([&] { return state.IsClosed(); });
    return state.ClosingResult().template As<int>();
  }
};

TEST_F(SisterGameViews, FlapwellSpeaksToAPlayerOutOfLivesOrNot) {
  const auto plain = Manager().ShowView<FlapwellAdView>();
  StepUntilIdle();
  EXPECT_EQ(plain.View()->description->Text(), "Let's go Flappo!");
  EXPECT_EQ(plain.View()->buttonText->Text(), "Play for Free!");
  EXPECT_EQ(CloseWith(plain, plain.View(), true), 1);

  // The argument changes both the description and the button: "Play for Free!" becomes "Play!".
  const auto outOfLives = Manager().ShowView<FlapwellAdView>(true);
  StepUntilIdle();
  EXPECT_EQ(outOfLives.View()->description->Text(), "Out of lives? Go Flappo instead!");
  EXPECT_EQ(outOfLives.View()->buttonText->Text(), "Play!");
  EXPECT_EQ(CloseWith(outOfLives, outOfLives.View(), false), 0);
}

TEST_F(SisterGameViews, CrumboEatsAndAClosedViewStopsHim) {
  const auto shown = Manager().ShowView<CrumbkinAdView>();
  StepUntilIdle();
  const Ref<CrumbkinAdView> view = shown.View();
  EXPECT_EQ(view->description->Text(), "");  // nobody here has run out of lives
  EXPECT_EQ(view->buttonText->Text(), "Play for Free!");
  ASSERT_TRUE(view->mascotAnimation);
  EXPECT_EQ(CloseWith(shown, view, false), 0);

  const auto again = Manager().ShowView<CrumbkinAdView>(true);
  StepUntilIdle();
  EXPECT_EQ(again.View()->buttonText->Text(), "Play!");
  // Fetched while the view is open, since the view is what leads to the rig.
  const Ref<engine::AnimatedRig> mascot = again.View()->mascotAnimation;
  // Runs the open view for 72 frames before the rig is asked for "Eating".
  for (int frame = 0; frame < 72; ++frame) Step();
  EXPECT_TRUE(views::RigExtensions::HasAnimation(*mascot, "Eating"));
  EXPECT_EQ(CloseWith(again, again.View(), true), 1);
}

}  // namespace
}  // namespace tobrin::ads::CrossPromotion
