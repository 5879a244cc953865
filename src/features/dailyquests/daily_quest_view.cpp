/*
 * Runs the daily quest screen as a small state machine: UpdateUIFromState reads the quest manager,
 * redraws the dots and starts the routines for the panel, Tobrin's walk, and the crosses and
 * friends. Work that changes the state, such as a claim or a bought skip, raises needUpdateUI, and
 * OnUpdate then rebuilds the screen from outside those routines. Claims, the head start and
 * purchases share coinAnimationFiber, so a running one keeps the buttons from starting another.
 * Rewards are recorded first and animated afterwards, with the currency counter paused in between.
 * Dots have to be set up in ViewLoad before ViewWillAppear places friends and Tobrin on them.
 */
#include "features/dailyquests/daily_quest_view.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

#include "accounts/account/account.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "core/time/date_helper.h"
#include "economy/shop/shop_manager.h"
#include "events/tournament/ticket_shop.h"
#include "events/tournament/tournament_manager.h"
#include "features/dailyquests/badge_manager.h"
#include "features/dailyquests/daily_quest_views.h"
#include "map/avatar/main_map_avatar_data.h"
#include "platform/database/database.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_progression.h"
#include "shop/overlay/coin_animation.h"
#include "shop/overlay/currency_overlay.h"
#include "social/facebook/facebook_cache.h"
#include "ui/common/shown.h"
#include "ui/controls/ui_button.h"
#include "ui/input/ui_camera.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {

using boot::FiberAnimation::Animate;
using boot::FiberAnimation::MoveTransform;
using boot::FiberHelper::Wait;
using puzzle::StartBoosterType;

namespace {

const AnimationCurve& SlideIn() { return platform::Database::Curves().viewSlideIn; }
const AnimationCurve& SlideOut() { return platform::Database::Curves().viewSlideOut; }

// Gives -1 for a name that doesn't start with a number, because from_chars leaves value untouched
// on failure. Trailing text is ignored: "12" and "12b" both give 12, while "dot12" gives -1.
int NameAsInt(std::string_view name) {
  int value = -1;
  std::from_chars(name.data(), name.data() + name.size(), value);
  return value;
}

// Input stays off while a routine runs, and comes back once however it ends.
Fiber::OnExit HoldInput() {
  ui::UICamera::DisableInput();
  return Fiber::OnExit{[] { ui::UICamera::EnableInput(); }};
}

}  // namespace

void DailyQuestView::Describe(TypeBuilder<DailyQuestView>& type) {
  using T = DailyQuestView;
  // The strings are the names by which fields and handlers are bound. "DotClicked" appears as a
  // string again in SetupDots, so the two have to change together.
  type.FullName("DailyQuestView")
      .Base<views::UIView>()
      .Field("dialogReadyPivot", &T::dialogReadyPivot)
      .Field("dialogNotReadyPivot", &T::dialogNotReadyPivot)
      .Field("dialogNotReadyDescription", &T::dialogNotReadyDescription)
      .Field("dotRoot", &T::dotRoot)
      .Field("playPivot", &T::playPivot)
      .Field("waitPivot", &T::waitPivot)
      .Field("rewardPivot", &T::rewardPivot)
      .Field("skipPlayingPrice", &T::skipPlayingPrice)
      .Field("skipPlayingText", &T::skipPlayingText)
      .Field("skipWaitingPrice", &T::skipWaitingPrice)
      .Field("skipWaitingText", &T::skipWaitingText)
      .Field("chestRewardPivot", &T::chestRewardPivot)
      .Field("chestRewardDarkOverlay", &T::chestRewardDarkOverlay)
      .Field("chestRewardShimmer", &T::chestRewardShimmer)
      .Field("waitTimer", &T::waitTimer)
      .Field("daysLeft", &T::daysLeft)
      .Field("friendAvatarTemplate", &T::friendAvatarTemplate)
      .Field("avatar", &T::avatar)
      .Field("closeButton", &T::closeButton)
      .Field("coinAnimationPrefab", &T::coinAnimationPrefab)
      .Field("coinSpawnPos", &T::coinSpawnPos)
      .Handler("ButtonPlayClicked", &T::ButtonPlayClicked)
      .Handler("ButtonSkipPlayingClicked", &T::ButtonSkipPlayingClicked)
      .Handler("ButtonSkipWaitingClicked", &T::ButtonSkipWaitingClicked)
      .Handler("ButtonClaimRewardClicked", &T::ButtonClaimRewardClicked)
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked)
      .Handler("DotClicked", &T::DotClicked);
}

