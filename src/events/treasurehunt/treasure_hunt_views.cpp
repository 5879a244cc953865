/*
 * Holds the hunt's two reward views and the provider that opens one of them. A claim runs through
 * TreasureHuntManagerProvider::ClaimReward, which books the rewards and then passes the same list
 * to TreasureHuntRewardView purely for display; when that view is done, it leads back to the main
 * map. TreasureHuntRewardInfoView only previews the configured rewards and counts down the time.
 * Both views fetch the manager while loading and keep it, and both cope with there being none.
 */
#include "events/treasurehunt/treasure_hunt_views.h"

#include <cmath>

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/rewards/item_database.h"
#include "engine/scene/time.h"
#include "events/featuremaps/feature_notifications.h"
#include "events/treasurehunt/treasure_hunt_map.h"
#include "map/views/map_view.h"
#include "platform/database/database.h"
#include "platform/facade/puzzle_game.h"
#include "ui/elements/ui_element.h"
#include "views/animation/transition_animation.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events {

using views::L;
using views::UIViewManager;

// ---------------------------------------------------------------------------------------------------------------------
// TreasureHuntRewardInfoView

void TreasureHuntRewardInfoView::Describe(TypeBuilder<TreasureHuntRewardInfoView>& type) {
  using T = TreasureHuntRewardInfoView;
  type.FullName("TreasureHuntRewardInfoView")
      .Base<views::UIView>()
      .Field("flowLayout", &T::flowLayout)
      .Field("timeLeftLabel", &T::timeLeftLabel)
      .Field("buttonInstantiator", &T::buttonInstantiator)
      .Handler("Dismiss", &T::Dismiss)
      .Handler("Continue", &T::Continue);
}

void TreasureHuntRewardInfoView::ViewLoad(const views::ViewParameters& parameters) {
  treasureHuntManager = TreasureHuntMapView::Manager();
  platform::Database::Sounds().TreasureHuntStart.Play();
  if (!parameters.values.empty()) {
    const auto fromReminder = parameters[0].TryAs<bool>();
    // The optional keeps "no bool" apart from false: a wrong type throws, while false is valid and
    // leaves the button's label as it is.
    if (!fromReminder) throw InvalidCastError("The treasure hunt's info view takes a bool, or nothing.");
    if (*fromReminder) {
      if (const Ref<UILabel> label = buttonInstantiator->Owner().GetComponentInChildren<UILabel>()) {
        label->SetText(L::Get("Continue"));
      }
    }
  }
  // Whatever the row already holds goes first, so that it ends up with the configured rewards
  // alone.
  for (const Ref<SceneObject>& child : flowLayout->Owner().ChildRefs()) child->Destroy();
  const auto config = treasureHuntManager ? treasureHuntManager->Config() : nullptr;
  float width = kRowStart;
  int index = 0;
  // Without a manager or a config the list is empty, and the row keeps its starting width.
  for (const economy::ItemAmount& reward : config ? config->Rewards : std::vector<economy::ItemAmount>()) {
    const Ref<economy::ItemDatabaseItem> item =
        economy::ItemDatabase::Instance().GetItemObject(reward, Ref(&flowLayout->Owner()));
    // A reward without an item object takes neither width nor a number, so the names stay
    // consecutive: if the second of three is missing, the third becomes reward_1.
    if (!item) continue;
    item->Owner().name = "reward_" + std::to_string(index++);
    width += ui::GetElementSize(item->Owner()).x + kItemGap;
  }
  // The width has to be complete before the layout runs. Two items 100 wide give 50 + 120 + 120 =
  // 290; the height stays as it was.
  if (const Ref<ui::UIElement> row = flowLayout->Owner().GetComponent<ui::UIElement>()) {
    row->SetSizeAndDoLayout({width, row->Size().y});
  }
  // Zero means "not written yet", which lets the next OnUpdate fill the label without waiting a
  // second.
  lastUpdated = 0;
}

