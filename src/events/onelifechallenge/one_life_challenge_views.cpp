/*
 * Presents the challenge to the player: an info view with the rewards and the time left, a reward
 * view for the claim, and the provider that opens the views and supplies the texts. Both views
 * find the running challenge through the map view's Manager and cope with its absence. On a claim,
 * the provider puts the rewards into the inventory and then hands the same list to the reward
 * view, which displays and logs them. The provider's routines finish only when their view closes,
 * so the map can wait for them in sequence.
 */
#include "events/onelifechallenge/one_life_challenge_views.h"

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/rewards/item_database.h"
#include "engine/scene/time.h"
#include "events/featuremaps/feature_notifications.h"
#include "events/onelifechallenge/one_life_challenge_map.h"
#include "level/analytics/game_analytics.h"
#include "map/views/map_view.h"
#include "platform/database/database.h"
#include "platform/facade/puzzle_game.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/text/ui_font_style.h"
#include "views/animation/transition_animation.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events {

using views::L;
using views::UIViewManager;

// ---------------------------------------------------------------------------------------------------------------------
// OneLifeChallengeStartInfoView

void OneLifeChallengeStartInfoView::Describe(TypeBuilder<OneLifeChallengeStartInfoView>& type) {
  using T = OneLifeChallengeStartInfoView;
  type.FullName("OneLifeChallengeStartInfoView")
      .Base<views::UIView>()
      .Field("flowLayout", &T::flowLayout)
      .Field("timeLeftLabel", &T::timeLeftLabel)
      .Field("buttonInstantiator", &T::buttonInstantiator)
      .Field("rewardFontStyle", &T::rewardFontStyle, MayBeEmpty())
      .Handler("Dismiss", &T::Dismiss)
      .Handler("Continue", &T::Continue);
}

// Takes an optional bool: true for a reminder, which changes the button's text to continuing. No
// parameter counts as false, while a first value of another type throws before the row is rebuilt.
void OneLifeChallengeStartInfoView::ViewLoad(const views::ViewParameters& parameters) {
  const auto challenge = OneLifeChallengeMapView::Manager();
  platform::Database::Sounds().OneLifeChallengeStart.Play();
  bool reminder = false;
  if (!parameters.values.empty()) {
    const auto fromReminder = parameters[0].TryAs<bool>();
    if (!fromReminder) throw InvalidCastError("The one-life challenge's info view takes a bool, or nothing.");
    reminder = *fromReminder;
  }
  if (const Ref<UILabel> label = buttonInstantiator->GetComponentInChildren<UILabel>()) {
    label->SetText(reminder ? L::Get("Continue!") : L::Get("Begin!"));
  }
  // Whatever the layout already holds is removed before the configured rewards go in, so the row
  // shows only those.
  for (const Ref<SceneObject>& child : flowLayout->Owner().ChildRefs()) child->Destroy();
  const auto config = challenge ? challenge->Config() : nullptr;
  const economy::ItemDatabase& items = economy::ItemDatabase::Instance();
  // Adds up the row's width as items are placed. Two items 100 and 80 wide give kRowStart + 180 +
  // 2 * kItemGap, as the last item is followed by a gap too.
  float width = kRowStart;
  const auto place = [&](const Ref<economy::ItemDatabaseItem>& item, std::string name) {
    // A reward without an item object is left out and takes up no width.
    if (!item) return;
    item->Owner().name = std::move(name);
    // The style is optional, and without one the labels keep their own.
    if (rewardFontStyle) {
      for (const Ref<UILabel>& label : item->Owner().GetComponentsInChildren<UILabel>()) {
        label->SetFontStyle(rewardFontStyle);
      }
    }
    width += ui::GetElementSize(item->Owner()).x + kItemGap;
  };
  int boosters = 0;
  int index = 0;
  // The conditional yields a temporary list that lives as long as the loop. Without a config it is
  // empty and the row stays bare.
  for (const economy::ItemAmount& reward : config ? config->Rewards : std::vector<economy::ItemAmount>()) {
    // Counted for boosters as well, so a name tells the reward's place in the config. For a coin
    // reward, boosters of 2 and 1, then another item, the row holds reward_0, reward_3 and a pack
    // of 3 boosters.
    const int at = index++;
    if (economy::ItemDatabase::IsInventoryItemBooster(reward.ItemId)) {
      boosters += reward.Amount;
      continue;
    }
    place(items.GetItemObject(reward, Ref(&flowLayout->Owner())), "reward_" + std::to_string(at));
  }
  // Boosters of all kinds share one pack holding their summed amount, placed after the other
  // rewards.
  if (boosters > 0) {
    place(items.GetItemObjectAsPack(economy::ItemDatabase::ItemSubtype::Booster, boosters, Ref(&flowLayout->Owner())),
          std::string(kBoosterPackName));
  }
  // Done last, once the full width is known. The height is left as it was.
  if (const Ref<ui::UIElement> row = flowLayout->Owner().GetComponent<ui::UIElement>()) {
    row->SetSizeAndDoLayout({width, row->Size().y});
  }
  // Zero marks the label as not yet filled, so the next OnUpdate writes the time at once instead
  // of waiting a second.
  lastUpdated = 0;
}

