/*
 * Runs the screen of one level from its loading to its result. ViewLoad and ViewWillAppear prepare
 * the bars, the background and the board and tie them to the shared LevelSession; Init then starts
 * the Opening fiber, which brings everything in, plays the boosters and sets the session to
 * playing. From there game events drive the screen: a reached goal starts GoalAchieved, a failure
 * starts HandleLevelFailed, and the pause menu may lead to GotoMapView. These paths end in
 * CloseWith, whose result decides what AnimateOut shows. Layout can run at nearly any moment in
 * between, so it works from recorded rest places instead of the present ones.
 */
#include "level/game/game_view.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "economy/inventory/user_care_manager.h"
#include "economy/shop/shop_manager.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "level/analytics/game_analytics.h"
#include "level/boosters/boost_manager.h"
#include "level/boosters/start_booster_button.h"
#include "level/flow/hot_streak.h"
#include "level/game/game_background_view.h"
#include "level/game/special_continue.h"
#include "level/game/tutorial_message.h"
#include "level/hud/collect_boxes.h"
#include "level/hud/collected_objective.h"
#include "level/hud/objective_slide_in_view.h"
#include "level/hud/score_bar.h"
#include "level/pause/pause_menu_view.h"
#include "level/screens/aftermath_view.h"
#include "level/session/level_session.h"
#include "level/session/presents.h"
#include "level/story/first_time_user_experience.h"
#include "level/theater/gameplay_theater.h"
#include "platform/database/database.h"
#include "platform/music/gameplay_music_controller.h"
#include "platform/sound/game_music_manager.h"
#include "platform/sound/sound_database.h"
#include "progression/main/main_progression.h"
#include "puzzle/board/game_board.h"
#include "puzzle/databases/pieces_database.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/pieces/hex.h"
#include "shop/freebooster/free_goodies_view.h"
#include "shop/purchase/purchase_views.h"
#include "ui/common/shown.h"
#include "ui/elements/ui_element.h"
#include "ui/input/ui_camera.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/ui_widget.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::level {
namespace {

using puzzle::GameEventType;
using puzzle::SessionState;

// Set by ViewLoad to the screen loaded last. It is empty before the first load, so readers test
// it, as BoardTouchArea::OnPress does.
Ref<GameView> instance;

// AnimateIn and AnimateUIOut share these distances, so a bar leaves by the way it came.
constexpr float kBarsOffset = 200;
constexpr float kLandscapeScoreBarOffset = 2000;
constexpr float kBarsFlyInSeconds = .5f;
// How dark the screen goes behind the free gift's offer.
constexpr float kBlacknessAlpha = .6f;

// Starts from wherever the object stands now, so the caller only has to put it outside the screen
// beforehand. A missing object ends the routine at once, which lets AnimateUIIn pass its bars on
// untested.
Routine MoveBack(Ref<SceneObject> object, Vec3 rest, float seconds) {
  if (!object) co_return;
  co_yield FiberAnimation::MoveLocalTransform(object, object->LocalPosition(), rest, Database::Curves().easeIn,
                                              seconds);
}

}  // namespace

void GameView::Describe(TypeBuilder<GameView>& type) {
  type.FullName("TobrinNomwick.GameView")
      .Base<UIView>()
      .Field("board", &GameView::board)
      .Field("gameBoardSizeReferencePortrait", &GameView::gameBoardSizeReferencePortrait)
      .Field("gameBoardSizeReferenceLandcape", &GameView::gameBoardSizeReferenceLandcape)
      .Field("scoreBarPortrait", &GameView::scoreBarPortrait)
      .Field("bottomBarPortrait", &GameView::bottomBarPortrait)
      .Field("scoreBarLandscape", &GameView::scoreBarLandscape)
      .Field("bottomBarLandscape", &GameView::bottomBarLandscape)
      .Field("potraitIntroPivot", &GameView::potraitIntroPivot)
      .Field("pauseButtonPortrait", &GameView::pauseButtonPortrait)
      .Field("pauseButtonLandscape", &GameView::pauseButtonLandscape)
      .Field("blackness", &GameView::blackness)
      .Field("busyBeeFlyoutPivotPortrait", &GameView::busyBeeFlyoutPivotPortrait)
      .Field("busyBeeFlyoutPivotLandscape", &GameView::busyBeeFlyoutPivotLandscape)
      .Field("movesCounterPortrait", &GameView::movesCounterPortrait)
      .Field("movesCounterLandscape", &GameView::movesCounterLandscape)
      .Field("boosterMessageBlackBackground", &GameView::boosterMessageBlackBackground)
      .Field("boosterMessage", &GameView::boosterMessage)
      .Field("tutorialMessage", &GameView::tutorialMessage, MayBeEmpty())
      .Field("tutorialMessagePivotPortrait", &GameView::tutorialMessagePivotPortrait, MayBeEmpty())
      .Field("tutorialMessagePivotLandscape", &GameView::tutorialMessagePivotLandscape, MayBeEmpty())
      .Field("tutorialFadePortrait", &GameView::tutorialFadePortrait, MayBeEmpty())
      .Field("tutorialFadeLandscape", &GameView::tutorialFadeLandscape, MayBeEmpty())
      .Field("collectBoxRow", &GameView::collectBoxRow)
      .Field("collectBoxRowLandscape", &GameView::collectBoxRowLandscape)
      .Field("collectedObjectiveController", &GameView::collectedObjectiveController)
      .Field("boosterMessagePivotPortrait", &GameView::boosterMessagePivotPortrait)
      .Field("boosterMessageLabelPortrait", &GameView::boosterMessageLabelPortrait)
      .Field("boosterMessagePivotLandscape", &GameView::boosterMessagePivotLandscape)
      .Field("boosterMessageLabelLandscape", &GameView::boosterMessageLabelLandscape)
      .Field("boosterButtons", &GameView::boosterButtons)
      .Field("boosterButtonsLandscape", &GameView::boosterButtonsLandscape)
      .Field("extraMovesBoosterPrefab", &GameView::extraMovesBoosterPrefab)
      .Field("radiusDestroyerBoosterPrefab", &GameView::radiusDestroyerBoosterPrefab)
      .Field("PiecePainterBoosterPrefab", &GameView::PiecePainterBoosterPrefab)
      .Field("ColorDestroyerBoosterPrefab", &GameView::ColorDestroyerBoosterPrefab)
      .Field("PowerPiecesBoosterPrefab", &GameView::PowerPiecesBoosterPrefab)
      .Field("ExtraMovesFreeBoosterPrefab", &GameView::ExtraMovesFreeBoosterPrefab)
      .Field("PowerPieceFreeBoosterPrefab", &GameView::PowerPieceFreeBoosterPrefab)
      .Field("framePasses", &GameView::framePasses)
      .Handler("SettingsButtonClicked", &GameView::SettingsButtonClicked)
      .Handler("BoosterButtonClicked", &GameView::BoosterButtonClicked);
}

void BoardTouchArea::Describe(TypeBuilder<BoardTouchArea>& type) {
  type.Base<Component>()
      .Field("board", &BoardTouchArea::board)
      .Handler("OnPress", &BoardTouchArea::OnPress)
      .Handler("OnDrag", &BoardTouchArea::OnDrag);
}

