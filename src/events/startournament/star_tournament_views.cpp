/*
 * Puts the star tournament's screens on the display and gives the tournament manager its way into
 * the game: coins, levels, sessions and dialogs. The views keep no manager; they look it up when
 * they need it and carry on without one. The provider's routines open a view, wait for it to close
 * and read its closing result, which is how a player's choice gets back to whoever started the
 * routine. The standings have one path for their rows, ShowParticipants, whether the list comes
 * from the manager or from another caller. A prize is paid before its animation starts, so the
 * animation only shows what has already happened.
 */
#include "events/startournament/star_tournament_views.h"

#include "accounts/account/greeting.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "engine/assets/resources.h"
#include "engine/render/texture.h"
#include "events/featuremaps/feature_notifications.h"
#include "map/buttons/map_view_buttons.h"
#include "platform/database/database.h"
#include "platform/facade/puzzle_game.h"
#include "platform/session/game_session_manager.h"
#include "platform/sound/sound_database.h"
#include "progression/levels/level_proxy.h"
#include "progression/main/main_progression.h"
#include "puzzle/game_events.h"
#include "shop/overlay/coin_animation.h"
#include "shop/overlay/currency_overlay.h"
#include "ui/common/shown.h"
#include "ui/elements/ui_element.h"
#include "ui/input/ui_camera.h"
#include "ui/scrolling/list_panels.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"
#include "views/animation/camera_shaker.h"
#include "views/instantiator/instantiator.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events::startournament {

namespace FiberAnimation = boot::FiberAnimation;
namespace FiberHelper = boot::FiberHelper;
using platform::PuzzleGame;
using views::L;
using views::UIViewManager;

namespace {

// Null when no manager is registered, so callers test the result each time.
StarTournamentManager* Manager() { return ManagerRepository::Find<StarTournamentManager>(); }

// Caps the coins that are drawn, not the payout: a prize of 200 sends 5 coins, a prize of 3 sends
// 3.
constexpr int kMostCoinsFlying = 5;
// Goes with both direct additions to the inventory here, the claim without a manager and AddCoins.
constexpr std::string_view kAnalyticsTag = "star-tournament";

}  // namespace

// Any rank but 1 and 2 gives bronze, 0 and 12 included, so whether a place has a trophy at all is
// for the caller to settle, as SetPosition does.
std::string TrophyTexture(int rank) {
  return rank == 1   ? "StarTournament/StarTrophys_Gold"
         : rank == 2 ? "StarTournament/StarTrophys_Silver"
                     : "StarTournament/StarTrophys_Bronze";
}

// ---------------------------------------------------------------------------------------------------------------------
// The started screen

void StarTournamentStartView::Describe(TypeBuilder<StarTournamentStartView>& type) {
  using T = StarTournamentStartView;
  // These names are strings that the compiler does not tie to the members: renaming a member
  // leaves its string as it was, and a changed string must be changed wherever it is looked up.
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.Views.StarTournamentStartView")
      .Base<views::UIView>()
      .Field("timerLabel", &T::timerLabel)
      .Field("buttonInstantiator", &T::buttonInstantiator)
      .Handler("BeginClicked", &T::BeginClicked)
      .Handler("Dismiss", &T::Dismiss);
}

void StarTournamentStartView::ViewLoad(const views::ViewParameters& parameters) {
  platform::Database::Sounds().StarTournamentStart.Play();
  // BeginClicked depends on this flag, so it is read once here and kept for the life of the view.
  isReminder = competitions::IsReminder(parameters);
  if (buttonInstantiator) {
    if (const Ref<ui::UILabel> label = buttonInstantiator->Owner().GetComponentInChildren<ui::UILabel>()) {
      label->SetText(L::Get(isReminder ? "Continue" : "Let's go!"));
    }
  }
  // Fills the timer at once, so that it does not show its template text until the first regular
  // update.
  OnUpdate();
}

void StarTournamentStartView::ViewDidAppear() { platform::Database::Sounds().resultScreenAfterStars.Play(); }

