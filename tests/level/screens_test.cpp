#include <cmath>

#include <gmock/gmock.h>

#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/screen.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/level/booster_stand_ins.h"
#include "fixtures/level/level_screens.h"
#include "level/boosters/boost_manager.h"
#include "level/boosters/start_booster_button.h"
#include "level/screens/level_result_views.h"
#include "level/screens/level_start_view.h"
#include "level/types.h"
#include "platform/sound/game_music_manager.h"
#include "puzzle/types.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/text/ui_label.h"
#include "views/localization/localization_system.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"
#include "views/types.h"

namespace tobrin::level {
namespace {

using puzzle::StartBoosterType;

// Every kind opens at the first level.
struct Levels final : IBoosterUnlockLevels {
  int HumanNumberOfMainLevel(int levelIndex) const override { return levelIndex + 1; }
  int FarthestUnlockedLevelIndex() const override { return 30; }
  StartBoosterType BoosterUnlockingAt(int) const override { return StartBoosterType::None; }
  int UnlockLevelForBooster(StartBoosterType) const override { return 0; }
};

class Screens : public LevelScreensTest {
 protected:
  Screens() {
    repository.Register(
        std::make_shared<BoostManager>(*game.store, game.Inventory(), *puzzle::GameEventManager::CreateInstance(),
                                       std::make_shared<Levels>(), std::make_shared<NoBoosterCelebration>()));
    data->levelType = LevelType::Normal;
    data->levelIndex = 30;
    data->titleText = "Level 31";
  }

  template <class View>
  Ref<View> Open(std::string_view name) {
    const Ref<View> view = Resources::Require<Template>("Views/" + std::string(name))->Instantiate<View>();
    view->Owner().SetLocalPosition({320, 568, 0});
    view->LoadedFromPool(views::ViewParameters(data));
    return view;
  }

  static void Press(LevelStartView& view, int button) {
    view.BoostButtonClicked(ui::UIEvent{&view.boostButtons[static_cast<size_t>(button)]->Owner(), {}});
  }