void TreasureHuntRewardInfoView::OnUpdate() {
  const double now = Time::RealtimeSinceStartup();
  // Limits the label to one update a second: after one at 10.0, a frame at 10.5 is skipped and one
  // at 11.0 writes again.
  if (lastUpdated != 0 && now - lastUpdated < 1) return;
  lastUpdated = now;
  if (treasureHuntManager) timeLeftLabel->SetText(treasureHuntManager->GetTimeLeftAsText());
}

void TreasureHuntRewardInfoView::Dismiss(const UIEvent&) { Close(0); }

// Onto the island through the hunt, so that the player takes part; a player who is there already only closes it.
void TreasureHuntRewardInfoView::Continue(const UIEvent&) {
  // Without a manager there is nothing to switch with, so the view just closes.
  if (!UIViewManager::Instance().FindView<TreasureHuntMapView>() && treasureHuntManager) {
    treasureHuntManager->SwitchToFeatureMapView();
    return;
  }
  Close(0);
}

// ---------------------------------------------------------------------------------------------------------------------
// TreasureHuntRewardView

void TreasureHuntRewardView::Describe(TypeBuilder<TreasureHuntRewardView>& type) {
  type.FullName("TreasureHuntRewardView").Base<FeatureRewardView>();
}

FeatureRewardView::Style TreasureHuntRewardView::LookAndTiming() const {
  return {.waitingAnimation = "rumble", .openIdleAnimation = "open cycle", .openWait = 0.5f};
}

std::vector<economy::ItemAmount> TreasureHuntRewardView::LoadRewards(const views::ViewParameters& parameters) {
  treasureHuntManager = TreasureHuntMapView::Manager();
  platform::Database::Sounds().TreasureHuntReward.Play();
  // A missing parameter and one of the wrong type both become nullopt, and so meet the same error
  // below. An empty list is accepted.
  const auto rewards = parameters.Has(0) ? parameters[0].TryAs<std::vector<economy::ItemAmount>>() : std::nullopt;
  if (!rewards) throw InvalidCastError("The treasure hunt's reward view takes the list of its rewards.");
  return *rewards;
}

void TreasureHuntRewardView::OnClaimFinished() {
  // Going through the hunt lets it do its own work on leaving the island; the plain transition is
  // the fallback that still gets the player to the main map.
  if (treasureHuntManager) {
    treasureHuntManager->SwitchToMainMapView();
  } else {
    views::TransitionAnimation::TransitionToView<map::MapView>();
  }
}

// ---------------------------------------------------------------------------------------------------------------------
// TreasureHuntManagerProvider

Routine TreasureHuntManagerProvider::ClaimReward(std::vector<economy::ItemAmount> rewards) {
  // The rewards are added before the first co_yield, so they are booked before the view opens and
  // do not depend on how the player closes it. Without an inventory manager nothing is added, but
  // the view still shows.
  if (auto* inventory = economy::InventoryManager::Instance()) {
    for (const economy::ItemAmount& reward : rewards) {
      inventory->Add(reward.ItemId, reward.Amount, std::string(TreasureHuntManager::kFeatureType), "", "");
    }
  }
  // The list is moved away here, so the loop that reads it has to stay above.
  const views::UIViewState view = UIViewManager::Instance().ShowView<TreasureHuntRewardView>(std::move(rewards));
  // The caller resumes only once the view is closed, so whatever it does after the claim waits for
  // the player.
  co_yield view.WaitForClose();
}

std::string TreasureHuntManagerProvider::GetNotificationText(std::chrono::seconds timeSpan,
                                                             const liveops::ActivatedFeatureInstanceData&) {
  // The sentence is translated with its placeholders still in it, which lets each language put
  // them where it needs them.
  return FeatureReminderText(
      L::Get("Hurry up {0}, :) Only {1} hours left of the Treasure Hunt! Get your treasure chest right now!"),
      timeSpan);
}

Routine TreasureHuntManagerProvider::ShowFeatureEndedView() {
  // Not a coroutine itself: both texts are looked up at the call, and the message's own routine is
  // handed back for the caller to run.
  return ShowEndMessage(L::Get("Treasure Hunt"), L::Get("The Treasure Hunt is over! Better luck next time!"));
}

}  // namespace tobrin::events