// Only a press is refused during the opening. A release still goes through to the board, so that a
// touch which the board already holds can end.
void BoardTouchArea::OnPress(bool pressed) {
  if (!board || !board->BoardIsBuilt()) return;
  // Until the opening has brought the pieces in, there is nothing on the board to touch.
  if (const Ref<GameView> screen = GameView::Instance(); pressed && screen && screen->IsOpening()) return;
  board->OnPress(pressed);
}

void BoardTouchArea::OnDrag(Vec2 delta) {
  // A drag counts only while the board holds a touch. A finger whose press was refused therefore
  // cannot begin a chain by moving.
  if (board && board->BoardIsBuilt() && board->IsTouching()) board->OnDrag(delta);
}

Ref<GameView> GameView::Instance() { return instance; }

Ref<ScoreBar> GameView::ScoreBarOf(const Ref<SceneObject>& bar) {
  return bar ? bar->GetComponent<ScoreBar>() : nullptr;
}

Ref<ScoreBar> GameView::GetActiveScoreBar() const {
  return ScoreBarOf(orientation == OrientationType::Portrait ? scoreBarPortrait : scoreBarLandscape);
}

Ref<SceneObject> GameView::ActiveScoreBarAnimationPivot() const {
  const Ref<ScoreBar> bar = GetActiveScoreBar();
  return bar ? bar->GetScorebarAnimationPivot() : nullptr;
}

// Both bars get the number, the hidden one too, so that a turn of the screen shows the same count.
void GameView::SetScoreBarStageMoves(int moves) {
  for (const Ref<ScoreBar>& bar : {ScoreBarOf(scoreBarPortrait), ScoreBarOf(scoreBarLandscape)}) {
    if (bar) bar->movesLabel->SetText(std::to_string(moves));
  }
}

// Names the shop item that can rescue a failed level. For example, NoMoreMoves with the special
// offer allowed gives "ShopItemContinueSpecial". An empty result means that the state has no such
// item, and HandleLevelFailed then goes straight to the game over.
std::optional<std::string> GameView::ContinueShopItem(SessionState failingState, bool specialAllowed) {
  switch (failingState) {
    case SessionState::NoMoreMoves: return specialAllowed ? "ShopItemContinueSpecial" : "ShopItemContinue";
    case SessionState::BombsTimedOut:
      return specialAllowed ? "ShopItemContinueResetBombsSpecial" : "ShopItemContinueResetBombs";
    default: return std::nullopt;
  }
}

LevelSession& GameView::Session() const { return ManagerRepository::Get<LevelSession>(); }

// Loading and the layout

void GameView::ViewLoad(const ViewParameters& parameters) {
  instance = Ref<GameView>(this);
  // Shown on its own, without the level's flow, the screen has no level to play: it shows an empty board.
  data = parameters.GetOr<std::shared_ptr<LevelFlowParameters>>(0, nullptr);
  // An empty set of parameters lets the reads through data further down do without a null test.
  if (!data) data = std::make_shared<LevelFlowParameters>();
  // The marks of the level before are cleared here because the same screen object can be loaded
  // again. restRecorded is deliberately left out of this, as the rest places hold for the life of
  // the screen.
  goalReached = false;
  hotStreakBoostersStarted = false;
  awaitingHotStreak = false;
  SetShown(blackness, false);
  // The backdrop comes and goes with its message.
  SetShown(boosterMessage, false);
  allowTutorialBooster = false;
  tutorialBoosterType = selectedBoosterButton = puzzle::StartBoosterType::None;
  if (const auto level = Session().Level(); level && Session().State() != SessionState::InActive) {
    for (const Ref<ScoreBar>& bar : {ScoreBarOf(scoreBarPortrait), ScoreBarOf(scoreBarLandscape)}) {
      if (bar) bar->Initialize(level);
    }
    for (const Ref<CollectBoxRow>& row : {collectBoxRow, collectBoxRowLandscape}) {
      // Both rows are filled, whatever the orientation. Layout later shows the one that fits the
      // screen, so a turn needs no new setup.
      row->Owner().SetActive(level->goalType == GoalType::CollectPieces);
      row->Initialize(level, collectedObjectiveController);
    }
    InitializeBoosterButtons();
  } else {
    for (const Ref<CollectBoxRow>& row : {collectBoxRow, collectBoxRowLandscape}) row->Owner().SetActive(false);
  }
  // Cloud data that waited for a screen without a level in play is taken into use now.
  if (auto* cloudData = ManagerRepository::Find<cloud::ICloudSynchronizableDataDistributor>()) cloudData->Deliver();
  puzzle::GameEventManager::Instance().Emit(GameEventType::LevelStarted, Any(data->levelIndex));
  // The background with the stage opens beside the screen, below it.
  backgroundView = views::UIViewManager::Instance().ShowView<GameBackgroundView>(data).View();
  // The theater stays null when no background view came up, and the routines below test it before
  // they use the stage.
  theater = backgroundView ? backgroundView->Theater() : nullptr;
  // The rest places are recorded on the first load only, while the bars still stand as the
  // template has them. Later on they have been moved by the layout, by AnimateIn or by
  // AnimateUIOut, and a second recording would take those places for the rest.
  if (!restRecorded) {
    for (auto [object, rest] : {std::pair{scoreBarPortrait, &scoreBarPortraitRest},
                                {scoreBarLandscape, &scoreBarLandscapeRest},
                                {bottomBarPortrait, &bottomBarPortraitRest},
                                {bottomBarLandscape, &bottomBarLandscapeRest}}) {
      if (object) *rest = object->LocalPosition();
    }
    // The template copies stay as they are, while the working rests are derived from them at each
    // layout. With a template x of 400, a squeeze of 0.75 gives 300 and a later one of 0.9 gives
    // 360; working from the last value would give 270.
    bottomBarLandscapeTemplateRest = bottomBarLandscapeRest;
    scoreBarPortraitTemplateRest = scoreBarPortraitRest;
    bottomBarPortraitTemplateRest = bottomBarPortraitRest;
    for (const Ref<SceneObject>& object : {boosterMessagePivotLandscape, tutorialMessagePivotLandscape,
                                           tutorialFadeLandscape, busyBeeFlyoutPivotLandscape}) {
      if (object) landscapeRest.push_back({object, object->LocalPosition(), object->LocalScale()});
    }
    if (gameBoardSizeReferenceLandcape) {
      // The box is listed for its place. SqueezeLandscape overrides the scale that this entry
      // gives it and changes its size instead.
      const Ref<SceneObject> box(&gameBoardSizeReferenceLandcape->Owner());
      landscapeRest.push_back({box, box->LocalPosition(), box->LocalScale()});
      landscapeBoxSize = gameBoardSizeReferenceLandcape->Size();
    }
    restRecorded = true;
  }
}

