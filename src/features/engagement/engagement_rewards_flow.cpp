/*
 * Takes one stored gift link from the claim popup to items in the inventory, and wires the objects
 * that take part. A placement run makes a fresh ClaimFlow; its Run shows the popup, fetches the
 * reward under the spinner and passes it to Claim if this device may still have it. Claim sends
 * the request and, on a yes, adds the items and drops the stored identifier before it animates
 * them. That order decides what a kill leaves behind, so it must survive changes to the flow.
 */
#include "features/engagement/engagement_rewards_flow.h"

#include <fmt/format.h>

#include "boot/fibers/fiber.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "platform/console/runtime_console.h"
#include "shop/coins/coins_animation_helper.h"
#include "shop/rewards/reward_view.h"
#include "views/localization/l.h"

namespace tobrin::features {

void EngagementRewardsRequestedEvent::Describe(TypeBuilder<EngagementRewardsRequestedEvent>& type) {
  using T = EngagementRewardsRequestedEvent;
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"engagementRewardsRequested"})
      .Field("Rewards", &T::Rewards)
      .Field("Source", &T::Source)
      .Field("Id", &T::Id)
      .Field("CampaignId", &T::CampaignId)
      .Field("State", &T::State);
}

void EngagementRewardView::Describe(TypeBuilder<EngagementRewardView>& type) {
  type.Base<views::UIView>().Handler("CloseView", &EngagementRewardView::CloseView);
}

void ClaimView::Describe(TypeBuilder<ClaimView>& type) {
  type.Base<EngagementRewardView>().FullName("TobrinNomwick.EngagementRewards.ClaimView");
}

void AlreadyClaimedView::Describe(TypeBuilder<AlreadyClaimedView>& type) {
  type.Base<EngagementRewardView>().FullName("TobrinNomwick.EngagementRewards.AlreadyClaimedView");
}

void FailedView::Describe(TypeBuilder<FailedView>& type) {
  type.Base<EngagementRewardView>().FullName("TobrinNomwick.EngagementRewards.FailedView");
}

namespace {

// The name "EngagementRewardsClaimView" becomes "Views/EngagementRewardsClaimView". A template
// that is not found gives a null view, which ViewController::ShowView treats as a popup already
// over.
Ref<EngagementRewardView> Instantiate(std::string_view name) {
  const auto prefab = Resources::Load<Template>(fmt::format("Views/{}", name));
  return prefab ? prefab->Instantiate<EngagementRewardView>() : nullptr;
}

// Keeps the service's order, duplicates and even amounts below 1, and leaves ItemType behind;
// AddItems does the filtering later.
std::vector<economy::ItemAmount> ItemAmountsOf(const EngagementReward& reward) {
  std::vector<economy::ItemAmount> items;
  for (const GameItem& item : reward.Rewards) items.push_back({.ItemId = item.ItemId, .Amount = item.Amount});
  return items;
}

}  // namespace

Ref<EngagementRewardView> AssetModelResources::CreateEngagementRewardsClaimView() {
  return Instantiate("EngagementRewardsClaimView");
}

Ref<EngagementRewardView> AssetModelResources::CreateEngagementRewardsAlreadyClaimedView() {
  return Instantiate("EngagementRewardsAlreadyClaimedView");
}

Ref<EngagementRewardView> AssetModelResources::CreateEngagementRewardsFailedView() {
  return Instantiate("EngagementRewardsFailedView");
}

// Ends when the view is gone, so the caller may open the next popup straight after it. Without a
// view it ends in its first step and the flow carries on as if the popup had been closed.
Routine ViewController::ShowView() {
  if (!view) co_return;
  viewPresentation->ShowView(*view);
  // The player's button, or any other hand (back, CloseAll), ends the wait.
  while (view && !view->IsClosing() && !view->IsReadyToClose()) co_yield kNextFrame;
  // The wait above also ends when something else began the closing or the view has vanished. Only
  // a view that is still there and not yet closing needs a close from here.
  if (view && !view->IsClosing()) viewPresentation->CloseAndDestroyView(*view);
  // The flow goes on once the view has animated out, so the next one does not open beneath it.
  while (view) co_yield kNextFrame;
}

