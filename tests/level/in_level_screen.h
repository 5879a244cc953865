#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "fixtures/level/booster_stand_ins.h"
#include "level/boosters/boost_manager.h"
#include "level/boosters/start_booster_button.h"
#include "level/game/game_view.h"
#include "level/level_fixture.h"
#include "level/pause/pause_menu_view.h"
#include "platform/sound/game_music_manager.h"
#include "puzzle/board/game_board.h"
#include "ui/input/ui_camera.h"
#include "views/localization/localization_system.h"
#include "views/view_fixture.h"

namespace tobrin::level {

// Every booster opens at the first level.
struct AllBoostersOpen final : IBoosterUnlockLevels {
  int HumanNumberOfMainLevel(int levelIndex) const override { return levelIndex + 1; }
  int FarthestUnlockedLevelIndex() const override { return 5; }
  puzzle::StartBoosterType BoosterUnlockingAt(int) const override { return puzzle::StartBoosterType::None; }
  int UnlockLevelForBooster(puzzle::StartBoosterType) const override { return 0; }
};

// The in-level screen over the shipped first level, shown by the view manager as the game flow shows it.
class InLevelScreen : public ViewFixture {
 protected:
  InLevelScreen() {
    TypeRegistry::Global().BeginModule(TypeRegistry::kMainModule);
    RegisterPlayTypes();
    // The bars format their numbers for the language.
    views::LocalizationSystemBuilder::Build({});
    play.repository.Register<LevelSession>(play.session);
    play.repository.Register<GameMusicManager>(music);
    play.repository.Register(std::make_shared<BoostManager>(*play.saveGame->store, play.saveGame->Inventory(),
                                                            *play.events, std::make_shared<AllBoostersOpen>(),
                                                            std::make_shared<NoBoosterCelebration>()));
  }

  BoostManager& Boosters() { return ManagerRepository::Get<BoostManager>(); }

  // Steps until it holds, for at most forty seconds: a booster's show takes a few.
  void StepLongUntil(const std::function<bool()>& isDone) {
    for (int frame = 0; frame < 2400 && !isDone(); ++frame) Step();
    ASSERT_TRUE(isDone()) << "It took longer than forty seconds.";
  }

  // Nothing plays on the board and the player may touch it again.
  bool Idle() {
    return !UICamera::InputDisabled() && !game.View()->IsUsingBooster() && !game.View()->board->IsResolving() &&
           !game.View()->board->IsWaitingForBoosterAcceptance() && !game.View()->IsOpening();
  }

  SceneObject& Button(puzzle::StartBoosterType kind) {
    return game.View()->boosterButtons.at(kind == puzzle::StartBoosterType::ExtraMoves ? 1 : 0)->Owner();
  }

  // Starts the level, shows the screen and waits until the opening has ended and the board takes chains. The first
  // level is a tutorial, the second is not.
  void Open(int index = 1, std::vector<puzzle::StartBoosterType> startingBoosters = {}) {
    data->levelProxy = play.Main(index);
    data->levelIndex = index;
    data->levelType = LevelType::Normal;
    play.session->StartNewGame(*data, startingBoosters, play.session->CreateSessionID(), true);
    game = Manager().ShowView<GameView>(data);
    game.View()->Init();
    StepLongUntil([this] { return game.View()->board->BoardIsBuilt() && !game.View()->IsOpening(); });
    ASSERT_EQ(play.session->State(), puzzle::SessionState::Playing);
  }

  // The victory and the banner take a few seconds.
  GameResult Result() {
    for (int frame = 0; frame < 1200 && !game.IsClosed(); ++frame) Step();
    EXPECT_TRUE(game.IsClosed());
    return game.ClosingResult().As<GameResult>();
  }

  Ref<PauseMenuView> Pause() const { return views::UIViewManager::Instance().FindView<PauseMenuView>(); }

  struct Play : PlayTest {
    void TestBody() override {}
  } play;
  std::shared_ptr<GameMusicManager> music = GameMusicManager::CreateInstance(SceneObject::Create("Boot"));
  std::shared_ptr<LevelFlowParameters> data = std::make_shared<LevelFlowParameters>();
  views::UIViewStateGeneric<GameView> game;
};

}  // namespace tobrin::level