void GameView::ViewWillAppear() {
  LevelSession& session = Session();
  const auto level = session.Level();
  // Says whether there is a level to play, and most entry points below check it first. Without it
  // the board is not initialized and nothing is subscribed, so Init, OnUpdate and the settings
  // button do nothing.
  hasLevel = level != nullptr && session.State() != SessionState::InActive;
  openingBegun = false;
  if (!hasLevel) {
    Layout();
    return;
  }
  SetShown(boosterMessage, false);
  SetShown(tutorialMessage, false);
  // Subscribed ahead of the board's Initialize, so that a step event raised during the setup would
  // reach this screen. The handlers capture this; the subscriptions are kept in members, and
  // ViewWillDisappear drops them.
  tutorialStarted =
      board->TutorialStepStarted.Subscribe([this](const puzzle::TutorialStep& step) { OnTutorialStepStarted(step); });
  tutorialCompleted = board->TutorialStepCompleted.Subscribe(
      [this](const puzzle::TutorialStep& step) { OnTutorialStepCompleted(step); });
  board->pieceLooks = Resources::Require<puzzle::PiecesDatabase>("Database/PiecesDatabase");
  // Without a valid level proxy the human number falls back to 1, yet the level does not count as
  // the first one: that needs a normal level with a valid proxy at index 0.
  board->Initialize({.levelAsset = level,
                     .humanNumber = data->levelProxy.IsValid() ? data->levelProxy.HumanNumber() : 1,
                     .isHard = session.IsHard(),
                     .isFirstLevel = data->levelType == LevelType::Normal && data->levelProxy.IsValid() &&
                                     data->levelProxy.Index() == 0,
                     .boardBuildupInfo = boardBuildupInfo},
                    Ref<IBoardHost>(this));
  session.SetBoard(board);
  gameEvents = puzzle::GameEventManager::Instance().OnGameEvent.Subscribe(
      [this](const puzzle::GameEvent& event) { OnGameEvent(event); });
  Layout();
}

// The device stays awake through a level; the pause menu hands sleeping back to the system until the next level.
void GameView::ViewDidAppear() { Screen::sleepTimeout = Screen::kNeverSleep; }

// The fibers and the subscriptions use this screen's members, so they end before the screen goes.
// Stopping musicFiber also keeps the level's music from starting after the player has left during
// the fanfare.
void GameView::ViewWillDisappear() {
  musicFiber.Terminate();
  gameEndFiber.Terminate();
  animationFiber.Terminate();
  initFiber.Terminate();
  tutorialStarted = {};
  tutorialCompleted = {};
  gameEvents = {};
}

void GameView::ViewUnload() {
  // Only a board that ViewWillAppear initialized is cleared, and hasLevel is reset after that
  // test.
  if (board && hasLevel) board->Clear();
  hasLevel = false;
}

// The layout comes first because it scales the board; the tutorial step is refreshed afterwards
// and so finds the cells where they now are.
void GameView::ScreenSizeChanged() {
  Layout();
  if (!hasLevel || !board->BoardIsBuilt() || !board->Tutorial().IsCurrentTutorialStep()) return;
  // The finger follows the cells to their new places.
  board->Tutorial().RefreshTutorialStep();
}

Ref<UIElement> GameView::GetProperReferenceBox() const {
  return orientation == OrientationType::Portrait ? gameBoardSizeReferencePortrait : gameBoardSizeReferenceLandcape;
}

// Height over width. Without a view manager the value is that of an upright 16:9 screen, which
// selects the portrait layout.
float GameView::ScreenAspect() const {
  return views::UIViewManager::HasInstance() ? views::UIViewManager::Instance().CurrentAspectRatio() : 1.775f;
}

// Fits the screen to its present shape and may be called any number of times: on appearing, in
// AnimateIn, once the board is built and on each size change. It moves bars that may be in flight,
// so it changes only the coordinates it has to.
void GameView::Layout() {
  // The button that a message points at passes its mark on to its twin of the new orientation.
  if (selectedBoosterButton != puzzle::StartBoosterType::None)
    SetBoosterButtonAttention(selectedBoosterButton, false, allowTutorialBooster);
  // An exact square, with an aspect of 1, counts as portrait.
  orientation = ScreenAspect() >= 1 ? OrientationType::Portrait : OrientationType::Landscape;
  const bool portrait = orientation == OrientationType::Portrait;
  // Once the level is over the bars stay as the ending left them.
  if (Session().State() != SessionState::Completed) {
    for (const auto& [object, show] : {std::pair{scoreBarPortrait, portrait},
                                       {bottomBarPortrait, portrait},
                                       {scoreBarLandscape, !portrait},
                                       {bottomBarLandscape, !portrait}}) {
      SetShown(object, show);
    }
  }
  const float squeeze = portrait ? 1 : LandscapeSqueeze();
  if (!portrait) SqueezeLandscape(squeeze);
  if (portrait) KeepPortraitBarsAtTheEdges();
  if (!portrait && scoreBarLandscape) {
    // On a screen that is only a little wider than tall the bar grows, and stays over the stage.
    const float scale = std::clamp(2 - ScreenAspect(), 1.f, 1.2f) * squeeze;
    scoreBarLandscape->SetLocalScale({scale, scale, 1});
    // The place follows the scale, so that a larger bar still clears its neighbours. With a growth
    // of 1.1 and a squeeze of 0.8 the scale is 0.88 and x becomes -308 - 20 = -328.
    scoreBarLandscapeRest.x = -350 * scale - 25 * squeeze;
    // Only x is written. The bar's y may still hold the offset that AnimateIn gave it, and the
    // flight in starts from there.
    Vec3 position = scoreBarLandscape->LocalPosition();
    position.x = scoreBarLandscapeRest.x;
    scoreBarLandscape->SetLocalPosition(position);
  }
  PlaceTutorialMessage();
  // hasLevel is tested before the level is read, since the session may have none.
  if (const auto level = Session().Level(); hasLevel && level->goalType == GoalType::CollectPieces) {
    collectBoxRow->Owner().SetActive(portrait);
    collectBoxRowLandscape->Owner().SetActive(!portrait);
    (portrait ? collectBoxRow : collectBoxRowLandscape)->UpdateUI(nullptr);
  }
  SetShown(boosterMessagePivotPortrait, portrait);
  SetShown(boosterMessagePivotLandscape, !portrait);
  boosterMessageLabel = portrait ? boosterMessageLabelPortrait : boosterMessageLabelLandscape;
  if (hasLevel && board->BoardIsBuilt()) {
    // A chain being dragged when the screen turns is let go: its cells are no longer under the finger.
    board->ClearSelection();
    // Runs only on a built board, so the calls of Layout before that leave the board alone. This
    // is why Opening lays the screen out again after its wait.
    if (const Ref<UIElement> box = GetProperReferenceBox()) board->ScaleBoard(*box, false, 0);
  }
  // While a booster waits for the player's consent, the bars of the new orientation get the depth
  // of 20 as well. A smaller z is nearer here, as the flights at -10 show, so this sets them back.
  if (hasLevel && Session().State() != SessionState::Completed && board->IsWaitingForBoosterAcceptance()) {
    for (const Ref<SceneObject>& bar :
         {portrait ? scoreBarPortrait : scoreBarLandscape, portrait ? bottomBarPortrait : bottomBarLandscape}) {
      if (!bar) continue;
      Vec3 position = bar->LocalPosition();
      position.z = 20;
      bar->SetLocalPosition(position);
    }
  }
  // A booster that the tutorial points at comes before one that the player selected. The buttons
  // of this orientation have just come into view, so the mark is set afresh on them.
  if (tutorialBoosterType != puzzle::StartBoosterType::None) {
    SetBoosterButtonAttention(tutorialBoosterType, allowTutorialBooster, allowTutorialBooster);
  } else if (selectedBoosterButton != puzzle::StartBoosterType::None) {
    SetBoosterButtonAttention(selectedBoosterButton, true, false);
  }
}