  BoostManager& Boosters() { return ManagerRepository::Get<BoostManager>(); }

  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  SaveGame game;
  ManagerRepository repository;
  std::shared_ptr<GameMusicManager> music = GameMusicManager::CreateInstance(SceneObject::Create("Boot"));
  std::shared_ptr<LevelFlowParameters> data = std::make_shared<LevelFlowParameters>();
};

TEST_F(Screens, StartAddsThePickedBoostersOnceEvenWhenPressedAgainWhileClosing) {
  Boosters().AddBooster(StartBoosterType::PiecePainter, 2);
  Boosters().AddBooster(StartBoosterType::ColorDestroyer, 1);
  data->boosters = {StartBoosterType::ExtraMoves};
  const Ref<LevelStartView> view = Open<LevelStartView>("LevelStartView");
  EXPECT_EQ(view->titleLabel->Text(), "Level 31");

  Press(*view, 1);
  Press(*view, 2);
  Press(*view, 2);  // picked and put back
  Press(*view, 0);  // none in stock: not picked
  EXPECT_TRUE(view->boostButtons[1]->Selected());
  EXPECT_FALSE(view->boostButtons[2]->Selected());
  EXPECT_FALSE(view->boostButtons[0]->Selected());

  view->StartClicked();
  view->StartClicked();  // a second press while the view animates out
  Press(*view, 2);
  EXPECT_THAT(data->boosters, testing::ElementsAre(StartBoosterType::ExtraMoves, StartBoosterType::PiecePainter));
  EXPECT_EQ(view->ClosingResult().As<int>(), 1);
  EXPECT_FALSE(view->boostButtons[2]->Selected());

  view->DismissClicked();
  EXPECT_EQ(view->ClosingResult().As<int>(), 1);
}

TEST_F(Screens, TheStartViewStatesTheGoalAndWhetherAnyBoosterIsOpen) {
  const Ref<LevelStartView> view = Open<LevelStartView>("LevelStartView");
  EXPECT_EQ(view->objectiveLabel->Text(), "Score 0 points in 0 moves");
  EXPECT_EQ(view->selectBoostersLabel->Text(), "Pick your boosters");
  EXPECT_TRUE(view->closeButton->IsActiveSelf());
  view->DismissClicked();
  EXPECT_EQ(view->ClosingResult().As<int>(), 0);

  data->levelType = LevelType::DailyQuest;
  const Ref<LevelStartView> quest = Open<LevelStartView>("LevelStartView");
  EXPECT_FALSE(quest->titleLabel->Owner().IsActiveSelf());
  EXPECT_FALSE(quest->starsPivot->IsActiveSelf());
}

TEST_F(Screens, OnlyANewBestOnALevelPlayedBeforeWaitsForTheButtons) {
  struct Case {
    int previous, points;
    bool direct;
  };
  for (const Case test :
       {Case{0, 5000, true}, Case{6000, 5000, true}, Case{5000, 5000, true}, Case{4000, 5000, false}}) {
    EXPECT_EQ(LevelResultView::DirectToMap(test.previous, test.points), test.direct) << test.previous;
  }
}

TEST_F(Screens, AFirstWinStampsTheStarsAndGoesOnByItself) {
  data->points = 432;
  data->numberOfStars = 2;
  const Ref<LevelResultView> view = Open<LevelResultView>("LevelResultView");
  EXPECT_FALSE(view->starsPivot->Children()[0]->IsActiveSelf());
  Fiber in{FiberBucket::Update};
  in.Start(static_cast<views::UIView&>(*view).AnimateIn());
  ASSERT_TRUE(StepUntil([&] { return view->IsClosing(); }, 10));
  EXPECT_TRUE(view->starsPivot->Children()[0]->IsActiveSelf());
  EXPECT_TRUE(view->starsPivot->Children()[1]->IsActiveSelf());
  EXPECT_FALSE(view->starsPivot->Children()[2]->IsActiveSelf());
  EXPECT_EQ(view->pointsLabel->Text(), "432");
  EXPECT_FALSE(view->buttons->IsActiveSelf());
  EXPECT_EQ(view->ClosingResult().As<int>(), static_cast<int>(LevelResultAction::PlayNext));
}

// "Tap to go on" stands where the buttons come: it shows only on a screen that a touch moves on.
TEST_F(Screens, ANewBestWaitsForTheButtonsWithoutTheHintToTapOn) {
  data->previousPoints = 400;
  data->points = 432;
  data->numberOfStars = 2;
  const Ref<LevelResultView> view = Open<LevelResultView>("LevelResultView");
  Fiber in{FiberBucket::Update};
  in.Start(static_cast<views::UIView&>(*view).AnimateIn());
  ASSERT_TRUE(StepUntil([&] { return in.IsTerminated(); }, 10));
  EXPECT_TRUE(view->buttons->IsActiveSelf());
  EXPECT_FALSE(view->skipHint->IsActiveSelf());
  view->SkipClicked();
  EXPECT_FALSE(view->IsClosing()) << "a touch beside the buttons does nothing";

  data->previousPoints = 0;
  const Ref<LevelResultView> first = Open<LevelResultView>("LevelResultView");
  Fiber firstIn{FiberBucket::Update};
  firstIn.Start(static_cast<views::UIView&>(*first).AnimateIn());
  ASSERT_TRUE(StepUntil([&] { return first->skipHint->IsActiveSelf(); }, 10));
  EXPECT_FALSE(first->buttons->IsActiveSelf());
}

TEST_F(Screens, TheFailedViewClosesWithTheFirstChoice) {
  const Ref<LevelFailedView> view = Open<LevelFailedView>("LevelFailedView");
  view->RetryButtonClicked();
  view->DismissClicked();
  EXPECT_EQ(view->ClosingResult().As<int>(), static_cast<int>(LevelResultAction::Replay));
}

// A landscape screen is too low for the cast above the panel and the strip of scores below it: they stand beside it
// there, out from the panel's edge, which may be wider there (Tobrin leans on it, so that what he holds up stays on a
// screen that the popup fills to its sides), and everything comes back to its upright place after any number of
// turns.
TEST_F(Screens, TheCastStandsBesideThePanelInLandscapeAndAboveItUpright) {
  constexpr float kOutFromThePanel = 40;
  const auto views = std::vector<std::pair<std::string, Ref<views::UIView>>>{
      {"LevelStartView", Open<LevelStartView>("LevelStartView")},
      {"LevelResultView", Open<LevelResultView>("LevelResultView")},
      {"LevelFailedView", Open<LevelFailedView>("LevelFailedView")}};
  for (const auto& [name, view] : views) {
    SCOPED_TRACE(name);
    const auto placements = view->Owner().GetComponentsInChildren<views::LandscapePlacement>(Inactive::Include);
    ASSERT_FALSE(placements.empty());
    std::vector<Vec3> upright;
    for (const auto& placement : placements) upright.push_back(placement->Owner().LocalPosition());
    const Ref<SceneObject> panel = view->Owner().Find("Panel");
    for (int turn = 0; turn < 2; ++turn) {
      views::PlaceForOrientation(view->Owner(), true);
      const float halfWidth = panel && ui::GetElement(*panel) ? ui::GetElementSize(*panel).x / 2 : 280;
      for (const auto& placement : placements) {
        EXPECT_EQ(placement->Owner().LocalPosition(), placement->position);
        const SceneObject& part = placement->Owner();
        if (part.name != "Leaderboard" && part.name != "Show" && part.Parent()->name != "Characters") continue;
        // Beside the panel, and below its top, which stands more than 140 above the centre.
        SCOPED_TRACE(part.name);
        EXPECT_GT(std::abs(part.Position().x - view->Owner().Position().x), halfWidth + kOutFromThePanel);
        EXPECT_LT(part.Position().y - view->Owner().Position().y, 140);
      }
      views::PlaceForOrientation(view->Owner(), false);
      for (size_t i = 0; i < placements.size(); ++i) EXPECT_EQ(placements[i]->Owner().LocalPosition(), upright[i]);
    }
  }
}

// On a landscape screen the layer sizes a result view to its content where it stands there, beside the panel, and not
// where it stands upright: the failed view's buttons then keep their touch size.
TEST_F(Screens, AResultViewOnALandscapeScreenIsSizedToItsContentThere) {
  Screen::SetWindowSize({1136, 640});
  const auto viewManager =
      views::UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, true, 20, 0.3f);
  const std::vector<views::UIViewState> shown{viewManager->ShowView<LevelFailedView>(data),
                                              viewManager->ShowView<LevelResultView>(data)};
  Step(3);
  for (const views::UIViewState& state : shown) {
    const Ref<views::UIView> view = state.View();
    ASSERT_TRUE(view);
    SCOPED_TRACE(view->Owner().name);
    EXPECT_LT(view->GetElementSize().y, 900);
  }
  const Ref<LevelFailedView> failed = viewManager->FindView<LevelFailedView>();
  const float pixelsPerUnit = 320 / failed->ViewCamera()->orthographicSize;
  const Ref<SceneObject> map = failed->Owner().Find("Buttons/Map");
  ASSERT_TRUE(map);
  EXPECT_GE(ui::GetElementSize(*map).y * pixelsPerUnit, 88);
  viewManager->CloseAll();
  Step(30);
  Screen::SetWindowSize({640, 1136});
}

// A mission completed in the lost level announces itself while the failed view comes up: the notice moves into the
// failed view's scene, in front of its storm, and goes by itself as before.
TEST_F(Screens, ANoticeStillUpStandsInFrontOfTheFailedView) {
  const auto viewManager =
      views::UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, true, 20, 0.3f);
  viewManager->AddNewViewToPool(Resources::Require<Template>("Views/AchievementsNotificationView"));
  const views::UIViewState notice = viewManager->ShowView(std::string("AchievementsNotificationView"));
  Step(2);
  ASSERT_TRUE(notice.View());
  const Ref<IPassingNotice> passing = viewManager->FindView<IPassingNotice>();
  ASSERT_TRUE(passing);
  const float depth = passing->NoticeObject().LocalPosition().z;