// The manager may be absent; the screen then shows the not-ready dialog and the later steps return
// early or check the pointer. Dots are collected just for the ready case, so otherwise the dots
// vector stays empty.
void DailyQuestView::ViewLoad(const views::ViewParameters&) {
  dailyQuestManager = ManagerRepository::Find<DailyQuestManager>();
  if (auto* badges = ManagerRepository::Find<BadgeManager>()) {
    badges->ClearBadge(BadgeManager::DAILY_QUESTLEVEL_READY_TO_PLAY);
  }
  // The chest overlay and its pivot start hidden; ChestFade turns them on and off around a chest
  // reward.
  SetShown(chestRewardDarkOverlay, false);
  SetShown(chestRewardPivot, false);
  const bool ready = dailyQuestManager && dailyQuestManager->IsReadyToPlay();
  SetShown(dialogReadyPivot, ready);
  SetShown(dialogNotReadyPivot, !ready);
  if (!dailyQuestManager) return;
  if (ready) {
    SetupDots();
    const std::string price = std::to_string(dailyQuestManager->Config()->DailyQuestSkipPrice);
    if (skipPlayingText) skipPlayingText->SetText(L::Get("Skip"));
    if (skipWaitingText) skipWaitingText->SetText(L::Get("Play now"));
    if (skipPlayingPrice) skipPlayingPrice->SetText(price);
    if (skipWaitingPrice) skipWaitingPrice->SetText(price);
  } else if (dialogNotReadyDescription) {
    // The level that opens the quests is the one after the required one.
    auto* databases = ManagerRepository::Find<progression::ILevelDatabaseCollection>();
    const auto main = databases ? databases->GetLevelDatabase(progression::MapIdentifier::Main) : nullptr;
    // Level indices count from zero while players see human numbers. With a required level of 9,
    // next is index 10; its stub supplies the number to show, and if the index isn't valid or the
    // database is absent the text falls back to 11.
    const int next = dailyQuestManager->Config()->LevelRequiredForDailyQuests + 1;
    const std::string level = main && main->ValidateLevelIndex(next)
                                  ? std::to_string(main->LevelStubs()[static_cast<size_t>(next)].humanNumber)
                                  : std::to_string(next + 1);
    dialogNotReadyDescription->SetText(
        Format(L::Get("Unlock level {0} to start playing daily quests and win great prizes!"), level));
  }
}

// Takes the day of each dot from the name of its scene object; children without a number or
// without a dot component are skipped. The names need to run from 0 without gaps or repeats,
// because Dot() looks up by position while RedrawDots and ShowNumbers compare DayId. With children
// "0" and "2" alone, position 1 would hold day 2.
void DailyQuestView::SetupDots() {
  dots.clear();
  if (!dotRoot) return;
  std::vector<std::pair<int, Ref<DailyQuestDot>>> found;
  for (const auto& child : dotRoot->Children()) {
    const int day = NameAsInt(child->name);
    const Ref<DailyQuestDot> dot = child->GetComponentInChildren<DailyQuestDot>(Inactive::Include);
    if (day >= 0 && dot) found.emplace_back(day, dot);
  }
  // The order of the children in the scene doesn't matter: "2", "0", "1" ends up as days 0, 1, 2.
  std::ranges::sort(found, {}, &std::pair<int, Ref<DailyQuestDot>>::first);
  for (auto& [day, dot] : found) {
    dot->DayId = day;
    if (const Ref<ui::UIButton> button = dot->GetComponent<ui::UIButton>()) {
      button->SetReceiver({Ref<SceneObject>(&Owner()), "DotClicked"});
    }
    dots.push_back(dot);
  }
}

// The order matters here: the counter is paused before the head start can grant anything, and
// friends are placed before the first redraw walks Tobrin.
void DailyQuestView::ViewWillAppear() {
  views::PlaceForScreen(Owner());
  if (!dailyQuestManager || !dailyQuestManager->IsReadyToPlay()) return;
  if (UIViewManager::HasInstance()) currencyOverlay = ObtainOverlay<shop::CurrencyOverlay>();
  // The head start's items are in the inventory from here on; the counter catches up as they fly.
  if (currencyOverlay) currencyOverlay->PauseRefreshingCoins(true);
  headStart = dailyQuestManager->ResetIfFirstTime();
  // Without a head start there is nothing to hide, so the counter resumes. This has to come before
  // SetupFriends, which may pause it again for the friends' coins.
  if (currencyOverlay && !headStart) currencyOverlay->PauseRefreshingCoins(false);
  SetupFriends();
  if (avatar) {
    auto retriever = std::make_shared<map::BaseMapAvatarDataRetriever>();
    avatar->Initialize(retriever, retriever->GetCachedMe(), retriever->GetCloudDeviceId());
  }
  if (headStart) {
    coinAnimationFiber.Start(HeadStart());
  } else {
    // Passing true makes a reward that is already waiting claim itself. With a head start, the
    // exit handler of that routine does the first update instead.
    UpdateUIFromState(true);
  }
}

// The overlay's coin button leads to this view's shop just while the view has focus; ViewLostFocus
// removes the callback again.
void DailyQuestView::ViewGotFocus() {
  if (!currencyOverlay) return;
  currencyOverlay->OnCoinButtonClicked = [self = Ref(this)] {
    if (self) self->ShowShop();
  };
}

void DailyQuestView::ViewLostFocus() {
  if (currencyOverlay) currencyOverlay->OnCoinButtonClicked = nullptr;
}

