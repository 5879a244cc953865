/*
 * Puts level rush on the main map and runs its screens: presents stand on level dots, drop in one
 * after another and give way to a reward view when claimed. The provider drives this: its start
 * routine gets the presents from the manager and runs their drop on animFiber, which
 * DestroyAllPresents and the destructor stop. A present's index in the config's reward list ties
 * the pieces together, as it selects the skin, the level and the contents of the info view. The
 * rush's state stays with the manager, which the code here looks up when it needs it.
 */
#include "events/levelrush/level_rush_views.h"

#include "accounts/account/greeting.h"
#include "base/diagnostics.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/skeleton/animated_rig.h"
#include "events/featuremaps/feature_level_databases.h"
#include "events/featuremaps/feature_notifications.h"
#include "liveops/manager/feature_manager.h"
#include "map/streaming/map_streamer.h"
#include "map/views/map_view.h"
#include "platform/database/database.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_progression.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/input/ui_camera.h"
#include "ui/scrolling/ui_scrollable_panel.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::events {

using views::L;
using views::UIViewManager;

namespace {

// These two ids get a single labelled icon whatever their amount. Other ids get no label, so the
// info view repeats their icon once per unit instead.
constexpr std::string_view kCoin = "Coin";
constexpr std::string_view kUnlimitedLives = "UnlimitedLives";

// Looked up anew at each call and not kept, so callers test the result for null before they use
// it.
std::shared_ptr<LevelRushManager> Manager() { return FindFeatureHandler<LevelRushManager>(); }

void SetSkin(const Ref<engine::AnimatedRig>& rig, int rewardIndex) {
  if (!rig || !rig->HasSkeleton()) return;
  rig->GetSkeleton().SetSkin(PresentSkin(rewardIndex));
  // The reset comes after the skin is set, so that the setup pose is taken with the new skin in
  // place.
  rig->GetSkeleton().SetToSetupPose();
}

// Gives a copy, so the caller's reward does not depend on the config staying as it is. With three
// rewards, indexes 0 to 2 give one, while -1 and 3 give nullopt, as does a missing manager or
// config.
std::optional<LevelRushConfig::Reward> RewardAt(int rewardIndex) {
  const auto rush = Manager();
  const auto config = rush ? rush->Config() : nullptr;
  if (!config || rewardIndex < 0 || rewardIndex >= static_cast<int>(config->LevelRushRewards.size())) {
    return std::nullopt;
  }
  return config->LevelRushRewards[rewardIndex];
}

}  // namespace

std::string_view PresentSkin(int rewardIndex) {
  switch (rewardIndex) {
    case 1: return "silver";
    case 2: return "gold";
    // Takes index 0, indexes from 3 up and also -1, which LevelRushRewardView uses for a reward it
    // can't find in the config.
    default: return "bronze";
  }
}

std::string PresentTimerText(int secondsLeft, int presentLevelIndex, int farthestUnlockedLevelIndex) {
  if (secondsLeft > 0) return L::FormatSecondsAsColumnSeparated(secondsLeft, L::Get("Ended"), false);
  // With level index 41 as the farthest unlocked, the present on 42 reads "Last chance!", and
  // those on 41 and 43 read "Ended". A time of exactly 0 already counts as up.
  return presentLevelIndex == farthestUnlockedLevelIndex + 1 ? L::Get("Last chance!") : L::Get("Ended");
}

// ---------------------------------------------------------------------------------------------------------------------
// LevelRushPresent

void LevelRushPresent::Describe(TypeBuilder<LevelRushPresent>& type) {
  using T = LevelRushPresent;
  type.FullName("LevelRushPresent")
      .Base<Component>()
      .Field("skeletonAnimation", &T::skeletonAnimation)
      .Field("timerLabel", &T::timerLabel)
      .Handler("ShowInfo", &T::ShowInfo);
}

void LevelRushPresent::SetRewardIndex(int index) {
  rewardIndex = index;
  // Makes the next update refresh the label at once, where it could otherwise show the old index's
  // text for up to a quarter of a second.
  nextRefresh = 0;
  SetSkin(skeletonAnimation, index);
}

void LevelRushPresent::OnUpdate() {
  const double time = engine::Time::RealtimeSinceStartup();
  if (time < nextRefresh) return;
  // Set before the checks below, so that a missing manager or label also costs only one look per
  // interval and not one in each frame.
  nextRefresh = time + kRefreshSeconds;
  const auto rush = Manager();
  if (!rush || !timerLabel) return;
  const Shown now{.secondsLeft = rush->SecondsLeft(),
                  .presentLevelIndex = rush->GetLevelIndexFromRewardIndex(rewardIndex),
                  .farthestUnlockedLevelIndex = rush->FarthestUnlockedLevelIndex()};
  // An empty `shown` equals no value, so the first pass gets through here and sets the text.
  if (shown == now) return;
  shown = now;
  timerLabel->SetText(PresentTimerText(now.secondsLeft, now.presentLevelIndex, now.farthestUnlockedLevelIndex));
}

