/*
 * Holds the dash's screens, the data provider that ties it to progress, inventory and analytics,
 * and the flows that join them. A popup or a button tap starts a controller routine, which shows a
 * view, waits for it to close and decides the next step from the closing result. A tap goes
 * through a sync, whose result picks the standings, the prize or an error message. Prizes are
 * booked into the inventory before the reward view opens, so that view merely animates what the
 * player already owns. The controller also remembers the player's last shown place, from which the
 * board animates a climb.
 */
#include "events/leveldash/level_dash_views.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/rewards/item_database.h"
#include "engine/assets/resources.h"
#include "engine/effects/particle_system.h"
#include "engine/render/texture.h"
#include "events/featuremaps/feature_notifications.h"
#include "platform/database/database.h"
#include "platform/facade/puzzle_game.h"
#include "platform/session/game_session_manager.h"
#include "platform/sound/sound_database.h"
#include "progression/main/main_progression.h"
#include "puzzle/game_events.h"
#include "shop/overlay/currency_overlay.h"
#include "shop/rewards/reward_flight.h"
#include "ui/elements/ui_element.h"
#include "ui/input/ui_camera.h"
#include "ui/layouts/flow_layouts.h"
#include "ui/scrolling/list_panels.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"
#include "views/instantiator/instantiator.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events::leveldash {

namespace FiberAnimation = boot::FiberAnimation;
namespace FiberHelper = boot::FiberHelper;
using cloud::ReturnCode;
using platform::PuzzleGame;
using views::L;
using views::UIViewManager;