// The shop view is found by its registered name, so this code needs no dependency on its class. If
// the name isn't registered, the click does nothing.
void DailyQuestView::ShowShop() {
  const Type* shop = TypeRegistry::Global().Find(economy::ShopManagerHelper::kShopView);
  if (shop && UIViewManager::HasInstance()) {
    UIViewManager::Instance().ShowView(std::type_index(shop->id), views::ViewParameters(0));
  }
}

void DailyQuestView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

void DailyQuestView::ViewWillDisappear() {
  logicFiber.Terminate();
  avatarFiber.Terminate();
  coinAnimationFiber.Terminate();
  if (dailyQuestManager) dailyQuestManager->EvaluateBadgeNotificationState();
  friendsAndCrossesFiber.Terminate();
  if (dailyQuestManager) dailyQuestManager->PerformSyncIfNeeded();
}

// Puts the overlay back to a running coin display before releasing it, since a claim or purchase
// may have left it paused or showing another icon. The pointer is cleared afterwards because other
// methods take a null overlay to mean there is none.
void DailyQuestView::ViewDidDisappear() {
  if (currencyOverlay) {
    currencyOverlay->PauseRefreshingCoins(false);
    currencyOverlay->SetDisplayToCoins();
    if (UIViewManager::HasInstance()) ReleaseOverlay<shop::CurrencyOverlay>();
  }
  currencyOverlay = nullptr;
}

void DailyQuestView::OnDestroy() {
  logicFiber.Terminate();
  avatarFiber.Terminate();
  coinAnimationFiber.Terminate();
  friendsAndCrossesFiber.Terminate();
  UIView::OnDestroy();
}

void DailyQuestView::OnUpdate() {
  if (!dailyQuestManager || !dailyQuestManager->IsReadyToPlay() || headStart) return;
  // A screen left open over midnight, or in the background, starts the new day by itself.
  if (shownDayId >= 0 && core::DateHelper::GetDayID() != shownDayId && coinAnimationFiber.IsTerminated()) {
    needUpdateUI = true;
  }
  if (!needUpdateUI) return;
  // Cleared before the update and not after it, so that a request raised by a routine started in
  // the update is kept for the next frame.
  needUpdateUI = false;
  UpdateUIFromState(false);
}

// Null is a normal answer: StandPlayerOn(-1) relies on it, and after the last quest the completed
// count equals the number of dots. With 25 dots, index 25 has none.
Ref<DailyQuestDot> DailyQuestView::Dot(int index) const {
  if (index < 0 || index >= static_cast<int>(dots.size())) return nullptr;
  return dots[static_cast<size_t>(index)];
}

// Draws the path as if shownCompleted quests were done, which may be behind the manager's real
// count during the head start. With 3, days 0 to 2 are drawn as completed and day 3 pulsates.
// Callers must have checked dailyQuestManager.
void DailyQuestView::RedrawDots(int shownCompleted) {
  for (const Ref<DailyQuestDot>& dot : dots) {
    if (!dot) continue;
    const int day = dot->DayId;
    dot->UpdateUI(dailyQuestManager->GetDailyQuestInfo(day).VisualType, day < shownCompleted,
                  dailyQuestManager->ShouldViewShowQuestAsAvailable(day));
    dot->SetPulsating(day == shownCompleted);
  }
}

// Rebuilds the screen from the manager's state and restarts the routines that belong to it. It
// starts logicFiber, so a routine running on that fiber should raise needUpdateUI rather than call
// this directly.
void DailyQuestView::UpdateUIFromState(bool firstTime) {
  if (!dailyQuestManager || !dailyQuestManager->IsInUse()) return;
  // The reset check comes first, because the completed count, the days left and the pending reward
  // read below may all depend on it.
  dailyQuestManager->EvaluateIfTimeToReset();
  shownDayId = core::DateHelper::GetDayID();
  RedrawDots(dailyQuestManager->GetCompletedQuestNumber());
  if (daysLeft) daysLeft->SetText(Format(L::Get("{0} days left"), dailyQuestManager->GetDaysLeft()));
  avatarFiber.Start(UpdateAvatarPosition(true));
  const bool pending = dailyQuestManager->HasPendingReward();
  // The close button is gone while a reward waits. The update after the claim brings it back and
  // starts the crosses and friends that the early return below leaves out.
  SetShown(closeButton, !pending);
  if (pending) {
    logicFiber.Start(ClaimPanel(firstTime));
    return;
  }
  friendsAndCrossesFiber.Start(FriendsAndCrosses());
  logicFiber.Start(dailyQuestManager->HasQuestBeenCompletedToday() ? WaitPanel() : PlayPanel());
}

// Takes x and y from the dot but keeps the avatar's own z, so a walk doesn't change its depth.
// Without such a dot the avatar's present position is returned, and a move there goes nowhere.
Vec3 DailyQuestView::PlayerPlace(int dot) const {
  const Ref<DailyQuestDot> target = Dot(dot);
  if (!target) return avatar ? avatar->Owner().Position() : Vec3(0);
  Vec3 place = target->Owner().Position();
  if (avatar) place.z = avatar->Owner().Position().z;
  return place;
}

