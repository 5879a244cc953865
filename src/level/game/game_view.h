#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "level/session/level_flow_parameters.h"
#include "puzzle/board/board_host.h"
#include "puzzle/game_events.h"
#include "puzzle/level/start_booster_type.h"
#include "views/view/ui_view.h"

namespace tobrin::engine {
class Template;
}
namespace tobrin::puzzle {
class GameBoard;
class Hex;
struct TutorialStep;
enum class TutorialDismissType;
}  // namespace tobrin::puzzle
namespace tobrin::ui {
class UIElement;
struct UIEvent;
class UILabel;
}  // namespace tobrin::ui

namespace tobrin::level {

class CollectBoxRow;
class GameBackgroundView;
class CollectedObjectiveController;
class GameplayTheater;
class ScoreBar;
class StartBoosterButton;
class TutorialMessage;

// The board's hit area: the whole box that the board is fitted into, so that a finger a little off a cell still
// drags. It hands the presses and drags on to the board.
class BoardTouchArea final : public Component {
 public:
  static void Describe(TypeBuilder<BoardTouchArea>& type);
  void OnPress(bool pressed);
  void OnDrag(Vec2 delta);

  Ref<puzzle::GameBoard> board;
};

class LevelSession;
enum class FreeBoostType;

// The in-level screen: the stage above, the board in the middle, the bars around them. It starts the board for the
// session's level, plays the opening, listens to the game events and closes with a GameResult when the level ends.
// The board's host is the session; the screen answers the board's questions about the screen and passes the rest on.
class GameView final : public UIView, public puzzle::IBoardHost {
 public:
  enum class OrientationType { Portrait, Landscape };
  // The closing result of the continue offers.
  enum class GameOverState { GameOver, GameContinue, GameContinueSpecial };
  // How the board looks while a booster's message waits for the player.
  enum class BoardVisibilityFlag { OutOfFocus = 0, Normal = 1, InFocus = 2 };

  static void Describe(TypeBuilder<GameView>& type);
  // The screen that loaded last, while it exists.
  static Ref<GameView> Instance();
  // The shop item that the continue offer for a failing state sells; empty when the level is simply over.
  static std::optional<std::string> ContinueShopItem(puzzle::SessionState failingState, bool specialAllowed);

  // Starts the opening, once the screen is uncovered.
  void Init();
  // Starts the goal-reached flow.
  void EndLevel();
  // The box into which the board is fitted in the current orientation.
  Ref<UIElement> GetProperReferenceBox() const;
  OrientationType Orientation() const { return orientation; }
  // From the showing of a level until its opening has ended: the screen shows under the clouds before the opening
  // begins, with its board built and its pieces still waiting to come in.
  bool IsOpening() const { return hasLevel && (!openingBegun || !initFiber.IsTerminated()); }
  bool IsEnding() const { return !gameEndFiber.IsTerminated() || IsClosing(); }
  bool HotStreakBoostersRan() const { return hotStreakBoostersStarted; }
  // The view behind this one, with the stage; opened with it.
  Ref<GameBackgroundView> BackgroundView() const { return backgroundView; }
  // The score bar of the current orientation, and where collected objectives fly on it.
  Ref<ScoreBar> GetActiveScoreBar() const;
  Ref<SceneObject> ActiveScoreBarAnimationPivot() const;
  void SetScoreBarStageMoves(int moves);
  void SettingsButtonClicked();
  // Ends the level as a quit.
  void GotoMapView();
  // The point on the screen, in pixels from the bottom left, where a cell's centre shows.
  Vec2 CellScreenPosition(const puzzle::GameBoard& onBoard, int cellIndex) const;

  // Boosters inside the level: the two buttons of each bottom bar, and every booster played, whoever starts it.
  void BoosterButtonClicked(const ui::UIEvent& event);
  Routine UseBooster(Ref<StartBoosterButton> button);
  Routine BuyBooster(Ref<StartBoosterButton> boostButton);
  Routine ActivateGameBooster(puzzle::StartBoosterType id, bool saveToUserCareManager, bool waitForPlayerInput,
                              bool paidFor, bool consumeInventory, bool isFast);
  void ConsumeBooster(puzzle::StartBoosterType boosterType, bool saveToUserCareManager);
  void SetBoosterButtonAttention(puzzle::StartBoosterType boosterType, bool wantAttention, bool hidePlusAndAmount);
  void ActiateBoosterButtonAttention(puzzle::StartBoosterType startBoosterType,
                                     puzzle::TutorialDismissType tutorialDismissType);
  void BoosterButtonExtraAttentionUpdate();
  void EnableFreeBoosterOnButton(bool enable);
  void ShowBoosterMessage(puzzle::StartBoosterType id, bool showMessage, bool showButton,
                          BoardVisibilityFlag boardVisibility);
  void SetBoosterMessageText(std::string_view messageText);
  void OnInGameBoosterUsed() { InGameBoosterUsed.Raise(); }
  // The free gift of a level start that the session drew: one extra move, or one power piece.
  Routine PlayFreeBoost(FreeBoostType type);
  const std::vector<Ref<StartBoosterButton>>& ActiveBoosterButtons() const;
  // A booster from a button is being used or bought.
  bool IsUsingBooster() const { return !animationFiber.IsTerminated(); }