std::shared_ptr<IViewController> ViewControllerFactory::CreateClaimViewController() {
  return std::make_shared<ViewController>(viewPresentation, resources->CreateEngagementRewardsClaimView());
}

std::shared_ptr<IViewController> ViewControllerFactory::CreateAlreadyClaimedViewController() {
  return std::make_shared<ViewController>(viewPresentation, resources->CreateEngagementRewardsAlreadyClaimedView());
}

std::shared_ptr<IViewController> ViewControllerFactory::CreateFailedViewController() {
  return std::make_shared<ViewController>(viewPresentation, resources->CreateEngagementRewardsFailedView());
}

// While a spinner is up, a second call returns early and its text is dropped. A held Ref that
// tests false has no view behind it, so a new spinner opens.
void WaitForProgressViewController::ShowView(std::string text) {
  if (shown && *shown) return;
  shown = spinner->ShowSpinnerView(std::move(text));
}

// reset() empties the optional, so a further call finds nothing to close. ClaimFlow relies on
// this: it closes the spinner before a popup and again on exit.
void WaitForProgressViewController::CloseView() {
  if (shown) spinner->CloseSpinnerView(*shown);
  shown.reset();
}

// Without a view manager nothing is shown, but the items are in the inventory by then, so just the
// display is lost. Otherwise the routine lasts until the reward view is closed.
Routine EngagementRewardsAnimator::AnimateClaimingRewards(std::vector<economy::ItemAmount> rewards) {
  if (!viewManager) co_return;
  const auto state = viewManager->ShowView<shop::Rewards::RewardView>(
      shop::Rewards::RewardView::Input{.title = views::L::Get("Rewards"), .rewards = std::move(rewards)});
  co_yield state.WaitForClose();
}

// Judges each entry by itself, so a refused one does not stop the others. Given 100 Coin, 0 Coin
// and 5 of an unknown item, it adds the 100, reports the other two and returns a list of one
// entry.
std::vector<economy::ItemAmount> RewardFlowProvider::AddItems(const std::vector<economy::ItemAmount>& itemAmounts) {
  std::vector<economy::ItemAmount> given;
  for (const economy::ItemAmount& item : itemAmounts) {
    // The service's word decides what is given, never what is taken: nothing below 1, nothing unknown.
    if (item.Amount <= 0 || !inventoryService.DoesItemExist(item.ItemId)) {
      analytics.LogEvent(ClientErrorEvent{
          .errorName = "EngagementRewardItemRefused", .data0 = item.ItemId, .data1 = std::to_string(item.Amount)});
      ReportWarning(fmt::format("An engagement reward of {} {} is not handed out.", item.Amount, item.ItemId));
      continue;
    }
    inventoryService.Add(item.ItemId, item.Amount, std::string(kAnalyticsTag));
    given.push_back(item);
  }
  return given;
}

Routine RewardFlowProvider::AnimateItems(std::vector<economy::ItemAmount> itemAmounts) {
  shop::CoinsAnimationHelper::PauseCoinsUpdate(true);
  // Registered before the empty check, so that the early return below also releases the coin
  // counter.
  co_yield Fiber::OnExit{[] { shop::CoinsAnimationHelper::PauseCoinsUpdate(false); }};
  if (itemAmounts.empty()) co_return;
  co_yield animator->AnimateClaimingRewards(std::move(itemAmounts));
}

Routine RewardFlowProvider::GiveItems(std::vector<economy::ItemAmount> itemAmounts) {
  co_yield AnimateItems(AddItems(itemAmounts));
}

// A comma goes before each entry but the first: 100 Coin and 2 ExtraMoves give "100xCoin", then
// "100xCoin,2xExtraMoves". An empty list gives an empty string.
void EngagementRewardsAnalyticsReporter::LogRequestedEvent(const std::vector<economy::ItemAmount>& rewards,
                                                           const std::string& source, const std::string& id,
                                                           const std::string& campaignId, const std::string& state) {
  std::string listed;
  for (const economy::ItemAmount& item : rewards) {
    if (!listed.empty()) listed += ',';
    listed += fmt::format("{0}x{1}", item.Amount, item.ItemId);
  }
  analytics.LogEvent(EngagementRewardsRequestedEvent{
      .Rewards = listed, .Source = source, .Id = id, .CampaignId = campaignId, .State = state});
}