namespace {

constexpr std::string_view kAnalyticsTag = "level-dash";

LevelDashViewController* Controller() { return ManagerRepository::Find<LevelDashViewController>(); }

// The time source for views that load without a flow behind them; with no controller registered
// they read "Ended".
std::string TimeLeft() {
  const auto* controller = Controller();
  return controller ? controller->GetFeatureTimeRemainingAsString() : L::Get("Ended");
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------------
// The start view

void LevelDashStartView::Describe(TypeBuilder<LevelDashStartView>& type) {
  using T = LevelDashStartView;
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.Views.LevelDashStartView")
      .Base<views::UIView>()
      .Field("timerLabel", &T::timerLabel)
      .Field("descriptionLabel", &T::descriptionLabel)
      .Field("buttonInstantiator", &T::buttonInstantiator)
      .Handler("BeginClicked", &T::BeginClicked)
      .Handler("Dismiss", &T::Dismiss);
}

// The start level may come as an int or as text: 12 and "12" both give 12, while unreadable text
// gives 0 and leads to the fallback below.
void LevelDashStartView::ViewLoad(const views::ViewParameters& parameters) {
  const bool reminder = competitions::IsReminder(parameters);
  int startLevel =
      parameters.Has(1) ? parameters[1].TryAs<int>().value_or(TryParseInt(parameters.Text(1)).value_or(0)) : 0;
  // Falls back to the stored level. Before the dash has been presented that is -1, which Init()
  // receives as 1.
  if (startLevel <= 0) {
    const auto* controller = Controller();
    const auto data = controller ? controller->Manager().CustomInstanceData() : nullptr;
    startLevel = data ? data->StartLevel : 1;
  }
  Init(reminder, TimeLeft, std::max(startLevel, 1));
}

// Works both as the first offer and as a reminder, where the button reads "Continue" instead. The
// last call fills the timer at once rather than leaving it blank until the next update. The
// description label has to be set; the timer and the button may be missing.
void LevelDashStartView::Init(bool reminder, TextSource timeSource, int levelDashStartLevel) {
  isReminder = reminder;
  getTimeRemainingFunc = std::move(timeSource);
  if (isReminder && buttonInstantiator) {
    if (const Ref<ui::UILabel> label = buttonInstantiator->Owner().GetComponentInChildren<ui::UILabel>()) {
      label->SetText(L::Get("Continue"));
    }
  }
  descriptionLabel->SetText(Format(
      L::Get("Complete levels and compete with other players who also started at level {0}!"), levelDashStartLevel));
  OnUpdate();
}

void LevelDashStartView::OnUpdate() {
  if (timerLabel && getTimeRemainingFunc) timerLabel->SetText(getTimeRemainingFunc());
}

// ---------------------------------------------------------------------------------------------------------------------
// The standings

void LevelDashLeaderboardItem::Describe(TypeBuilder<LevelDashLeaderboardItem>& type) {
  using T = LevelDashLeaderboardItem;
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.Views.LevelDashLeaderboardItem")
      .Base<LeaderboardItemBase>()
      .Field("prizeTextureQuad", &T::prizeTextureQuad)
      .Field("leaderIconSprite", &T::leaderIconSprite)
      .Field("backgroundSprite", &T::backgroundSprite)
      .Field("leaderSpriteNames", &T::leaderSpriteNames)
      .Field("backgroundSpriteNames", &T::backgroundSpriteNames)
      .Field("prizeTexturesPathes", &T::prizeTexturesPathes);
}

// levelProgression is the number of levels done since the start, not a level number; below 1 the
// count is hidden. rank is the place to print and may be shared by several rows.
void LevelDashLeaderboardItem::Init(int rank, const Entry& entry, const cloud::CloudUser* user, bool isMe,
                                    int rewardsCount, int levelProgression) {
  score->SetColor(isMe ? textLabelColors.myLevelLabelColor : textLabelColors.levelLabelColor);
  score->Owner().SetActive(levelProgression >= 1);
  if (levelProgression >= 1) {
    score->SetText(
        Format(L::Get(levelProgression == 1 ? "Completed {0} Level" : "Completed {0} Levels"), levelProgression));
  }
  // Without a count below it, the name stands in the middle of its row, level with the place.
  SceneObject& name = userName->Owner();
  const Vec3 at = name.LocalPosition();
  // The height is stored before the name is first moved, so a later Init() on the same row can put
  // it back. Had it been read again after the move, the centred height would have become the
  // normal one.
  if (!nameHeight) nameHeight = at.y;
  name.SetLocalPosition({at.x, levelProgression >= 1 ? *nameHeight : positionNumber->Owner().LocalPosition().y, at.z});
  // The first name is the background of the player's own row, the second that of the others.
  if (backgroundSpriteNames.size() >= 2) backgroundSprite->SetSpriteName(backgroundSpriteNames[isMe ? 0 : 1]);
  positionNumber->SetText(std::to_string(rank));
  // Must hold before the lists are indexed with rank - 1. With three prizes but two sprite names,
  // rank 3 shows no prize instead of reading past the list.
  const bool prize = rank >= 1 && rank <= rewardsCount && static_cast<size_t>(rank) <= leaderSpriteNames.size() &&
                     static_cast<size_t>(rank) <= prizeTexturesPathes.size();
  prizeTextureQuad->Owner().SetActive(prize);
  leaderIconSprite->Owner().SetActive(prize);
  if (prize) {
    leaderIconSprite->SetSpriteName(leaderSpriteNames[rank - 1]);
    prizeTextureQuad->SetTexture(Resources::Load<Texture>(prizeTexturesPathes[rank - 1]));
  }
  userName->SetText("");
  SetName(GetFirstName(isMe, user), isMe);
  AppearAs(isMe, user ? user->ExternalId : "", entry.DeviceId);
}

void LevelDashLeaderboardView::Describe(TypeBuilder<LevelDashLeaderboardView>& type) {
  using T = LevelDashLeaderboardView;
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.Views.LevelDashLeaderboardView")
      .Base<views::UIView>()
      .Field("itemList", &T::itemList)
      .Field("timerLabel", &T::timerLabel)
      .Field("rowTemplate", &T::rowTemplate)
      .Field("cellScaleCurve", &T::cellScaleCurve)
      .Field("cellTranslationCurve", &T::cellTranslationCurve)
      .Handler("OnInfoButtonClicked", &T::OnInfoButtonClicked)
      .Handler("OnCloseClicked", &T::OnCloseClicked);
}

void LevelDashLeaderboardView::ViewLoad(const views::ViewParameters&) {
  // Shown alone, as the gallery does: the stored standing.
  if (auto* controller = Controller()) {
    // The index is taken before the entries are moved into Init(). Passing -1 as the earlier place
    // makes the board scroll to the player without a climb.
    std::vector<Entry> entries = controller->Manager().GetAllEntries();
    const int mine = controller->Manager().GetMyIndexInList(entries);
    Init(
        TimeLeft, std::move(entries),
        [controller](const Entry& entry, const std::vector<Entry>&, const std::shared_ptr<Template>& row) {
          return controller->InstantiateLeaderboardCellItem(entry, row);
        },
        [controller] { controller->OnLeaderboardViewInfoButtonClicked(); }, -1, mine);
  }
}

// Despite the names of the members they go to, from and to are list positions counted from 0, not
// ranks. A from below 0 means no earlier place, and a to below 0 means that the player isn't in
// the list. The entries must already be in the order for the earlier place, as
// ShowLeaderboardView() prepares them.
void LevelDashLeaderboardView::Init(TextSource timeSource, std::vector<Entry> entries, RowMaker rowMaker,
                                    std::function<void()> infoCallback, int from, int to) {
  getRemainingTimeFunc = std::move(timeSource);
  instantiateCellItemFunc = std::move(rowMaker);
  onInfoButtonClickedCallback = std::move(infoCallback);
  rankFrom = from;
  rankTo = to;
  UpdateList(entries);
  OnUpdate();
}

// Builds all rows anew through the row maker, in the order of the entries. The animation addresses
// rows by index, so these indices fit as long as each entry has produced a row.
void LevelDashLeaderboardView::UpdateList(const std::vector<Entry>& entries) {
  // The rows that an earlier animation moves are about to go.
  animation.Stop();
  itemList->BeginAdding();
  for (const Entry& entry : entries) {
    if (!instantiateCellItemFunc) break;
    const Ref<SceneObject> row = instantiateCellItemFunc(entry, entries, rowTemplate);
    if (!row) continue;
    row->SetParent(Ref<SceneObject>(&itemList->ScrollRoot()), Keep::Local);
    if (const Ref<ui::UIElement> cell = row->GetComponent<ui::UIElement>()) itemList->AddToContent(cell);
  }
  itemList->EndAdding();
  // Without the player in the list there is nothing to scroll to.
  if (rankTo < 0) return;
  // The player's place as it is now, or the climb from the place where the player stood when last shown.
  animation = StartRoutine(rankFrom < 0 || rankFrom == rankTo ? Focus(rankTo) : MoveToPlace(rankFrom, rankTo));
}

// Input is off during the scroll. The exit hook is registered before the first wait, so input also
// comes back when the routine is stopped midway, as UpdateList() does.
Routine LevelDashLeaderboardView::Focus(int index) {
  ui::UICamera::DisableInput();
  co_yield Fiber::OnExit{[] { ui::UICamera::EnableInput(); }};
  co_yield itemList->AnimateScrollToItem(index, 0.4f, cellTranslationCurve);
}

// Moves the player's row from the earlier place to the present one. With from 3 and to 1, the list
// was laid out with the player at index 3, and the row travels up to index 1. Input is handled as
// in Focus().
Routine LevelDashLeaderboardView::MoveToPlace(int from, int to) {
  ui::UICamera::DisableInput();
  co_yield Fiber::OnExit{[] { ui::UICamera::EnableInput(); }};
  co_yield itemList->AnimateCellToPosition(from, to, 0.4f, 0.3f, cellScaleCurve, cellTranslationCurve);
}

void LevelDashLeaderboardView::OnUpdate() {
  if (timerLabel && getRemainingTimeFunc) timerLabel->SetText(getRemainingTimeFunc());
}

void LevelDashLeaderboardView::OnInfoButtonClicked() {
  if (onInfoButtonClickedCallback) onInfoButtonClickedCallback();
}

// ---------------------------------------------------------------------------------------------------------------------
// The prize

void LevelDashRewardView::Describe(TypeBuilder<LevelDashRewardView>& type) {
  using T = LevelDashRewardView;
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.Views.LevelDashRewardView")
      .Base<competitions::CompetitionRewardView>()
      .Field("flowLayout", &T::flowLayout)
      .Field("puff", &T::puff)
      .Handler("ClaimClicked", &T::ClaimClicked);
}

// Takes either the whole reward or a rank as text. Missing, unreadable or non-positive ranks
// become 1, and a rank without a configured prize gives a view with that rank and no items.
void LevelDashRewardView::ViewLoad(const views::ViewParameters& parameters) {
  if (const auto given = parameters[0].TryAs<LevelDashConfig::Reward>()) {
    Init(*given);
    return;
  }
  const int rank = std::max(1, TryParseInt(parameters.Text(0)).value_or(1));
  const auto* controller = Controller();
  Init(controller ? controller->Manager().GetReward(rank).value_or(LevelDashConfig::Reward{.Rank = rank})
                  : LevelDashConfig::Reward{.Rank = rank});
}

void LevelDashRewardView::Init(const LevelDashConfig::Reward& given) {
  reward = given;
  coinsAmount = economy::ItemAmount::GetAmount(reward.Items, "Coin");
  // Whatever the layout already holds must be gone before the new items arrive: AnimateItems()
  // takes the first child as the first reward.
  for (const Ref<SceneObject>& child : flowLayout->Owner().ChildRefs()) child->DestroyImmediate();
  // Each item adds its own width and a gap of 20. Two items 100 wide give 130 + 120 + 120 = 370.
  // An item that can't be created adds nothing.
  float width = 130;
  for (size_t index = 0; index < reward.Items.size(); ++index) {
    const Ref<economy::ItemDatabaseItem> item =
        economy::ItemDatabase::Instance().GetItemObject(reward.Items[index], Ref(&flowLayout->Owner()));
    if (!item) continue;
    item->Owner().name = std::to_string(index) + "_reward";
    width += ui::GetElementSize(item->Owner()).x + 20;
  }
  if (const Ref<ui::UIElement> element = flowLayout->Owner().GetComponent<ui::UIElement>()) {
    element->SetSize({width, element->Size().y});
  }
  // The text names the real rank while the picture stops at the third trophy: rank 5 reads as 5
  // and shows LevelDashTrophy3.
  Present(Format(L::Get("You achieved rank {0} in the Level Dash!"), reward.Rank),
          fmt::format("LevelDash/LevelDashTrophy{}", std::clamp(reward.Rank, 1, 3)));
}

// HandleFeatureEnd() has already put the items into the inventory, so the overlay is set back to
// the balance before them; the claim animation then counts up to the real one.
void LevelDashRewardView::ViewWillAppear() {
  CompetitionRewardView::ViewWillAppear();
  shop::Rewards::ShowBalanceBefore(currencyOverlay, reward.Items);
}

// Books nothing, as the prize is already owned. BeginClaim() decides whether the animation may
// start.
void LevelDashRewardView::ClaimClicked() {
  if (BeginClaim()) RunAnimation(AnimateItems());
}

// Plays the items one after another and closes the view at the end, which lets ShowRewardView() go
// on. It changes no balance, so stopping it early loses no prize. If the overlay or the remaining
// items are gone, the loop ends and the view still closes.
Routine LevelDashRewardView::AnimateItems() {
  ui::UICamera::DisableInput();
  co_yield Fiber::OnExit{[] { ui::UICamera::EnableInput(); }};
  const Ref<shop::CurrencyOverlay> overlay = currencyOverlay;
  for (size_t index = 0; index < reward.Items.size(); ++index) {
    // The children are read again on each turn. A finished item has left the layout, so the first
    // child belongs to the reward at this index.
    const auto children = flowLayout->Owner().ChildRefs();
    if (children.empty() || !overlay) break;
    const Ref<SceneObject> item = children.front();
    const economy::ItemAmount& amount = reward.Items[index];
    if (amount.ItemId == "Coin") {
      // The coins start from the item's position, so the item is destroyed after the flight and
      // not before.
      co_yield overlay->AnimateCoins(amount.Amount, item->Position(), false);
      item->Destroy();
      co_yield FiberHelper::Wait(0.1f);
    } else if (amount.ItemId == "UnlimitedLives") {
      // The clock grows in place and bursts.
      Vec3 place = item->LocalPosition();
      place.z -= 0.01f;
      item->SetLocalPosition(place);
      co_yield FiberAnimation::ScaleTransform(item, {0, 0, 0}, item->LocalScale(),
                                              platform::Database::Curves().UnlimitedLivesCurve, 2);
      // Time has passed during the scaling, so the references are checked again before use.
      if (puff && item) {
        puff->Owner().SetPosition(item->Position());
        puff->Play();
      }
      platform::Database::Sounds().livesPop.Play();
      if (item) item->Destroy();
      co_yield FiberHelper::Wait(0.5f);
    } else {
      // The amount is what the inventory holds, which already includes the prize; without an
      // inventory the prize's own amount stands in. An item without metadata shows the icon
      // "none".
      const auto* inventory = ManagerRepository::Find<economy::IInventoryManager>();
      const auto meta = inventory ? inventory->GetMetaData(amount.ItemId) : nullptr;
      overlay->PrepareDisplayInfo(meta ? meta->IconSpriteName : "none",
                                  inventory ? inventory->GetAmount(amount.ItemId) : amount.Amount);
      // The third argument grows by 0.2 with each place in the list: 1 for the first item, 1.2 for
      // the second and 1.4 for the third.
      overlay->AnimateItem(item, true, 1 + 0.2f * static_cast<float>(index), 1);
      co_yield overlay->WaitForAnimationToComplete();
    }
  }
  if (overlay) overlay->PrepareDisplayInfo("");
  Close(0);
}

void LevelDashEndedView::Describe(TypeBuilder<LevelDashEndedView>& type) {
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.Views.LevelDashEndedView")
      .Base<views::UIView>()
      .Handler("OnOKButtonClicked", &LevelDashEndedView::OnOKButtonClicked)
      .Handler("OnCloseButtonClicked", &LevelDashEndedView::OnCloseButtonClicked);
}

// ---------------------------------------------------------------------------------------------------------------------
// The data provider

LevelDashDataProvider::LevelDashDataProvider(ConfigGetter<LevelDashConfig> configGetter, IAnalytics* analytics)
    : configGetter(configGetter), analytics(analytics) {
  // Checked once, at construction. Without a GameEventManager at that moment, this provider raises
  // no LevelCompleted.
  if (puzzle::GameEventManager::HasInstance()) {
    // Sent once the win has been saved, so that the farthest level is this one.
    gameEvents = puzzle::GameEventManager::Instance().OnGameEvent.Subscribe([this](const puzzle::GameEvent& event) {
      if (event.type == puzzle::GameEventType::TotalScoreInLevel) LevelCompleted.Raise();
    });
  }
}

// Gives 0 both for a missing progression and for a negative level, so callers can compare levels
// without a special case.
int LevelDashDataProvider::FarthestCompletedLevelHumanNumber() const {
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  return progression ? std::max(0, progression->GetFarthestCompletedLevelHumanNumber()) : 0;
}

int LevelDashDataProvider::MaxAvailableLevelHumanNumber() const {
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  return progression ? progression->MaxAvailableLevel() : 0;
}

// Adds on each call and remembers nothing, so calling it twice pays twice. That is why
// HandleFeatureEnd() ends the dash right after it.
void LevelDashDataProvider::ClaimReward(const std::optional<LevelDashConfig::Reward>& reward) {
  if (!reward) return;
  auto& inventory = ManagerRepository::Get<economy::IInventoryManager>();
  for (const economy::ItemAmount& item : reward->Items) {
    inventory.Add(item.ItemId, item.Amount, std::string(kAnalyticsTag), "", "");
  }
}

void LevelDashDataProvider::Save() { PuzzleGame::UserSettings().SaveLocal(); }

void LevelDashDataProvider::LogStarted(const LevelDashStarted& event) {
  if (analytics) analytics->LogEvent(event);
}

void LevelDashDataProvider::LogEnded(const LevelDashEnded& event) {
  if (analytics) analytics->LogEvent(event);
}

std::string LevelDashDataProvider::GetTextForNotification(std::chrono::seconds timeSpan,
                                                          const liveops::ActivatedFeatureInstanceData&) {
  return Format(L::Get("Hurry up! The Level Dash ends in {0} hours!"), L::FormatDecimal(HoursOf(timeSpan)));
}

// ---------------------------------------------------------------------------------------------------------------------
// The flows

void LevelDashViewController::Describe(TypeBuilder<LevelDashViewController>& type) {
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.LevelDashViewController");
}

LevelDashViewProvider::LevelDashViewProvider(std::shared_ptr<LevelDashManager> dash) : manager(std::move(dash)) {
  if (!manager) throw ArgumentError("manager");
}

// The reward is taken by value: a coroutine keeps its parameters in its own frame, while a
// reference could dangle once the caller's object is gone during the wait.
Routine LevelDashViewProvider::ShowRewardView(LevelDashConfig::Reward reward) {
  const auto view = UIViewManager::Instance().ShowView<LevelDashRewardView>(reward);
  co_yield view.WaitForClose();
}

// Just a message. TakePreviousPrize() has paid by the time this shows, so the reward itself isn't
// needed.
Routine LevelDashViewProvider::ShowRewardViewForPreviousLevelDash(int rank, LevelDashConfig::Reward) {
  const Any box = PuzzleGame::DialogViews().ShowMessageBox(
      L::Get("Congratulation"), Format(L::Get("You took a {0} place at previous Level Dash and won a prize"), rank),
      L::Get("Ok"));
  co_yield PuzzleGame::DialogViews().WaitForClosingView(box);
}

void LevelDashViewProvider::InitializeLeaderboardItem(const Entry& entry, SceneObject& row) {
  const Ref<LevelDashLeaderboardItem> item = row.GetComponent<LevelDashLeaderboardItem>();
  if (!item) return;
  const bool isMe = manager->IsOwn(entry);
  competitions::PrepareStandingsRow(row, isMe);
  // The rank comes from the manager's standings and not from the row's position. A board that
  // opens with the player at an earlier place therefore already prints the present rank.
  const int rank = manager->GetRank(entry.DeviceId, entry.UserId);
  const auto data = manager->CustomInstanceData();
  // A start at level 40 and a farthest level of 43 give 3. Without instance data the level is
  // subtracted from itself, and the 0 hides the count.
  const int progression = entry.MaxLevel - (data ? data->StartLevel : entry.MaxLevel);
  item->Init(rank, entry, manager->GetCloudUser(entry.UserId), isMe, manager->GetRewardsCount(), progression);
}

LevelDashViewController::LevelDashViewController(std::shared_ptr<LevelDashManager> dash,
                                                 std::shared_ptr<ILevelDashViewProvider> views)
    : manager(std::move(dash)), viewProvider(std::move(views)) {
  if (!manager) throw ArgumentError("manager");
  // Callers may bring their own views; without them the standard provider is built on the same
  // manager, which is why the manager is checked first.
  if (!viewProvider) viewProvider = std::make_shared<LevelDashViewProvider>(manager);
  started = manager->OnLevelDashStarted.Subscribe([this](LevelDashManager&) { myLastListIndex = -1; });
  // The remembered index belongs to the list before the refresh and says nothing about the new
  // one. With -1 the board next opens at the present place without a climb.
  refreshed = manager->OnLevelDashEntriesRefresh.Subscribe([this](LevelDashManager&) { myLastListIndex = -1; });
}

// Moves one entry from one index to another and keeps the order of the rest. An index outside the
// list, or equal ones, leave it unchanged.
std::vector<Entry> PlacedAt(std::vector<Entry> entries, int from, int to) {
  const int count = static_cast<int>(entries.size());
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return entries;
  const auto at = [&](int index) { return entries.begin() + index; };
  if (from < to) {
    // Moving down: A B C D with from 0 and to 2 becomes B C A D. The entries between move up by
    // one.
    std::rotate(at(from), at(from + 1), at(to + 1));
  } else {
    // Moving up: A B C D with from 3 and to 1 becomes A D B C. The entries between move down by
    // one.
    std::rotate(at(to), at(from), at(from + 1));
  }
  return entries;
}

// A closing result above 0 leads on to the standings; any other result, or none, ends the flow
// here.
Routine LevelDashViewController::ShowStartPopup(bool isReminder) {
  const auto data = manager->CustomInstanceData();
  const auto view = UIViewManager::Instance().ShowView<LevelDashStartView>(isReminder, data ? data->StartLevel : 1);
  co_yield view.WaitForClose();
  if (view.ClosingResult().TryAs<int>().value_or(0) > 0) co_yield ShowLeaderboardView();
}

// Opens the board and, if the player's place has changed since it was last shown, animates the
// move. For a climb from index 3 to 1 the list is first rearranged with the player back at 3, and
// the view then gets from 3 and to 1. The view's callbacks hold this, so the controller must live
// as long as the board is open.
Routine LevelDashViewController::ShowLeaderboardView() {
  std::vector<Entry> list = manager->GetAllEntries();
  const int current = manager->GetMyIndexInList(list);
  // The order of the tests matters, since the bounds are checked before the list is indexed. If
  // the entry now at the old index has the player's own level, both share a rank and a move would
  // show no progress, so the board opens at the present place.
  if (current < 0 || myLastListIndex < 0 || myLastListIndex >= static_cast<int>(list.size()) ||
      list[static_cast<size_t>(myLastListIndex)].MaxLevel == list[static_cast<size_t>(current)].MaxLevel) {
    myLastListIndex = current;
  } else if (current != myLastListIndex) {
    // The board opens with the player where they stood, and then moves them to their place now.
    list = PlacedAt(std::move(list), current, myLastListIndex);
  }
  const auto view = UIViewManager::Instance().ShowView<LevelDashLeaderboardView>();
  if (const Ref<LevelDashLeaderboardView> leaderboard = view.View()) {
    leaderboard->Init([this] { return GetFeatureTimeRemainingAsString(); }, list,
                      [this](const Entry& entry, const std::vector<Entry>&, const std::shared_ptr<Template>& row) {
                        return InstantiateLeaderboardCellItem(entry, row);
                      },
                      [this] { OnLeaderboardViewInfoButtonClicked(); }, myLastListIndex, current);
  }
  co_yield view.WaitForClose();
  // Stored after closing, so the next opening starts from the place the player has just seen.
  myLastListIndex = current;
}

// Returns null when the template or its row component is missing, and UpdateList() skips such a
// row.
Ref<SceneObject> LevelDashViewController::InstantiateLeaderboardCellItem(const Entry& entry,
                                                                         const std::shared_ptr<Template>& rowTemplate) {
  if (!rowTemplate) return nullptr;
  const Ref<LevelDashLeaderboardItem> row = rowTemplate->Instantiate<LevelDashLeaderboardItem>();
  if (!row) return nullptr;
  viewProvider->InitializeLeaderboardItem(entry, row->Owner());
  return Ref<SceneObject>(&row->Owner());
}

// Opens the start view as a reminder and doesn't wait for it. Its closing result isn't read, so it
// can't open a second board.
void LevelDashViewController::OnLeaderboardViewInfoButtonClicked() {
  const auto data = manager->CustomInstanceData();
  UIViewManager::Instance().ShowView<LevelDashStartView>(true, data ? data->StartLevel : 1);
}

// SyncStatus() would replace a running sync, so a further tap during one is ignored. The new
// routine runs in the pool, and this call doesn't wait for its result.
void LevelDashViewController::DoSyncStatus() {
  if (manager->IsSyncing()) return;
  FiberCtrl::Pool().Run(Sync());
}

Routine LevelDashViewController::Sync() {
  const Any loadingView = PuzzleGame::DialogViews().ShowProgressView(L::Get("Loading..."));
  // However the sync ends, with a callback or without, the progress view goes.
  co_yield Fiber::OnExit{[loadingView] { PuzzleGame::DialogViews().CloseView(loadingView); }};
  const auto shared = std::make_shared<Any>(loadingView);
  // The progress view is closed, and its closing awaited, before the result appears, so the two
  // don't overlap.
  manager->SyncStatus([this, shared](SyncResultView view, ReturnCode error) -> Routine {
    // The inner routine gets the view as a parameter and not as a capture. Captures live in the
    // lambda object, which is gone by the time the coroutine resumes; parameters live in its
    // frame.
    return FiberHelper::RunSerial(
        [](Any loading) -> Routine {
          PuzzleGame::DialogViews().CloseView(loading);
          co_yield PuzzleGame::DialogViews().WaitForClosingView(loading);
        }(*shared),
        OnSyncFinished(view, error));
  });
  // Keeps this routine, and with it the exit hook, alive until the sync is over. Without the wait
  // the progress view would close right away.
  co_yield manager->WaitForSyncingEnd();
}

Routine LevelDashViewController::OnSyncFinished(SyncResultView syncResultView, ReturnCode error) {
  switch (syncResultView) {
    case SyncResultView::Error: co_yield ShowErrorMessage(error); break;
    case SyncResultView::Results: co_yield ShowResults(); break;
    case SyncResultView::Leaderboard: co_yield ShowLeaderboardView(); break;
  }
}

// A failed connection is something the player can mend, so it has its own text; all other codes
// share a general one. The dash stays active in both cases.
Routine LevelDashViewController::ShowErrorMessage(ReturnCode error) {
  if (error == ReturnCode::ClientConnectionError) {
    co_yield MessageBox(L::Source("Connection Failed"),
                        L::Source("Please check your internet connection and try again."), false);
  } else {
    co_yield MessageBox(L::Source("Sorry"), L::Source("Something went wrong, please try again later."), false);
  }
}

// Title and message arrive as source texts and are translated here, so callers must not pass them
// through L::Get() first.
Routine LevelDashViewController::MessageBox(std::string title, std::string message, bool endFeatureAfterOpening) {
  const Any box = PuzzleGame::DialogViews().ShowMessageBox(L::Get(title), L::Get(message), L::Get("OK"));
  // Ends the dash while the box is still open, so the end doesn't depend on the player closing it.
  if (endFeatureAfterOpening) manager->EndFeature();
  co_yield PuzzleGame::DialogViews().WaitForClosingView(box);
}

// Acts on the status that the sync has stored. Presented is the one case that pays.
// PreviouslyPresented and NoValidEntry end the dash without a prize. TournamentActive, missing
// data and other values show a message and keep the dash, so that the player can try again.
Routine LevelDashViewController::ShowResults() {
  const auto data = manager->CustomInstanceData();
  const RewardStatus status = data ? data->ReceivedRewardStatus : RewardStatus::Default;
  switch (status) {
    case RewardStatus::TournamentActive:
      co_yield MessageBox(L::Source("Tournament is active"),
                          L::Source("Level Dash is still active, please try again later."), false);
      break;
    case RewardStatus::Presented: co_yield HandleFeatureEnd(manager->GetMyReward()); break;
    case RewardStatus::PreviouslyPresented:
      co_yield MessageBox(L::Source("Sorry"), L::Source("You have already claimed the reward on another device."),
                          true);
      break;
    case RewardStatus::NoValidEntry:
      co_yield MessageBox(L::Source("Sorry"), L::Source("Level Dash which you were participating is outdated."), true);
      break;
    default: co_yield MessageBox(L::Source("Sorry"), L::Source("Something went wrong, please try again later."), false);
  }
}

// Shows the final standings, then pays and ends the dash. An empty reward is allowed: the dash
// ends without a reward view. The reward is held by value, so ending the dash doesn't take it away
// from the view that follows.
Routine LevelDashViewController::HandleFeatureEnd(std::optional<LevelDashConfig::Reward> reward) {
  co_yield ShowLeaderboardView();
  // The board may stay open for long, and the dash can end elsewhere in that time. Going on would
  // pay the prize for a dash that is already over.
  if (!manager->IsActiveOnClient()) co_return;
  // The items go in and the dash ends in one step, before the reward view animates them.
  manager->DataProvider().ClaimReward(reward);
  manager->EndFeature();
  if (reward) co_yield viewProvider->ShowRewardView(*reward);
}

// Without a prize at the stored place, the standings are shown and the dash ends with no question
// to the service. With one, the service has to confirm it through a sync.
Routine LevelDashViewController::PerformEndFlow() {
  if (!manager->GetMyReward()) {
    co_yield HandleFeatureEnd(std::nullopt);
    co_return;
  }
  // A sync that fails or brings no final answer leaves the dash active, so the ended view is
  // offered again. The loop stops when the dash has ended or the player closes the view with a
  // result below 1.
  while (manager->IsActiveOnClient()) {
    const auto view = UIViewManager::Instance().ShowView<LevelDashEndedView>();
    co_yield view.WaitForClose();
    if (view.ClosingResult().TryAs<int>().value_or(0) < 1) co_return;
    DoSyncStatus();
    // The sync was just handed to the fiber pool. The frame gives it time to begin; asked too
    // early, WaitForSyncingEnd() could find nothing running and return at once.
    co_yield FiberHelper::WaitForFrames(1);
    co_yield manager->WaitForSyncingEnd();
  }
}

Routine LevelDashViewController::ShowResultsForPreviousLevelDash() {
  int rank = 0;
  // Pays and marks the prize as paid before anything is shown. If the flow is dropped afterwards,
  // the player misses the message but not the prize.
  if (!manager->TakePreviousPrize(rank)) co_return;
  if (const auto reward = manager->GetReward(rank))
    co_yield viewProvider->ShowRewardViewForPreviousLevelDash(rank, *reward);
}

// ---------------------------------------------------------------------------------------------------------------------
// The popups

LevelDashPopup::LevelDashPopup(std::shared_ptr<LevelDashViewController> controller)
    : controller(std::move(controller)) {
  // The parameter has the member's name and has been moved from, so the test must go through
  // this->; the bare name would be null even for a good argument.
  if (!this->controller) throw ArgumentError("levelDashViewController");
}

void LevelDashStartPopup::Describe(TypeBuilder<LevelDashStartPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.LevelDashStartPopup").Base<views::IMapPopup>();
}

// Offers a dash that hasn't been presented, once the joined instance is the active one. The id
// comparison keeps a join left from an earlier dash from opening this one.
bool LevelDashStartPopup::ShouldShow() const {
  LevelDashManager& dash = Manager();
  const auto instance = dash.ActiveInstance();
  const auto data = dash.CustomInstanceData();
  const auto config = dash.Config();
  return instance && data && dash.FeatureEnabled() &&
         PuzzleGame::PlayerState().FarthestUnlockedLevelHumanNumber() >= config->LevelRequired && !dash.ShouldEnd() &&
         !dash.HasPresentedStartView() && !data->JoinedInstanceId.empty() && data->JoinedInstanceId == instance->Id();
}

// The opposite case to ShouldShow(): the stored join names another instance. With "a" joined and
// "b" active, the join has to be cleared before "b" can be offered.
bool LevelDashStartPopup::ShouldPerformSilentAction() const {
  const auto instance = Manager().ActiveInstance();
  const auto data = Manager().CustomInstanceData();
  return instance && data && !data->JoinedInstanceId.empty() && data->JoinedInstanceId != instance->Id();
}

void LevelDashStartPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (!Manager().FeatureEnabled()) return;
  if (ShouldShow()) {
    popupFlow.AddPopup(ShowPopup());
  } else if (ShouldPerformSilentAction()) {
    // The action may run after this call has returned, so it holds the controller by shared
    // pointer and fetches the instance data again. Both fields go back to their initial values
    // together; a start level above 0 left behind would make the dash count as presented.
    popupFlow.AddSilentAction([controller = controller] {
      if (const auto data = controller->Manager().CustomInstanceData()) {
        data->JoinedInstanceId.clear();
        data->StartLevel = -1;
      }
    });
  }
}

// The dash starts before the view opens, because ShowStartPopup() reads the start level from the
// instance data.
Routine LevelDashStartPopup::ShowPopup() {
  Manager().StartFeature();
  co_yield controller->ShowStartPopup(false);
}

void LevelDashEndPopup::Describe(TypeBuilder<LevelDashEndPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.LevelDashEndPopup").Base<views::IMapPopup>();
}

// Each new session allows the offer again. Without a session manager nothing sets the flag after
// construction.
LevelDashEndPopup::LevelDashEndPopup(std::shared_ptr<LevelDashViewController> controller, IGameSessionManager* sessions)
    : LevelDashPopup(std::move(controller)) {
  if (sessions) newSession = sessions->NewSessionStarted.Subscribe([this] { isFirstsPopupAfterNewSession = true; });
}

// Needs a standing from the last refresh, since PerformEndFlow() first looks at the player's place
// to tell whether there is a prize to confirm. The flag limits the offer to one run per session.
void LevelDashEndPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  LevelDashManager& dash = Manager();
  const auto data = dash.CustomInstanceData();
  if (!dash.FeatureEnabled() || !data || !data->HasReceivedFinalStatus || !dash.ShouldEnd() ||
      !isFirstsPopupAfterNewSession) {
    return;
  }
  popupFlow.AddPopup(ShowPopup());
}