void OneLifeChallengeStartInfoView::OnUpdate() {
  const double now = Time::RealtimeSinceStartup();
  // Limits the text to one refresh a second, however often frames come.
  if (lastUpdated != 0 && now - lastUpdated < 1) return;
  lastUpdated = now;
  if (const auto challenge = OneLifeChallengeMapView::Manager()) {
    timeLeftLabel->SetText(challenge->GetTimeLeftAsText());
  }
}

void OneLifeChallengeStartInfoView::Dismiss(const UIEvent&) { Close(0); }

// Into the lagoon through the challenge, so that the player takes part; a player who is there already only closes it.
void OneLifeChallengeStartInfoView::Continue(const UIEvent&) {
  const auto challenge = OneLifeChallengeMapView::Manager();
  // Without a challenge there is no map to enter, so that case also just closes the view.
  if (!UIViewManager::Instance().FindView<OneLifeChallengeMapView>() && challenge) {
    challenge->SwitchToFeatureMapView();
    return;
  }
  Close(0);
}

// ---------------------------------------------------------------------------------------------------------------------
// OneLifeChallengeRewardView

void OneLifeChallengeRewardView::Describe(TypeBuilder<OneLifeChallengeRewardView>& type) {
  type.FullName("OneLifeChallengeRewardView").Base<FeatureRewardView>();
}

FeatureRewardView::Style OneLifeChallengeRewardView::LookAndTiming() const {
  return {.waitingAnimation = "idle", .itemFlight = 0.9f, .boosterSoundAfter = 0.6f};
}

// The first parameter must be exactly the list type that ClaimReward passes. A missing value and
// one of another type both throw, while an empty list is accepted.
std::vector<economy::ItemAmount> OneLifeChallengeRewardView::LoadRewards(const views::ViewParameters& parameters) {
  platform::Database::Sounds().OneLifeChallengeReward.Play();
  const auto rewards = parameters.Has(0) ? parameters[0].TryAs<std::vector<economy::ItemAmount>>() : std::nullopt;
  if (!rewards) throw InvalidCastError("The one-life challenge's reward view takes the list of its rewards.");
  return *rewards;
}

// Only reports the claim to analytics; the rewards were added to the inventory before this view
// opened. Without an analytics instance nothing is logged, and without an activated instance the
// entry carries an empty id.
void OneLifeChallengeRewardView::OnClaimStarted() {
  const auto challenge = OneLifeChallengeMapView::Manager();
  auto* features = ManagerRepository::Find<liveops::IFeatureManager>();
  const auto instance = challenge && features ? features->GetActivatedFeature(*challenge) : nullptr;
  if (!level::Analytics::HasInstance()) return;
  std::vector<level::ItemAmount> items;
  // Analytics has its own item type, so id and amount are copied over one by one.
  for (const economy::ItemAmount& reward : RewardItems()) items.push_back({reward.ItemId, reward.Amount});
  level::Analytics::Instance().LogItemsRecieved(items, std::string(OneLifeChallengeManager::kFeatureType),
                                                instance ? instance->Id() : std::string(), "0");
}

// ---------------------------------------------------------------------------------------------------------------------
// OneLifeChallengeManagerProvider

Routine OneLifeChallengeManagerProvider::ClaimReward() {
  const auto config = Config();
  // A copy, so the inventory and the view work from the same list even if the config changes while
  // the view is open.
  const std::vector<economy::ItemAmount> rewards = config ? config->Rewards : std::vector<economy::ItemAmount>();
  if (auto* inventory = economy::InventoryManager::Instance()) {
    // The rewards go in before the first wait, so closing or interrupting the reward view cannot
    // hold them back.
    for (const economy::ItemAmount& reward : rewards) {
      inventory->Add(reward.ItemId, reward.Amount, std::string(OneLifeChallengeManager::kFeatureType), "", "");
    }
  }
  const views::UIViewState view = UIViewManager::Instance().ShowView<OneLifeChallengeRewardView>(rewards);
  // The caller resumes only after the player has closed the view, which keeps the map from
  // switching away underneath it.
  co_yield view.WaitForClose();
}

Routine OneLifeChallengeManagerProvider::ShowLevelResultView() {
  // Takes no parameters: the view asks the manager whether the level was won or lost, so that
  // state must still be set when it opens.
  const views::UIViewState view = UIViewManager::Instance().ShowView<OneLifeChallengeLevelResultView>();
  co_yield view.WaitForClose();
}

std::string OneLifeChallengeManagerProvider::GetNotificationText(std::chrono::seconds timeSpan,
                                                                 const liveops::ActivatedFeatureInstanceData&) {
  // The placeholders are left for FeatureReminderText to fill from the time span. The instance has
  // no influence on the text.
  return FeatureReminderText(L::Get("Hurry up {0}, :) Only {1} hours left to get a {2} in the Direda Vezi!"), timeSpan);
}

Routine OneLifeChallengeManagerProvider::ShowFeatureEndedView() {
  // Hands back the message's own routine, so waiting on this one is waiting on the message.
  return ShowEndMessage(L::Get("Direda Vezi"), L::Get("The Direda Vezi is over! Better luck next time!"));
}

}  // namespace tobrin::events