// The landscape layout is made for a screen at least as wide as 16:9, which shows 1000 units on each side of the
// middle.
float GameView::LandscapeSqueeze() const {
  constexpr float kLandscapeHalfWidth = 1000;
  const Ref<Camera> camera = ViewCamera();
  const float aspect = ScreenAspect();
  if (!camera || aspect <= 0) return 1;
  // The orthographic size over the aspect is the half width in view. A size of 568 at an aspect of
  // 0.5625 shows about 1010 units, capped to a squeeze of 1; at 0.75 it shows about 757, which
  // gives 0.757.
  return std::min(1.f, camera->orthographicSize / aspect / kLandscapeHalfWidth);
}

// A narrower screen moves everything towards the middle and shrinks it alike, so that the stage, the bars and the
// board all stay on the screen, side by side.
void GameView::SqueezeLandscape(float squeeze) {
  for (const auto& [object, position, scale] : landscapeRest) {
    if (!object) continue;
    // Starts from the recorded place and scale on each call, so a second call with the same
    // squeeze changes nothing. The depth is not squeezed, as it decides what lies in front.
    object->SetLocalPosition({position.x * squeeze, position.y, position.z});
    object->SetLocalScale({scale.x * squeeze, scale.y * squeeze, scale.z});
  }
  if (gameBoardSizeReferenceLandcape && landscapeBoxSize.x > 0) {
    // The box keeps its size in its own units, so that the board fits it as before, only smaller.
    gameBoardSizeReferenceLandcape->Owner().SetLocalScale({1, 1, 1});
    // A recorded box of 800 by 600 becomes 600 by 450 at a squeeze of 0.75. Scaling the object as
    // well would apply the squeeze twice, hence the scale of 1 above.
    gameBoardSizeReferenceLandcape->SetSize(landscapeBoxSize * squeeze);
  }
  // The rest place moves along with the bar, because AnimateIn and AnimateUIIn take it as the
  // start and the goal of the flight.
  bottomBarLandscapeRest.x = bottomBarLandscapeTemplateRest.x * squeeze;
  if (bottomBarLandscape) {
    Vec3 position = bottomBarLandscape->LocalPosition();
    position.x = bottomBarLandscapeRest.x;
    bottomBarLandscape->SetLocalPosition(position);
    bottomBarLandscape->SetLocalScale({squeeze, squeeze, 1});
  }
}

void GameView::KeepPortraitBarsAtTheEdges() {
  // Before the first recording the template rests hold no real places, and following them would
  // pull the bars away from where the template put them.
  if (!restRecorded) return;
  constexpr float kTemplateHalfHeight = 568;
  // The units by which half the screen is taller than the template. A height of 1236 gives 618 -
  // 568 = 50; a screen of 1136 or less gives 0, so the bars never move inwards.
  const float extra = std::max(0.f, GetElementSize().y / 2 - kTemplateHalfHeight);
  // A bar that is flying in keeps its way to go.
  const auto follow = [](const Ref<SceneObject>& bar, Vec3& rest, Vec3 wanted) {
    // The bar is moved by the change of its rest, not set onto it. A bar at 700 on its way to 500
    // goes to 750 when the rest becomes 550, and still has 200 to go. The old rest is needed for
    // this, so it is replaced only afterwards.
    if (bar) bar->SetLocalPosition(bar->LocalPosition() + (wanted - rest));
    rest = wanted;
  };
  follow(scoreBarPortrait, scoreBarPortraitRest, scoreBarPortraitTemplateRest + Vec3(0, extra, 0));
  follow(bottomBarPortrait, bottomBarPortraitRest, bottomBarPortraitTemplateRest - Vec3(0, extra, 0));
}

// Places the bars in a single step and returns without waiting. Layout has to come first, since it
// updates the rest places from which the offsets are measured.
Routine GameView::AnimateIn() {
  Layout();
  // The bars wait outside the screen for the opening to fly them in.
  if (scoreBarPortrait) scoreBarPortrait->SetLocalPosition(scoreBarPortraitRest + Vec3(0, kBarsOffset, 0));
  if (scoreBarLandscape)
    scoreBarLandscape->SetLocalPosition(scoreBarLandscapeRest + Vec3(0, kLandscapeScoreBarOffset, 0));
  if (bottomBarPortrait) bottomBarPortrait->SetLocalPosition(bottomBarPortraitRest - Vec3(0, kBarsOffset, 0));
  if (bottomBarLandscape) bottomBarLandscape->SetLocalPosition(bottomBarLandscapeRest - Vec3(0, kBarsOffset, 0));
  co_return;
}

// The opening

void GameView::Init() {
  if (!hasLevel) return;
  // The background waits below its place to fly in with the board, unless a tutorial level starts in place.
  const bool firstTime = FirstTimeExperienceRunning();
  const Ref<SceneObject> pivot = backgroundView ? backgroundView->PortraitPivot() : nullptr;
  // A tutorial level that is not the very first one keeps its background and board in place.
  // AnimateBackgroundIn and AnimateBoardIn read the same flag, so the two always agree.
  backgroundFliesIn = pivot && (firstTime || Session().Level()->tutorialSteps.empty());
  if (backgroundFliesIn) {
    // Kept before the pivot is moved down, as AnimateBackgroundIn has no other record of where the
    // flight should end.
    portraitPivotOriginalPosition = pivot->LocalPosition();
    if (firstTime || !potraitIntroPivot) {
      pivot->SetLocalPosition(portraitPivotOriginalPosition - Vec3(0, 200, 0));
    } else {
      pivot->SetPosition(potraitIntroPivot->Position());
    }
  }
  openingBegun = true;
  initFiber.Start(Opening());
}

