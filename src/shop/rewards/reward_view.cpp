/*
 * Presents rewards in two forms: RewardView plays them as a timed sequence, while RewardGrid and
 * RewardItemFactory build items with an icon and an amount. In RewardView, ViewLoad takes the
 * input, ViewWillAppear holds the coin counter at the earlier balance, and ViewDidAppear starts
 * ClaimRewards. That routine fans the objects out, keeps them in rewardObjects, collects them in
 * the same order and closes the view. ViewDidDisappear then lets the counter follow the balance
 * again, even if the sequence was cut short.
 */
#include "shop/rewards/reward_view.h"

#include <fmt/format.h>

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/inventory/inventory_service.h"
#include "economy/rewards/item_database.h"
#include "engine/assets/resources.h"
#include "platform/database/database.h"
#include "shop/overlay/currency_overlay.h"
#include "shop/rewards/reward_flight.h"
#include "ui/elements/ui_element.h"
#include "ui/input/ui_camera.h"
#include "ui/layouts/box_layouts.h"
#include "ui/settings/ui_project_settings.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::shop::Rewards {
namespace {

constexpr std::string_view kCoin = "Coin";
constexpr std::string_view kUnlimitedLives = "UnlimitedLives";

// May be null, in which case amounts fall back to a plain text such as x3.
economy::IInventoryService* Inventory() { return ManagerRepository::Find<economy::IInventoryService>(); }

// Removes every space, including those that come from a translated pattern, so "1h 30m" becomes
// "1h30m".
std::string WithoutSpaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

}  // namespace

void RewardView::Input::Describe(TypeBuilder<Input>& type) {
  type.Field("title", &Input::title).Field("rewards", &Input::rewards);
}

// The two curves may be left empty, and FanOut then eases in and out.
void RewardView::Describe(TypeBuilder<RewardView>& type) {
  using T = RewardView;
  type.Base<views::UIView>()
      .Field("ObjectSource", &T::ObjectSource)
      .Field("ObjectDestination", &T::ObjectDestination)
      .Field("titleLabel", &T::titleLabel)
      .Field("rewardScaleCurve", &T::rewardScaleCurve, MayBeEmpty())
      .Field("rewardMoveCurve", &T::rewardMoveCurve, MayBeEmpty())
      .Field("fanAnimationDuration", &T::fanAnimationDuration)
      .Field("fanPauseDuration", &T::fanPauseDuration)
      .Field("fanAngle", &T::fanAngle);
}

int RewardView::TotalItems(const std::vector<economy::ItemAmount>& rewards) { return FanSize(rewards); }

// Spreads the items in equal steps from minus half the fan angle. With 4 items and 60 degrees they
// get -30, -15, 0 and 15. The total must not be 0, which TotalItems ensures.
float RewardView::FanAngleOf(int itemIndex, int totalItems, int fanAngle) {
  return (static_cast<float>(itemIndex) / static_cast<float>(totalItems) - 0.5f) * static_cast<float>(fanAngle);
}

void RewardView::ViewLoad(const views::ViewParameters& parameters) {
  // Without a parameter the title and the rewards are empty; the sequence still runs its waits and
  // closes the view.
  const Input input = parameters.GetOr<Input>(0, Input{});
  title = input.title;
  rewardItems = input.rewards;
  // Objects left from an earlier load must not be collected again.
  rewardObjects.clear();
}

// The coin bar comes from the start, so that the popup comes in clear of it.
void RewardView::ViewWillAppear() {
  titleLabel->SetText(title);
  if (views::UIViewManager::HasInstance()) currencyOverlay = ObtainOverlay<CurrencyOverlay>();
  // Has to follow the line that obtains the overlay, since it does nothing without one.
  ShowBalanceBefore(currencyOverlay, rewardItems);
}

void RewardView::ViewDidAppear() { animationFiber.Start(ClaimRewards()); }

void RewardView::ViewDidDisappear() {
  // Comes before the release, while the overlay can still be reached, and undoes the pause made by
  // ShowBalanceBefore.
  FollowBalance(currencyOverlay);
  if (currencyOverlay && views::UIViewManager::HasInstance()) ReleaseOverlay<CurrencyOverlay>();
  currencyOverlay = nullptr;
}