  // Raised when a booster from the stock or the shop was really used.
  Event<> InGameBoosterUsed;

  Ref<puzzle::GameBoard> board;
  Ref<UIElement> gameBoardSizeReferencePortrait;
  Ref<UIElement> gameBoardSizeReferenceLandcape;
  Ref<SceneObject> scoreBarPortrait, bottomBarPortrait;
  Ref<SceneObject> scoreBarLandscape, bottomBarLandscape;
  // Where the background's portrait pivot starts when it flies in at the opening.
  Ref<SceneObject> potraitIntroPivot;
  Ref<SceneObject> pauseButtonPortrait, pauseButtonLandscape;
  Ref<SceneObject> blackness;
  Ref<SceneObject> busyBeeFlyoutPivotPortrait, busyBeeFlyoutPivotLandscape;
  Ref<SceneObject> movesCounterPortrait, movesCounterLandscape;
  Ref<SceneObject> boosterMessageBlackBackground;
  Ref<SceneObject> boosterMessage;
  Ref<TutorialMessage> tutorialMessage;
  // The goal of a collect level, in the top bar of each orientation.
  Ref<CollectBoxRow> collectBoxRow, collectBoxRowLandscape;
  Ref<CollectedObjectiveController> collectedObjectiveController;
  Ref<SceneObject> boosterMessagePivotPortrait, boosterMessagePivotLandscape;
  // Where the tutorial's panel stands, and what its dimming covers, in each orientation: over the stage in portrait,
  // under it in landscape, clear of the board.
  Ref<SceneObject> tutorialMessagePivotPortrait, tutorialMessagePivotLandscape;
  Ref<SceneObject> tutorialFadePortrait, tutorialFadeLandscape;
  Ref<ui::UILabel> boosterMessageLabelPortrait, boosterMessageLabelLandscape;
  // Radius destroyer first, extra moves second.
  std::vector<Ref<StartBoosterButton>> boosterButtons, boosterButtonsLandscape;
  std::shared_ptr<Template> extraMovesBoosterPrefab, radiusDestroyerBoosterPrefab, PiecePainterBoosterPrefab,
      ColorDestroyerBoosterPrefab, PowerPiecesBoosterPrefab, ExtraMovesFreeBoosterPrefab, PowerPieceFreeBoosterPrefab;
  puzzle::BoardBuildupAnimationInfo boardBuildupInfo;
  // The frame, back to front: one hexagon of each for every enabled cell, so their union outlines any board. The
  // last pass, the fill, hides the others wherever a cell has cells on all six sides, so there they are left out.
  std::vector<std::shared_ptr<Template>> framePasses;
  // Where each pass stands from its cell: behind the cells; the shadow falls 7 lower and the cream stands 1.5 higher.
  static constexpr std::array<Vec3, 5> kFramePassOffsets{
      Vec3{0, -7, 9}, {0, 0, 8.5f}, {0, 0, 8}, {0, 1.5f, 7.5f}, {0, 0, 7}};
  // How far each pass's stroke reaches beyond the hexagon of its art; the ink and the fill are opaque up to there.
  static constexpr std::array<float, 5> kFramePassReach{10, 10, 7.5f, 6, 2};
  // A cell whose six neighbours are all on the board.
  static bool IsSurrounded(const puzzle::Hex& cell);

  // The board's side of the session, passed on.
  puzzle::SessionState State() const override;
  void SetState(puzzle::SessionState state) override;
  bool HasReachedGoal() const override;
  void UseMove() override;
  void UpdateTimer() override;
  puzzle::PieceColor GetRandomColor() override;
  bool ConsumePresent() override;
  bool WantToDropFlowerThisTurn(const puzzle::GameBoard& onBoard) const override;
  void FlowerDropped() override;
  bool IsInAfterMath() const override;
  Routine ResolveAfterMath() override;
  // The screen's side.
  Vec3 ScreenToWorld(Vec2 screenPos) const override;
  float ScreenAspect() const override;
  Routine AnimateCollectedObjective(puzzle::CollectedObjectiveAnimationType type, Vec3 from) override;
  Routine ExplainPresents() override;
  Vec3 BusyBeeFlyoutPosition() const override;
  Vec3 PiecesSpawnPosition() const override;
  Vec3 MovesCounterPosition() const override;
  Ref<SceneObject> BoosterMessageBackground() const override { return boosterMessageBlackBackground; }