void StarTournamentStartView::OnUpdate() {
  const StarTournamentManager* manager = Manager();
  if (timerLabel) timerLabel->SetText(manager ? manager->GetTimeRemainingForStarTournamentAsString() : L::Get("Ended"));
}

// The guard matters because ShowView comes before Close: a tap while the view is closing would
// otherwise open the standings again.
void StarTournamentStartView::BeginClicked() {
  if (IsClosing()) return;
  if (isReminder) {
    Close(0);
    return;
  }
  // Opened first because Close needs their state as its result. ShowStarTournamentStartedView
  // tells this result from the plain 0 by its type.
  const views::UIViewState standings = UIViewManager::Instance().ShowView<StarTournamentLeaderboardView>();
  Close(Any(standings));
}

// ---------------------------------------------------------------------------------------------------------------------
// The standings

void StarTournamentLeaderboardItem::Describe(TypeBuilder<StarTournamentLeaderboardItem>& type) {
  using T = StarTournamentLeaderboardItem;
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.Views.StarTournamentLeaderboardItem")
      .Base<LeaderboardItemBase>()
      .Field("levelLabel", &T::levelLabel)
      .Field("prizeSprite", &T::prizeSprite)
      .Field("prizeLabel", &T::prizeLabel)
      .Field("leaderIconSprite", &T::leaderIconSprite)
      .Field("backgroundSprite", &T::backgroundSprite)
      .Field("leaderSpriteNames", &T::leaderSpriteNames)
      .Field("backgroundSpriteNames", &T::backgroundSpriteNames);
}

// The player's own level comes from the local progression and not from the entry, whose MaxLevel
// serves for other players and when there is no manager. With no level completed the progression
// gives 0, and the row shows level 1.
void StarTournamentLeaderboardItem::Init(int position, const Entry& entry, bool isMe) {
  StarTournamentManager* manager = Manager();
  const int level = isMe && manager ? std::max(1, manager->Provider().FarthestCompletedLevelNumber()) : entry.MaxLevel;
  levelLabel->SetText(Format(L::Get("Level {0}"), level));
  levelLabel->SetColor(isMe ? textLabelColors.myLevelLabelColor : textLabelColors.levelLabelColor);
  // With fewer than two names the sprite keeps what it has, which also keeps both indexes in
  // range.
  if (backgroundSpriteNames.size() >= 2) backgroundSprite->SetSpriteName(backgroundSpriteNames[isMe ? 0 : 1]);
  score->SetText(L::FormatNumber(entry.Stars));
  SetPosition(position);
  const cloud::CloudUser* user = manager ? manager->GetCloudUser(entry.UserId) : nullptr;
  // The player's separate item goes through Init again with each new table, so the old name is
  // cleared before SetName runs.
  userName->SetText("");
  SetName(GetFirstName(isMe, user), isMe);
  AppearAs(isMe, user ? user->ExternalId : "", entry.DeviceId);
}

void StarTournamentLeaderboardItem::SetPosition(int rank) {
  positionNumber->SetText(std::to_string(rank));
  StarTournamentManager* manager = Manager();
  // The manager is asked only for ranks within its number of rewards. With 3 rewards, rank 4 gives
  // no reward and the row shows no prize.
  const auto reward = manager && rank <= manager->GetRewardsAmount() ? manager->GetReward(rank) : std::nullopt;
  const bool prize = reward && rank >= 1;
  // Set both ways before the early return, because an item can be used again: one that falls from
  // place 3 to place 8 has to lose its prize and icon.
  prizeLabel->Owner().SetActive(prize);
  prizeSprite->Owner().SetActive(prize);
  leaderIconSprite->Owner().SetActive(prize && static_cast<size_t>(rank) <= leaderSpriteNames.size());
  if (!prize) return;
  // Ranks count from 1 and the names from 0, so rank 1 takes name 0. A prize implies rank >= 1,
  // which keeps the cast and the subtraction from wrapping. With 3 names, a rewarded place 5 has a
  // prize but no icon.
  if (static_cast<size_t>(rank) <= leaderSpriteNames.size())
    leaderIconSprite->SetSpriteName(leaderSpriteNames[rank - 1]);
  prizeSprite->SetTexture(Resources::Load<Texture>(TrophyTexture(rank)));
  prizeLabel->SetText(L::FormatNumber(reward->Coins()) + L::Get(" coins"));
}