// Plays the sound, fans all objects out, waits a second and then collects them one by one. Each
// step is yielded, so the next starts only when it has finished.
Routine RewardView::ClaimRewards() {
  // The view may go before the sequence ends, which cuts it short: input comes back once, however it ends.
  const ui::RoutineInputLock input;
  co_yield input.UntilExit();
  Database::Sounds().rippingSound.Play();
  co_yield boot::FiberHelper::Wait(0.5f);

  const int totalItems = TotalItems(rewardItems);
  int counter = 0;
  for (const economy::ItemAmount& reward : rewardItems) {
    for (int made = 0; made < FlyingObjectsOf(reward); ++made) {
      co_yield AnimateItemsUp(reward, counter, totalItems, fanAngle);
      // Counts over all rewards, not within one: 250 coins followed by 2 boosters get the indexes
      // 0, 1 and 2 of a total of 3. It goes up even when no object could be made, which leaves a
      // gap in the fan and keeps the other angles.
      ++counter;
    }
  }
  co_yield boot::FiberHelper::Wait(1);

  int index = 0;
  // Walks over a copy, because the routine is suspended inside the loop and a change to the member
  // in that time would invalidate the iteration.
  for (const auto& [object, item] : std::vector(rewardObjects)) co_yield CollectItem(object, item, index++);

  if (const Ref<CurrencyOverlay> overlay = currencyOverlay.As<CurrencyOverlay>()) overlay->PrepareDisplayInfo("");
  Close(1);
  input.Release();
}

// The lives grow to a scale of 1 here, whatever scale the object has after the fan.
Routine RewardView::CollectItem(Ref<SceneObject> object, economy::ItemAmount item, int index) {
  co_yield CollectReward(currencyOverlay, object, std::move(item), index,
                         RewardCollection{.unlimitedLivesScale = Vec3{1, 1, 1}});
}

Routine RewardView::AnimateItemsUp(economy::ItemAmount item, int itemIndex, int totalItems, int angle) {
  const Ref<economy::ItemDatabaseItem> made =
      economy::ItemDatabase::Instance().GetItemObject(FlyingObjectOf(item), Ref(&Owner()));
  // An item the database cannot make an object for is left out of both the fan and the collection.
  if (!made) co_return;
  const Ref<SceneObject> object = Ref(&made->Owner());
  // Keeps the whole reward, not the single unit the object shows, because the coins count in by
  // their full amount.
  rewardObjects.emplace_back(object, item);
  co_yield FanOut(object,
                  RewardFan{.source = ObjectSource,
                            .destination = ObjectDestination,
                            .move = rewardMoveCurve,
                            .grow = rewardScaleCurve,
                            .duration = fanAnimationDuration,
                            .pause = fanPauseDuration},
                  FanAngleOf(itemIndex, totalItems, angle), itemIndex);
}

// Counts coins in without a fan, as the first object and in the default style.
Routine RewardView::AnimateCoins(int numCoins, Ref<SceneObject> item) {
  co_yield CollectReward(currencyOverlay, item, economy::ItemAmount{std::string(kCoin), numCoins}, 0, {});
}

void RewardItem::Describe(TypeBuilder<RewardItem>& type) {
  type.Base<Component>().Field("amountLabel", &RewardItem::amountLabel).Field("icon", &RewardItem::icon, MayBeEmpty());
}

// For unlimited lives the amount is in seconds and is cut down to whole minutes: 1800 gives 30m,
// 5400 gives 1h30m, and 3630 gives 1h, as the 30 seconds left over make no minute. Other items use
// the format from their metadata.
std::string RewardAmountText(std::string_view item, int amount) {
  if (item == kUnlimitedLives) {
    if (amount <= 3599) return WithoutSpaces(Format(L::Get("{0}m"), amount / 60));
    if (amount % 3600 > 59) return WithoutSpaces(Format(L::Get("{0}h {1}m"), amount / 3600, amount % 3600 / 60));
    return WithoutSpaces(Format(L::Get("{0}h"), amount / 3600));
  }
  const economy::IInventoryService* inventory = Inventory();
  const auto metaData = inventory ? inventory->GetItemMetaData(item) : nullptr;
  return WithoutSpaces(metaData ? metaData->GetFormattedString(amount) : fmt::format("x{}", amount));
}

void RewardGrid::Describe(TypeBuilder<RewardGrid>& type) {
  using T = RewardGrid;
  type.Base<Component>()
      .Field("itemArea", &T::itemArea)
      .Field("customRewardItemPrefab", &T::customRewardItemPrefab)
      .Field("singleRowLimit", &T::singleRowLimit);
}

// Below the limit all rewards share one row; from the limit on, there are half as many columns,
// rounded down. With a limit of 5, 4 rewards give 4 columns and 6 give 3.
int RewardGrid::ColumnsFor(int rewards, int singleRowLimit) { return rewards < singleRowLimit ? rewards : rewards / 2; }

// Takes the height of the area as the width, for square icons in a row that fills it. Gives 0 when
// the area has no UI element.
float RewardGrid::PreferredItemWidth() const {
  const Ref<ui::UIElement> element = itemArea->Owner().GetComponent<ui::UIElement>();
  return element ? element->Size().y : 0;
}

