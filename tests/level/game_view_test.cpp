#include "level/game/game_view.h"

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "level/level_fixture.h"
#include "platform/sound/game_music_manager.h"
#include "puzzle/board/game_board.h"
#include "ui/input/ui_camera.h"
#include "views/view_fixture.h"

namespace tobrin::level {
namespace {

using puzzle::GameEventType;
using puzzle::SessionState;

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

// The in-level screen over the shipped first level, shown by the view manager as the game flow shows it.
class InLevelScreen : public ViewFixture {
 protected:
  InLevelScreen() {
    TypeRegistry::Global().BeginModule(TypeRegistry::kMainModule);
    RegisterPlayTypes();
    play.repository.Register<LevelSession>(play.session);
    play.repository.Register<GameMusicManager>(music);
  }

  // Starts the level, shows the screen and waits until the opening has ended and the board takes chains. The first
  // level is a tutorial, the second is not.
  void Open(int index = 1) {
    data->levelProxy = play.Main(index);
    data->levelIndex = index;
    data->levelType = LevelType::Normal;
    play.session->StartNewGame(*data, {}, play.session->CreateSessionID(), true);
    game = Manager().ShowView<GameView>(data);
    game.View()->Init();
    StepUntil([this] { return game.View()->board->BoardIsBuilt() && !game.View()->IsOpening(); });
    ASSERT_EQ(play.session->State(), SessionState::Playing);
  }

  // The victory and the banner take a few seconds.
  GameResult Result() {
    for (int frame = 0; frame < 1200 && !game.IsClosed(); ++frame) Step();
    EXPECT_TRUE(game.IsClosed());
    return game.ClosingResult().As<GameResult>();
  }

  struct Play : PlayTest {
    void TestBody() override {}
  } play;
  std::shared_ptr<GameMusicManager> music = GameMusicManager::CreateInstance(SceneObject::Create("Boot"));
  std::shared_ptr<LevelFlowParameters> data = std::make_shared<LevelFlowParameters>();
  views::UIViewStateGeneric<GameView> game;
};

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
  // The tutorial's first step shows: no boosters yet.
  EXPECT_FALSE(game.View()->HotStreakBoostersRan());
  game.View()->GotoMapView();
  Result();

  Open(1);
  Step(2);
  EXPECT_TRUE(game.View()->HotStreakBoostersRan());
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

}  // namespace
}  // namespace tobrin::level