// A number without a dot of its own falls back to dot 0. With 25 dots, 7 stays 7, while -3 and 40
// both become 0.
int DailyQuestView::AvatarDot(int dot) const { return Dot(std::max(dot, 0)) ? std::max(dot, 0) : 0; }

Vec3 DailyQuestView::AvatarPlace(int dot) const {
  const Ref<DailyQuestDot> target = Dot(AvatarDot(dot));
  if (!target) return avatar ? avatar->Owner().Position() : Vec3(0);
  Vec3 place = target->GetAvatarLocation();
  if (avatar) place.z = avatar->Owner().Position().z;
  return place;
}

// Starts from nothing each time the screen appears: the old avatars are destroyed and the lists
// emptied, so friends aren't doubled.
void DailyQuestView::SetupFriends() {
  for (const Ref<DailyQuestFriendAvatar>& old : friendAvatars) {
    if (old) old->Owner().Destroy();
  }
  friendAvatars.clear();
  friendDots.clear();
  friendWalks.clear();
  // Runs before the early returns below, so numbers that the removed friends covered come back
  // even if no friends are placed this time.
  ShowNumbers();
  // Only while the social network's session is valid and the account knows its friends.
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  const auto* facebook = ManagerRepository::Find<social::IFacebookCache>();
  const auto* settings = ManagerRepository::Find<playerdata::IUserSettings>();
  const auto friendUsers = account ? account->GetFriendsUsers() : std::nullopt;
  if (!facebook || !facebook->IsSessionValid() || !friendUsers || !settings) return;
  std::map<std::string, int> friends;
  std::map<std::string, cloud::CloudUser> users;
  for (const cloud::CloudUser& user : *friendUsers) {
    const auto publicSettings = settings->GetFriendSettings<playerdata::PublicUserSettings>(user);
    // The id is the key under which a friend's progress is stored and compared next time, so a
    // user without one can't be followed.
    if (!publicSettings || user.ExternalId.empty()) continue;
    friends[user.ExternalId] = publicSettings->CompletedQuestNumber;
    users.emplace(user.ExternalId, user);
  }
  if (friends.empty() || !dailyQuestManager || !friendAvatarTemplate || !avatar) return;
  // A copy of the progress stored at the last visit; it has to be read before
  // SetPersistedFriendsCompletedQuest replaces it below.
  const std::map<std::string, int> seen = dailyQuestManager->PersistedFriendsCompletedQuest();
  int coins = 0;
  std::set<int> taken;  // the dots where a friend already stands
  for (const auto& [id, number] : friends) {
    const Ref<SceneObject> object = friendAvatarTemplate->Instantiate(avatar->Owner().Parent());
    object->SetLayerRecursively(Owner().Layer());
    const Ref<DailyQuestFriendAvatar> friendAvatar = object->GetComponent<DailyQuestFriendAvatar>();
    if (!friendAvatar) continue;
    // The bubble loads the friend's portrait and shows the crown of a friend in the VIP club.
    if (const Ref<map::MapAvatar> bubble = object->GetComponent<map::MapAvatar>()) {
      bubble->Initialize(std::make_shared<map::BaseMapAvatarDataRetriever>(), users.at(id), std::nullopt);
    }
    if (friendAvatar->vipCrown) friendAvatar->vipCrown->SetActive(map::FriendIsVip(users.at(id)));
    const auto before = seen.find(id);
    // A friend seen before counts as moved when the number differs, and a new friend when it isn't
    // 0. Stored 3 and now 5 gives one coin and one step, from dot 4 to dot 5, not a walk from 3.
    const bool progressed = before != seen.end() ? before->second != number : number != 0;
    if (progressed) {
      // The number comes from the friend's own game, which may send any: the dot before is found without an overflow.
      friendAvatar->WalkFrom(AvatarPlace(number > 0 ? number - 1 : 0), AvatarPlace(number));
      friendWalks.emplace_back(AvatarDot(number > 0 ? number - 1 : 0), AvatarDot(number));
      // Until AnimateFriends has played the walk, the friend covers the dot he leaves, not the one
      // he goes to.
      friendDots.insert(friendWalks.back().first);
      ++coins;
    } else {
      // The flag is false for the first standing friend with a given number and true for later
      // ones. Friends who are about to walk don't enter the set.
      friendAvatar->StandAt(AvatarPlace(number), !taken.insert(number).second);
      friendDots.insert(AvatarDot(number));
    }
    friendAvatars.push_back(friendAvatar);
  }
  // The coins of the friends who came further go with the progress that is stored, so that leaving the screen
  // before they have walked loses none, and none is paid twice.
  if (coins > 0) {
    if (currencyOverlay) currencyOverlay->PauseRefreshingCoins(true);
    if (auto* inventory = ManagerRepository::Find<economy::IInventoryManager>()) {
      inventory->Add(economy::InventoryItem::Coin, coins, "DailyQuestFriend", std::nullopt, std::nullopt);
    }
  }
  dailyQuestManager->SetPersistedFriendsCompletedQuest(friends);
  ShowNumbers();
}