// Goes through the opening in a fixed order: the goal's slide-in, the flights, the pieces, the
// boosters, the gift offer and finally play. The input is locked in separate scopes around the
// parts that only animate, and not across the waits for the slide-in and the offer, which are
// views of their own. Both ways for a level to end terminate this routine.
Routine GameView::Opening() {
  // However the opening ends, the board is in sight afterwards.
  co_yield Fiber::OnExit{[board = board] { SetShown(board, true); }};
  {
    InputLock lock;
    while (!board->BoardIsBuilt()) co_yield FiberHelper::WaitForFrames(1);
  }
  BuildFrame();
  // The earlier layouts found no built board and skipped its scaling, so it is done here.
  Layout();
  // A board that flies in waits out of sight.
  if (backgroundFliesIn) board->Owner().SetActive(false);
  const auto level = Session().Level();
  const GoalType goalType = level->goalType;
  const bool firstTime = FirstTimeExperienceRunning();
  if (!level->tutorialSteps.empty()) {
    SetGameMusic(goalType);
  } else {
    const auto objective = views::UIViewManager::Instance().ShowView<ObjectiveSlideInView>(data);
    // The fanfare runs in a fiber of its own, so the opening waits for the slide-in to close and
    // not for the music to end.
    musicFiber.Start(FanfareAndMusicFlow(goalType));
    if (theater) theater->OnObjectiveSlideInShown(goalType);
    co_yield objective.WaitForClose();
    if (theater) theater->OnObjectiveSlideInHidden(goalType);
  }
  {
    InputLock lock;
    if (firstTime) {
      // The very first level comes in piece by piece, with the stage's own welcome.
      co_yield AnimateBackgroundIn();
      co_yield AnimateBoardIn();
      if (theater) co_yield theater->FirstLevelStartAnimation();
      // The snacks pop out of the opened basket and fly to their cells.
      co_yield board->PlayPiecesSpawnAnimationFirstLevel();
      co_yield AnimateUIIn();
    } else {
      // For other levels the three flights run side by side, and the opening goes on when the last
      // of them is done. A part that has nothing to fly returns at once.
      co_yield FiberHelper::RunParallel(AnimateUIIn(), AnimateBackgroundIn(), AnimateBoardIn());
    }
    if (goalType == GoalType::RemoveWaffles) {
      const bool slow = level->useSlowBuildupAnimations;
      // The mask cells are out of sight only for the attention animation; the call of
      // ShowMaskCells that ends this block is its counterpart.
      board->HideMaskCells();
      co_yield FiberHelper::Wait(.5f);
      co_yield board->PlayHoneyAttentionAnimation(true, slow ? 3.f : 1.5f);
      co_yield FiberHelper::Wait(slow ? .5f : .2f);
      board->ShowMaskCells();
    }
    if (!firstTime) {
      co_yield board->PlayPiecesSpawnAnimation();
      // A running hot streak's boosters come first, then the ones the player took in. A tutorial level has its steps
      // to show first: its streak boosters follow the last one.
      if (!board->Tutorial().HasTutorial()) {
        // Marked before the boosters run, so that the call of StartHotStreakBoostersWhenIdle at
        // the end of the opening does not queue them a second time.
        hotStreakBoostersStarted = true;
        co_yield RunHotStreakBoosters();
      }
      co_yield PlayStartingBoosters();
    }
  }
  // The offer follows the goal's slide-in, so a tutorial level, which has none and could offer nothing, goes straight
  // on to its first step. A game built without the shop, as the level's own tests are, has no offer.
  if (level->tutorialSteps.empty() && FindRegisteredType(typeid(shop::FreeBooster::FreeGoodiesView))) {
    // The fade back below starts from the same alpha, so the darkness does not jump when the offer
    // closes.
    co_yield FadeBlackness(0, kBlacknessAlpha);
    const auto offer = UIViewManager::Instance().ShowView<shop::FreeBooster::FreeGoodiesView>();
    co_yield offer.WaitForClose();
    const auto info = shop::FreeBooster::FreeGoodiesView::FreeGoodiesInfo::FromResult(offer.ClosingResult());
    if (info.gotFreeBee) {
      // Played to its end before the event goes out and the darkness lifts, so listeners hear of a
      // boost that has already taken effect.
      co_yield PlayFreeBoost(Session().GetRandomFreeBee(info.paidForFreeBee));
      puzzle::GameEventManager::Instance().Emit(GameEventType::WatchedFreeBoost);
    }
    co_yield FadeBlackness(kBlacknessAlpha, 0);
    SetShown(blackness, false);
  }
  // Only a session that is still initiating is set to play. A state that it took on during the
  // opening is not overwritten.
  if (Session().State() == SessionState::Initiating) Session().SetState(SessionState::Playing);
  {
    InputLock lock;
    board->Tutorial().ApplyTutorialStep();  // the first step shows now that the board is in
    board->StartIdleCountdown();
  }
  // This matters for a very first level without tutorial steps, where the block above did not run
  // the boosters. On other levels without a tutorial the mark is already set and the call does
  // nothing.
  if (!board->Tutorial().HasTutorial()) StartHotStreakBoostersWhenIdle();
}

Routine GameView::AnimateUIIn() {
  const bool portrait = orientation == OrientationType::Portrait;
  co_yield FiberHelper::RunParallel(
      MoveBack(portrait ? scoreBarPortrait : scoreBarLandscape, portrait ? scoreBarPortraitRest : scoreBarLandscapeRest,
               kBarsFlyInSeconds),
      MoveBack(portrait ? bottomBarPortrait : bottomBarLandscape,
               portrait ? bottomBarPortraitRest : bottomBarLandscapeRest, kBarsFlyInSeconds));
  // The bars of the other orientation are in place for a turn of the screen.
  for (auto [object, rest] : {std::pair{scoreBarPortrait, scoreBarPortraitRest},
                              {scoreBarLandscape, scoreBarLandscapeRest},
                              {bottomBarPortrait, bottomBarPortraitRest},
                              {bottomBarLandscape, bottomBarLandscapeRest}}) {
    // Reads the rest places anew. MoveBack got its goal when the flight began, so a layout change
    // during the flight is made good here as well.
    if (object) object->SetLocalPosition(rest);
  }
}

Routine GameView::AnimateBackgroundIn() {
  // Only the portrait pivot flies in. When Init left the background in place, the routine returns
  // without moving it, since no original position was recorded for this level.
  const Ref<SceneObject> pivot = backgroundView ? backgroundView->PortraitPivot() : nullptr;
  if (!backgroundFliesIn || !pivot) co_return;
  co_yield FiberAnimation::MoveLocalTransform(pivot, pivot->LocalPosition(), portraitPivotOriginalPosition,
                                              Database::Curves().easeIn, .5f);
}

// The closing

Routine GameView::AnimateOut() {
  const auto result = ClosingResult().TryAs<GameResult>();
  // Closing without a GameResult counts as quitting, and then nothing is animated.
  const GameResult::ResultType type = result ? result->GameResultType : GameResult::ResultType::Quit;
  if (type == GameResult::ResultType::Quit || !hasLevel) co_return;
  if (FirstTimeExperienceRunning() && theater) {
    InputLock lock;
    co_yield theater->FirstLevelEndAnimation();
  }
  const LevelType levelType = data->levelType;
  // A lost level darkens the sky and flies out, except in the one-life challenge, which stays as
  // it is. A won level flies out for the normal, gate and tournament types; a won daily quest, for
  // example, returns here and stays in place.
  if (type == GameResult::ResultType::Lost) {
    if (levelType == LevelType::OneLifeChallenge) co_return;
    if (backgroundView) backgroundView->LooseAnimation();
  } else if (levelType != LevelType::Normal && levelType != LevelType::Gate && levelType != LevelType::Tournament) {
    co_return;
  }
  co_yield FiberHelper::RunParallel(AnimateBackgroundAndBoardOut(), AnimateUIOut());
}

Routine GameView::AnimateBackgroundAndBoardOut() {
  // The way down grows with the screen: at a height of 1136 it is 1736 units, enough to take the
  // board below the edge from any place on the screen.
  const Vec3 down(0, -(static_cast<float>(Screen::Height()) + 600), 0);
  const Ref<SceneObject> portraitPivot = backgroundView ? backgroundView->PortraitPivot() : nullptr;
  const Ref<SceneObject> landscapePivot = backgroundView ? backgroundView->LandscapePivot() : nullptr;
  co_yield FiberHelper::RunParallel(AnimateElementOut(Ref<SceneObject>(&board->Owner()), down),
                                    AnimateElementOut(landscapePivot, down), AnimateElementOut(portraitPivot, down));
  SetShown(portraitPivot, false);
}

Routine GameView::AnimateUIOut() {
  co_yield FiberHelper::RunParallel(AnimateElementOut(scoreBarPortrait, {0, kBarsOffset, 0}),
                                    AnimateElementOut(scoreBarLandscape, {0, kLandscapeScoreBarOffset, 0}),
                                    AnimateElementOut(bottomBarPortrait, {0, -kBarsOffset, 0}),
                                    AnimateElementOut(bottomBarLandscape, {0, -kBarsOffset, 0}));
}