// Builds an item for each reward and lays the area out once at the end. New slots are added behind
// those already there, so EmptySlots has to run first if the old ones should go.
void RewardGrid::Initialize(const std::vector<economy::ItemAmount>& rewards, bool overridePresetColumns) {
  if (const Ref<ui::UIElement> element = itemArea->Owner().GetComponent<ui::UIElement>()) {
    element->SetSizeAndDoLayout(element->Size());
  }
  // Set before Layout below, which places the items by it.
  if (overridePresetColumns) itemArea->numColums = ColumnsFor(static_cast<int>(rewards.size()), singleRowLimit);
  int k = 0;
  for (const economy::ItemAmount& reward : rewards) {
    const Ref<RewardItem> item = ConstructSprite(reward.ItemId, reward.Amount);
    if (!item) continue;
    item->Owner().SetParent(Ref(&itemArea->Owner()), Keep::Local);
    item->Owner().SetLocalPosition({0, 0, 0});
    // Counts only items that were made, so the names stay consecutive when one is left out.
    item->Owner().name = std::to_string(k++);
    slots.push_back({.sprite = item->icon, .item = item, .reward = reward});
  }
  itemArea->Layout();
}

// Gives null when the prefab yields no RewardItem, and Initialize then skips that reward.
Ref<RewardItem> RewardGrid::ConstructSprite(const std::string& item, int amount) {
  const Ref<RewardItem> reward = customRewardItemPrefab->Instantiate<RewardItem>();
  if (!reward) return nullptr;
  if (!reward->icon) {
    // Made beside the item, not under it, as the grid has always done.
    const Ref<SceneObject> spr = SceneObject::Create("spr");
    reward->icon = spr->AddComponent<ui::UISprite>();
    reward->icon->SetSize({PreferredItemWidth(), PreferredItemWidth()});
  }
  reward->icon->SetSpriteName(IconOf(item));
  reward->icon->SetKeepAspect(true);
  if (const auto settings = ui::UIProjectSettings::Get()) reward->icon->SetAtlas(settings->defaultAtlas);
  if (reward->amountLabel) reward->amountLabel->SetText(RewardAmountText(item, amount));
  // Comes after the icon is sure to exist, since one made above is not a child of the item and
  // needs the layer for itself.
  reward->icon->Owner().SetLayerRecursively(Owner().Layer());
  return reward;
}

Routine RewardGrid::Animate(bool, bool dimBackground) {
  // Lives as long as the routine, so input stays locked through both waits: 5.1 seconds, or 5.4
  // with a dimmed background.
  InputLock lock;
  co_yield boot::FiberHelper::Wait(dimBackground ? 0.4f : 0.1f);
  itemArea->SetEnabled(false);
  co_yield boot::FiberHelper::Wait(5);
}

// Lets the items go without destroying them: they leave the grid but keep their place in the
// world. Each slot is copied and erased before its item is moved, so the list no longer holds it
// by then.
void RewardGrid::EmptySlots() {
  while (!slots.empty()) {
    const Slot slot = slots.front();
    slots.erase(slots.begin());
    if (slot.item) slot.item->Owner().SetParent(nullptr, Keep::World);
  }
}

// Works on the children of the area and leaves the slots alone. Each child is switched off before
// it is destroyed, so it is out of sight even if the destruction takes effect later.
void RewardGrid::Clear() {
  for (const std::shared_ptr<SceneObject>& child : itemArea->Owner().Children()) {
    child->SetActive(false);
    child->Destroy();
  }
}

void RewardAnimator::Describe(TypeBuilder<RewardAnimator>& type) { type.Base<IRewardAnimator>(); }

// Shows nothing and ends after one frame, which still gives a caller something to yield on.
Routine RewardAnimator::AnimateClaimingRewards(std::vector<economy::ItemAmount>) { co_yield kNextFrame; }

Ref<RewardItem> RewardItemFactory::CreateBoosterItem(const economy::ItemAmount& item) {
  return ConstructSprite(item.ItemId, item.Amount);
}

// Loads its own template, so it needs no grid. Gives null without the template or its RewardItem.
// An unknown item gets no sprite name and a text such as x3.
Ref<RewardItem> RewardItemFactory::ConstructSprite(const std::string& item, int amount) {
  const auto prefab = Resources::Load<Template>(kTemplate);
  const Ref<RewardItem> reward = prefab ? prefab->Instantiate<RewardItem>() : nullptr;
  if (!reward) return nullptr;
  const auto* inventory = ManagerRepository::Find<economy::IInventoryManager>();
  const auto metaData = inventory ? inventory->GetMetaData(item) : nullptr;
  // Unlike the grid it makes no icon of its own, so a template without one shows only the amount.
  if (reward->icon) {
    if (const auto settings = ui::UIProjectSettings::Get()) reward->icon->SetAtlas(settings->defaultAtlas);
    reward->icon->SetSpriteName(metaData ? metaData->IconSpriteName : std::string());
  }
  if (reward->amountLabel) {
    reward->amountLabel->SetText(
        WithoutSpaces(metaData ? metaData->GetFormattedString(amount) : fmt::format("x{}", amount)));
  }
  return reward;
}

void RegisterRewardTypes(TypeRegistry& types) {
  types.Add<RewardView::Input, RewardView, RewardItem, RewardGrid, RewardAnimator>();
}

}  // namespace tobrin::shop::Rewards