void StarTournamentLeaderboardView::Describe(TypeBuilder<StarTournamentLeaderboardView>& type) {
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.Views.StarTournamentLeaderboardView")
      .Base<TournamentLeaderboardViewBase>()
      .Handler("OnInfoButtonClicked", &StarTournamentLeaderboardView::OnInfoButtonClicked);
}

void StarTournamentLeaderboardView::ViewLoad(const views::ViewParameters& parameters) {
  if (myItemObjectInstantiator) {
    // An instance that the instantiator already holds is used again, so there is one item for the
    // player's own place.
    if (!myItemObjectInstantiator->GetInstance()) myItemObjectInstantiator->CreateInstance();
    myItem = myItemObjectInstantiator->GetInstance<StarTournamentLeaderboardItem>();
    SetShown(myItem, true);
  }
  // Comes after myItem is set: ShowParticipants passes over a null myItem, so a table filled
  // during the base's load would leave the player's own item empty.
  TournamentLeaderboardViewBase::ViewLoad(parameters);
}

std::string StarTournamentLeaderboardView::GetTimeRemainingAsString() const {
  // A source given to ShowParticipants goes before the manager, so standings from elsewhere can
  // show their own time.
  if (timeLeft) return timeLeft();
  const StarTournamentManager* manager = Manager();
  return manager ? manager->GetTimeRemainingForStarTournamentAsString() : L::Get("Ended");
}

void StarTournamentLeaderboardView::UpdateTable() {
  StarTournamentManager* manager = Manager();
  // The empty list still goes through ShowParticipants, so the old rows are handled by BeginTable
  // and EndTable as usual and the spinner is hidden.
  if (!manager) return ShowParticipants({}, [](const Entry&) { return false; });
  // The raw pointer in the lambda is good for this call only. ShowParticipants uses isOwn while it
  // runs and does not store it.
  ShowParticipants(manager->GetAllParticipants(),
                   [manager](const Entry& entry) { return manager->Cloud().IsOwn(entry); });
}

void StarTournamentLeaderboardView::ShowParticipants(const std::vector<Entry>& participants,
                                                     const std::function<bool(const Entry&)>& isOwn,
                                                     std::function<std::string()> timeLeftSource) {
  // Replaced on every call, also by the null default, so a later UpdateTable brings the
  // tournament's own time back.
  timeLeft = std::move(timeLeftSource);
  BeginTable();
  for (size_t index = 0; index < participants.size(); ++index) {
    const Entry& entry = participants[index];
    const bool isMe = isOwn(entry);
    const Ref<StarTournamentLeaderboardItem> row =
        elementPrefab->Instantiate<StarTournamentLeaderboardItem>(itemList->ScrollRoot());
    competitions::PrepareStandingsRow(row->Owner(), isMe);
    const Ref<ui::UIElement> cell = row->Owner().GetComponent<ui::UIElement>();
    itemList->AddToContent(cell);
    // The place shown counts from 1, while FocusOn takes the index from 0: the first participant
    // is place 1 at index 0.
    const int position = static_cast<int>(index) + 1;
    row->Init(position, entry, isMe);
    if (isMe) {
      FocusOn(static_cast<int>(index), cell);
      // The player's entry is drawn twice, as a row in the list and in the separate item, and both
      // get the same place and data.
      if (myItem) myItem->Init(position, entry, true);
    }
  }
  EndTable();
  SetShown(loadingSpinner, false);
}