// Shows one of the three panels and hides the others; nullptr matches no assigned panel and so
// hides them all, as during claims.
void DailyQuestView::ShowPanel(const Ref<SceneObject>& panel) {
  SetShown(playPivot, panel == playPivot);
  SetShown(waitPivot, panel == waitPivot);
  SetShown(rewardPivot, panel == rewardPivot);
}

// Has nothing to wait for, but is a routine so that it can be started on logicFiber in the same
// way as WaitPanel and ClaimPanel.
Routine DailyQuestView::PlayPanel() {
  ShowPanel(playPivot);
  co_return;
}

Routine DailyQuestView::WaitPanel() {
  ShowPanel(waitPivot);
  while (dailyQuestManager) {
    if (waitTimer) waitTimer->SetText(dailyQuestManager->GetSecondsLeftTodayStr());
    if (dailyQuestManager->GetSecondsLeftToday() < 1) {
      // Just raises the flag: a direct call to UpdateUIFromState would start logicFiber, the fiber
      // this loop runs on.
      needUpdateUI = true;
      co_return;
    }
    co_yield kNextFrame;
  }
}

// When automatic, no panel is shown and the claim begins after half a second; otherwise the reward
// panel waits for its button.
Routine DailyQuestView::ClaimPanel(bool automatic) {
  ShowPanel(nullptr);
  SetShown(rewardPivot, !automatic);
  if (!automatic) co_return;
  co_yield Wait(0.5f);
  // The claim moves to coinAnimationFiber, where the buttons and the day check in OnUpdate can see
  // that it is running.
  coinAnimationFiber.Start(ClaimRewardCr());
}

// The crosses come first and may wait for a dialog to close, so friends don't start walking behind
// it.
Routine DailyQuestView::FriendsAndCrosses() {
  co_yield CrossOutDots();
  co_yield AnimateFriends();
}

Routine DailyQuestView::CrossOutDots() {
  if (!dailyQuestManager || dailyQuestManager->GetNewNumberOfUnavailableQuests() <= 0) co_return;
  co_yield Wait(0.5f);
  if (UIViewManager::HasInstance())
    co_yield UIViewManager::Instance().ShowView<DailyQuestInfoDaysView>().WaitForClose();
  const int begin = dailyQuestManager->GetFurthestAvailableQuest();
  // Crosses go on dots from begin up to but not including end, from the far end backwards. With 25
  // dots, a begin of 20 and a last count of 2, end is 23 and dots 22, 21 and 20 are crossed out.
  const int end = static_cast<int>(dots.size()) - dailyQuestManager->GetLastNumberOfUnavailableQuests();
  // Saved after both bounds are read and before the crosses are drawn, so leaving the screen
  // halfway through them doesn't lose the save.
  dailyQuestManager->SaveNumberOfUnavailableQuests();
  for (int index = static_cast<int>(dots.size()) - 1; index >= 0; --index) {
    if (index < begin || index >= end) continue;
    if (const Ref<DailyQuestDot> dot = Dot(index)) dot->CrossOut();
    co_yield Wait(0.3f);
  }
}

Routine DailyQuestView::AnimateFriends() {
  co_yield HoldInput();
  float delay = 0;
  for (const Ref<DailyQuestFriendAvatar>& friendAvatar : friendAvatars) {
    if (!friendAvatar || !friendAvatar->shouldMoveToNext) continue;
    // Starts are 0.8 seconds apart. Three friends set off at 0.8, 1.6 and 2.4, and the wait below
    // then lasts 3.2 seconds so that the last has time to walk.
    delay += 0.8f;
    friendAvatar->StartMove(delay, currencyOverlay);
    // Keeps a later run from walking the same friend again, as this routine is started by each
    // update without a pending reward.
    friendAvatar->shouldMoveToNext = false;
  }
  if (delay > 0) co_yield Wait(delay + 0.8f);
  // Exchanging empties the list, so each walk is settled once. If a run ends during the wait, its
  // walks stay listed, and the next run settles them without a wait as the flags are already
  // cleared.
  for (const auto& [from, to] : std::exchange(friendWalks, {})) {
    // Erases one entry through its iterator, since erasing by value would remove every friend on
    // that dot. With dots 4, 4, 7 and a walk from 4 to 5, the result is 4, 5, 7 and the number on
    // 4 stays hidden.
    if (const auto left = friendDots.find(from); left != friendDots.end()) friendDots.erase(left);
    friendDots.insert(to);
  }
  ShowNumbers();
}

Routine DailyQuestView::UpdateAvatarPosition(bool moveAnimation) {
  co_yield HoldInput();
  if (!dailyQuestManager || !avatar) co_return;
  const int current = dailyQuestManager->GetCompletedQuestNumber();
  // With all quests done there is no next dot, and Tobrin stays where he is.
  if (!Dot(current)) co_return;
  if (!moveAnimation) {
    StandPlayerOn(current);
    co_return;
  }
  co_yield MovePlayerTo(current);
}