Routine ClaimFlow::Run() {
  const auto identifiers = engagementRewards->GetRewardIdentifiers();
  if (identifiers.empty()) co_return;
  const auto spinner = waitForProgressViewController;
  // Covers a run that ends while the spinner is up. The lambda holds its own shared_ptr, so it
  // does not need this flow object to be alive.
  co_yield Fiber::OnExit{[spinner] { spinner->CloseView(); }};

  co_yield viewControllerFactory->CreateClaimViewController()->ShowView();
  // Taken from the copy read before the popup, so a link stored while the popup was open does not
  // change which reward this run claims.
  const std::string identifier = identifiers.front().RewardIdentifier;
  // From here to the last answer a slow service shows its wait: the map's arrival takes no touch meanwhile, and a get
  // that stalls until its request gives up would leave the screen looking frozen.
  waitForProgressViewController->ShowView(views::L::Get(std::string(kSpinnerText)));
  EnumeratorResult<EngagementReward> fetched;
  co_yield engagementRewards->GetReward(identifier, fetched);
  const EngagementReward reward = fetched.Value();

  // Covers a refusal and a missing answer alike. GetReward has dealt with the stored entry by now,
  // so nothing is removed here.
  if (!reward.Success) {
    analyticsReporter->LogRequestedEvent({}, "Error", identifier, "Error", "Error");
    waitForProgressViewController->CloseView();
    co_yield viewControllerFactory->CreateFailedViewController()->ShowView();
    co_return;
  }
  // Read afresh because GetReward may have dropped the entry, and that tells whose claim it is.
  // Claimed already with ClaimSent false: the entry is gone and the popup says the gift was taken.
  // Claimed already with ClaimSent true: the entry is still there, so Claim asks again and can
  // still hand the items over.
  const auto pending = engagementRewards->GetRewardIdentifiers();
  const bool stillPending =
      std::ranges::find(pending, identifier, &PersistedRewardIdentifier::RewardIdentifier) != pending.end();
  if (reward.ClaimedAlready && !stillPending) {
    analyticsReporter->LogRequestedEvent(ItemAmountsOf(reward), reward.Network, identifier, reward.CampaignId,
                                         "AlreadyClaimed");
    waitForProgressViewController->CloseView();
    co_yield viewControllerFactory->CreateAlreadyClaimedViewController()->ShowView();
    co_return;
  }
  // Unclaimed, or claimed by this device's earlier claim whose answer was lost: the service answers that one true.
  co_yield Claim(identifier, reward);
}

Routine ClaimFlow::Claim(std::string identifier, EngagementReward reward) {
  EnumeratorResult<ClaimAnswer> answer;
  co_yield engagementRewards->ConsumeReward(identifier, answer);
  waitForProgressViewController->CloseView();
  const std::vector<economy::ItemAmount> items = ItemAmountsOf(reward);
  switch (answer.Value()) {
    case ClaimAnswer::Claimed: {
      analyticsReporter->LogRequestedEvent(items, reward.Network, identifier, reward.CampaignId, "Success");
      // In one step, so that a kill leaves the items with the entry gone, or neither.
      const auto given = rewardFlowProvider->AddItems(items);
      // Must stay ahead of the co_yield below. Were the entry still stored during the animation, a
      // kill would bring the same claim back at the next run and the items would be added twice.
      engagementRewards->RemoveRewardIdentifier(identifier);
      co_yield rewardFlowProvider->AnimateItems(given);
      break;
    }
    case ClaimAnswer::Refused:
      analyticsReporter->LogRequestedEvent(items, reward.Network, identifier, reward.CampaignId,
                                           "CampaignAlreadyClaimed");
      co_yield viewControllerFactory->CreateAlreadyClaimedViewController()->ShowView();
      break;
    case ClaimAnswer::NoAnswer:
      // The service may hold the claim: the entry, marked as sent, is claimed again at the next run.
      analyticsReporter->LogRequestedEvent({}, "Error", identifier, "Error", "Error");
      co_yield viewControllerFactory->CreateFailedViewController()->ShowView();
      break;
  }
}