void StarTournamentLeaderboardView::OnInfoButtonClicked() {
  // True opens the start view as a reminder. Its button then only closes it, where the other form
  // would open a second standings view on top of this one.
  UIViewManager::Instance().ShowView<StarTournamentStartView>(true);
}

// ---------------------------------------------------------------------------------------------------------------------
// The prize

void StarTournamentRewardView::Describe(TypeBuilder<StarTournamentRewardView>& type) {
  using T = StarTournamentRewardView;
  type.FullName("StarTournamentRewardView")
      .Base<competitions::CompetitionRewardView>()
      .Field("coinAnimationPrefab", &T::coinAnimationPrefab)
      .Field("coinAnimationDuration", &T::coinAnimationDuration)
      .Field("travelCurve", &T::travelCurve)
      .Field("scaleCurve", &T::scaleCurve)
      .Field("coinAmountAnimationDuration", &T::coinAmountAnimationDuration)
      .Handler("ClaimClicked", &T::ClaimClicked);
}

void StarTournamentRewardView::ViewLoad(const views::ViewParameters& parameters) {
  platform::Database::Sounds().StarTournamentReward.Play();
  // Two forms arrive here. A Reward with 2 behind it is taken as it stands; the text "2" fails the
  // cast, is parsed to rank 2, and the reward is looked up by that rank.
  std::optional<StarTournamentConfig::Reward> reward = parameters[0].TryAs<StarTournamentConfig::Reward>();
  int rank = parameters.Has(1) ? parameters[1].TryAs<int>().value_or(0) : 0;
  if (!reward && parameters.Has(0)) {
    // The place alone, as text: its prize is the configured one.
    rank = TryParseInt(parameters.Text(0)).value_or(0);
    if (const StarTournamentManager* manager = Manager()) reward = manager->GetReward(rank);
  }
  // A place that is missing or not positive is taken from the reward itself.
  if (reward && rank <= 0) rank = reward->Rank;
  // Without a reward the amount is 0. The view still opens, and a claim still reaches the manager,
  // with 0 coins.
  coinsAmount = reward ? reward->Coins() : 0;
  Present(Format(L::Get("Zorb-tastic! You achieved rank {0} in the Star Tournament!"), rank), TrophyTexture(rank));
}

void StarTournamentRewardView::ClaimClicked() {
  // Everything that pays stands behind this check, so a claim that BeginClaim turns down adds no
  // coins.
  if (!BeginClaim()) return;
  // The coins go in, and the tournament ends, before anything flies; the counter shows them once they have flown.
  if (currencyOverlay) currencyOverlay->PauseRefreshingCoins(true);
  if (StarTournamentManager* manager = Manager()) {
    // Either the manager takes the claim or the branch below adds the coins directly, never both,
    // so this method hands the amount over once.
    manager->ClaimReward(coinsAmount);
  } else if (coinsAmount > 0) {
    ManagerRepository::Get<economy::IInventoryManager>().Add("Coin", coinsAmount, std::string(kAnalyticsTag), "", "");
  }
  // The coins are already handed over here, so an animation that is cut short costs the player
  // nothing.
  RunAnimation(ClaimAnimation());
}

Routine StarTournamentRewardView::ClaimAnimation() {
  // Waits for both parts, so the view stays open until the slower one is done.
  co_yield FiberHelper::RunParallel(FlyCoins(), AnimateAmount());
  Close(0);
}

Routine StarTournamentRewardView::FlyCoins() {
  // The exit handler has to follow directly, before any co_return: the early return below, for a
  // prize of 0 or a missing overlay, also relies on it to turn input on again.
  ui::UICamera::DisableInput();
  // Given back however the flight ends, once.
  co_yield Fiber::OnExit{[] { ui::UICamera::EnableInput(); }};
  const Ref<shop::CurrencyOverlay> overlay = currencyOverlay;
  if (!overlay || !overlay->icon || coinsAmount <= 0) co_return;
  const int count = std::min(coinsAmount, kMostCoinsFlying);
  const Vec3 from = trophyIcon->Owner().Position() + Vec3{0, 50, -5};
  co_yield shop::SendCoins(coinAnimationPrefab, count, from, overlay->icon->Position() - Vec3{0, 0, 1},
                           Owner().Layer());
  // The counter pulses a moment after the last coin has landed, the coins in it.
  co_yield FiberHelper::Wait(shop::CoinAnimation::kFlightSeconds);
  // Tested again because the overlay may have gone while the routine was waiting.
  if (overlay) overlay->AnimateCoins(true, 1);
}