void LevelRushPresent::ShowInfo(const UIEvent&) {
  const auto rush = Manager();
  if (!rush) return;
  // Strictly greater, so a present right on the farthest unlocked level can be claimed. With 20 as
  // the farthest, a tap on the present at 21 opens the info view, and one at 20 tries the claim.
  if (rush->GetLevelIndexFromRewardIndex(rewardIndex) > rush->FarthestUnlockedLevelIndex()) {
    rush->Provider().ShowPresentInfoView(rewardIndex);
  } else {
    // In this frame, so that the claim is saved with the items it gives.
    FiberCtrl::Pool().Run(rush->TryClaimReward(), true);
  }
}

void LevelRushRewardItem::Describe(TypeBuilder<LevelRushRewardItem>& type) {
  using T = LevelRushRewardItem;
  type.FullName("LevelRushRewardItem")
      .Base<Component>()
      .Field("label", &T::label)
      .Field("infinitySprite", &T::infinitySprite)
      .Field("sprite", &T::sprite);
}

// ---------------------------------------------------------------------------------------------------------------------
// The start, ended and info views

void LevelRushStartView::Describe(TypeBuilder<LevelRushStartView>& type) {
  using T = LevelRushStartView;
  type.FullName("LevelRushStartView")
      .Base<views::UIView>()
      .Field("descriptionLabel", &T::descriptionLabel)
      .Field("buttonInstantiator", &T::buttonInstantiator)
      .Handler("Dismiss", &T::Dismiss);
}

void LevelRushStartView::ViewLoad(const views::ViewParameters& parameters) {
  // Parameter 0 is the isReminder flag from ShowLevelRushStartedView. When it is false or missing,
  // the view keeps the texts it came with.
  if (!parameters.GetOr<bool>(0, false)) return;
  descriptionLabel->SetText(L::Get("The LEVEL RUSH is still active! Complete the levels to earn Zorb-tastic rewards!"));
  // The button's label is searched below the instantiator's object. If none is found, the button
  // keeps its own text.
  if (const Ref<UILabel> label = buttonInstantiator->GetComponentInChildren<UILabel>()) {
    label->SetText(L::Get("Continue"));
  }
}

void LevelRushStartView::ViewDidAppear() {
  UIView::ViewDidAppear();
  platform::Database::Sounds().LevelRushStart.Play();
}

// Closing ends the wait in ShowLevelRushStartedView, which then goes on to drop the presents
// unless this was the reminder.
void LevelRushStartView::Dismiss(const UIEvent&) { Close(0); }

void LevelRushEndedView::Describe(TypeBuilder<LevelRushEndedView>& type) {
  type.FullName("LevelRushEndedView").Base<views::UIView>().Handler("Dismiss", &LevelRushEndedView::Dismiss);
}

void LevelRushEndedView::ViewDidAppear() {
  UIView::ViewDidAppear();
  platform::Database::Sounds().LevelRushEnded.Play();
}

// Closing lets ShowLevelRushEndedView finish.
void LevelRushEndedView::Dismiss(const UIEvent&) { Close(0); }

void LevelRushPresentInfoView::Describe(TypeBuilder<LevelRushPresentInfoView>& type) {
  using T = LevelRushPresentInfoView;
  type.FullName("LevelRushPresentInfoView")
      .Base<views::UIView>()
      .Field("flowLayout", &T::flowLayout)
      .Field("skeletonAnimation", &T::skeletonAnimation)
      .Handler("Dismiss", &T::Dismiss);
}

