/*
 * Fills the screen shown before a level and hands the player's choice back to the flow. The base
 * view reads the flow parameters, works out the goal, sets up the booster buttons and, on start,
 * appends the picked boosters to those same parameters before it closes. The derived view runs the
 * base's loading first, because it relies on the parameters and replaces some of the labels set
 * there. It then adds stars, score strip, hot streak and goal characters. What it subscribes to or
 * places while showing is let go again as the view disappears and unloads.
 */
#include "level/screens/level_start_view.h"

#include <algorithm>
#include <utility>

#include "ads/rewarded/rewarded_video_presenter.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "economy/shop/shop_manager.h"
#include "engine/assets/template.h"
#include "engine/scene/scene_object.h"
#include "engine/skeleton/animated_rig.h"
#include "level/boosters/boost_manager.h"
#include "level/boosters/start_booster_button.h"
#include "level/flow/hot_streak.h"
#include "level/hud/goal_texts.h"
#include "platform/configuration/records.h"
#include "platform/database/database.h"
#include "platform/sound/sound_database.h"
#include "playerdata/settings/user_settings.h"
#include "progression/levels/level_metadata.h"
#include "progression/main/main_progression.h"
#include "puzzle/databases/goals_database.h"
#include "puzzle/effects/board_art.h"
#include "puzzle/level/level.h"
#include "shop/purchase/purchase_views.h"
#include "ui/common/shown.h"
#include "ui/controls/ui_button.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::level {
namespace {

using puzzle::StartBoosterType;

// The pack of three that the shop sells for a start booster.
std::optional<economy::ShopItem> BoosterShopItem(StartBoosterType kind) {
  // Kinds outside the three cases have no item, and neither does any kind while no shop manager is
  // registered. The caller then opens no purchase view.
  std::string_view identifier;
  switch (kind) {
    case StartBoosterType::PowerPieces: identifier = economy::ShopItemIdentifier::PowerPieces; break;
    case StartBoosterType::PiecePainter: identifier = economy::ShopItemIdentifier::PiecePainter; break;
    case StartBoosterType::ColorDestroyer: identifier = economy::ShopItemIdentifier::ColorDestroyer; break;
    default: return std::nullopt;
  }
  const auto* shop = ManagerRepository::Find<economy::ShopManager>();
  return shop ? shop->GetShopItem(identifier) : std::nullopt;
}

// Bought boosters are picked at once.
Routine BuyBooster(Ref<StartBoosterButton> button, economy::ShopItem item) {
  const auto offer = views::UIViewManager::Instance().ShowView<shop::Purchase::PurchaseProgressView>(item);
  co_yield offer.WaitForClose();
  const Any result = offer.ClosingResult();
  // The wait can last many frames, so the button is tested again before it is touched. Only a
  // closing result of 1 selects the booster; an empty result or another number leaves the button
  // as it was.
  if (!button || !result.HasValue() || result.As<int>() != 1) co_return;
  button->SetSelected(true);
  button->UpdateUI();
}

using puzzle::StartBoosterType;

std::shared_ptr<puzzle::Level> LevelOf(const progression::LevelProxy& proxy) {
  // Null for an invalid proxy and also for an asset that is not a puzzle::Level, so each caller
  // tests the result before reading the level.
  return proxy.IsValid() ? std::dynamic_pointer_cast<puzzle::Level>(proxy.LevelAsset()) : nullptr;
}

int FarthestUnlockedLevelIndex() {
  const auto* progression = ManagerRepository::Find<progression::MainProgressionManager>();
  return progression ? progression->GetFarthestUnlockedLevelIndex() : 0;
}

}  // namespace

void LevelStartViewBase::Describe(TypeBuilder<LevelStartViewBase>& type) {
  using T = LevelStartViewBase;
  type.Base<views::UIView>()
      .Field("titleLabel", &T::titleLabel)
      .Field("objectiveLabel", &T::objectiveLabel)
      .Field("selectBoostersLabel", &T::selectBoostersLabel)
      .Field("objectiveIcon", &T::objectiveIcon)
      .Field("boostButtons", &T::boostButtons)
      .Handler("StartClicked", &T::StartClicked)
      .Handler("DismissClicked", &T::DismissClicked)
      .Handler("BoostButtonClicked", &T::BoostButtonClicked);
}

void LevelStartViewBase::ViewLoad(const views::ViewParameters& parameters) {
  // This has to come before Initialize, which reads the title, level type and level index from
  // data.
  data = FlowParametersOf(parameters);
  Initialize(data->levelProxy);
  // Its goal is a sprite of the board's, and Play leads into the level.
  puzzle::ReadyBoardArt();
}