Routine DailyQuestView::MovePlayerTo(int dot) {
  if (!avatar) co_return;
  // The number he leaves comes back as he walks off.
  StandPlayerOn(-1);
  const Ref<SceneObject> object(&avatar->Owner());
  // Starts from his present position and not from a dot, so a walk that was cut short goes on from
  // where it stopped.
  co_yield MoveTransform(object, object->Position(), PlayerPlace(dot), SlideIn(), 1);
  StandPlayerOn(dot);
}

// An index without a dot, such as -1, leaves him in place but marks him as standing nowhere, which
// uncovers the number under him.
void DailyQuestView::StandPlayerOn(int dot) {
  if (avatar && Dot(dot)) avatar->Owner().SetPosition(PlayerPlace(dot));
  playerDot = Dot(dot) ? dot : -1;
  ShowNumbers();
}

// Must run after each change to playerDot or friendDots. With Tobrin on 3 and friends on 3 and 5,
// the numbers of 3 and 5 are hidden; when he leaves, 3 stays hidden because of the friend.
void DailyQuestView::ShowNumbers() {
  for (const Ref<DailyQuestDot>& each : dots) {
    if (each) each->SetNumberShown(each->DayId != playerDot && !friendDots.contains(each->DayId));
  }
}

// The head start's three quests were granted and claimed as the chain began; here Tobrin walks through them and
// their rewards fly in.
Routine DailyQuestView::HeadStart() {
  // One exit handler a routine: it gives input back too.
  ui::UICamera::DisableInput();
  // Also does the update that ViewWillAppear left out: it clears headStart, which held OnUpdate
  // back, and then draws the true state.
  co_yield Fiber::OnExit{[self = Ref(this)] {
    ui::UICamera::EnableInput();
    if (!self) return;
    self->headStart = false;
    if (self->currencyOverlay) self->currencyOverlay->PauseRefreshingCoins(false);
    self->UpdateUIFromState(false);
  }};
  ShowPanel(nullptr);
  SetShown(closeButton, false);
  // The manager already counts these quests as completed, so the path is drawn from zero and
  // catches up one day at a time.
  RedrawDots(0);
  StandPlayerOn(0);
  // With 3 quests completed and a start index of 3, days 0, 1 and 2 are shown. Tobrin already
  // stands on 0, so he walks just before days 1 and 2, and the update at the end takes him on to
  // 3.
  const int given = std::min(dailyQuestManager->GetCompletedQuestNumber(), DailyQuestManager::GetStartQuestIndex());
  for (int day = 0; day < given; ++day) {
    if (avatar && day > 0) co_yield MovePlayerTo(day);
    co_yield AnimateClaim(day, dailyQuestManager->GetDailyQuestInfo(day));
    RedrawDots(day + 1);
  }
  co_yield Wait(0.5f);
}

Routine DailyQuestView::ClaimRewardCr() {
  if (!dailyQuestManager || !dailyQuestManager->HasPendingReward()) co_return;
  // Day and info are read before the claim because claiming moves the chain on. With 4 quests
  // completed the reward belongs to day 4, and afterwards the count would point at the next quest.
  const int day = dailyQuestManager->GetCompletedQuestNumber();
  const DailyQuestInfo info = dailyQuestManager->GetDailyQuestInfo(day);
  // Granted and recorded in this one step; what follows only shows it.
  if (currencyOverlay) currencyOverlay->PauseRefreshingCoins(true);
  dailyQuestManager->ClaimPendingReward();
  ui::UICamera::DisableInput();
  co_yield Fiber::OnExit{[self = Ref(this)] {
    ui::UICamera::EnableInput();
    if (!self) return;
    if (self->currencyOverlay) self->currencyOverlay->PauseRefreshingCoins(false);
    // Left to OnUpdate, which switches to the next panel once this routine is over.
    self->needUpdateUI = true;
  }};
  co_yield AnimateClaim(day, info);
}

// Plays one day's reward without granting anything, so the head start and a normal claim can share
// it. On a chest day the dot grows to the centre, opens, lets the rewards fly and then shrinks
// back. The info is taken by value because the routine uses it across waits.
Routine DailyQuestView::AnimateClaim(int day, DailyQuestInfo info) {
  const Ref<DailyQuestDot> dot = Dot(day);
  const bool chestDay = DailyQuestManager::IsChest(info.VisualType);
  if (dot) dot->SetPulsating(false);
  if (chestDay && dot) {
    co_yield ChestFade(dot, true);
    SetShown(chestRewardShimmer, true);
    platform::Database::Sounds().ChestOpen.Play();
    co_yield dot->ChestOpenAnimation(info);
  }
  co_yield ClaimRewardAnimateCoins(day, info, chestDay);
  if (chestDay && dot) {
    dot->ChestCloseEmptyAnimation(info.VisualType);
    SetShown(chestRewardShimmer, false);
    co_yield ChestFade(dot, false);
  }
}

