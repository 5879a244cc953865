#include "level/game/game_view.h"

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/skeleton/rig_asset.h"
#include "features/celebrations/celebration_manager.h"
#include "features/presents/presents_manager.h"
#include "fixtures/level/level_screens.h"
#include "fixtures/platform/fakes.h"
#include "level/boosters/boost_manager.h"
#include "level/boosters/start_booster_button.h"
#include "level/flow/hot_streak.h"
#include "level/game/game_flow_views.h"
#include "level/game/tutorial_message.h"
#include "level/gates/gate_views.h"
#include "level/hud/score_bar.h"
#include "level/in_level_screen.h"
#include "level/pause/pause_menu_view.h"
#include "level/screens/level_result_views.h"
#include "level/screens/level_start_view.h"
#include "platform/sound/game_music_manager.h"
#include "puzzle/board/game_board.h"
#include "puzzle/board/tutorial_finger.h"
#include "puzzle/game_events.h"
#include "puzzle/pieces/hex.h"
#include "ui/input/ui_camera.h"
#include "ui/text/ui_label.h"
#include "views/animation/transition_animation.h"
#include "views/localization/localization_system.h"
#include "views/view_fixture.h"

namespace tobrin::level {
namespace {

using puzzle::GameEventType;
using puzzle::SessionState;
using puzzle::StartBoosterType;

TEST(ContinueOffer, EachWayOfFailingHasItsShopItemAndADeadBoardHasNone) {
  const struct {
    SessionState state;
    bool special;
    std::optional<std::string> item;
  } cases[] = {
      {SessionState::NoMoreMoves, false, "ShopItemContinue"},
      {SessionState::NoMoreMoves, true, "ShopItemContinueSpecial"},
      {SessionState::BombsTimedOut, false, "ShopItemContinueResetBombs"},
      {SessionState::BombsTimedOut, true, "ShopItemContinueResetBombsSpecial"},
      {SessionState::NoMovesAvailable, false, std::nullopt},
      {SessionState::NoMovesAvailable, true, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameView::ContinueShopItem(c.state, c.special), c.item) << static_cast<int>(c.state) << c.special;
  }
}

TEST_F(InLevelScreen, AWonLevelStaysWonWhenTheDeadBoardCheckFailsItAfterwards) {
  data->showLevelAftermath = false;
  Open();
  play.session->Points = play.session->StarThresholds().at(0);
  play.Emit(GameEventType::LevelComplete, 1);
  // The board checks for a dead board after the winning move too.
  play.Emit(GameEventType::LevelFailed, 1, Any(SessionState::NoMovesAvailable));
  const GameResult result = Result();
  EXPECT_EQ(result.GameResultType, GameResult::ResultType::Won);
  EXPECT_EQ(result.points, play.session->Points);
  EXPECT_EQ(result.stars, play.session->StarsAchieved());
  EXPECT_GT(result.stars, 0);
  EXPECT_FALSE(UICamera::InputDisabled());
}

TEST_F(InLevelScreen, AFailedLevelWithoutAContinueClosesAsLostAndEndsTheSession) {
  Open();
  play.Emit(GameEventType::LevelFailed, 1, Any(SessionState::NoMoreMoves));
  const GameResult result = Result();
  EXPECT_EQ(result.GameResultType, GameResult::ResultType::Lost);
  EXPECT_EQ(result.points, 0);
  EXPECT_EQ(play.session->State(), SessionState::InActive);
  EXPECT_FALSE(UICamera::InputDisabled());
}

TEST_F(InLevelScreen, HotStreakBoostersWaitForTheTutorialAndComeWhenTheBoardIsIdle) {
  Open(0);
  Step(2);
  // The tutorial's first step shows as soon as the board is in, before any move: no boosters yet.
  EXPECT_TRUE(game.View()->board->Tutorial().IsCurrentTutorialStep());
  ASSERT_TRUE(game.View()->tutorialMessage);
  EXPECT_TRUE(game.View()->tutorialMessage->Owner().IsActiveSelf());
  EXPECT_FALSE(game.View()->HotStreakBoostersRan());
  game.View()->GotoMapView();
  Result();

  Open(1);
  Step(2);
  EXPECT_TRUE(game.View()->HotStreakBoostersRan());
}

TEST_F(InLevelScreen, AHotStreaksBoostersComeBeforeThePlayersOwn) {
  struct RunningStreak final : IHotStreak {
    explicit RunningStreak(std::vector<std::string>& order) : order(order) {}
    bool IsHotStreakActive() const override { return true; }
    int Progress() const override { return 1; }
    int SecondsLeft() const override { return 3600; }
    int CurrentTierIndex() const override { return 0; }
    std::vector<economy::ItemAmount> GetBonusForTier(int) const override {
      order.emplace_back("the streak's");
      return {{.ItemId = "PowerPieces", .Amount = 1}};
    }
    void IncreaseProgress(int) override {}
    void ResetProgress(int) override {}
    std::vector<std::string>& order;
  };
  std::vector<std::string> order;
  play.repository.Register<IHotStreak>(std::make_shared<RunningStreak>(order));
  const auto listening =
      puzzle::GameEventManager::Instance().OnGameEvent.Subscribe([&](const puzzle::GameEvent& event) {
        if (event.type == GameEventType::UsedBooster) order.emplace_back("the player's");
      });
  Boosters().AddBooster(StartBoosterType::ColorDestroyer, 1);
  Open(1, {StartBoosterType::ColorDestroyer});
  StepLongUntil([&] { return order.size() >= 2 && Idle(); });
  EXPECT_EQ(order, (std::vector<std::string>{"the streak's", "the player's"}));
}

// The world rectangle that an object's box of `size` covers around it.
Rect WorldRect(const SceneObject& object, Vec2 size) {
  const Vec3 a = object.TransformPoint({-size / 2.f, 0}), b = object.TransformPoint({size / 2.f, 0});
  return Rect::FromMinMax(glm::min(Vec2(a), Vec2(b)), glm::max(Vec2(a), Vec2(b)));
}

Rect BoardRect(const puzzle::GameBoard& board) {
  std::optional<Rect> all;
  for (const Ref<puzzle::Hex>& cell : board.BoardCells()) {
    if (cell->Disabled()) continue;
    const Vec3 at = cell->LocalPosition();
    const SceneObject& cells = *cell->Owner().Parent();
    const Vec2 half = Vec2(puzzle::GameBoard::kCellSize, puzzle::GameBoard::kCellSize * 0.8660254f) / 2.f;
    const Rect own = Rect::FromMinMax(Vec2(cells.TransformPoint(at - Vec3(half, 0))),
                                      Vec2(cells.TransformPoint(at + Vec3(half, 0))));
    all = all ? Rect::FromMinMax(glm::min(all->Min(), own.Min()), glm::max(all->Max(), own.Max())) : own;
  }
  return all.value_or(Rect{});
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.Min().x < b.Max().x && b.Min().x < a.Max().x && a.Min().y < b.Max().y && b.Min().y < a.Max().y;
}

// The first level's tutorial, upright and turned: the board stays in its box above the bottom bar, the step's panel
// stays clear of it, and the finger points at the first cell of the step's chain wherever the board has gone.
TEST_F(InLevelScreen, TheFirstTutorialKeepsItsPanelAndFingerClearOfTheBoardUprightAndTurned) {
  Screen::SetWindowSize({640, 1136});
  Open(0);
  Step(2);
  GameView& view = *game.View();
  const puzzle::GameBoard& board = *view.board;
  ASSERT_TRUE(board.tutorialFinger);
  for (const PixelSize screen : {PixelSize{640, 1136}, PixelSize{1136, 640}, PixelSize{1024, 768}}) {
    SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
    Screen::SetWindowSize(screen);
    Step(3);
    const Rect onBoard = BoardRect(board);
    const UIElement& box = *view.GetProperReferenceBox();
    const Rect inBox = WorldRect(box.Owner(), box.Size());
    EXPECT_GE(onBoard.Min().y, inBox.Min().y - 1) << "the board reaches below its box, into the bar";
    EXPECT_LE(onBoard.Max().x, inBox.Max().x + 1);
    const SceneObject& panel = *view.tutorialMessage->messagePivot;
    ASSERT_TRUE(panel.IsActiveInHierarchy());
    EXPECT_FALSE(Overlap(WorldRect(panel, panel.GetComponent<UIElement>()->Size()), onBoard))
        << "the tutorial's panel lies over the board";
    const Ref<puzzle::TutorialFinger>& finger = board.tutorialFinger;
    ASSERT_TRUE(finger->IsAnimating());
    ASSERT_FALSE(view.board->Tutorial().TutorialChain().empty());
    const Vec3 first = view.board->Tutorial().TutorialChain().front()->Position();
    EXPECT_NEAR(glm::distance(Vec2(finger->Owner().Position()), Vec2(first)), 0, 1)
        << "the finger waits on the first cell";
  }
  Screen::SetWindowSize({640, 1136});
}

// The pause button and the boosters keep the touch size either way up, though a landscape screen shows the view
// smaller; turned, the bar stays on the screen and clear of the board.
TEST_F(InLevelScreen, TheBottomBarsButtonsKeepTheTouchSizeEitherWayUp) {
  Screen::SetWindowSize({640, 1136});
  Open();
  GameView& view = *game.View();
  for (const PixelSize screen : {PixelSize{640, 1136}, PixelSize{1136, 640}}) {
    SCOPED_TRACE(screen.width);
    Screen::SetWindowSize(screen);
    Step(3);
    const bool upright = screen.height > screen.width;
    std::vector<Ref<SceneObject>> buttons{upright ? view.pauseButtonPortrait : view.pauseButtonLandscape};
    for (const Ref<StartBoosterButton>& booster : upright ? view.boosterButtons : view.boosterButtonsLandscape) {
      buttons.push_back(Ref(&booster->Owner()));
    }
    const Camera& camera = *view.ViewCamera();
    for (const Ref<SceneObject>& button : buttons) {
      SCOPED_TRACE(button->Path());
      const Rect world = WorldRect(*button, button->GetComponent<UIElement>()->Size());
      const Vec2 low(camera.WorldToScreenPoint(Vec3(world.Min(), 0))),
          high(camera.WorldToScreenPoint(Vec3(world.Max(), 0)));
      EXPECT_GE(high.x - low.x, 88) << "the touch size";
      EXPECT_GE(high.y - low.y, 88) << "the touch size";
      EXPECT_TRUE(low.x >= 0 && low.y >= 0 && high.x <= screen.width && high.y <= screen.height) << "off the screen";
      EXPECT_FALSE(Overlap(world, BoardRect(*view.board)));
    }
  }
  Screen::SetWindowSize({640, 1136});
}

// How a level's end leaves the screen: the board sinks and the bars go off the edges, or the screen simply closes.
class LevelEnding : public InLevelScreen {
 protected:
  enum class Ending { Win, Loss, Quit };