std::shared_ptr<IClaimFlow> ClaimFlowFactory::CreateClaimFlow() {
  return std::make_shared<ClaimFlow>(engagementRewards, waitForProgressViewController, rewardFlowProvider,
                                     viewControllerFactory, analyticsReporter);
}

// The new flow is a temporary that lives until this whole co_yield expression is done, so the
// members that Run reads stay valid across its waits.
Routine EngagementRewardsPlacementRunnable::Run(std::shared_ptr<shop::Placements::IPlacementViewMediator>) {
  co_yield claimFlowFactory->CreateClaimFlow()->Run();
}

namespace {

// Goes round ClaimFlow: no popup, request or stored identifier takes part. Without a registered
// reward provider the command does nothing.
void ClaimAnimationCommand() {
  if (!ManagerRepository::Has<IEngagementRewardsFlowRewardFlowProvider>()) return;
  const auto provider = ManagerRepository::GetShared<IEngagementRewardsFlowRewardFlowProvider>();
  FiberCtrl::Pool().Run(provider->GiveItems({{.ItemId = "Coin", .Amount = 100}}));
}

}  // namespace

void EngagementRewardsClaimCommands::Describe(TypeBuilder<EngagementRewardsClaimCommands>& type) {
  type.Handler("ClaimAnimation", &ClaimAnimationCommand,
               platform::ConsoleCommand{"Claim", "ClaimAnimation", "claim animation for engagement rewards"});
}

// The provider keeps references to the inventory and the analytics, so both must outlive it. The
// view manager may be null, the spinner controller may not.
EngagementRewardsClientSystem EngagementRewardsClientSystemBuilder::Build(
    economy::IInventoryService& inventoryService, std::shared_ptr<views::IUIViewManager> viewManager,
    std::shared_ptr<views::ISpinnerViewController> spinnerViewController, IAnalytics& analytics) {
  const auto animator = std::make_shared<EngagementRewardsAnimator>(std::move(viewManager));
  return {.rewardFlowProvider = std::make_shared<RewardFlowProvider>(inventoryService, animator, analytics),
          .waitForProgressViewController =
              std::make_shared<WaitForProgressViewController>(std::move(spinnerViewController))};
}

// One view controller factory and one reporter are made here and shared by the flows that the
// claim factory creates.
EngagementRewardsFlowSystem EngagementRewardsFlowSystemBuilder::Build(
    std::shared_ptr<IEngagementRewards> engagementRewards, IAnalytics& analytics,
    std::shared_ptr<views::IViewPresentation> viewPresentation,
    std::shared_ptr<IEngagementRewardsFlowWaitForProgressViewController> waitForProgressViewController,
    std::shared_ptr<IEngagementRewardsFlowRewardFlowProvider> rewardFlowProvider) {
  const auto viewControllers =
      std::make_shared<ViewControllerFactory>(std::move(viewPresentation), std::make_shared<AssetModelResources>());
  return {.claimFlowFactory = std::make_shared<ClaimFlowFactory>(
              std::move(engagementRewards), std::move(waitForProgressViewController), std::move(rewardFlowProvider),
              viewControllers, std::make_shared<EngagementRewardsAnalyticsReporter>(analytics))};
}

EngagementRewardsPlacementSystem EngagementRewardsPlacementSystemBuilder::Build(
    std::shared_ptr<IEngagementRewardsFlowClaimFlowFactory> claimFlowFactory,
    shop::Placements::IPlacementRunnableRegistry& placementRunnableRegistry) {
  const auto runnable = std::make_shared<EngagementRewardsPlacementRunnable>(std::move(claimFlowFactory));
  placementRunnableRegistry.RegisterRunnable(runnable);
  return {.placementRunnable = {runnable}};
}

}  // namespace tobrin::features