Routine DailyQuestView::ChestFade(Ref<DailyQuestDot> dot, bool in) {
  if (!dot) co_return;
  const Ref<SceneObject> object(&dot->Owner());
  const Ref<UISprite> overlay = chestRewardDarkOverlay;
  if (in) {
    SetShown(chestRewardPivot, true);
    SetShown(chestRewardShimmer, false);
    if (overlay) {
      overlay->Owner().SetActive(true);
      overlay->SetAlpha(0);
    }
  }
  const Vec3 place = object->LocalPosition();
  const Vec3 size = dot->ChestSize();
  // The overlay's centre is converted into the space of the dot's parent, because the animation
  // moves the local position. Without an overlay the chest grows where it stands.
  const Vec3 centre =
      overlay ? object->Parent()->InverseTransformPoint(overlay->Owner().Position() + Vec3(0, 0, -5)) : place;
  // Depth isn't scaled: a size of (1, 1, 1) becomes (3, 3, 1).
  const Vec3 big = size * Vec3(CHEST_SCALE, CHEST_SCALE, 1);
  if (in) {
    co_yield Animate(REWARD_FADE_IN_DURATION, SlideIn(), [object, overlay, place, centre, size, big](float t) {
      if (object) {
        object->SetLocalPosition(LerpUnclamped(place, centre, t));
        object->SetLocalScale(LerpUnclamped(size, big, t));
      }
      // The overlay's alpha follows the curve up to REWARD_OVERLAY_ALPHA: at t = 0.5 it is 0.25,
      // at t = 1 it is 0.5.
      if (overlay) overlay->SetAlpha(t * REWARD_OVERLAY_ALPHA);
    });
    // The dot stays at the centre until it fades out; its own place is where the layout keeps it.
    dot->Owner().SetLocalPosition(centre);
    co_return;
  }
  // On the way out the dot's present position is the centre, so the way home has to come from
  // RestPosition.
  const Vec3 home = dot->RestPosition();
  co_yield Animate(REWARD_FADE_IN_DURATION, SlideOut(), [object, overlay, home, centre, size, big](float t) {
    if (object) {
      object->SetLocalPosition(LerpUnclamped(centre, home, t));
      object->SetLocalScale(LerpUnclamped(big, size, t));
    }
    if (overlay) overlay->SetAlpha((1 - t) * REWARD_OVERLAY_ALPHA);
  });
  SetShown(chestRewardPivot, false);
  SetShown(overlay, false);
}

Routine DailyQuestView::ClaimRewardAnimateCoins(int day, DailyQuestInfo info, bool chestDay) {
  const Ref<DailyQuestDot> dot = Dot(day);
  const Vec3 begin = dot ? (chestDay ? dot->GetChestRewardPosition() : dot->GetCoinRewardPosition()) : Vec3(0);
  const Vec3 end = currencyOverlay && currencyOverlay->icon ? currencyOverlay->icon->Position() : Vec3(0);
  const Vec3 scale(0.75f, 0.75f, 1);
  if (info.Coins > 0) {
    // The sound runs in a fiber of its own, so its delay of 0.3 seconds passes while the icons are
    // already flying.
    FiberCtrl::Pool().Run(
        boot::FiberHelper::RunDelayed(0.3f, [] { platform::Database::Sounds().itemReceived.Play(); }));
    // At most five icons fly, however many coins were granted: 20 coins show 5 icons, 3 coins show
    // 3. The amount itself was settled by the claim.
    co_yield AnimateCoins(std::min(info.Coins, 5), begin, end, scale, scale, "", "");
  }
  if (info.Booster != StartBoosterType::None) {
    co_yield Wait(0.3f);
    co_yield AnimateCoins(1, begin, end, scale, scale, OverlaySpriteOf(info.Booster), IconOf(info.Booster));
  }
  if (info.Ticket != TournamentRank::None) {
    co_yield Wait(0.3f);
    co_yield AnimateCoins(1, begin, end, scale, scale, OverlaySpriteOf(info.Ticket), IconOf(info.Ticket));
    ShowTicketEarnedIfLocked(info.Ticket);
  }
  // A booster or ticket may have switched the overlay to its own icon, so the coin display is
  // restored at the end.
  if (currencyOverlay) currencyOverlay->SetDisplayToCoins();
}

// A ticket earned before the tournament opens comes with the level that opens it.
void DailyQuestView::ShowTicketEarnedIfLocked(TournamentRank rank) {
  const auto* tournament = ManagerRepository::Find<events::TournamentManager>();
  const auto* mainProgression = ManagerRepository::Find<progression::IMainProgression>();
  if (!tournament || !mainProgression || !views::UIViewManager::HasInstance()) return;
  // With a required level of 20, a player whose farthest level is 19 sees the ticket view, and one
  // at 20 doesn't.
  if (mainProgression->GetFarthestUnlockedLevelHumanNumber() >= tournament->Config()->LevelNrRequiredForTournament)
    return;
  views::UIViewManager::Instance().ShowView<events::TicketEarnedView>(rank);
}