  // Ends the opened level and watches the screen until it has gone: whether the board sank below the screen and the
  // portrait score bar rose off its top.
  bool BoardAndBarsLeave(Ending ending, LevelType levelType) {
    data->showLevelAftermath = false;
    Open();
    data->levelType = levelType;
    const Ref<SceneObject> board(&game.View()->board->Owner());
    const Ref<SceneObject> bar = game.View()->scoreBarPortrait;
    const float boardRest = board->LocalPosition().y, barRest = bar->LocalPosition().y;
    switch (ending) {
      case Ending::Win:
        play.session->Points = play.session->StarThresholds().at(0);
        play.Emit(GameEventType::LevelComplete, 1);
        break;
      case Ending::Loss: play.Emit(GameEventType::LevelFailed, 1, Any(SessionState::NoMoreMoves)); break;
      case Ending::Quit: game.View()->GotoMapView(); break;
    }
    float lowestBoard = boardRest, highestBar = barRest;
    for (int frame = 0; frame < 1200 && !game.IsClosed(); ++frame) {
      Step();
      if (board) lowestBoard = std::min(lowestBoard, board->LocalPosition().y);
      if (bar) highestBar = std::max(highestBar, bar->LocalPosition().y);
    }
    EXPECT_TRUE(game.IsClosed());
    const bool sank = lowestBoard < boardRest - static_cast<float>(Screen::Height());
    const bool rose = highestBar > barRest + 150;
    EXPECT_EQ(sank, rose) << "the board and the bars leave together";
    return sank && rose;
  }
};

TEST_F(LevelEnding, AWonMainLevelSendsTheBoardAndTheBarsAway) {
  EXPECT_TRUE(BoardAndBarsLeave(Ending::Win, LevelType::Normal));
}

TEST_F(LevelEnding, ALostMainLevelSendsTheBoardAndTheBarsAway) {
  EXPECT_TRUE(BoardAndBarsLeave(Ending::Loss, LevelType::Normal));
}

TEST_F(LevelEnding, ALostOneLifeChallengeClosesWithoutTheOutAnimations) {
  EXPECT_FALSE(BoardAndBarsLeave(Ending::Loss, LevelType::OneLifeChallenge));
}

TEST_F(LevelEnding, AWonDailyQuestClosesWithoutTheOutAnimations) {
  EXPECT_FALSE(BoardAndBarsLeave(Ending::Win, LevelType::DailyQuest));
}

TEST_F(LevelEnding, AQuitClosesWithoutTheOutAnimations) {
  EXPECT_FALSE(BoardAndBarsLeave(Ending::Quit, LevelType::Normal));
}

TEST_F(InLevelScreen, AQuitEndsTheSessionAndSaysWhetherAMoveWasMade) {
  Open();
  game.View()->GotoMapView();
  game.View()->GotoMapView();  // a second press while closing changes nothing
  const GameResult result = Result();
  EXPECT_EQ(result.GameResultType, GameResult::ResultType::Quit);
  EXPECT_FALSE(result.anyMoveMade);
  EXPECT_EQ(play.session->State(), SessionState::InActive);
}

// The pause button opens the menu; "Play on" goes back to the level and "Quit" leaves it as a quit.
TEST_F(InLevelScreen, ThePauseMenuGoesBackToTheLevelOrLeavesIt) {
  Screen::sleepTimeout = Screen::kSystemSleepTimeout;
  Open();
  EXPECT_EQ(Screen::sleepTimeout, Screen::kNeverSleep) << "the device stays awake through a level";
  SceneObject& pause = *game.View()->pauseButtonPortrait;
  TapOn(pause);
  StepUntil([this] { return Pause() && !Manager().AnyViewsAnimating(); });
  EXPECT_EQ(Screen::sleepTimeout, Screen::kSystemSleepTimeout) << "paused, it may sleep again";
  TapOn(*Pause()->Owner().Find("Buttons/Continue"));
  StepUntil([this] { return !Pause(); });
  EXPECT_FALSE(game.IsClosed());
  EXPECT_EQ(play.session->State(), SessionState::Playing);

  TapOn(pause);
  StepUntil([this] { return Pause() && !Manager().AnyViewsAnimating(); });
  TapOn(*Pause()->Owner().Find("Buttons/Leave"));
  EXPECT_EQ(Result().GameResultType, GameResult::ResultType::Quit);
  EXPECT_EQ(play.session->State(), SessionState::InActive);
}

// Each orientation has its own score bar, set up for the level and kept up to date from the game's events.
// Under a cell with cells on all six sides, the frame's fill hides every other pass, so those hexagons are left out:
// the picture is the one that all of them would give, to the pixel.
TEST_F(InLevelScreen, TheFrameLeavesOutOnlyWhatItsFillHides) {
  Open();
  StepLongUntil([this] { return Idle(); });
  GameView& view = *game.View();
  const Ref<SceneObject> frame = view.board->Owner().Find("Frame");
  ASSERT_TRUE(frame);
  const Image lean = loop.PlainScreenshot();

  int added = 0;
  for (size_t pass = 0; pass + 1 < view.framePasses.size(); ++pass) {
    for (const Ref<puzzle::Hex>& cell : view.board->BoardCells()) {
      if (cell->Disabled() || !GameView::IsSurrounded(*cell)) continue;
      const Ref<SceneObject> piece = view.framePasses[pass]->Instantiate(frame);
      piece->SetLocalPosition(cell->LocalPosition() + GameView::kFramePassOffsets[pass]);
      piece->SetLayerRecursively(frame->Layer());
      ++added;
    }
  }
  ASSERT_GT(added, 0) << "The level has no surrounded cell to leave a hexagon out under.";
  const Image whole = loop.PlainScreenshot();

  int differing = 0;
  for (int y = 0; y < lean.Height(); ++y) {
    for (int x = 0; x < lean.Width(); ++x) {
      const Color32 a = lean.At(x, y), b = whole.At(x, y);
      differing += std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(InLevelScreen, BothScoreBarsShowTheMovesLeft) {
  Open();
  for (const Ref<SceneObject>& bar : {game.View()->scoreBarPortrait, game.View()->scoreBarLandscape}) {
    const Ref<ScoreBar> scoreBar = bar->GetComponent<ScoreBar>();
    ASSERT_TRUE(scoreBar);
    EXPECT_EQ(scoreBar->movesLabel->Text(), std::to_string(play.session->MovesLeft));
  }
  play.session->UseMove();
  play.Emit(GameEventType::TurnResolved);
  EXPECT_EQ(game.View()->GetActiveScoreBar()->movesLabel->Text(), std::to_string(play.session->MovesLeft));
}

// Shown on its own, without a level: an empty board under bars that show their template.
TEST_F(InLevelScreen, TheScreenShowsWithoutALevel) {
  game = Manager().ShowView<GameView>();
  StepUntilIdle();
  play.Emit(GameEventType::TurnResolved);
  Step(2);
  EXPECT_TRUE(Manager().FindView<GameView>());
}

// Three plain snacks of one colour in a row of neighbours, for a move that clears them.
std::vector<Ref<puzzle::Hex>> PlainChain(const puzzle::GameBoard& board) {
  const auto plain = [](const Ref<puzzle::Hex>& cell, puzzle::PieceColor color) {
    return cell && !cell->Disabled() && cell->HasPieceOfType(puzzle::PieceType::Normal) && !cell->Trapped() &&
           cell->piece->GetPieceColor() == color;
  };
  for (const Ref<puzzle::Hex>& middle : board.BoardCells()) {
    if (!middle->piece) continue;
    const puzzle::PieceColor color = middle->piece->GetPieceColor();
    if (!plain(middle, color)) continue;
    std::vector<Ref<puzzle::Hex>> ends;
    for (const Ref<puzzle::Hex>& next : middle->GetActiveNeighboors()) {
      if (plain(next, color)) ends.push_back(next);
    }
    if (ends.size() >= 2) return {ends[0], middle, ends[1]};
  }
  return {};
}

// The second level, opened upright, to be turned while it is played.
class TurnOfTheScreen : public InLevelScreen {
 protected:
  puzzle::GameBoard& OpenUpright() {
    Screen::SetWindowSize({640, 1136});
    Open(2);
    return *game.View()->board;
  }
};

// A turn of the screen in the middle of a drag lets the chain go, and the next drag starts afresh.
TEST_F(TurnOfTheScreen, ATurnOfTheScreenLetsADraggedChainGo) {
  puzzle::GameBoard& board = OpenUpright();
  const std::vector<Ref<puzzle::Hex>> chain = PlainChain(board);
  ASSERT_EQ(chain.size(), 3u);
  board.OnPress(true);
  board.DragOver(chain[0]);
  board.DragOver(chain[1]);
  ASSERT_EQ(board.DraggedCellChain().size(), 2u);
  Screen::SetWindowSize({1136, 640});
  Step(3);
  EXPECT_TRUE(board.DraggedCellChain().empty());
  EXPECT_FALSE(chain[0]->Selected() || chain[1]->Selected()) << "no cell stays lit";
  board.OnPress(false);
  Step(3);
  EXPECT_EQ(play.session->MovesUsed, 0);
  EXPECT_FALSE(board.IsResolving());
  Screen::SetWindowSize({640, 1136});
}

// The screen lays itself out again whenever its size changes, a move under way or not; the move scores as it would
// have, so leaving the level afterwards still costs a life.
TEST_F(TurnOfTheScreen, ATurnOfTheScreenDuringAMoveKeepsWhatTheMoveScores) {
  puzzle::GameBoard& board = OpenUpright();
  const std::vector<Ref<puzzle::Hex>> chain = PlainChain(board);
  ASSERT_EQ(chain.size(), 3u);
  board.OnPress(true);
  for (const Ref<puzzle::Hex>& cell : chain) board.DragOver(cell);
  board.OnPress(false);
  ASSERT_TRUE(board.IsResolving());
  Screen::SetWindowSize({1136, 640});
  Step(1);
  Screen::SetWindowSize({640, 1136});
  StepLongUntil([this] { return Idle(); });
  EXPECT_EQ(play.session->MovesUsed, 1);
  EXPECT_GT(play.session->Points, 0);
  game.View()->GotoMapView();
  EXPECT_TRUE(Result().anyMoveMade);
}

// The screen shows under the clouds with its board built, but its pieces wait for the opening: not a touch reaches the
// board before, and the screen counts as opening from the start.
TEST_F(InLevelScreen, TheBoardTakesNoTouchWhileTheCloudsDrawBack) {
  const Ref<views::TransitionAnimation> clouds = views::TransitionAnimation::Instance();
  ASSERT_TRUE(clouds);
  data->levelProxy = play.Main(2);
  data->levelIndex = 2;
  data->levelType = LevelType::Normal;
  play.session->StartNewGame(*data, {}, play.session->CreateSessionID(), true);
  EnumeratorResult<Any> closing;
  Fiber flow(GameFlowViews().PlayLevel(data, {}, closing));
  int framesUnderTheClouds = 0;
  for (int frame = 0; frame < 600; ++frame) {
    Step();
    const Ref<GameView> view = Manager().FindView<GameView>();
    if (!view || !view->board || !view->board->BoardIsBuilt()) continue;
    if (!clouds->IsRunning) break;
    ++framesUnderTheClouds;
    EXPECT_TRUE(view->IsOpening());
    const Ref<BoardTouchArea> touch = view->Owner().Find("BoardBoxPortrait")->GetComponent<BoardTouchArea>();
    touch->OnPress(true);
    EXPECT_FALSE(view->board->IsTouching()) << "at frame " << frame;
    touch->OnPress(false);
  }
  EXPECT_GT(framesUnderTheClouds, 5);
  const Ref<GameView> view = Manager().FindView<GameView>();
  ASSERT_TRUE(view);
  StepLongUntil([&] { return !view->IsOpening(); });
  view->Owner().Find("BoardBoxPortrait")->GetComponent<BoardTouchArea>()->OnPress(true);
  EXPECT_TRUE(view->board->IsTouching()) << "once the pieces are in";
  flow.Terminate();
}

// The back key on the tournament's screen asks for the map while the clouds come in for a level. That switch would
// show its screen under the level's clouds, where the map ends the level's session, and be closed by the level: the
// level would open without a board. The level's switch keeps the screen, and the session starts once it is covered.
TEST_F(InLevelScreen, AScreenAskedForWhileTheCloudsComeInForALevelIsNotShown) {
  const Ref<views::TransitionAnimation> clouds = views::TransitionAnimation::Instance();
  ASSERT_TRUE(clouds);
  data->levelProxy = play.Main(2);
  data->levelIndex = 2;
  data->levelType = LevelType::Normal;
  const auto start = [session = play.session, data = data] {
    session->StartNewGame(*data, {}, session->CreateSessionID(), true);
  };
  EnumeratorResult<Any> closing;
  Fiber flow(GameFlowViews().PlayLevel(data, start, closing));
  Step();
  ASSERT_TRUE(clouds->IsRunning);
  ASSERT_FALSE(Manager().FindView<GameView>()) << "the clouds are still coming in";
  EXPECT_EQ(play.session->State(), SessionState::InActive) << "the session waits for the screen to be covered";
  views::TransitionAnimation::TransitionToView<PauseMenuView>(data);

  bool otherScreenCame = false;
  StepLongUntil([&] {
    otherScreenCame = otherScreenCame || Pause();
    const Ref<GameView> view = Manager().FindView<GameView>();
    return view && view->board && view->board->BoardIsBuilt() && !view->IsOpening();
  });
  EXPECT_FALSE(otherScreenCame) << "another screen came up under the level's clouds";
  EXPECT_EQ(play.session->State(), SessionState::Playing);
  EXPECT_FALSE(clouds->IsRunning);

  // Once the level is open, a switch of screens goes through again.
  views::TransitionAnimation::TransitionToView<PauseMenuView>(data);
  StepUntil([this] { return static_cast<bool>(Pause()); });
  flow.Terminate();
}

// The failed screen of a level's flow leaves under the clouds of the way back, as the result does: it is in sight in
// every frame until they cover the screen, never the level's empty sky between the two.
TEST_F(InLevelScreen, TheFailedViewStaysInSightUntilTheCloudsCoverIt) {
  RegisterLevelScreenTypes();  // the friends' scores under the rain
  const Ref<views::TransitionAnimation> clouds = views::TransitionAnimation::Instance();
  ASSERT_TRUE(clouds);
  bool covered = false;
  const Subscription coveredOnce = clouds->OnTransitionIn.Subscribe([&covered] { covered = true; });
  data->levelProxy = play.Main(2);
  data->levelIndex = 2;
  data->levelType = LevelType::Normal;
  EnumeratorResult<Any> closing;
  Fiber flow(GameFlowViews().ShowLevelFailedView(data, closing));
  Ref<LevelFailedView> view;
  StepLongUntil([&] {
    view = Manager().FindView<LevelFailedView>();
    return view && !UICamera::InputDisabled() && view->buttons->IsActiveInHierarchy();
  });
  const Vec3 size = view->Owner().LocalScale();
  view->RetryButtonClicked();
  for (int frame = 0; frame < 300 && !covered; ++frame) {
    Step();
    ASSERT_TRUE(view && view->Owner().IsActiveInHierarchy()) << "gone before the clouds covered it, at frame " << frame;
    EXPECT_EQ(view->Owner().LocalScale(), size) << "at frame " << frame;
  }
  EXPECT_TRUE(covered);
  StepLongUntil([&] { return flow.IsTerminated(); });
  EXPECT_EQ(ClosingInt(closing.Value()), static_cast<int>(LevelResultAction::Replay));
  views::TransitionAnimation::Clear();
}

// The start view and the gate's result come up in the step of the flow that asks for them, so that no frame passes in
// which a tap elsewhere could open a view that the flow's would then cover. Each showing reads the view's template
// anew, with the rigs that it names, and lets go of them all once the view has gone.
TEST_F(InLevelScreen, TheStartViewAndTheGateResultShowInTheStepThatAsksForThemAndLeaveNothingBehind) {
  RegisterLevelScreenTypes();
  data->levelProxy = play.Main(2);
  data->levelIndex = 2;
  data->levelType = LevelType::Normal;
  using Show = Routine (GameFlowViews::*)(std::shared_ptr<LevelFlowParameters>, EnumeratorResult<Any>);
  const struct {
    Show show;
    std::type_index view;
    const char* path;
    std::optional<std::string> rig;
    bool staysUntilCovered;  // by the clouds of the way back to the map, whole
  } cases[] = {
      {&GameFlowViews::ShowLevelStartView, typeid(LevelStartView), "Views/LevelStartView", "Meta/Chest", false},
      {&GameFlowViews::ShowGateResultView, typeid(GateResultView), "Views/GateResultView", std::nullopt, true},
  };
  GameFlowViews screens;
  for (const auto& c : cases) {
    for (int showing = 0; showing < 2; ++showing) {
      EnumeratorResult<Any> closing;
      Fiber flow((screens.*c.show)(data, closing));
      const Ref<views::UIView> top = Manager().GetTopLayerView();
      ASSERT_TRUE(top && top->GetType().id == c.view) << c.path << ", showing " << showing;
      const std::weak_ptr<Template> read = Resources::Load<Template>(c.path);
      const std::weak_ptr<RigAsset> rig = c.rig ? Resources::Load<RigAsset>(*c.rig) : nullptr;
      ASSERT_FALSE(read.expired());
      StepUntilIdle();
      top->Close(0);
      const Ref<SceneObject> scene(&top->Owner());
      StepLongUntil([&] {
        if (c.staysUntilCovered && scene) EXPECT_EQ(scene->LocalScale().x, 1) << c.path << " shrank before the clouds";
        return flow.IsTerminated();
      });
      EXPECT_EQ(views::TransitionAnimation::IsUnderway(), c.staysUntilCovered) << c.path;
      views::TransitionAnimation::Clear();
      EXPECT_EQ(ClosingInt(closing.Value()), 0);
      EXPECT_TRUE(read.expired()) << c.path << ", showing " << showing;
      EXPECT_TRUE(rig.expired()) << c.rig.value_or("") << ", showing " << showing;
    }
  }
}

// The radius destroyer from the stock: the player picks a cell, Pomble bites, and only then is one taken.
TEST_F(InLevelScreen, TheRadiusDestroyerBitesThePickedCellAndIsChargedOnce) {
  Boosters().AddBooster(StartBoosterType::RadiusDestroyer, 2);
  Open();
  TapOn(Button(StartBoosterType::RadiusDestroyer));
  StepUntil([this] { return game.View()->board->IsSelectingCellToBomb; });
  EXPECT_EQ(Boosters().GetNumberOfBoosters(StartBoosterType::RadiusDestroyer), 2);  // not before it is used
  TapOn(game.View()->board->BoardCells().at(30)->Owner());
  StepLongUntil([this] { return Idle(); });
  EXPECT_EQ(Boosters().GetNumberOfBoosters(StartBoosterType::RadiusDestroyer), 1);
  EXPECT_EQ(play.session->GetTimesBoosterWasUsed(StartBoosterType::RadiusDestroyer), 1);
}

// A second press on the button while it waits for a cell takes the booster back: nothing is charged.
TEST_F(InLevelScreen, PressingTheButtonAgainCancelsThePick) {
  Boosters().AddBooster(StartBoosterType::RadiusDestroyer, 1);
  Open();
  TapOn(Button(StartBoosterType::RadiusDestroyer));
  StepUntil([this] { return game.View()->board->IsSelectingCellToBomb; });
  TapOn(Button(StartBoosterType::RadiusDestroyer));
  StepLongUntil([this] { return Idle(); });
  EXPECT_EQ(Boosters().GetNumberOfBoosters(StartBoosterType::RadiusDestroyer), 1);
  EXPECT_EQ(play.session->GetTimesBoosterWasUsed(StartBoosterType::RadiusDestroyer), 0);
  EXPECT_EQ(play.session->Points, 0);
}

// Extra moves ask first: a press on the dark backdrop accepts, and the five moves land one by one.
TEST_F(InLevelScreen, ExtraMovesComeOnceThePlayerAcceptsThem) {
  Boosters().AddBooster(StartBoosterType::ExtraMoves, 1);
  Open();
  const int moves = play.session->MovesLeft;
  TapOn(Button(StartBoosterType::ExtraMoves));
  StepUntil([this] { return game.View()->board->IsDecidingForExtraMoves && !UICamera::InputDisabled(); });
  TapOn(*game.View()->boosterMessageBlackBackground);
  StepLongUntil([this] { return Idle(); });
  EXPECT_EQ(play.session->MovesLeft, moves + 5);
  EXPECT_EQ(Boosters().GetNumberOfBoosters(StartBoosterType::ExtraMoves), 0);
  EXPECT_EQ(game.View()->GetActiveScoreBar()->movesLabel->Text(), std::to_string(moves + 5));
}

// The boosters taken into the level play before the first move; the free extra moves of a returning player cost
// nothing from the stock.
TEST_F(InLevelScreen, StartingBoostersPlayFirstAndTheFreeExtraMovesAreNotCharged) {
  for (const StartBoosterType kind : {StartBoosterType::ColorDestroyer, StartBoosterType::PowerPieces,
                                      StartBoosterType::PiecePainter, StartBoosterType::ExtraMoves}) {
    Boosters().AddBooster(kind, 1);
  }
  const int moves = play.Asset(1)->MovesAvailable();
  Open(1, {StartBoosterType::ColorDestroyer, StartBoosterType::PowerPieces, StartBoosterType::PiecePainter,
           StartBoosterType::ExtraMoves});
  for (const StartBoosterType kind :
       {StartBoosterType::ColorDestroyer, StartBoosterType::PowerPieces, StartBoosterType::PiecePainter}) {
    EXPECT_EQ(Boosters().GetNumberOfBoosters(kind), 0) << static_cast<int>(kind);
    EXPECT_EQ(play.session->GetTimesBoosterWasUsed(kind), 1) << static_cast<int>(kind);
  }
  EXPECT_EQ(Boosters().GetNumberOfBoosters(StartBoosterType::ExtraMoves), 1);
  EXPECT_EQ(play.session->MovesLeft, moves + 5);
  const auto& cells = game.View()->board->BoardCells();
  const auto count = [&](puzzle::PieceType type) {
    return std::ranges::count_if(cells, [type](const Ref<puzzle::Hex>& cell) { return cell->HasPieceOfType(type); });
  };
  EXPECT_EQ(count(puzzle::PieceType::ColorDestroyer), 1);
  EXPECT_EQ(count(puzzle::PieceType::PowerPiece), 2);
  EXPECT_FALSE(UICamera::InputDisabled());
}

// The free gifts of a level start: one move lands on the counter, or one snack becomes a power piece.
TEST_F(InLevelScreen, TheFreeGiftsGiveOneMoveOrOnePowerPiece) {
  Open();
  const int moves = play.session->MovesLeft;
  const auto powerPieces = [this] {
    return std::ranges::count_if(game.View()->board->BoardCells(), [](const Ref<puzzle::Hex>& cell) {
      return cell->HasPieceOfType(puzzle::PieceType::PowerPiece);
    });
  };
  const auto before = powerPieces();
  for (const FreeBoostType gift : {FreeBoostType::ExtraMove, FreeBoostType::PowerPiece}) {
    Fiber fiber;
    fiber.Start(game.View()->PlayFreeBoost(gift));
    StepLongUntil([&] { return fiber.IsTerminated() && !UICamera::InputDisabled(); });
  }
  EXPECT_EQ(play.session->MovesLeft, moves + 1);
  EXPECT_EQ(powerPieces(), before + 1);
}

// The first present explains itself, and a booster's show or the level's end, which hold the input meanwhile, may have
// taken it: the player closes the explanation all the same, and the show holds the input again afterwards.
struct PresentsInLevel : InLevelScreen {
  // The save game keeps the presents' state from its start on.
  static void SetUpTestSuite() {
    TypeRegistry::Global().Add<features::PresentsManager::PersistableState, features::GotPresentsView>();
  }
};

TEST_F(PresentsInLevel, TheExplanationTakesATapWhileAShowHoldsTheInput) {
  FakeConfiguration configuration;
  features::CelebrationManager celebrations;
  const auto presents = std::make_shared<features::PresentsManager>(*play.events, *play.saveGame->store, configuration,
                                                                    play.saveGame->Facade(), celebrations);
  play.repository.Register(presents);
  play.repository.Register<IPresents>(presents);
  Open();
  std::optional<InputLock> show(std::in_place);
  Fiber explanation;
  explanation.Start(game.View()->ExplainPresents());
  StepUntil([this] { return Manager().FindView<features::GotPresentsView>() && !Manager().AnyViewsAnimating(); });
  EXPECT_FALSE(UICamera::InputDisabled());
  TapOn(*Manager().FindView<features::GotPresentsView>()->Owner().Find("Ok"));
  StepUntil([&] { return explanation.IsTerminated(); });
  EXPECT_TRUE(presents->HasSeenExplanation());
  EXPECT_TRUE(UICamera::InputDisabled());
  show.reset();
  EXPECT_FALSE(UICamera::InputDisabled());
}

}  // namespace
}  // namespace tobrin::level