// Goal type, amount and tutorial steps go back to defaults first, so a proxy without a level shows
// a points goal of 0 and counts as having no tutorial.
void LevelStartViewBase::Initialize(const progression::LevelProxy& levelProxy) {
  const auto level = LevelOf(levelProxy);
  goalType = platform::GoalType::Points;
  goalAmount = 0;
  tutorialSteps = 0;
  const bool hard = level && levelProxy.GetLevelDifficulty() == platform::LevelDifficulty::Hard;
  if (level) {
    goalType = level->goalType;
    goalAmount = hard ? level->GoalAmountHardMode() : level->goalAmount;
    // A hard level that gives no move count of its own falls back to the normal one: with 25
    // normal moves, a hard count of 0 yields 25 and a hard count of 18 yields 18.
    goalMoves = hard && level->MovesAvailableHardMode() > 0 ? level->MovesAvailableHardMode() : level->MovesAvailable();
    // A level without normal-level metadata has no tutorial to speak of.
    if (const auto metadata = std::dynamic_pointer_cast<progression::NormalLevelMetaData>(levelProxy.LevelMetaData())) {
      tutorialSteps = metadata->numTutorialSteps;
    }
  }

  titleLabel->SetText(data->titleText);
  objectiveLabel->SetText(GoalText());
  ShowGoalIcon(*objectiveIcon, goalType);
  // The rewarded video is requested ahead of time, and only for levels without tutorial steps.
  if (tutorialSteps == 0) {
    if (auto* videos = ManagerRepository::Find<ads::RewardedVideoPresenter>()) videos->RequestVideo();
  }

  // Only a normal level passes its own index to the booster buttons. The other types pass the
  // farthest unlocked level of the main progression instead.
  const int levelId = data->levelType == LevelType::Normal ? data->levelIndex : FarthestUnlockedLevelIndex();
  bool anyUnlocked = false;
  // Buttons and kinds are paired by position and the shorter list ends the loop. With two buttons
  // ColorDestroyer is not offered, and a fourth button would not be initialized here.
  for (size_t i = 0; i < kStartBoosters.size() && i < boostButtons.size(); ++i) {
    const StartBoosterType kind = kStartBoosters[i];
    const bool disabled = level && std::ranges::find(level->disabledBoosters, kind) != level->disabledBoosters.end();
    boostButtons[i]->Initialize(kind, levelId, true, tutorialSteps > 0, disabled);
    anyUnlocked = anyUnlocked || boostButtons[i]->Unlocked();
  }
  // The later texts replace the earlier ones, so the order sets the priority: a hard level says so
  // even when no booster is unlocked, provided the view shows difficulty at all.
  selectBoostersLabel->SetText(L::Get("Pick your boosters"));
  if (!anyUnlocked) selectBoostersLabel->SetText(L::Get("No boosters available"));
  if (hard && ShowsLevelDifficulty()) selectBoostersLabel->SetText(L::Get("Hard Level"));
}

std::string LevelStartViewBase::GoalText() const {
  // The pattern receives the amount as its first argument and the moves as its second; a
  // translated pattern must keep to that numbering.
  return Format(GoalTextPattern(goalType), L::FormatNumber(goalAmount), goalMoves);
}

// What a press does depends on the stock. With 2 owned it toggles the selection and returns; with
// 0 it leaves the selection alone and offers the shop item, if there is one.
void LevelStartViewBase::BoostButtonClicked(const ui::UIEvent& event) {
  if (IsClosing() || !event.sender) return;
  const Ref<StartBoosterButton> button = event.sender->GetComponent<StartBoosterButton>();
  if (!button || !button->Unlocked() || button->BoosterId() == StartBoosterType::None) return;
  if (ManagerRepository::Get<BoostManager>().GetNumberOfBoosters(button->BoosterId()) > 0) {
    button->SetSelected(!button->Selected());
    button->UpdateUI();
  }
  if (ManagerRepository::Get<BoostManager>().GetNumberOfBoosters(button->BoosterId()) > 0) return;
  if (const auto item = BoosterShopItem(button->BoosterId())) StartRoutine(BuyBooster(button, *item));
}

void LevelStartViewBase::StartClicked() {
  // The view may still take presses while it animates out; the boosters are added once.
  if (IsClosing()) return;
  platform::Database::Sounds().buttonTap.Play();
  platform::Database::Sounds().startLevelButton.Play();
  std::vector<StartBoosterType> selected;
  for (const Ref<StartBoosterButton>& button : boostButtons) {
    if (!button || !button->Selected()) continue;
    selected.push_back(button->BoosterId());
    // Only boosters that are taken along lose their attention mark; the ones left unpicked keep
    // theirs.
    ManagerRepository::Get<BoostManager>().MarkBoosterToGetAttention(button->BoosterId(), false);
  }
  // Appending keeps any boosters the parameters already hold. It is done before Close, so that the
  // choice is in place when the closing result 1 is read.
  data->boosters.insert(data->boosters.end(), selected.begin(), selected.end());
  Close(1);
}