Routine StarTournamentRewardView::AnimateAmount() {
  const Ref<SceneObject> label = Ref<SceneObject>(&coinsAmountLabel->Owner());
  coinsAmountLabel->SetText(L::FormatNumber(coinsAmount));
  label->SetActive(true);
  // The label's own scale is the size it ends at: it starts four times as large and shrinks to it
  // in 0.1 seconds.
  const Vec3 scale = label->LocalScale();
  co_yield FiberAnimation::ScaleTransform(label, scale * 4.0f, scale, {}, 0.1f);
  co_yield views::CameraShaker::ShakeDecreasing(0.2f, 5, 15, 0, false);
  co_yield FiberHelper::Wait(0.5f);
  const Vec3 start = label->LocalPosition();
  const Ref<ui::UILabel> text = coinsAmountLabel;
  // The label can go while this runs, so each step tests both references. Halfway, at t = 0.5, the
  // text is 75 above its start and half transparent.
  co_yield FiberAnimation::Animate(coinAmountAnimationDuration, travelCurve, [label, text, start](float t) {
    if (!label || !text) return;
    label->SetLocalPosition(start + Vec3{0, 150 * t, 0});
    text->SetAlpha(1 - t);
  });
}

// ---------------------------------------------------------------------------------------------------------------------
// The end

void StarTournamentEndedView::Describe(TypeBuilder<StarTournamentEndedView>& type) {
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.Views.StarTournamentEndedView")
      .Base<views::UIView>()
      .Handler("OnOKButtonClicked", &StarTournamentEndedView::OnOKButtonClicked)
      .Handler("OnCloseButtonClicked", &StarTournamentEndedView::OnCloseButtonClicked);
}

// ---------------------------------------------------------------------------------------------------------------------
// The provider

StarTournamentManagerProvider::StarTournamentManagerProvider() {
  // Each source is subscribed to only if it exists when the provider is built, so the order of
  // setup matters. The handlers capture this, and the subscriptions are members so that they stay
  // with the provider.
  if (puzzle::GameEventManager::HasInstance()) {
    gameEvents = puzzle::GameEventManager::Instance().OnGameEvent.Subscribe([this](const puzzle::GameEvent& event) {
      if (event.type != puzzle::GameEventType::TotalScoreInLevel && event.type != puzzle::GameEventType::LevelStarted) {
        return;
      }
      // An event whose context holds no int is dropped, as there is no level to pass on.
      const auto level = event.context.TryAs<int>();
      if (!level) return;
      (event.type == puzzle::GameEventType::TotalScoreInLevel ? OnLevelCompleted : OnLevelStarted).Raise(*level);
    });
  }
  if (auto* sessions = ManagerRepository::Find<IGameSessionManager>()) {
    newSession = sessions->NewSessionStarted.Subscribe([this] { OnNewSessionStarted.Raise(); });
  }
}

StarTournamentManagerProvider::~StarTournamentManagerProvider() = default;

Routine StarTournamentManagerProvider::ShowStarTournamentStartedView(bool isReminder) {
  const views::UIViewState view = UIViewManager::Instance().ShowView<StarTournamentStartView>(isReminder);
  // The closing result is read after this wait. After Dismiss or a reminder it is an int, the cast
  // below fails, and the routine ends here.
  co_yield view.WaitForClose();
  // The button opened the standings, which close later.
  if (const auto standings = view.ClosingResult().TryAs<views::UIViewState>()) co_yield standings->WaitForClose();
}