  viewManager->ShowView<LevelFailedView>(data);
  Step(2);
  const Ref<LevelFailedView> failed = viewManager->FindView<LevelFailedView>();
  ASSERT_TRUE(failed);
  EXPECT_EQ(passing->NoticeObject().Layer(), failed->Owner().Layer());
  for (const auto& part : passing->NoticeObject().Children()) EXPECT_EQ(part->Layer(), failed->Owner().Layer());
  EXPECT_FLOAT_EQ(passing->NoticeObject().LocalPosition().z, depth - 20);
  Step(300);
  EXPECT_FALSE(viewManager->FindView<IPassingNotice>());
  viewManager->CloseAll();
  Step(30);
}

// Up to level 29 the shows alternate by the level's number; later ones draw between the kick and the hammer bell.
TEST(ResultShow, TheShowFollowsTheLevelNumberAndTheStars) {
  using enum LevelResultView::LevelResultAnimations;
  const struct {
    int level, stars;
    std::vector<float> draws;
    LevelResultView::LevelResultAnimations show;
  } cases[] = {
      {1, 1, {}, HammerBell1Star},     {3, 2, {}, HammerBell2Stars},     {29, 3, {}, HammerBell3Stars},
      {2, 1, {}, Kick1Star},           {4, 2, {}, Kick2Stars},           {6, 3, {.2f}, Kick3Stars},
      {6, 3, {.7f}, Kick3StarV2},      {30, 1, {.4f}, Kick1Star},        {30, 1, {.6f}, HammerBell1Star},
      {31, 2, {.1f}, Kick2Stars},      {31, 2, {.9f}, HammerBell2Stars}, {40, 3, {.5f}, HammerBell3Stars},
      {40, 3, {.4f, .3f}, Kick3Stars}, {40, 3, {.4f, .6f}, Kick3StarV2},
  };
  for (const auto& c : cases) {
    size_t next = 0;
    const auto draw = [&] { return c.draws.at(next++); };
    EXPECT_EQ(LevelResultView::ChooseAnimationToShow(c.level, c.stars, draw), c.show) << c.level << " " << c.stars;
    EXPECT_EQ(next, c.draws.size()) << "draws only where the choice needs one";
  }
}

}  // namespace
}  // namespace tobrin::level