void LevelStartViewBase::DismissClicked() {
  if (IsClosing()) return;
  Close(0);
}

void LevelStartView::Describe(TypeBuilder<LevelStartView>& type) {
  using T = LevelStartView;
  // Fields marked MayBeEmpty can be missing from a layout, so code that reaches through such a
  // pivot tests it first, as ShowHotStreak, ShowUnder and the placing of the goal characters do.
  type.Base<LevelStartViewBase>()
      .FullName("TobrinNomwick.LevelStartView")
      .Field("closeButton", &T::closeButton)
      .Field("stars", &T::stars)
      .Field("gatePivot", &T::gatePivot, MayBeEmpty())
      .Field("starsPivot", &T::starsPivot)
      .Field("dailyQuestPivot", &T::dailyQuestPivot, MayBeEmpty())
      .Field("leaderboardPivot", &T::leaderboardPivot, MayBeEmpty())
      .Field("leaderBoards", &T::leaderBoards)
      .Field("hotStreakRigPivot", &T::hotStreakRigPivot, MayBeEmpty())
      .Field("tobrinPivot", &T::tobrinPivot, MayBeEmpty())
      .Field("secondCharacterPivot", &T::secondCharacterPivot, MayBeEmpty())
      .Handler("CheatClicked", &T::CheatClicked);
}

void LevelStartView::ViewLoad(const views::ViewParameters& parameters) {
  // The base sets data and writes the goal into objectiveLabel. The code below may overwrite that
  // text, so the call has to stay first.
  LevelStartViewBase::ViewLoad(parameters);
  levelProxy = data->levelProxy;
  for (size_t i = 0; i < stars.size(); ++i) {
    // Stars fill from the front: with 2 earned, indexes 0 and 1 get the full sprite and index 2
    // the empty one.
    stars[i]->SetSpriteName(static_cast<int>(i) < data->numberOfStars ? "IconStar" : "IconStarEmpty");
  }

  const auto level = LevelOf(levelProxy);
  // A level without stars matches neither branch and keeps the goal text written by the base.
  if (data->numberOfStars >= 3) {
    objectiveLabel->SetText(Format(L::Get("Your Best: {0}"), L::FormatNumber(data->previousPoints)));
  } else if (data->numberOfStars > 0 && levelProxy.IsValid()) {
    // The thresholds count from zero, so the number of stars earned is the index of the next one:
    // with 1 star, index 1 holds the points for the second. The branch above keeps 3 or more from
    // being used as an index.
    int next = levelProxy.StarThresholds()[static_cast<size_t>(data->numberOfStars)];
    if (level && levelProxy.GetLevelDifficulty() == platform::LevelDifficulty::Hard &&
        level->goalType == platform::GoalType::Points) {
      // Hard points levels raise the star threshold by the same parameter block that belongs to
      // hard mode: a threshold of 20000 with goalAmountToAd 5000 shows 25000.
      next += level->hardLevelParameters.goalAmountToAd;
    }
    objectiveLabel->SetText(Format(L::Get("Next Star: {0}"), L::FormatNumber(next)));
  }
  // Comes after the star texts so that a gate shows its own goal whatever stars it has. Without a
  // level both numbers are 0.
  if (data->levelType == LevelType::Gate) {
    objectiveLabel->SetText(Format(GoalTextPattern(platform::GoalType::Gate),
                                   L::FormatNumber(level ? level->goalAmount : 0),
                                   level ? level->MovesAvailable() : 0));
  }

  // Exactly one of the three conditions below holds for any level type, so the gate, star and
  // daily-quest groups do not overlap.
  const bool gate = data->levelType == LevelType::Gate;
  const bool dailyQuest = data->levelType == LevelType::DailyQuest;
  SetShown(gatePivot, gate && !dailyQuest);
  SetShown(starsPivot, !gate && !dailyQuest);
  SetShown(dailyQuestPivot, dailyQuest);
  titleLabel->Owner().SetActive(!dailyQuest);
  if (level) ShowGoalCharacters(level->goalType);
  // Null when no strip fits the level type or there is no pivot, which is why the appear and
  // disappear steps test it.
  leaderboard = LevelScoreListBase::ShowUnder(leaderBoards, data->levelType, leaderboardPivot);
  ShowHotStreak();
  CheckIfCloseButtonEnabled();
  // Before the view's layer measures it for the screen.
  views::PlaceForScreen(Owner());
}