// The visit's one offer is spent when the flow runs, not when the map asks: a run that drops the popup, as one
// followed by the next level's start view does, leaves it for the next arrival.
Routine LevelDashEndPopup::ShowPopup() {
  isFirstsPopupAfterNewSession = false;
  co_yield controller->PerformEndFlow();
}

void LevelDashStartSessionPopup::Describe(TypeBuilder<LevelDashStartSessionPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.LevelDashStartSessionPopup").Base<views::IMapPopup>();
}

// A dash whose start view hasn't been presented is left to LevelDashStartPopup, so a player
// doesn't get a reminder of something not yet seen.
void LevelDashStartSessionPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (Manager().IsActive() && Manager().HasPresentedStartView()) popupFlow.AddPopup(controller->ShowStartPopup(true));
}

void LevelDashPreviousEndPopup::Describe(TypeBuilder<LevelDashPreviousEndPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.LevelDashPreviousEndPopup").Base<views::IMapPopup>();
}

// Asks whether a prize is owed but doesn't take it. The payment happens inside the routine, so a
// popup dropped before it runs leaves the prize owed.
void LevelDashPreviousEndPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (Manager().ShouldShowPreviousEndView()) popupFlow.AddPopup(controller->ShowResultsForPreviousLevelDash());
}

}  // namespace tobrin::events::leveldash