// Shows the message and waits for it to close, but adds no coins; paying is left to the caller.
Routine StarTournamentManagerProvider::ShowStarTournamentEndedViewForOld(OldStartTournamentInfo info) {
  const int coins = info.RewardForOldTournament.Coins();
  const Any box = PuzzleGame::DialogViews().ShowMessageBox(
      L::Get("Congratulations!"),
      Format(L::Get("You took a {0} place at previous Star Tournament and won {1} coins"),
             info.RewardForOldTournament.Rank, coins),
      L::Get("Ok"));
  co_yield PuzzleGame::DialogViews().WaitForClosingView(box);
}

Routine StarTournamentManagerProvider::ShowStarTournamentEndedView(std::optional<StarTournamentConfig::Reward> reward) {
  // A place without a prize sees the final standings once.
  if (!reward) {
    co_yield ShowLeaderboard();
    co_return;
  }
  // The order is the one that StarTournamentRewardView::ViewLoad reads: the reward first, then its
  // place.
  const views::UIViewState view = UIViewManager::Instance().ShowView<StarTournamentRewardView>(*reward, reward->Rank);
  co_yield view.WaitForClose();
}

Routine StarTournamentManagerProvider::ShowLeaderboard() {
  co_yield UIViewManager::Instance().ShowView<StarTournamentLeaderboardView>().WaitForClose();
}

Routine StarTournamentManagerProvider::ShowEndedScreen(EnumeratorResult<int> result) {
  const views::UIViewState view = UIViewManager::Instance().ShowView<StarTournamentEndedView>();
  co_yield view.WaitForClose();
  // Set only once the view has closed, so the caller has to let the routine finish before reading
  // it. A result that is not an int counts as 0, like the close button.
  result.Set(view.ClosingResult().TryAs<int>().value_or(0));
}

// Null while there is no view manager, no map buttons view or no buttons area. The pointer is
// borrowed from the view, so fetch it anew instead of keeping it.
map::SideButtonsArea* StarTournamentManagerProvider::GetSideButtonsArea() {
  if (!UIViewManager::HasInstance()) return nullptr;
  const Ref<map::MapViewButtons> buttons = UIViewManager::Instance().FindView<map::MapViewButtons>();
  return buttons && buttons->ButtonsArea() ? buttons->ButtonsArea().Get() : nullptr;
}

int StarTournamentManagerProvider::GetStarsForLevel(int levelId) {
  return progression::LevelProxy(progression::MapIdentifier::Main, {levelId}).Stars();
}

int StarTournamentManagerProvider::FarthestUnlockedLevelNumber() {
  return PuzzleGame::PlayerState().FarthestUnlockedLevelHumanNumber();
}

int StarTournamentManagerProvider::FarthestCompletedLevelNumber() {
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  // Gives 0 without a progression manager, the same as for a player who has completed nothing.
  return progression ? progression->GetFarthestCompletedLevelHumanNumber() : 0;
}

void StarTournamentManagerProvider::AddCoins(int amount) {
  // Unlike the Find lookups, the result of Get is used without a null test, so the inventory
  // manager must be registered by now.
  ManagerRepository::Get<economy::IInventoryManager>().Add("Coin", amount, std::string(kAnalyticsTag), "", "");
}

void StarTournamentManagerProvider::SaveLocal() { PuzzleGame::UserSettings().SaveLocal(); }

std::string StarTournamentManagerProvider::GetTextForNotification(std::chrono::seconds timeSpan,
                                                                  const liveops::ActivatedFeatureInstanceData&) {
  const std::string name = accounts::GetUserNameForNotification();
  const std::string hours = L::FormatDecimal(HoursOf(timeSpan));
  // The text has five numbered places: the name, the hours and three stars. A translation may move
  // them but has to keep their numbers.
  return Format(L::Get("Hurry up {0}, Star Tournament ends in {1} hours. How many {2}{3}{4} can you collect more?"),
                name, hours, "⭐", "⭐", "⭐");
}

}  // namespace tobrin::events::startournament