 protected:
  void ViewLoad(const ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewDidAppear() override;
  void ViewWillDisappear() override;
  void ViewUnload() override;
  void ScreenSizeChanged() override;
  Routine AnimateIn() override;
  // The board, the background and the bars leave the screen as the level ends.
  Routine AnimateOut() override;

 private:
  void OnUpdate() override;
  void OnGameEvent(const puzzle::GameEvent& event);
  void OnTutorialStepCompleted(const puzzle::TutorialStep& step);
  // From the board, from the message's dismissal, and from a booster button, which has no step.
  void HandleTutorialStepCompleted(const puzzle::TutorialStep* step);
  void StartHotStreakBoostersWhenIdle();
  void Layout();
  void BuildFrame();
  LevelSession& Session() const;
  static Ref<ScoreBar> ScoreBarOf(const Ref<SceneObject>& bar);

  Routine Opening();
  Routine AnimateUIIn();
  Routine AnimateBoardIn();
  Routine AnimateBackgroundIn();
  // The veil over the level while the free gift is offered.
  Routine FadeBlackness(float from, float to);
  // The objective's fanfare, then the level's music.
  Routine FanfareAndMusicFlow(GoalType goalType);
  void SetGameMusic(GoalType goalType) const;
  Routine AnimateBackgroundAndBoardOut();
  Routine AnimateUIOut();
  static Routine AnimateElementOut(Ref<SceneObject> targetTransform, Vec3 distance);
  // Forgets the boosters that were remembered as spent in this level, now that it has ended.
  static void ClearSavedItems();
  Routine RunHotStreakBoosters();
  Routine Pause();
  Routine PlayStartingBoosters();
  void InitializeBoosterButtons();
  void OnTutorialStepStarted(const puzzle::TutorialStep& step);
  // In the current orientation.
  void PlaceTutorialMessage();
  // The share of the landscape layout's width that the screen shows, at most 1.
  float LandscapeSqueeze() const;
  void SqueezeLandscape(float squeeze);
  // A portrait screen taller than the template keeps the bars at its edges; the stage grows into the room.
  void KeepPortraitBarsAtTheEdges();
  // A fresh copy of a booster's animation, on the screen's layer.
  template <class Kind>
  Ref<Kind> MakeBoosterAnimation(const std::shared_ptr<Template>& prefab, bool isFast);
  Routine GoalAchieved();
  Routine HandleLevelFailed(puzzle::SessionState state);
  Routine HandleContinuePurchased(GameOverState state, std::string shopItem);
  void HandleGameOver();
  void GotoResultView();
  void CloseWith(GameResult result);
  static bool FirstTimeExperienceRunning();

  std::shared_ptr<LevelFlowParameters> data;
  Ref<GameBackgroundView> backgroundView;
  Ref<GameplayTheater> theater;
  Vec3 portraitPivotOriginalPosition{0};
  bool backgroundFliesIn = false;
  Ref<SceneObject> frame;
  OrientationType orientation = OrientationType::Portrait;
  Subscription gameEvents, tutorialStarted, tutorialCompleted;
  Vec3 scoreBarPortraitRest{0}, scoreBarLandscapeRest{0}, bottomBarPortraitRest{0}, bottomBarLandscapeRest{0};
  bool restRecorded = false;
  // The landscape layout as the template has it, for a screen at least as wide as 16:9; a narrower one squeezes it.
  struct LandscapeRest {
    Ref<SceneObject> object;
    Vec3 position, scale;
  };
  std::vector<LandscapeRest> landscapeRest;
  Vec2 landscapeBoxSize{0};
  Vec3 bottomBarLandscapeTemplateRest{0}, scoreBarPortraitTemplateRest{0}, bottomBarPortraitTemplateRest{0};
  bool hasLevel = false;  // a session plays a level on this showing
  bool openingBegun = false;
  bool goalReached = false;
  bool hotStreakBoostersStarted = false;
  bool awaitingHotStreak = false;
  bool pausing = false;  // the pause menu is open
  bool allowTutorialBooster = false;
  puzzle::StartBoosterType tutorialBoosterType = puzzle::StartBoosterType::None;
  puzzle::StartBoosterType selectedBoosterButton = puzzle::StartBoosterType::None;
  Ref<ui::UILabel> boosterMessageLabel;
  Fiber gameEndFiber, musicFiber, animationFiber, hotStreakBoosterFiber, initFiber;
};

}  // namespace tobrin::level
