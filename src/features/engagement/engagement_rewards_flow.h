/*
 * Declares the popups, helpers and builders that turn a stored gift link into items in the
 * inventory. Most helpers are an interface with one implementation, and the flow reaches them
 * through shared pointers to the interfaces. The builders feed one another: the client system
 * yields the reward provider and spinner controller, the flow system takes them and yields the
 * claim factory, and the placement system registers a runnable around that factory. A run of the
 * runnable creates one ClaimFlow. Pending identifiers live behind IEngagementRewards, so a flow
 * can be dropped between runs without losing them.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "economy/inventory/inventory_item.h"
#include "economy/inventory/inventory_service.h"
#include "features/engagement/engagement_rewards.h"
#include "platform/analytics/analytics.h"
#include "shop/placements/placements.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"
#include "views/view/ui_view.h"
#include "views/wiring/ui_systems.h"

// The claim of a gift link at a map arrival: the claim popup, the service's answer under a spinner, then the items in
// the reward view, or the popup that says the gift was taken or could not be reached.
namespace tobrin::features {

// "engagementRewardsRequested": sent every time the player requests the rewards of an engagement reward program.
struct EngagementRewardsRequestedEvent : BasicEvent {
  // A run logs one such event, once it knows how it ended; a run with nothing pending, or one cut
  // short before an answer, logs none.
  static void Describe(TypeBuilder<EngagementRewardsRequestedEvent>& type);
  // Empty in the Error events, even when the failed step was the claim and the reward's content
  // was known.
  RequiredParam<std::string> Rewards;     // "100xCoin,2xExtraMoves"
  // Filled from the service's Network field, or with "Error" when the state is Error.
  RequiredParam<std::string> Source;      // where the link was clicked (Instagram, Facebook, ...)
  RequiredParam<std::string> Id;          // the reward's identifier
  // The CampaignId that the service sent with the reward, or "Error" when the state is Error.
  RequiredParam<std::string> CampaignId;  //
  // AlreadyClaimed is found by the query, before a claim is sent; CampaignAlreadyClaimed stands
  // for a refused claim, whichever of the ClaimAnswer::Refused reasons applied.
  RequiredParam<std::string> State;       // Success, AlreadyClaimed, CampaignAlreadyClaimed or Error
};

// What the wait in ViewController::ShowView polls each frame: the view just raises a flag, and the
// controller does the closing.
class IEngagementRewardView {
 public:
  virtual ~IEngagementRewardView() = default;
  virtual bool IsReadyToClose() const = 0;
};

// The three popups of the flow: each has one or two buttons that call "CloseView".
class EngagementRewardView : public views::UIView, public IEngagementRewardView {
 public:
  static void Describe(TypeBuilder<EngagementRewardView>& type);
  bool IsReadyToClose() const override { return readyToClose; }
  // Closes nothing by itself. It sets the flag that ViewController::ShowView sees at its next
  // check, so a second press before that changes nothing.
  void CloseView() { readyToClose = true; }

 protected:
  // Clears the flag at load, so a press from an earlier showing cannot end a new one at once. A
  // derived popup that overrides this must call it to keep that.
  void ViewLoad(const views::ViewParameters&) override { readyToClose = false; }

 private:
  bool readyToClose = false;
};

// However this popup is closed, the flow then goes on to ask the service.
class ClaimView final : public EngagementRewardView {
 public:
  static void Describe(TypeBuilder<ClaimView>& type);
};

// Shown both when the query finds the gift taken and when the claim itself is refused.
class AlreadyClaimedView final : public EngagementRewardView {
 public:
  static void Describe(TypeBuilder<AlreadyClaimedView>& type);
};

// Shown when the query fails, for whatever reason, and when the claim gets no answer.
class FailedView final : public EngagementRewardView {
 public:
  static void Describe(TypeBuilder<FailedView>& type);
};

// A null result is allowed: the flow then goes on without that popup.
class IAssetModelResources {
 public:
  virtual ~IAssetModelResources() = default;
  virtual Ref<EngagementRewardView> CreateEngagementRewardsClaimView() = 0;
  virtual Ref<EngagementRewardView> CreateEngagementRewardsAlreadyClaimedView() = 0;
  virtual Ref<EngagementRewardView> CreateEngagementRewardsFailedView() = 0;
};

// The templates "Views/EngagementRewardsClaimView", "…AlreadyClaimedView" and "…FailedView", made anew each time.
class AssetModelResources final : public IAssetModelResources {
 public:
  Ref<EngagementRewardView> CreateEngagementRewardsClaimView() override;
  Ref<EngagementRewardView> CreateEngagementRewardsAlreadyClaimedView() override;
  Ref<EngagementRewardView> CreateEngagementRewardsFailedView() override;
};

class IViewController {
 public:
  virtual ~IViewController() = default;
  // Shows the view and ends once it is ready to close, closing it; or once it is gone, however it went.
  virtual Routine ShowView() = 0;
};

// Serves for one showing, since ShowView ends with the view destroyed and the controller cannot
// make another.
class ViewController final : public Object, public IViewController {
 public:
  ViewController(std::shared_ptr<views::IViewPresentation> viewPresentation, Ref<EngagementRewardView> view)
      : viewPresentation(std::move(viewPresentation)), view(std::move(view)) {}
  Routine ShowView() override;

 private:
  std::shared_ptr<views::IViewPresentation> viewPresentation;
  // Tests false from the start when the template was missing, and again once the view is
  // destroyed; ShowView takes the latter as the end of its last wait.
  Ref<EngagementRewardView> view;
};

class IViewControllerFactory {
 public:
  virtual ~IViewControllerFactory() = default;
  virtual std::shared_ptr<IViewController> CreateClaimViewController() = 0;
  virtual std::shared_ptr<IViewController> CreateAlreadyClaimedViewController() = 0;
  virtual std::shared_ptr<IViewController> CreateFailedViewController() = 0;
};

class ViewControllerFactory final : public IViewControllerFactory {
 public:
  ViewControllerFactory(std::shared_ptr<views::IViewPresentation> viewPresentation,
                        std::shared_ptr<IAssetModelResources> resources)
      : viewPresentation(std::move(viewPresentation)), resources(std::move(resources)) {}
  std::shared_ptr<IViewController> CreateClaimViewController() override;
  std::shared_ptr<IViewController> CreateAlreadyClaimedViewController() override;
  std::shared_ptr<IViewController> CreateFailedViewController() override;

 private:
  std::shared_ptr<views::IViewPresentation> viewPresentation;
  std::shared_ptr<IAssetModelResources> resources;
};

class IEngagementRewardsFlowWaitForProgressViewController {
 public:
  virtual ~IEngagementRewardsFlowWaitForProgressViewController() = default;
  // Shows the spinner unless this controller shows one already.
  virtual void ShowView(std::string text) = 0;
  // Must be harmless without a spinner: the flow calls it before each result is shown and once
  // more when it ends.
  virtual void CloseView() = 0;
};

class WaitForProgressViewController final : public IEngagementRewardsFlowWaitForProgressViewController {
 public:
  explicit WaitForProgressViewController(std::shared_ptr<views::ISpinnerViewController> spinner)
      : spinner(std::move(spinner)) {}
  void ShowView(std::string text) override;
  void CloseView() override;

 private:
  std::shared_ptr<views::ISpinnerViewController> spinner;
  // Two levels of "none": the optional says whether a spinner was opened here and not yet closed,
  // the Ref whether its view still exists.
  std::optional<Ref<views::UIView>> shown;
};

class IEngagementRewardsAnimator {
 public:
  virtual ~IEngagementRewardsAnimator() = default;
  virtual Routine AnimateClaimingRewards(std::vector<economy::ItemAmount> rewards) = 0;
};

// The reward view with the title "Rewards".
class EngagementRewardsAnimator final : public IEngagementRewardsAnimator {
 public:
  explicit EngagementRewardsAnimator(std::shared_ptr<views::IUIViewManager> viewManager)
      : viewManager(std::move(viewManager)) {}
  Routine AnimateClaimingRewards(std::vector<economy::ItemAmount> rewards) override;

 private:
  std::shared_ptr<views::IUIViewManager> viewManager;
};

class IEngagementRewardsFlowRewardFlowProvider {
 public:
  virtual ~IEngagementRewardsFlowRewardFlowProvider() = default;
  // Adds what may be handed out (positive amounts of known items) in this step and returns it; the rest is reported.
  virtual std::vector<economy::ItemAmount> AddItems(const std::vector<economy::ItemAmount>& itemAmounts) = 0;
  // Shows the items, which are in the inventory already, with the coin counter held until they have flown.
  virtual Routine AnimateItems(std::vector<economy::ItemAmount> itemAmounts) = 0;
  // Both.
  virtual Routine GiveItems(std::vector<economy::ItemAmount> itemAmounts) = 0;
};

// Adding and showing are separate steps because ClaimFlow removes the stored identifier between
// them; GiveItems suits callers with nothing to remove, such as the console command.
class RewardFlowProvider final : public Object, public IEngagementRewardsFlowRewardFlowProvider {
 public:
  static constexpr std::string_view kAnalyticsTag = "EngagementReward";
  RewardFlowProvider(economy::IInventoryService& inventoryService, std::shared_ptr<IEngagementRewardsAnimator> animator,
                     IAnalytics& analytics)
      : inventoryService(inventoryService), animator(std::move(animator)), analytics(analytics) {}
  std::vector<economy::ItemAmount> AddItems(const std::vector<economy::ItemAmount>& itemAmounts) override;
  Routine AnimateItems(std::vector<economy::ItemAmount> itemAmounts) override;
  Routine GiveItems(std::vector<economy::ItemAmount> itemAmounts) override;

 private:
  // Held by reference, like the analytics below: both must outlive this provider and any routine
  // of it still running.
  economy::IInventoryService& inventoryService;
  std::shared_ptr<IEngagementRewardsAnimator> animator;
  IAnalytics& analytics;
};

class IEngagementRewardsAnalyticsReporter {
 public:
  virtual ~IEngagementRewardsAnalyticsReporter() = default;
  virtual void LogRequestedEvent(const std::vector<economy::ItemAmount>& rewards, const std::string& source,
                                 const std::string& id, const std::string& campaignId, const std::string& state) = 0;
};

class EngagementRewardsAnalyticsReporter final : public IEngagementRewardsAnalyticsReporter {
 public:
  explicit EngagementRewardsAnalyticsReporter(IAnalytics& analytics) : analytics(analytics) {}
  void LogRequestedEvent(const std::vector<economy::ItemAmount>& rewards, const std::string& source,
                         const std::string& id, const std::string& campaignId, const std::string& state) override;

 private:
  IAnalytics& analytics;
};

// One claim attempt from the popup to its result. Run returns at once when nothing is pending, so
// it can be started at each map arrival.
class IClaimFlow {
 public:
  virtual ~IClaimFlow() = default;
  virtual Routine Run() = 0;
};

// One run takes the oldest pending identifier; the others wait for the next.
class ClaimFlow final : public Object, public IClaimFlow {
 public:
  // The source text; Run looks it up with L::Get at the moment it shows the spinner.
  static constexpr std::string_view kSpinnerText = views::L::Source("Claiming Reward");
  ClaimFlow(std::shared_ptr<IEngagementRewards> engagementRewards,
            std::shared_ptr<IEngagementRewardsFlowWaitForProgressViewController> waitForProgressViewController,
            std::shared_ptr<IEngagementRewardsFlowRewardFlowProvider> rewardFlowProvider,
            std::shared_ptr<IViewControllerFactory> viewControllerFactory,
            std::shared_ptr<IEngagementRewardsAnalyticsReporter> analyticsReporter)
      : engagementRewards(std::move(engagementRewards)),
        waitForProgressViewController(std::move(waitForProgressViewController)),
        rewardFlowProvider(std::move(rewardFlowProvider)),
        viewControllerFactory(std::move(viewControllerFactory)),
        analyticsReporter(std::move(analyticsReporter)) {}
  Routine Run() override;

 private:
  // The second half of Run, entered with the spinner up and a fetched reward that this device may
  // still claim. The parameters are values because a coroutine keeps copies of its parameters, but
  // not of what a reference points to.
  Routine Claim(std::string identifier, EngagementReward reward);

  // Its calls may change the pending list, so a copy taken before GetReward or ConsumeReward can
  // be out of date afterwards.
  std::shared_ptr<IEngagementRewards> engagementRewards;
  // Shared beyond this flow, so a spinner left open would outlast the run.
  std::shared_ptr<IEngagementRewardsFlowWaitForProgressViewController> waitForProgressViewController;
  std::shared_ptr<IEngagementRewardsFlowRewardFlowProvider> rewardFlowProvider;
  std::shared_ptr<IViewControllerFactory> viewControllerFactory;
  std::shared_ptr<IEngagementRewardsAnalyticsReporter> analyticsReporter;
};

class IEngagementRewardsFlowClaimFlowFactory {
 public:
  virtual ~IEngagementRewardsFlowClaimFlowFactory() = default;
  virtual std::shared_ptr<IClaimFlow> CreateClaimFlow() = 0;
};

// Copies its shared pointers into each new flow, so the flows work with one spinner controller and
// one reward provider.
class ClaimFlowFactory final : public IEngagementRewardsFlowClaimFlowFactory {
 public:
  ClaimFlowFactory(std::shared_ptr<IEngagementRewards> engagementRewards,
                   std::shared_ptr<IEngagementRewardsFlowWaitForProgressViewController> waitForProgressViewController,
                   std::shared_ptr<IEngagementRewardsFlowRewardFlowProvider> rewardFlowProvider,
                   std::shared_ptr<IViewControllerFactory> viewControllerFactory,
                   std::shared_ptr<IEngagementRewardsAnalyticsReporter> analyticsReporter)
      : engagementRewards(std::move(engagementRewards)),
        waitForProgressViewController(std::move(waitForProgressViewController)),
        rewardFlowProvider(std::move(rewardFlowProvider)),
        viewControllerFactory(std::move(viewControllerFactory)),
        analyticsReporter(std::move(analyticsReporter)) {}
  std::shared_ptr<IClaimFlow> CreateClaimFlow() override;

 private:
  std::shared_ptr<IEngagementRewards> engagementRewards;
  std::shared_ptr<IEngagementRewardsFlowWaitForProgressViewController> waitForProgressViewController;
  std::shared_ptr<IEngagementRewardsFlowRewardFlowProvider> rewardFlowProvider;
  std::shared_ptr<IViewControllerFactory> viewControllerFactory;
  std::shared_ptr<IEngagementRewardsAnalyticsReporter> analyticsReporter;
};

// The entry point at a placement: it makes a new flow each time it is run and lasts as long as
// that flow, popups and reward animation included.
class EngagementRewardsPlacementRunnable final : public Object, public shop::Placements::IPlacementRunnableNoBreak {
 public:
  static constexpr std::string_view kId = "EngagementRewards";
  explicit EngagementRewardsPlacementRunnable(std::shared_ptr<IEngagementRewardsFlowClaimFlowFactory> claimFlowFactory)
      : claimFlowFactory(std::move(claimFlowFactory)) {}
  std::string ID() const override { return std::string(kId); }
  Routine Run(std::shared_ptr<shop::Placements::IPlacementViewMediator> placementViewMediator) override;

 private:
  std::shared_ptr<IEngagementRewardsFlowClaimFlowFactory> claimFlowFactory;
};

// The developer console's "Claim.ClaimAnimation": 100 coins, really added, and their reward view.
struct EngagementRewardsClaimCommands {
  static void Describe(TypeBuilder<EngagementRewardsClaimCommands>& type);
};

// The two parts that need the inventory and the game's view managers; they go into the flow
// builder as its last two arguments.
struct EngagementRewardsClientSystem {
  std::shared_ptr<IEngagementRewardsFlowRewardFlowProvider> rewardFlowProvider;
  std::shared_ptr<IEngagementRewardsFlowWaitForProgressViewController> waitForProgressViewController;
};

struct EngagementRewardsClientSystemBuilder : ISystemBuilder {
  static EngagementRewardsClientSystem Build(economy::IInventoryService& inventoryService,
                                             std::shared_ptr<views::IUIViewManager> viewManager,
                                             std::shared_ptr<views::ISpinnerViewController> spinnerViewController,
                                             IAnalytics& analytics);
};

// What the placement builder needs from the flow builder; the popups' resources and the reporter
// stay behind the factory.
struct EngagementRewardsFlowSystem {
  std::shared_ptr<IEngagementRewardsFlowClaimFlowFactory> claimFlowFactory;
};

struct EngagementRewardsFlowSystemBuilder : ISystemBuilder {
  static EngagementRewardsFlowSystem Build(
      std::shared_ptr<IEngagementRewards> engagementRewards, IAnalytics& analytics,
      std::shared_ptr<views::IViewPresentation> viewPresentation,
      std::shared_ptr<IEngagementRewardsFlowWaitForProgressViewController> waitForProgressViewController,
      std::shared_ptr<IEngagementRewardsFlowRewardFlowProvider> rewardFlowProvider);
};

// Holds the same runnable object that was given to the registry.
struct EngagementRewardsPlacementSystem {
  Owned placementRunnable;
};

struct EngagementRewardsPlacementSystemBuilder : ISystemBuilder {
  static EngagementRewardsPlacementSystem Build(
      std::shared_ptr<IEngagementRewardsFlowClaimFlowFactory> claimFlowFactory,
      shop::Placements::IPlacementRunnableRegistry& placementRunnableRegistry);
};

}  // namespace tobrin::features