Routine DailyQuestView::AnimateCoins(int numCoins, Vec3 posBegin, Vec3 posEnd, Vec3 scaleBegin, Vec3 scaleEnd,
                                     std::string useCustomSpriteFile, std::string iconSprite) {
  co_yield HoldInput();
  const Vec3 from = posBegin + Vec3(0, 0, -5);
  const Vec3 to = posEnd + Vec3(0, 0, -5);
  // A local reference keeps the routine on one overlay across its waits, since ViewDidDisappear
  // clears the member.
  const Ref<shop::CurrencyOverlay> overlay = currencyOverlay;
  if (overlay) overlay->PrepareDisplayInfo(useCustomSpriteFile);
  if (coinAnimationPrefab) {
    for (int sent = 0; sent < numCoins; ++sent) {
      const Ref<SceneObject> icon = coinAnimationPrefab->Instantiate();
      icon->SetLayerRecursively(Owner().Layer());
      if (!iconSprite.empty()) {
        if (const Ref<UISprite> sprite = icon->GetComponentInChildren<UISprite>(Inactive::Include)) {
          sprite->SetSpriteName(iconSprite);
          // The replaced sprite may have other proportions than the prefab's coin, so it is fitted
          // again.
          sprite->CorrectAspect(ui::AspectCorrection::Fit);
        }
      }
      if (const Ref<shop::CoinAnimation> flight = icon->GetComponent<shop::CoinAnimation>()) {
        flight->StartAnimation(from, to, scaleBegin, scaleEnd);
      }
      // Spaces the icons 0.1 seconds apart, so five take half a second to set off.
      co_yield Wait(0.1f);
    }
  }
  co_yield Wait(0.1f);
  if (!overlay) co_return;
  overlay->AnimateCoins(useCustomSpriteFile.empty(), 1);
  co_yield overlay->WaitForAnimationToComplete();
  co_yield Wait(0.1f);
}

void DailyQuestView::BuyOneSkip(SkipType type) {
  // Ignores taps during a purchase, a claim or the head start; starting here would take over the
  // fiber they run on.
  if (processingPurchase || !coinAnimationFiber.IsTerminated()) return;
  coinAnimationFiber.Start(PurchaseOneSkip(type));
}

Routine DailyQuestView::PurchaseOneSkip(SkipType type) {
  if (processingPurchase || !dailyQuestManager) co_return;
  // Set before the first wait and cleared by the exit handler, so the early return for a missing
  // helper releases it too.
  processingPurchase = true;
  co_yield Fiber::OnExit{[self = Ref(this)] {
    if (!self) return;
    self->processingPurchase = false;
    if (self->currencyOverlay) self->currencyOverlay->PauseRefreshingCoins(false);
  }};
  auto* helper = ManagerRepository::Find<economy::ShopManagerHelper>();
  if (!helper) co_return;
  const int price = dailyQuestManager->Config()->DailyQuestSkipPrice;
  economy::ShopItem item;
  item.Type = std::string(kSkipPurchaseTag);
  item.CurrencyPrice = price;
  // Shared with the callback rather than held by reference, so the callback doesn't depend on this
  // routine's frame.
  const auto paid = std::make_shared<bool>(false);
  // The skip is recorded in the step that takes the coins, so a game that ends while they fly keeps both or neither.
  co_yield helper->TryPurchase(
      price, item, Ref<SceneObject>(coinSpawnPos ? coinSpawnPos : Ref<SceneObject>(&Owner())),
      [paid](bool done) { *paid = done; },
      [manager = dailyQuestManager, type] {
        if (type == SkipType::SkipWaiting) {
          manager->SkipWaiting();
        } else {
          manager->SkipPlaying();
        }
      });
  // If the purchase didn't go through, the state is unchanged and the present panel stays.
  if (*paid) needUpdateUI = true;
}

void DailyQuestView::ButtonPlayClicked() {
  if (dailyQuestManager) dailyQuestManager->PlayQuestLevel();
}

void DailyQuestView::ButtonClaimRewardClicked() {
  // A second tap finds the fiber busy or the reward gone, and ClaimRewardCr checks for a pending
  // reward once more itself.
  if (!dailyQuestManager || !dailyQuestManager->HasPendingReward() || !coinAnimationFiber.IsTerminated()) return;
  coinAnimationFiber.Start(ClaimRewardCr());
}

void DailyQuestView::ButtonCloseClicked() {
  if (dailyQuestManager) dailyQuestManager->PlayingDailyQuest = false;
  if (currencyOverlay) currencyOverlay->SetDisplayToCoins();
  Close(0);
}

void DailyQuestView::DotClicked(const ui::UIEvent& event) {
  if (!event.sender || !dailyQuestManager) return;
  const Ref<DailyQuestDot> dot = event.sender->GetComponent<DailyQuestDot>();
  if (!dot) return;
  // Closes the dialog of the dot clicked before, so moving from dot to dot doesn't leave several
  // open.
  if (dotClicked && dotClicked != dot) dotClicked->HideInfoDialog();
  dotClicked = dot;
  dot->OnClick();
  // Completed dots react to the click but show no info. With 3 quests completed, days 0 to 2 stay
  // without a dialog and day 3 onwards opens one.
  if (dot->DayId >= dailyQuestManager->GetCompletedQuestNumber()) dot->ShowInfoDialog();
}

}  // namespace tobrin::features