// One icon an item: coins are one icon with their amount, as unlimited lives are with their hours, and each unit of
// a booster has its own.
void LevelRushPresentInfoView::ViewLoad(const views::ViewParameters& parameters) {
  rewardIndex = parameters.GetOr<int>(0, 0);
  SetSkin(skeletonAnimation, rewardIndex);
  // Clears out the children the layout came with, so that the row holds just the icons made below.
  for (const Ref<SceneObject>& child : flowLayout->Owner().ChildRefs()) child->Destroy();
  const auto reward = RewardAt(rewardIndex);
  float width = 0;
  // The conditional yields a vector by value, which the range-for keeps alive for the whole loop.
  // An unknown index gives an empty one, and with it a row of width 0.
  for (const economy::ItemAmount& item : reward ? reward->Items : std::vector<economy::ItemAmount>()) {
    // For example, 500 coins make one icon labelled 500, 7200 seconds of unlimited lives make one
    // labelled 2h, and a booster with amount 3 makes three icons.
    const int icons = item.ItemId == kUnlimitedLives || item.ItemId == kCoin ? 1 : item.Amount;
    for (int i = 0; i < icons; ++i) {
      const Ref<LevelRushRewardItem> icon = LevelRushManagerProvider::GetRewardObject(item, Ref(&flowLayout->Owner()));
      if (!icon) continue;
      icon->Owner().SetLocalPosition(icon->Owner().LocalPosition() + Vec3{0, 0, -1});
      width += ui::GetElementSize(icon->Owner()).x;
    }
  }
  // The row becomes as wide as its icons together and keeps its height, so three icons of width 80
  // give 240. This has to follow the loop, since the layout needs the full width.
  if (const Ref<ui::UIElement> row = flowLayout->Owner().GetComponent<ui::UIElement>()) {
    row->SetSizeAndDoLayout({width, row->Size().y});
  }
}

void LevelRushPresentInfoView::Dismiss(const UIEvent&) { Close(0); }

// ---------------------------------------------------------------------------------------------------------------------
// LevelRushRewardView

void LevelRushRewardView::Describe(TypeBuilder<LevelRushRewardView>& type) {
  type.FullName("LevelRushRewardView").Base<FeatureRewardView>();
}

FeatureRewardView::Style LevelRushRewardView::LookAndTiming() const {
  return {.waitingAnimation = "claim",
          .openIdleAnimation = "open_idle",
          .openWait = 0.8f,
          .fanScale = 1.4f,
          .unlimitedLivesPop = 1,
          .unlimitedLivesScale = Vec3{1, 1, 1},
          .itemFlight = 0.4f,
          .itemPitch = 0.5f,
          .itemPitchStep = 0.1f,
          .boosterSoundAfter = 0.5f,
          .overFeatureMap = false};
}

std::vector<economy::ItemAmount> LevelRushRewardView::LoadRewards(const views::ViewParameters& parameters) {
  platform::Database::Sounds().LevelRushReward.Play();
  const auto given = parameters.Has(0) ? parameters[0].TryAs<LevelRushConfig::Reward>() : std::nullopt;
  if (!given) throw InvalidCastError("The level rush's reward view takes the present's reward.");
  reward = *given;
  // Stays -1 if there is no rush or config, or if no reward has this level. The present is then
  // drawn in bronze.
  rewardIndex = -1;
  if (const auto rush = Manager(); rush && rush->Config()) {
    const auto& rewards = rush->Config()->LevelRushRewards;
    for (int i = 0; i < static_cast<int>(rewards.size()); ++i) {
      // The reward doesn't carry its own index, so it is found again by its level. With rewards on
      // levels 20, 25 and 30, one for 25 gives index 1 and the silver skin. If two shared a level,
      // the last would win.
      if (rewards[i].LevelIndex == reward.LevelIndex) rewardIndex = i;
    }
  }
  SetSkin(presentRig, rewardIndex);
  return reward.Items;
}

void LevelRushRewardView::ViewDidAppear() {
  FeatureRewardView::ViewDidAppear();
  // The present on the map has come here.
  for (const Ref<LevelRushPresent>& present : Scene::Current().FindComponents<LevelRushPresent>()) {
    // The present's entry stays in the provider's presentObjects, where DestroyAllPresents tests
    // each one before it uses it.
    if (present->RewardIndex() == rewardIndex) present->Owner().Destroy();
  }
}

// ---------------------------------------------------------------------------------------------------------------------
// LevelRushManagerProvider

LevelRushManagerProvider::~LevelRushManagerProvider() { animFiber.Terminate(); }

int LevelRushManagerProvider::MaxAvailableLevelIndex() const {
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  // Without a registered main progression the answer is 0.
  return progression ? progression->MaxAvailableLevel() : 0;
}

Routine LevelRushManagerProvider::ShowLevelRushEndedView() {
  const views::UIViewState view = UIViewManager::Instance().ShowView<LevelRushEndedView>();
  co_yield view.WaitForClose();
}