// A normal level started while a hot streak runs shows the speedometer at the streak's wins.
void LevelStartView::ShowHotStreak() {
  if (!hotStreakRigPivot) return;
  const auto* hotStreak = ManagerRepository::Find<IHotStreak>();
  // The time left is checked as well as the active flag, so a streak with 0 seconds left hides the
  // rig.
  const bool shown = hotStreak && data->levelType == LevelType::Normal && hotStreak->IsHotStreakActive() &&
                     hotStreak->SecondsLeft() > 0;
  hotStreakRigPivot->SetActive(shown);
  if (!shown) return;
  if (const Ref<engine::AnimatedRig> rig = hotStreakRigPivot->GetComponentInChildren<engine::AnimatedRig>()) {
    // The clamp keeps the name within Idle_0 to Idle_6: a progress of 4 plays Idle_4, and 9 wins
    // still play Idle_6.
    rig->State().SetAnimation(0, "Idle_" + std::to_string(std::clamp(hotStreak->Progress(), 0, 6)), false);
  }
}

void LevelStartView::ViewDidAppear() {
  // The strip is made in ViewLoad but gets its level index only now, once the screen is in place.
  if (leaderboard) leaderboard->Initialize(data->levelIndex);
}

void LevelStartView::ViewWillDisappear() {
  settingsSynced.Cancel();
  if (leaderboard) leaderboard->StopFibers();
}

// These names are passed to the rig as they stand, so their spelling has to match the rig's
// animations. Goal types without a banner of their own, Gate among them, play "Idle".
std::string_view LevelStartView::BannerAnimation(platform::GoalType goalType) {
  switch (goalType) {
    case platform::GoalType::Points: return "Objetive_Banner_Idle_Points";
    case platform::GoalType::CollectDropPieces: return "Objetive_Banner_Idle_Drop_Piece";
    case platform::GoalType::RemoveWaffles: return "Objetive_Banner_Idle_Special_Tile";
    case platform::GoalType::FreePieces: return "Objetive_Banner_Idle_Trapped_Piece";
    case platform::GoalType::CollectPieces: return "Objetive_Banner_Idle_Collect_Pieces";
    case platform::GoalType::RemoveJumperMonsters: return "Objetive_Banner_Idle_Jumper_Monster";
    default: return "Idle";
  }
}

void LevelStartView::ShowGoalCharacters(platform::GoalType goalType) {
  const auto& goals = platform::Database::Get<puzzle::GoalsDatabase>();
  const auto place = [this](const std::shared_ptr<Template>& source, const Ref<SceneObject>& pivot) {
    if (!source || !pivot) return Ref<SceneObject>();
    // The template is recorded before it is instantiated, so ViewUnload can let go of the plan of
    // each character placed here. If the template or the pivot is missing, nothing is recorded and
    // the result is empty.
    goalCharacters.push_back(source);
    const Ref<SceneObject> copy = source->Instantiate(pivot);
    copy->SetLocalPosition(Vec3(0));
    copy->SetLayerRecursively(Owner().Layer());
    return copy;
  };
  if (const Ref<SceneObject> tobrin = place(goals.GetTobrinForGoalType(goalType), tobrinPivot)) {
    if (const Ref<AnimatedRig> rig = tobrin->GetComponentInChildren<AnimatedRig>())
      rig->State().SetAnimation(0, BannerAnimation(goalType), true);
  }
  place(goals.GetCharacterForGoalType(goalType), secondCharacterPivot);
}

void LevelStartView::ViewWillAppear() {
  LevelStartViewBase::ViewWillAppear();
  auto* userSettings = ManagerRepository::Find<playerdata::IUserSettings>();
  if (!userSettings) return;
  // The subscription serves one synchronisation only: the handler cancels it and then applies the
  // close button rule again. ViewWillDisappear cancels it if none came, so the handler, which
  // holds this view, is not called after that.
  settingsSynced = userSettings->SettingsSynced.Subscribe([this] {
    settingsSynced.Cancel();
    CheckIfCloseButtonEnabled();
  });
}

void LevelStartView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

void LevelStartView::ViewUnload() {
  LevelStartViewBase::ViewUnload();
  // The list is emptied as it is read, so a second unload would find nothing left to let go.
  for (const std::shared_ptr<Template>& character : std::exchange(goalCharacters, {})) character->LetGoOfPlan();
}

void LevelStartView::CheckIfCloseButtonEnabled() {
  // A player who has only finished the first level goes on to the second.
  const bool onlyFirstDone = levelProxy.IsValid() && levelProxy.HumanNumber() == 2 && FarthestUnlockedLevelIndex() == 1;
  SetShown(closeButton, !onlyFirstDone);
}

}  // namespace tobrin::level
