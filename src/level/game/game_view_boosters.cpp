// The in-level screen's boosters: the two buttons of each bottom bar, their hints, the booster message, and the one
// routine through which every booster inside a level is played and charged.

#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/user_care_manager.h"
#include "economy/shop/shop_manager.h"
#include "engine/assets/template.h"
#include "engine/scene/scene_object.h"
#include "level/boosters/boost_manager.h"
#include "level/boosters/start_booster_button.h"
#include "level/game/booster_animations.h"
#include "level/game/game_view.h"
#include "level/game/tutorial_message.h"
#include "level/hud/score_bar.h"
#include "level/session/level_session.h"
#include "progression/main/main_progression.h"
#include "puzzle/board/game_board.h"
#include "puzzle/level/level.h"
#include "puzzle/pieces/hex.h"
#include "shop/purchase/purchase_views.h"
#include "ui/common/shown.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"

namespace tobrin::level {
namespace {

using puzzle::StartBoosterType;
using puzzle::TutorialDismissType;

// The slot of a kind in each row of booster buttons.
size_t SlotOf(StartBoosterType kind) { return kind == StartBoosterType::ExtraMoves ? 1 : 0; }

bool Contains(const std::vector<StartBoosterType>& kinds, StartBoosterType kind) {
  return std::ranges::find(kinds, kind) != kinds.end();
}

}  // namespace

// Returns the member row itself, not a copy: SetBoosterButtonAttention compares its address with
// boosterButtons to learn which row is active, so returning by value would break that test.
const std::vector<Ref<StartBoosterButton>>& GameView::ActiveBoosterButtons() const {
  return orientation == OrientationType::Portrait ? boosterButtons : boosterButtonsLandscape;
}

// Gives both rows their kinds, so a turn of the screen needs no second setup. Without a level
// nothing counts as disabled.
void GameView::InitializeBoosterButtons() {
  const auto level = Session().Level();
  // Outside the main map the buttons open as they do at the farthest level reached.
  const int levelIndex = data->levelType == LevelType::Normal
                             ? data->levelIndex
                             : progression::MainProgressionManager::Instance().GetFarthestUnlockedLevelIndex();
  // A row may hold fewer than two buttons, and then just those present are set up; buttons past
  // the second are left alone.
  for (const auto* row : {&boosterButtons, &boosterButtonsLandscape}) {
    for (size_t slot = 0; slot < row->size() && slot < 2; ++slot) {
      // This order must agree with SlotOf, which finds a button again by its kind: extra moves in
      // slot 1, the radius destroyer in slot 0.
      const StartBoosterType kind = slot == 0 ? StartBoosterType::RadiusDestroyer : StartBoosterType::ExtraMoves;
      (*row)[slot]->Initialize(kind, levelIndex, false, false, level && Contains(level->disabledBoosters, kind));
    }
  }
}

// Runs through its gates in order: cancel a waiting booster, refuse while the board resolves,
// settle the tutorial step, clear old hints, then start the booster by tutorial, purchase or
// stock.
void GameView::BoosterButtonClicked(const ui::UIEvent& event) {
  if (IsClosing() || !hasLevel) return;
  // A press while a booster waits for the player cancels that wait.
  if (board->IsSelectingCellToBomb) {
    // The press is used up by the cancel, so the same press never starts another booster. These
    // two tests stand before the IsResolving test so that a cancel gets through whatever the board
    // is doing.
    board->IsSelectingCellToBomb = false;
    return;
  }
  if (board->IsDecidingForExtraMoves) {
    board->IsDecidingForExtraMoves = false;
    return;
  }
  if (board->IsResolving()) return;
  if (board->Tutorial().IsCurrentTutorialStep()) {
    // A ConnectAll step can't be passed by pressing a booster, so the press is dropped. Any other
    // current step is completed first, with a null step because the press comes from a button.
    if (board->Tutorial().IsCurrentTutorialStep(TutorialDismissType::ConnectAll)) return;
    HandleTutorialStepCompleted(nullptr);
  }
  SetBoosterButtonAttention(StartBoosterType::RadiusDestroyer, false, false);
  SetBoosterButtonAttention(StartBoosterType::ExtraMoves, false, false);
  const Ref<StartBoosterButton> button =
      event.sender ? event.sender->GetComponent<StartBoosterButton>() : Ref<StartBoosterButton>();
  // An event without a sender, or from an object without a booster button, leaves the reference
  // empty and ends here.
  if (!button || !button->Unlocked() || button->BoosterId() == StartBoosterType::None) return;
  // Set by OnTutorialStepStarted and good for one press. The stock isn't looked at first, so the
  // shop never opens in the middle of a tutorial. The booster runs in the shared pool and not on
  // animationFiber, so this run doesn't make IsUsingBooster true.
  if (allowTutorialBooster) {
    allowTutorialBooster = false;
    FiberCtrl::Pool().Run(ActivateGameBooster(button->BoosterId(), false, true, false, true, false));
    return;
  }
  // Both ways run on animationFiber, which is what IsUsingBooster watches. An empty stock leads to
  // the shop, and a successful purchase joins the same path as a press with stock.
  if (ManagerRepository::Get<BoostManager>().GetNumberOfBoosters(button->BoosterId()) < 1) {
    animationFiber.Start(BuyBooster(button));
  } else {
    animationFiber.Start(UseBooster(button));
  }
}

Routine GameView::UseBooster(Ref<StartBoosterButton> button) {
  // The twin of the pressed button in the other orientation shows the same stock.
  for (const auto* row : {&boosterButtons, &boosterButtonsLandscape}) {
    for (const Ref<StartBoosterButton>& other : *row) {
      if (other == button) break;
      if (other->BoosterId() == button->BoosterId()) other->UpdateUI();
    }
  }
  ++Session().InGameBoostersUsed;
  button->UpdateUI();
  // Waits until the booster has been played or cancelled. The stock may have changed by then, so
  // the buttons of both rows are drawn again afterwards.
  co_yield ActivateGameBooster(button->BoosterId(), true, true, true, true, false);
  for (const auto* row : {&boosterButtons, &boosterButtonsLandscape}) {
    for (const Ref<StartBoosterButton>& each : *row) each->UpdateUI();
  }
}

// A booster without stock is offered as its shop pack, and played at once when bought.
Routine GameView::BuyBooster(Ref<StartBoosterButton> boostButton) {
  // The shop knows boosters by name, so the enum value is first turned into its registered name. A
  // missing name, shop, identifier or item each leaves item empty, and the routine ends without a
  // sale.
  const EnumValue* kind = TypeOf<StartBoosterType>().FindValue(static_cast<int64_t>(boostButton->BoosterId()));
  const auto identifier = kind ? economy::ShopManagerHelper::GetShopItemFromBoosterType(kind->name) : std::nullopt;
  const auto* shop = ManagerRepository::Find<economy::ShopManager>();
  const auto item = identifier && shop ? shop->GetShopItem(*identifier) : std::nullopt;
  // A game built without the shop, as the level's own tests are, sells nothing here.
  if (!item || !FindRegisteredType(typeid(shop::Purchase::PurchaseProgressView))) co_return;
  const auto offer = views::UIViewManager::Instance().ShowView<shop::Purchase::PurchaseProgressView>(*item);
  // The closing result is read only after the view has closed.
  co_yield offer.WaitForClose();
  const Any result = offer.ClosingResult();
  // Only the result 1 counts as bought; no result or another number ends the routine. The button
  // is tested again because the wait for the shop may outlast it.
  if (boostButton && result.HasValue() && result.As<int>() == 1) co_yield UseBooster(boostButton);
}

template <class Kind>
Ref<Kind> GameView::MakeBoosterAnimation(const std::shared_ptr<Template>& prefab, bool isFast) {
  // A booster's character, planned at its first use in the level, goes with the screen as what its showing brought in
  // does: a hundred levels meet every booster.
  views::BringingIn bringing;
  // The instantiation has to happen while bringing is alive and before Take, so that what it loads
  // is handed to broughtIn.
  const Ref<SceneObject> object = prefab->Instantiate(Ref<SceneObject>(&Owner()));
  broughtIn.Add(bringing.Take());
  object->SetLayerRecursively(Owner().Layer());
  const Ref<Kind> animation = object->GetComponent<Kind>();
  // Set before the animation is returned, since callers start Animate on it at once.
  animation->IsFast = isFast;
  return animation;
}

// Plays one booster to its end and charges for it only afterwards. waitForPlayerInput matters to
// extra moves and Continue alone, isFast to the color destroyer, power pieces and piece painter,
// and paidFor only decides whether InGameBoosterUsed is raised. The tutorial and the starting
// boosters pass paidFor as false, so they never raise it.
Routine GameView::ActivateGameBooster(StartBoosterType id, bool saveToUserCareManager, bool waitForPlayerInput,
                                      bool paidFor, bool consumeInventory, bool isFast) {
  // Shared with the callbacks, which may come after this frame is gone.
  const auto used = std::make_shared<bool>(false);
  const auto report = [used](bool wasUsed) { *used = wasUsed; };
  switch (id) {
    case StartBoosterType::ColorDestroyer:
    case StartBoosterType::PowerPieces: {
      // With no room on the board nothing is played or charged, but the resets after the switch
      // still run. These two kinds report no use, so once played they are charged without asking.
      if (!board->IsPossibleToPlaceBooster()) break;
      if (id == StartBoosterType::ColorDestroyer) {
        co_yield MakeBoosterAnimation<ColorDestroyerBooster>(ColorDestroyerBoosterPrefab, isFast)->Animate(this);
      } else {
        co_yield MakeBoosterAnimation<PowerPiecesBooster>(PowerPiecesBoosterPrefab, isFast)->Animate(this);
      }
      if (consumeInventory) ConsumeBooster(id, saveToUserCareManager);
      break;
    }
    case StartBoosterType::PiecePainter:
      co_yield MakeBoosterAnimation<PiecePainterBooster>(PiecePainterBoosterPrefab, isFast)->Animate(this, report);
      // The flag stays false until the animation reports a use, so a booster that was not used
      // costs nothing.
      if (*used && consumeInventory) ConsumeBooster(id, saveToUserCareManager);
      break;
    case StartBoosterType::RadiusDestroyer:
      co_yield MakeBoosterAnimation<RadiusDestroyerBooster>(radiusDestroyerBoosterPrefab, false)->Animate(this, report);
      if (*used) {
        if (consumeInventory) ConsumeBooster(id, saveToUserCareManager);
        if (paidFor) OnInGameBoosterUsed();
      }
      // Runs after a cancel too, so the button's hint ends either way.
      ActiateBoosterButtonAttention(id, TutorialDismissType::UseBoosterBomb);
      break;
    case StartBoosterType::ExtraMoves:
    case StartBoosterType::Continue:
      co_yield MakeBoosterAnimation<ExtraMovesBooster>(extraMovesBoosterPrefab, false)
          ->Animate(this, 5, waitForPlayerInput, report);
      if (*used) {
        if (consumeInventory) ConsumeBooster(id, saveToUserCareManager);
        if (paidFor) OnInGameBoosterUsed();
      }
      // Passes ExtraMoves and not id: for Continue, SlotOf would answer 0 and the hint of the
      // radius destroyer's button would be cleared instead.
      ActiateBoosterButtonAttention(StartBoosterType::ExtraMoves, TutorialDismissType::UseBoosterExtraMoves);
      break;
    case StartBoosterType::None:
    case StartBoosterType::ResetBombs: break;
  }
  // Every case comes here, even those that play nothing. The hints are worked out again because
  // the booster may have changed the moves left or the progress to the goal.
  tutorialBoosterType = StartBoosterType::None;
  selectedBoosterButton = StartBoosterType::None;
  BoosterButtonExtraAttentionUpdate();
}

// Books a booster as spent: stock, session record, game event and, on request, the user care
// record. Continue takes nothing from the stock but is still recorded and announced.
void GameView::ConsumeBooster(StartBoosterType boosterType, bool saveToUserCareManager) {
  if (boosterType != StartBoosterType::None && boosterType != StartBoosterType::Continue) {
    ManagerRepository::Get<BoostManager>().ConsumeBooster(boosterType, "");
  }
  Session().RecordBoosterUsed(boosterType);
  puzzle::GameEventManager::Instance().Emit(puzzle::GameEventType::UsedBooster, Any(boosterType), 1);
  if (saveToUserCareManager) {
    if (auto* userCare = ManagerRepository::Find<economy::UserCareManager>()) {
      // The enum value is the index into this table, so the table has to keep the enum's order and
      // cover each kind that can be saved.
      userCare->SaveUsedBoosters(economy::UserCareManager::kStartBoosterTypes[static_cast<size_t>(boosterType)]);
    }
  }
}

// Acts on the active row only; the twin in the other row is merely redrawn. Every kind except
// ExtraMoves falls to slot 0.
void GameView::SetBoosterButtonAttention(StartBoosterType boosterType, bool wantAttention, bool hidePlusAndAmount) {
  const size_t slot = SlotOf(boosterType);
  const auto& active = ActiveBoosterButtons();
  if (slot >= active.size()) return;
  StartBoosterButton& button = *active[slot];
  button.SetWantsAttention(wantAttention);
  button.HidePlusAndAmount(hidePlusAndAmount);
  Vec3 position = button.Owner().LocalPosition();
  // A smaller z is nearer to the viewer: -50 lifts the button forward while ShowBoosterMessage
  // sends its bar back to 20, and 0 returns it to its place in the bar.
  position.z = wantAttention ? -50 : 0;
  button.Owner().SetLocalPosition(position);
  button.UpdateUI();
  const auto& other = &active == &boosterButtons ? boosterButtonsLandscape : boosterButtons;
  if (slot < other.size()) other[slot]->UpdateUI();
}

// Moves the tutorial on only if its current step is waiting for this very booster; otherwise just
// the hint is cleared.
void GameView::ActiateBoosterButtonAttention(StartBoosterType startBoosterType,
                                             TutorialDismissType tutorialDismissType) {
  SetBoosterButtonAttention(startBoosterType, false, false);
  if (board->Tutorial().IsCurrentTutorialStep(tutorialDismissType)) board->Tutorial().ApplyTutorialStep();
}

// Decides from the goal, the moves left and the progress which button should urge the player. The
// guard comes first because the session's level is read right after it.
void GameView::BoosterButtonExtraAttentionUpdate() {
  if (!hasLevel) return;
  const LevelSession& session = Session();
  const GoalType goal = session.Level()->goalType;
  const int moves = session.MovesLeft;
  const int left = session.GoalAmount() - session.GoalProgress();
  const float fraction = session.GoalProgressFraction();
  const auto critical = [this](puzzle::PieceType type, int n) { return board->CheckIfCritialPointIsMet(type, n); };
  // What each button's hint should do: start, stop, or stay as it is.
  std::optional<bool> extraMoves, radius;
  switch (goal) {
    case GoalType::Points: extraMoves = moves <= 2 && fraction > .9f; break;
    case GoalType::CollectDropPieces: {
      // With one piece left the board is asked whether the critical point is met. At 3 moves a yes
      // turns the radius hint on and the extra moves hint off, and a no does the reverse; at 4
      // moves both go off.
      const bool lastOneClose = left == 1 && critical(puzzle::PieceType::DropPiece, 3);
      extraMoves = moves <= 3 && !lastOneClose;
      radius = moves <= 3 && lastOneClose;
      break;
    }
    case GoalType::RemoveWaffles:
      // At 95 percent progress, 3 moves light only the radius button and 2 moves light both.
      extraMoves = moves <= 2 && fraction > .9f;
      radius = moves <= 3 && fraction > .9f;
      break;
    case GoalType::FreePieces: {
      const bool lastOneClose = left == 1 && critical(puzzle::PieceType::FrozenPiece, 5);
      extraMoves = moves <= 3 && !lastOneClose;
      radius = moves <= 3 && lastOneClose;
      break;
    }
    case GoalType::CollectPieces: extraMoves = moves <= 2; break;
    case GoalType::RemoveJumperMonsters:
      extraMoves = moves <= 2 && left > 4;
      radius = moves <= 3 && left < 4;
      break;
    case GoalType::HitPowerPieceByOtherPowerPiece:
    case GoalType::ConnectPowerPieces: radius = moves <= 3 && left < 3; break;
    default: break;
  }
  for (const Ref<StartBoosterButton>& button : ActiveBoosterButtons()) {
    if (!button->Unlocked()) continue;
    // A reached goal puts out the hints of the unlocked buttons, whatever the switch decided.
    if (session.HasReachedGoal()) {
      button->SetExtraAttention(false);
      continue;
    }
    const std::optional<bool>& hint = button->BoosterId() == StartBoosterType::ExtraMoves ? extraMoves
                                      : button->BoosterId() == StartBoosterType::RadiusDestroyer
                                          ? radius
                                          : std::optional<bool>();
    // An empty hint leaves the button as it was. So a Points level never touches the radius button
    // here, and goals without a case change neither until they are reached.
    if (hint) button->SetExtraAttention(*hint);
  }
}

void GameView::EnableFreeBoosterOnButton(bool enable) {
  for (const auto* row : {&boosterButtons, &boosterButtonsLandscape}) {
    if (row->size() > 1) (*row)[1]->EnableFreeBoosterMark(enable);
  }
}

// Sets the whole picture from its arguments at each call, with fixed depths and nothing
// remembered. Hiding the message with Normal visibility therefore undoes an earlier showing: bars
// at -10, board at 0, masks and grass back.
void GameView::ShowBoosterMessage(StartBoosterType id, bool showMessage, bool showButton,
                                  BoardVisibilityFlag boardVisibility) {
  selectedBoosterButton = id;
  if (boosterMessage) {
    boosterMessage->SetActive(showMessage);
    for (const Ref<ui::UISprite>& sprite : boosterMessage->GetComponentsInChildren<ui::UISprite>()) {
      sprite->MarkAsChanged();
      sprite->UpdateGeometry();
    }
  }
  SetBoosterButtonAttention(id, showButton, false);
  const bool portrait = orientation == OrientationType::Portrait;
  SetShown(boosterMessagePivotPortrait, portrait);
  SetShown(boosterMessagePivotLandscape, !portrait);
  boosterMessageLabel = portrait ? boosterMessageLabelPortrait : boosterMessageLabelLandscape;
  // The bars go behind the message while it shows; the board comes forward or goes back as the booster wants.
  for (const Ref<SceneObject>& bar :
       {portrait ? scoreBarPortrait : scoreBarLandscape, portrait ? bottomBarPortrait : bottomBarLandscape}) {
    if (!bar) continue;
    Vec3 position = bar->Position();
    // At 20 the bars lie behind a board in focus at -8; at -10 they are in front of a board at its
    // normal 0.
    position.z = showMessage ? 20.f : -10.f;
    bar->SetPosition(position);
  }
  Vec3 boardPosition = board->Owner().Position();
  switch (boardVisibility) {
    case BoardVisibilityFlag::OutOfFocus:
      boardPosition.z = 20;
      board->HideMaskCells();
      break;
    case BoardVisibilityFlag::Normal:
      boardPosition.z = 0;
      board->ShowMaskCells();
      break;
    case BoardVisibilityFlag::InFocus:
      boardPosition.z = -8;
      board->HideMaskCells();
      break;
  }
  board->Owner().SetPosition(boardPosition);
  // Grass is hidden only while the board is in focus. Disabled cells are skipped, so their grass
  // is never switched on here.
  for (const Ref<puzzle::Hex>& cell : board->BoardCells()) {
    if (!cell->Disabled()) cell->SetGrassEnabled(boardVisibility != BoardVisibilityFlag::InFocus);
  }
}

void GameView::SetBoosterMessageText(std::string_view messageText) {
  // An empty key clears the labels and is not looked up. Both orientations get the text, so it is
  // still right after the screen turns.
  const std::string text = messageText.empty() ? std::string() : L::Get(messageText);
  for (const Ref<ui::UILabel>& label : {boosterMessageLabelPortrait, boosterMessageLabelLandscape}) {
    if (label) label->SetText(text);
  }
}

// Doesn't pass through ActivateGameBooster, so no ConsumeBooster call is made here and the gift is
// not booked as a used booster. Every type other than PowerPiece gives the extra move.
Routine GameView::PlayFreeBoost(FreeBoostType type) {
  if (type == FreeBoostType::PowerPiece) {
    co_yield MakeBoosterAnimation<PowerPieceFreeBooster>(PowerPieceFreeBoosterPrefab, false)->Animate(this);
  } else {
    co_yield MakeBoosterAnimation<ExtraMovesFreeBooster>(ExtraMovesFreeBoosterPrefab, false)
        ->Animate(this, GetActiveScoreBar(), 1);
  }
}

// The boosters that the player took into the level.
Routine GameView::PlayStartingBoosters() {
  // A copy, because the loop is suspended while each booster plays and the session's list could
  // change in the meantime.
  const std::vector<StartBoosterType> boosters = Session().StartingBoosters;
  for (const StartBoosterType id : boosters) {
    // The start view offers no extra moves: they come only as the free gift of a returning player, which is shown with
    // the free mark and costs nothing from the stock.
    const bool free = id == StartBoosterType::ExtraMoves;
    if (free) EnableFreeBoosterOnButton(true);
    // Each booster finishes before the next begins, and none waits for the player. The free mark
    // is therefore on the button exactly as long as the gift plays.
    co_yield ActivateGameBooster(id, false, false, false, !free, false);
    if (free) EnableFreeBoosterOnButton(false);
  }
}

void GameView::PlaceTutorialMessage() {
  if (!tutorialMessage) return;
  const bool portrait = orientation == OrientationType::Portrait;
  SetShown(tutorialFadePortrait, portrait);
  SetShown(tutorialFadeLandscape, !portrait);
  // Over the board's middle in portrait, where the stage is above it; beside the board in landscape.
  const Ref<SceneObject>& place = portrait ? tutorialMessagePivotPortrait : tutorialMessagePivotLandscape;
  if (place) tutorialMessage->messagePivot->SetPosition(place->Position());
  const Ref<UIElement> box = GetProperReferenceBox();
  // In portrait the blocker is centred on the board's box, in landscape on the message's pivot.
  // Without that pivot landscape uses the box too, and without a box the centre is the origin.
  const Vec3 center = portrait || !place ? (box ? box->Owner().Position() : Vec3(0)) : place->Position();
  tutorialMessage->ResizeBackgroundBlocker(center.x, center.y);
}

void GameView::OnTutorialStepStarted(const puzzle::TutorialStep& step) {
  if (tutorialMessage) {
    PlaceTutorialMessage();
    // The callback may run long after this call, so it keeps its own copy of the step and passes
    // on the address of that copy. The screen is held as a reference that is tested before use.
    tutorialMessage->ChangeStep(step, [self = Ref<GameView>(this), step] {
      if (self) self->HandleTutorialStepCompleted(&step);
    });
  }
  const auto boosterOf = [](TutorialDismissType type) {
    if (type == TutorialDismissType::UseBoosterBomb) return StartBoosterType::RadiusDestroyer;
    if (type == TutorialDismissType::UseBoosterExtraMoves) return StartBoosterType::ExtraMoves;
    return StartBoosterType::None;
  };
  // Steps that wait for a booster bring its button forward with the plus and the amount hidden,
  // and let the next accepted press play without a stock check. The pairs in boosterOf have to
  // match those ActivateGameBooster passes on, or the step would not advance after the booster.
  if (const StartBoosterType kind = boosterOf(step.dismissType); kind != StartBoosterType::None) {
    SetBoosterButtonAttention(kind, true, true);
    allowTutorialBooster = true;
    tutorialBoosterType = kind;
  }
}

}  // namespace tobrin::level