// The distance is added to the present place, so an element leaves correctly even if its way in
// was cut short. A missing element ends the routine at once, so the callers need no tests.
Routine GameView::AnimateElementOut(Ref<SceneObject> targetTransform, Vec3 distance) {
  if (!targetTransform) co_return;
  const Vec3 from = targetTransform->LocalPosition();
  co_yield FiberAnimation::MoveLocalTransform(targetTransform, from, from + distance, Database::Curves().easeInOutSoft,
                                              .4f);
}

Routine GameView::FadeBlackness(float from, float to) {
  const Ref<ui::UIWidget> veil = blackness ? blackness->GetComponent<ui::UIWidget>() : nullptr;
  if (!veil) co_return;
  blackness->SetActive(true);
  // Set in the same step in which the veil is switched on, so that no frame shows it with the
  // alpha of its last use.
  veil->SetAlpha(from);
  veil->MarkAsChanged();
  // The step works on its own Ref and tests it each time, because the veil may be gone before the
  // fade ends.
  co_yield FiberAnimation::Animate(.1f, [veil, from, to](float t) {
    if (veil) veil->SetAlpha(Lerp(from, to, t));
  });
}

Routine GameView::FanfareAndMusicFlow(GoalType goalType) {
  co_yield platform::GameplayMusicController().PlayObjectiveMusicAndWait(goalType);
  SetGameMusic(goalType);
}

// A daily quest has its own music, for which the music manager must be there; without the manager
// it falls back to the music of its goal like any other level.
void GameView::SetGameMusic(GoalType goalType) const {
  if (data->levelType == LevelType::DailyQuest) {
    if (auto* music = ManagerRepository::Find<GameMusicManager>()) {
      music->SetBackgroundMusic(platform::Database::Sounds().GameplayMusicDailyQuest);
      return;
    }
  }
  platform::GameplayMusicController().PlayGameplayMusic(goalType);
}

Routine GameView::AnimateBoardIn() {
  const Ref<SceneObject> object(&board->Owner());
  // Opening switched a board that flies in off, so it is switched on before anything can return
  // early. Without a box to fit it stays visible where it is.
  object->SetActive(true);
  if (!backgroundFliesIn) co_return;
  // The board rises from below the screen into its box, fitted anew at every step.
  const Ref<UIElement> box = GetProperReferenceBox();
  if (!box) co_return;
  const Vec3 rest = box->Owner().Position();
  const Vec3 start = rest - Vec3(0, static_cast<float>(Screen::Height()) + 500, 0);
  co_yield FiberAnimation::Animate(.5f, Database::Curves().easeIn, [this, object, box, start, rest](float t) {
    if (!object || !box) return;
    // The fit is asked for at each step and added to the point on the way, so a box that changes
    // size in flight is followed. With a screen height of 1000 the board starts 1500 below its
    // rest and is 750 below it at t = 0.5. Depth stays at the box's from the start.
    const Vec3 fit = board->ScaleBoard(*box, true, 0);
    const Vec3 at = start + (rest - start) * t;
    object->SetPosition(Vec3(at.x, at.y, rest.z) + fit);
  });
}

// On a tutorial level the hot-streak boosters come once, after the last step, when no step shows and the board is idle.
void GameView::OnTutorialStepCompleted(const puzzle::TutorialStep& step) { HandleTutorialStepCompleted(&step); }

void GameView::HandleTutorialStepCompleted(const puzzle::TutorialStep* step) {
  SetShown(tutorialMessage, false);
  constexpr auto kTap = puzzle::TutorialDismissType::TapToContinue;
  // Either the step just completed or the one now current may be the kind that a tap dismisses. In
  // both cases the next step is applied from here.
  const bool tapStep =
      puzzle::GameBoardTutorial::IsTutorialStep(step, kTap) || board->Tutorial().IsCurrentTutorialStep(kTap);
  if (tapStep) board->Tutorial().ApplyTutorialStep();
  if (board->Tutorial().IsLastTutorialStep()) StartHotStreakBoostersWhenIdle();
}

// Starts nothing by itself. It leaves a request that OnUpdate takes up once the board is at rest
// and no tutorial step shows.
void GameView::StartHotStreakBoostersWhenIdle() {
  if (hotStreakBoostersStarted) return;
  awaitingHotStreak = true;
}

// The tier's boosters of a running hot streak, on a normal level of the main map: each a free, fast activation that
// takes nothing from the stock, after the streak's message.
Routine GameView::RunHotStreakBoosters() {
  const auto* hotStreak = ManagerRepository::Find<IHotStreak>();
  // Gates are left out although they lie on the main map. When a condition fails, the routine ends
  // before any message appears, so callers can start it without checking first.
  if (!hotStreak || !data || data->levelType != LevelType::Normal || !data->levelProxy.IsValid() ||
      data->levelProxy.GetMapIdentifier() != progression::MapIdentifier::Main ||
      progression::IsGate(data->levelProxy)) {
    co_return;
  }
  const std::vector<economy::ItemAmount> bonuses = hotStreak->GetBonusForTier(hotStreak->CurrentTierIndex());
  if (bonuses.empty()) co_return;
  // Held until the routine ends, so the player cannot touch the board between two boosters.
  InputLock lock;
  puzzle::EffectManager::SpawnPresentMessage(board->Owner().Position() + Vec3(0, 0, -10), Owner().Layer(),
                                             L::Get("Hot Streak!"), "");
  co_yield FiberHelper::Wait(1.5f);
  for (const economy::ItemAmount& bonus : bonuses) {
    const puzzle::StartBoosterType id = BoostManager::GetBoosterFromRewardString(bonus.ItemId);
    // A reward that is not a booster is passed over, and the rest of the tier is still given.
    if (id == puzzle::StartBoosterType::None) continue;
    // An amount of 2 plays the booster twice, the second time only after the first has finished.
    for (int time = 0; time < bonus.Amount; ++time) co_yield ActivateGameBooster(id, false, false, false, false, true);
  }
}

void GameView::OnUpdate() {
  if (!hasLevel || !board->BoardIsBuilt() || IsEnding()) return;
  // The board's random idle animations pause while a tutorial message is in sight.
  if (!tutorialMessage || !tutorialMessage->Owner().IsActiveInHierarchy()) board->UpdateRandomAnimation();
  // The request waits through falling pieces, a held chain, a showing tutorial step and any state
  // but playing. It is checked again on the next update, so nothing is lost by waiting.
  if (awaitingHotStreak && !board->IsResolving() && !board->IsTouching() &&
      !board->Tutorial().IsCurrentTutorialStep() && Session().State() == SessionState::Playing) {
    // Cleared before the fiber starts, so the next update does not start it again.
    awaitingHotStreak = false;
    hotStreakBoostersStarted = true;
    hotStreakBoosterFiber.Start(RunHotStreakBoosters());
  }
}

// Game events

void GameView::OnGameEvent(const puzzle::GameEvent& event) {
  switch (event.type) {
    case GameEventType::LevelComplete:
      // The event may come more than once; only the first starts the ending, as a second
      // GoalAchieved would count the level twice. The mark also turns away a failure that is
      // reported later.
      if (goalReached) return;
      goalReached = true;
      EndLevel();
      break;
    case GameEventType::TurnResolved: BoosterButtonExtraAttentionUpdate(); break;
    case GameEventType::LevelFailed:
      // The board checks for a dead board after a winning move too: a won level stays won.
      if (goalReached || IsClosing()) return;
      // An opening that is still under way must not go on beside the ending, for it would play
      // boosters or set the session's state. EndLevel stops it for the same reason.
      initFiber.Terminate();
      gameEndFiber.Start(HandleLevelFailed(event.context.As<SessionState>()));
      break;
    default: break;
  }
}