Routine LevelRushManagerProvider::ShowLevelRushStartedView(bool isReminder) {
  const views::UIViewState view = UIViewManager::Instance().ShowView<LevelRushStartView>(isReminder);
  co_yield view.WaitForClose();
  // A reminder stops here, as the presents are dropped only at the start of a rush.
  if (isReminder) co_return;
  // Asked for only after the view has closed, because the rush can end while the player leaves it
  // open.
  const auto rush = Manager();
  if (!rush || !rush->IsActive()) co_return;
  const std::vector<Ref<LevelRushPresent>> presents = rush->SpawnPresentsIfNeeded();
  // Input comes back once the presents are down, or once their drop was cut short.
  const ui::RoutineInputLock input;
  co_yield input.UntilExit();
  // Runs on animFiber and not inside this routine, so that DestroyAllPresents can stop the drop
  // from outside. The loop below then sees the fiber terminated and ends, and the input lock goes
  // with it.
  animFiber.Start(DropPresents(presents));
  while (!animFiber.IsTerminated()) co_yield kNextFrame;
}

Routine LevelRushManagerProvider::DropPresents(std::vector<Ref<LevelRushPresent>> presents) {
  const auto rush = Manager();
  const Ref<map::MapView> map = UIViewManager::Instance().FindView<map::MapView>();
  // Leaves before any present is raised or hidden, so without a map they simply stay where they
  // were spawned.
  if (!rush || !map) co_return;
  const auto& curves = platform::Database::Curves();
  // First raises and hides the whole set, then lands them one by one below. In a single pass, the
  // later presents would already be in view while the map scrolls to the earlier ones.
  for (const Ref<LevelRushPresent>& present : presents) {
    if (!present) continue;
    present->Owner().SetPosition(present->Owner().Position() + Vec3{0, 500, 0});
    present->Owner().SetActive(false);
  }
  for (int i = 0; i < static_cast<int>(presents.size()); ++i) {
    const Ref<LevelRushPresent> present = presents[i];
    // Each co_yield can last many frames, during which the map or a present can go away. Both are
    // therefore tested again after a wait and not just once at the top.
    if (!present || !map) continue;
    const float step = static_cast<float>(i);
    // Each scroll takes 0.2 longer than the one before: 0.5, 0.7 and 0.9 for the first three. The
    // value given to the landing sound rises alike, from 1 to 1.2 and 1.4.
    co_yield map->FocusOnLevel(rush->GetLevelIndexFromRewardIndex(present->RewardIndex()), 0.5f + 0.2f * step,
                               curves.levelRushMapScrollCurve);
    co_yield boot::FiberHelper::Wait(0.2f);
    if (!present) continue;
    present->Owner().SetActive(true);
    // Undoes the lift of the first pass. A present spawned at height 1200 waits at 1700 and lands
    // at 1200, so the two offsets have to stay equal.
    const Vec3 landed = present->Owner().Position() - Vec3{0, 500, 0};
    co_yield boot::FiberAnimation::MoveTransform(Ref(&present->Owner()), present->Owner().Position(), landed,
                                                 curves.itemDropCurve, 0.2f);
    platform::Database::Sounds().hitGround.Play(1 + 0.2f * step);
    if (const Ref<Camera> camera = map ? map->ViewCamera() : nullptr) {
      co_yield boot::FiberAnimation::ShakeDecreasingLocalPosition(Ref(&camera->Owner()), 0.3f, 10, 30, 0);
    }
  }
  co_yield boot::FiberHelper::Wait(0.2f);
  // Brings the map back from the last present to the player's own place.
  if (map) co_yield map->FocusOnLevel(rush->FarthestUnlockedLevelIndex(), 1, curves.levelRushMapScrollCurve);
}

void LevelRushManagerProvider::ShowPresentInfoView(int rewardIndex) {
  // Unlike the start and ended views, nothing waits for this one to close.
  UIViewManager::Instance().ShowView<LevelRushPresentInfoView>(rewardIndex);
}

void LevelRushManagerProvider::DestroyAllPresents() {
  // The drop is stopped first, as it would otherwise go on moving presents that are being
  // destroyed here.
  animFiber.Terminate();
  for (const Ref<SceneObject>& present : presentObjects) {
    // An entry can be empty by now, since the reward view destroys a claimed present without
    // removing it from this list.
    if (present) present->Destroy();
  }
  presentObjects.clear();
}

Routine LevelRushManagerProvider::ClaimReward(LevelRushConfig::Reward reward) {
  // The items are added before the first co_yield, so they are given in the very step that starts
  // this routine. ShowInfo relies on that when it runs the claim within its frame.
  if (auto* inventory = economy::InventoryManager::Instance()) {
    for (const economy::ItemAmount& item : reward.Items) {
      inventory->Add(item.ItemId, item.Amount, std::string(LevelRushManager::kFeatureType), "", "");
    }
  }
  platform::Database::Sounds().resultScreenAfterStars.Play();
  // The reward is moved away here, so the loop over its items has to stay above this line.
  const views::UIViewState view = UIViewManager::Instance().ShowView<LevelRushRewardView>(std::move(reward));
  co_yield view.WaitForClose();
}