void GameView::EndLevel() {
  initFiber.Terminate();
  gameEndFiber.Start(GoalAchieved());
}

// The end of the level

Routine GameView::GoalAchieved() {
  // Optional, so that the lock can be given up for the bonus banner and taken again for the bonus
  // itself.
  std::optional<InputLock> lock;
  lock.emplace();
  co_yield board->PlayVictoryAnimation();
  {
    const auto banner = views::UIViewManager::Instance().ShowView<views::InfoSlideInView>(
        views::UIViewManager::Localize("Level Complete"));
    co_yield banner.WaitForClose();
  }
  // The power pieces left on the board go off before the session's points are logged and before
  // the moves left are noted, so what they earn is included in both the log and the result.
  co_yield board->ResolveRemainingBeesOfType(puzzle::PieceType::PowerPiece);
  LevelSession& session = Session();
  if (Analytics::HasInstance()) {
    Analytics::Instance().LogDebugScreenOrientation();
    Analytics::Instance().LogLevelCompletedBeforeAftermath(session.LevelId, session.Points, data->levelType);
  }
  session.SetMovesLeftBeforeAftermath();
  // The bonus needs a move to spend or a full second on the clock. With no moves and 0.6 seconds
  // left it is skipped.
  if (data->showLevelAftermath && session.Level()->enableAftermath &&
      (session.MovesLeft > 0 || session.SecondsLeft >= 1)) {
    puzzle::GameEventManager::Instance().Emit(GameEventType::StartAfterMath);
    platform::Database::Sounds().spawnNomwickBonus.Play();
    const auto banner =
        views::UIViewManager::Instance().ShowView<AfterMathView>(views::UIViewManager::Localize("Nomwick!"));
    platform::GameplayMusicController().PlayAfterMathMusic(session.Level()->goalType);
    // The banner takes a touch, to hurry it.
    lock.reset();
    co_yield banner.WaitForClose();
    lock.emplace();
    co_yield session.ResolveAfterMath();
  }
  if (Analytics::HasInstance() && progression::MainProgressionManager::HasInstance()) {
    // The level counts as a first win if it is the farthest one unlocked. This is asked before the
    // screen closes with its result, while the progress still stands at this level.
    const bool first = data->levelType == LevelType::Normal &&
                       session.GetLevelProxy().Index() ==
                           progression::MainProgressionManager::Instance().GetFarthestUnlockedLevelIndex();
    Analytics::Instance().LogLevelCompleted(session, first);
  }
  // From this state on, Layout leaves the bars alone. The result is put together after the bonus,
  // so points and stars contain it.
  session.SetState(SessionState::Completed);
  GotoResultView();
  ClearSavedItems();
  CloseWith({.GameResultType = GameResult::ResultType::Won,
             .points = session.Points,
             .stars = session.StarsAchieved(),
             .anyMoveMade = session.HasUsedAnyMoves()});
}

// Offers to buy a continue and either resumes the level or ends it. The offer needs an item for
// this kind of failure, a shop that has it and a registered view to show it; if one is missing the
// level is lost without a question.
Routine GameView::HandleLevelFailed(SessionState state) {
  auto* specialContinue = ManagerRepository::Find<SpecialContinueManager>();
  const bool specialAllowed = specialContinue && specialContinue->IsAvailable(*data);
  const std::optional<std::string> item = ContinueShopItem(state, specialAllowed);
  const auto* shopManager = ManagerRepository::Find<economy::ShopManager>();
  const bool sold = item && shopManager && shopManager->GetShopItem(*item) &&
                    FindRegisteredType(typeid(shop::Purchase::PurchaseContinueView));
  if (!sold) {
    HandleGameOver();
    co_return;
  }
  if (state == SessionState::NoMoreMoves && board->AnyTimeBombsTimedOut()) co_yield FiberHelper::WaitForFrames(1);
  UIViewManager& views = UIViewManager::Instance();
  const UIViewState offer = specialAllowed
                                ? UIViewState(views.ShowView<shop::Purchase::PurchaseSpecialContinueView>(*item))
                                : UIViewState(views.ShowView<shop::Purchase::PurchaseContinueView>(*item));
  co_yield offer.WaitForClose();
  const Any closed = offer.ClosingResult();
  // A view that closes without a value is read as 0, so the cast has a number to work on.
  const auto result = static_cast<GameOverState>(closed.HasValue() ? closed.As<int>() : 0);
  if (result == GameOverState::GameOver) {
    HandleGameOver();
    co_return;
  }
  co_yield HandleContinuePurchased(result, *item);
}

Routine GameView::HandleContinuePurchased(GameOverState state, std::string shopItem) {
  LevelSession& session = Session();
  if (shopItem == "ShopItemContinueResetBombs" || shopItem == "ShopItemContinueResetBombsSpecial") {
    // The timers are reset before play resumes, so a bomb that has run out does not fail the level
    // at once.
    board->ResetBombTimers();
    session.SetState(SessionState::Playing);
  }
  session.UseContinue(state == GameOverState::GameContinueSpecial);
  co_yield ActivateGameBooster(puzzle::StartBoosterType::Continue, false, false, false, true, false);
  // The special continue adds a piece painter, which plays after the extra moves have been given.
  if (state == GameOverState::GameContinueSpecial) {
    co_yield ActivateGameBooster(puzzle::StartBoosterType::PiecePainter, false, false, false, false, false);
  }
  // A board that went dead on the move that ran out is dealt with now that the level plays on.
  board->CheckForDeadBoard();
  puzzle::GameEventManager::Instance().Emit(GameEventType::PurchasedItem);
  co_return;
}

// Ends the session as lost and closes the screen. The board's resolving is cancelled first, so
// that no running move can still change the session while it is ended and logged.
void GameView::HandleGameOver() {
  GotoResultView();
  if (const Ref<SceneObject>& bar = orientation == OrientationType::Portrait ? bottomBarPortrait : bottomBarLandscape)
    bar->SetActive(false);
  Session().End(GameResult::ResultType::Lost);
  if (Analytics::HasInstance()) {
    Analytics::Instance().LogDebugScreenOrientation();
    Analytics::Instance().LogLevelFailed(Session());
  }
  ClearSavedItems();
  CloseWith({.GameResultType = GameResult::ResultType::Lost});
}

void GameView::GotoMapView() {
  // The level may already be closing with another result, which must stand.
  if (IsClosing()) return;
  GotoResultView();
  const bool portrait = orientation == OrientationType::Portrait;
  for (const Ref<SceneObject>& bar :
       {portrait ? scoreBarPortrait : scoreBarLandscape, portrait ? bottomBarPortrait : bottomBarLandscape}) {
    // Quitting has no flight out, since AnimateOut returns at once for it, so the bars are hidden
    // directly.
    SetShown(bar, false);
  }
  LevelSession& session = Session();
  // The result and the log entry are taken before the session ends, while its moves can still be
  // read as they were.
  const GameResult result{.GameResultType = GameResult::ResultType::Quit, .anyMoveMade = session.HasUsedAnyMoves()};
  if (Analytics::HasInstance()) Analytics::Instance().LogLevelAbandoned(session);
  if (session.State() != SessionState::InActive) session.End(result.GameResultType);
  ClearSavedItems();
  CloseWith(result);
}

void GameView::ClearSavedItems() {
  if (auto* userCare = ManagerRepository::Find<economy::UserCareManager>()) userCare->ClearSavedItems();
}

void GameView::SettingsButtonClicked() {
  // The menu opens only at rest: not during a move, a held chain, a booster's question or the
  // ending. The pausing mark turns away a second tap until the first menu is done with.
  if (!hasLevel || IsEnding() || Session().HasReachedGoal() || board->IsResolving() || board->IsTouching() ||
      board->IsWaitingForBoosterAcceptance() || pausing) {
    return;
  }
  pausing = true;
  Screen::sleepTimeout = Screen::kSystemSleepTimeout;
  // Run in the shared pool and not in one of the fibers that ViewWillDisappear stops, which is why
  // Pause resets the mark through a Ref that it tests.
  FiberCtrl::Pool().Run(Pause());
}

Routine GameView::Pause() {
  co_yield Fiber::OnExit{[self = Ref<GameView>(this)] {
    if (self) self->pausing = false;
  }};
  auto menu = views::UIViewManager::Instance().ShowView<PauseMenuView>(data);
  co_yield menu.WaitForClose();
  if (menu.ClosingResult().As<int>() != PauseMenuView::Leave) co_return;
  // Leaving after a move would end a hot streak that has wins: the player is asked once more.
  const auto* hotStreak = ManagerRepository::Find<IHotStreak>();
  if (hotStreak && Session().HasUsedAnyMoves() && data->levelType == LevelType::Normal &&
      hotStreak->IsHotStreakActive() && hotStreak->Progress() > 0) {
    const auto box = views::UIViewManager::Instance().ShowView<views::MessageBoxView>(
        L::Get("Are you sure?"), L::Get("You\u2019ll lose your Hot Streak bonuses if you leave the level now."),
        L::Get("Quit"), L::Get("Cancel"));
    co_yield box.WaitForClose();
    // Quit is the first button and answers 0. A box closed without an answer counts as 1, the same
    // as Cancel, and the level goes on.
    if (box.ClosingResult().TryAs<int>().value_or(1) != 0) co_return;
  }
  GotoMapView();
}

// Opens no view, whatever way the level ends; it only stops the board's running move. The caller
// closes the screen afterwards.
void GameView::GotoResultView() {
  if (board) board->CancelResolving();
}

void GameView::CloseWith(GameResult result) { Close(result); }

bool GameView::FirstTimeExperienceRunning() {
  return FirstTimeUserExperienceManager::HasInstance() && FirstTimeUserExperienceManager::Instance().IsRunning;
}

// The screen's side of the board's host

Vec3 GameView::ScreenToWorld(Vec2 screenPos) const {
  Ref<Camera> camera = ViewCamera();
  if (!camera) camera = UICamera::MainCamera();
  if (!camera) return {screenPos, 0};
  // The screen point has no depth of its own, so it takes the board's. The world point then lies
  // at the board's distance from the camera.
  const float depth = camera->WorldToScreenPoint(board ? board->Owner().Position() : Vec3(0)).z;
  return camera->ScreenToWorldPoint({screenPos, depth});
}

Vec2 GameView::CellScreenPosition(const puzzle::GameBoard& onBoard, int cellIndex) const {
  Ref<Camera> camera = ViewCamera();
  if (!camera) camera = UICamera::MainCamera();
  // The lookup checks its index: a negative cell index becomes a huge unsigned number and is
  // refused instead of read.
  const Vec3 world = onBoard.BoardCells().at(static_cast<size_t>(cellIndex))->Position();
  if (!camera) return {world.x, world.y};
  const Vec3 screen = camera->WorldToScreenPoint(world);
  return {screen.x, screen.y};
}

Routine GameView::AnimateCollectedObjective(puzzle::CollectedObjectiveAnimationType type, Vec3 from) {
  // In front of the board and the bars; a waffle flies a little behind the other flights.
  constexpr Vec3 kFlightDepth{0, 0, -10};
  const bool waffle = type == puzzle::CollectedObjectiveAnimationType::Waffle;
  // A waffle flies to the stage and the other pieces to the visible score bar. If the target or
  // the controller is missing, the picture is skipped and the move goes on.
  const Ref<SceneObject> target =
      waffle ? (theater ? theater->CollectPivot() : nullptr) : ActiveScoreBarAnimationPivot();
  if (!target || !collectedObjectiveController) co_return;
  // The board goes on with its move while the picture flies.
  FiberCtrl::Pool().Run(collectedObjectiveController->AnimatePieceToPosition(
      type, from + kFlightDepth, target->Position() + kFlightDepth, waffle ? .1f : 0.f));
}

Routine GameView::ExplainPresents() {
  auto* presents = ManagerRepository::Find<IPresents>();
  if (!presents || presents->HasSeenExplanation()) co_return;
  // Noted and saved before the view opens, so the explanation does not come again if the game is
  // closed while it shows.
  presents->SetHasSeenExplanation(true);
  presents->Save();
  const auto view = presents->ShowExplanation(L::Get("You got a Present!"));
  // The present may have gone in a booster's or the opening's show, which holds the input: the player closes this.
  const InputUnlock unlock;
  co_yield view.WaitForClose();
}

Vec3 GameView::BusyBeeFlyoutPosition() const {
  const Ref<SceneObject>& pivot =
      orientation == OrientationType::Portrait ? busyBeeFlyoutPivotPortrait : busyBeeFlyoutPivotLandscape;
  return pivot ? pivot->Position() : Vec3(0);
}

Vec3 GameView::PiecesSpawnPosition() const {
  // The stage's own spawn point comes first; without a stage, or one that has none, the pieces
  // come from the middle of the board.
  if (theater && theater->PiecesSpawnPosition()) return theater->PiecesSpawnPosition()->Position();
  return board ? board->Owner().Position() : Vec3(0);
}

Vec3 GameView::MovesCounterPosition() const {
  const Ref<SceneObject>& counter =
      orientation == OrientationType::Portrait ? movesCounterPortrait : movesCounterLandscape;
  return counter ? counter->Position() : Vec3(0);
}

// The session's side, passed on

SessionState GameView::State() const { return Session().State(); }
// These calls keep nothing here. The board sees the screen as its host, and the session, looked up
// on each call, holds the state and decides.
void GameView::SetState(SessionState state) { Session().SetState(state); }
bool GameView::HasReachedGoal() const { return Session().HasReachedGoal(); }
void GameView::UseMove() { Session().UseMove(); }
void GameView::UpdateTimer() { Session().UpdateTimer(); }
puzzle::PieceColor GameView::GetRandomColor() { return Session().GetRandomColor(); }
bool GameView::ConsumePresent() { return Session().ConsumePresent(); }
bool GameView::WantToDropFlowerThisTurn(const puzzle::GameBoard& onBoard) const {
  return Session().WantToDropFlowerThisTurn(onBoard);
}
void GameView::FlowerDropped() { Session().FlowerDropped(); }
bool GameView::IsInAfterMath() const { return Session().IsInAfterMath(); }
Routine GameView::ResolveAfterMath() { return Session().ResolveAfterMath(); }

}  // namespace tobrin::level