// Placed on the map view that asks: an error here would break the map's arrival, so a missing map or dot only warns.
Ref<LevelRushPresent> LevelRushManagerProvider::SpawnPresent(const LevelRushConfig::Reward&, int rewardIndex,
                                                             const Ref<map::MapView>& asking) {
  const auto rush = Manager();
  // The asking map is preferred. Only when none is passed is the view manager searched, and only
  // if it exists.
  const Ref<map::MapView> map = asking                         ? asking
                                : UIViewManager::HasInstance() ? UIViewManager::Instance().FindView<map::MapView>()
                                                               : nullptr;
  if (!map || !map->mapStreamer || !rush) {
    ReportWarning("Failed to get MapView");
    return nullptr;
  }
  Vec3 position;
  if (!map->mapStreamer->TryGetDotPosition(rush->GetLevelIndexFromRewardIndex(rewardIndex), position)) {
    ReportWarning("Failed to retrieve level dot position!");
    return nullptr;
  }
  const auto presentTemplate = Resources::Require<Template>(std::string(kPresentTemplate));
  ui::UIScrollablePanel& panel = map->ScrollPanel();
  // Made a child of the scroll root, so that the present travels with the map as it scrolls. The
  // dot's position is for that reason set as a local one below.
  const Ref<LevelRushPresent> present = presentTemplate->Instantiate<LevelRushPresent>(Ref(&panel.ScrollRoot()));
  present->Owner().SetLayerRecursively(panel.Owner().Layer());
  present->Owner().SetLocalPosition(position + Vec3{0, 0, -25});
  present->SetRewardIndex(rewardIndex);
  // Recorded so that DestroyAllPresents can find it later.
  presentObjects.push_back(Ref(&present->Owner()));
  return present;
}

int LevelRushManagerProvider::GetHumanNumberFromLevelIndex(int levelIndex) const {
  auto* databases = ManagerRepository::Find<progression::ILevelDatabaseCollection>();
  const auto main = databases ? databases->GetLevelDatabase(progression::MapIdentifier::Main) : nullptr;
  // Without the main database the number is simply the index plus one, so index 0 reads as level
  // 1.
  return main ? progression::LevelProxy(*main, {levelIndex}).HumanNumber() : levelIndex + 1;
}

std::string LevelRushManagerProvider::GetTextForNotification(std::chrono::seconds timeSpan,
                                                             const liveops::ActivatedFeatureInstanceData&) {
  // The text is translated with {0} still in it and the hours go in afterwards, so one translation
  // serves whatever time is left.
  return accounts::TryAddGreetingWithName(
      Format(L::Get("Time to get going! You only have {0} hours left to complete the Level Rush!"),
             L::FormatDecimal(HoursOf(timeSpan))));
}

Ref<LevelRushRewardItem> LevelRushManagerProvider::GetRewardObject(const economy::ItemAmount& item,
                                                                   const Ref<SceneObject>& parent) {
  const auto iconTemplate = Resources::Require<Template>(std::string(kRewardTemplate));
  const Ref<LevelRushRewardItem> icon = iconTemplate->Instantiate<LevelRushRewardItem>(parent);
  const auto* inventory = economy::InventoryManager::Instance();
  const auto metaData = inventory ? inventory->GetMetaData(item.ItemId) : nullptr;
  // An item without meta data keeps the sprite of the template.
  if (metaData) icon->sprite->SetSpriteName(metaData->IconSpriteName);
  const bool lives = item.ItemId == kUnlimitedLives;
  icon->infinitySprite->Owner().SetActive(lives);
  icon->label->Owner().SetActive(lives || item.ItemId == kCoin);
  // The amount of unlimited lives is in seconds, and the whole-number division drops what is left
  // over: 7200 gives 2h, and so does 9000.
  if (lives) icon->label->SetText(Format(L::Get("{0}h"), item.Amount / 3600));
  if (item.ItemId == kCoin) icon->label->SetText(std::to_string(item.Amount));
  // Starts at the parent's origin. The info view then shifts the icon from there, and its layout
  // places the row.
  icon->Owner().SetLocalPosition({0, 0, 0});
  if (parent) icon->Owner().SetLayerRecursively(parent->Layer());
  return icon;
}

}  // namespace tobrin::events
