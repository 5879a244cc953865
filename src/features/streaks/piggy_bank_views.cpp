/*
 * Runs the jar's popups from showing to closing. A controller shows its view, hooks the view's
 * events, hands over the manager through Initialize and waits for the close. The view turns taps
 * into events behind listening flags, and an optional extension component fills in texts and
 * animations. Numbers and prices come from the manager, and each purchase answers the view through
 * callbacks that may find the showing gone. The map popups at the end queue these showings one
 * after another, according to the manager's state.
 */
#include "features/streaks/piggy_bank_views.h"

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_helper.h"
#include "economy/rewards/item_database.h"
#include "features/celebrations/celebration_manager.h"
#include "ui/common/shown.h"
#include "views/localization/l.h"

namespace tobrin::features {

using views::L;

namespace {

// Inactive children are searched too: ShowState hides the open button before its text is set, and
// a search of active objects alone could miss the label.
void SetButtonLabel(const Ref<SceneObject>& button, const std::string& text) {
  if (!button) return;
  if (const Ref<ui::UILabel> label = button->GetComponentInChildren<ui::UILabel>(Inactive::Include)) {
    label->SetText(text);
  }
}

// The text goes in before the label is switched on, so an old text never shows. A label that is
// not assigned is skipped.
void ShowLabel(const Ref<ui::UILabel>& label, const std::string& text) {
  if (!label) return;
  label->SetText(text);
  label->Owner().SetActive(true);
}

void HideLabel(const Ref<ui::UILabel>& label) { SetShown(label, false); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------------
// The jar

void PiggyBankView::Describe(TypeBuilder<PiggyBankView>& type) {
  using T = PiggyBankView;
  type.FullName("QuorvelModules.PuzzleGame.PiggyBank.UI.PiggyBankView")
      .Base<views::UIView>()
      .Field("tutorialButton", &T::tutorialButton)
      .Field("closeButton", &T::closeButton)
      .Field("openButton", &T::openButton)
      .Field("openButtonOpenNotAvailableSprite", &T::openButtonOpenNotAvailableSprite)
      .Field("openButtonDisabledSprite", &T::openButtonDisabledSprite)
      .Field("openButtonDisabledLabel", &T::openButtonDisabledLabel)
      .Field("amountLabel", &T::amountLabel)
      .Field("capacityIncreaseBadge", &T::capacityIncreaseBadge)
      .Field("capacityIncreaseLabel", &T::capacityIncreaseLabel)
      .Handler("OpenClicked", &T::OpenClicked)
      .Handler("TutorialClicked", &T::TutorialClicked)
      .Handler("Dismiss", &T::Dismiss);
}

// The extension gets the manager before ShowState is called, as its own ShowState does nothing
// without one. The subscription captures this view, so ViewWillDisappear has to cancel it.
void PiggyBankView::Initialize(PiggyBankManager& jar) {
  manager = &jar;
  if (const Ref<IPiggyBankViewExtension> extension = Extension()) extension->Initialize(jar);
  UpdateLabels();
  // A purchase that the store confirms while the jar is open empties it under the player's eyes.
  contentUpdated = jar.ContentUpdated.Subscribe([this] { UpdateLabels(); });
  // Until here both flags are false and taps on the open and tutorial buttons raise nothing.
  openListening = true;
  tutorialListening = true;
  ShowState(jar.GetCurrentState());
}

// With 300 coins collected and room for 1000 the label reads "300 / 1000". While `opening` is set
// the texts stay frozen, so a change of content during the opening does not replace the amount the
// player is watching.
void PiggyBankView::UpdateLabels() {
  if (!manager || opening) return;
  if (amountLabel) {
    amountLabel->SetText(std::to_string(manager->CollectedCoins()) + " / " + std::to_string(manager->Capacity()));
  }
  if (capacityIncreaseLabel) capacityIncreaseLabel->SetText("+" + std::to_string(manager->AvailableCapacityIncrease()));
}

// Everything is hidden first, so each case names only what it shows, and nothing is left over from
// an earlier state. A state without a case, such as Tutorial, leaves all six objects hidden;
// Dismiss then does nothing either, since it looks at the close button.
void PiggyBankView::ShowState(PiggyBankState state) {
  for (const Ref<SceneObject>& object : {openButton, openButtonDisabledSprite, openButtonOpenNotAvailableSprite,
                                         capacityIncreaseBadge, closeButton, tutorialButton}) {
    SetShown(object, false);
  }
  switch (state) {
    case PiggyBankState::Locked:
      SetShown(openButtonOpenNotAvailableSprite, true);
      SetShown(closeButton, true);
      SetShown(tutorialButton, true);
      break;
    case PiggyBankState::PaidOpening:
      // ShowState is public and may run before Initialize; there is no manager to ask then, and
      // the price reads "-".
      SetOpenLabel(Format(L::Get("Open now {0}"), manager ? manager->GetFormattedOpenPrice() : "-"));
      SetShown(openButton, true);
      SetShown(closeButton, true);
      // The badge promises more room, so it goes once the jar has reached its largest size: shown
      // at 1500 of 2000, hidden at 2000 of 2000.
      SetShown(capacityIncreaseBadge, manager && manager->Capacity() < manager->MaxCapacity());
      SetShown(tutorialButton, true);
      break;
    case PiggyBankState::FreeOpening:
      // Nothing but the opening, whose animation closes the view.
      SetOpenLabel(L::Get("Open for Free"));
      SetShown(openButton, true);
      break;
    default: break;
  }
  if (const Ref<IPiggyBankViewExtension> extension = Extension()) extension->ShowState(state);
}

// Both the live button and its disabled twin get the text, because OpenClicked swaps one for the
// other and the wording should not change under the player's finger.
void PiggyBankView::SetOpenLabel(const std::string& text) {
  SetButtonLabel(openButton, text);
  if (openButtonDisabledLabel) openButtonDisabledLabel->SetText(text);
}

// The flags change before the event is raised: the controller answers it by claiming or buying,
// and by then the labels must be frozen and a second tap must be ignored. The close button is left
// as it was, so a paid opening can still be dismissed.
void PiggyBankView::OpenClicked(const UIEvent&) {
  if (!openListening || IsClosing()) return;
  openListening = false;
  opening = true;
  SetShown(openButton, false);
  SetShown(openButtonDisabledSprite, true);
  OpenButtonClicked.Raise();
}

// Undoes each step of OpenClicked, then lets the labels follow the manager again.
void PiggyBankView::PurchaseCancelled() {
  SetShown(openButton, true);
  SetShown(openButtonDisabledSprite, false);
  openListening = true;
  ShowCurrentContent();
}

// `opening` has to be cleared first, as UpdateLabels returns early while it is set. The open
// button is not brought back here; that is left to PurchaseCancelled.
void PiggyBankView::ShowCurrentContent() {
  opening = false;
  UpdateLabels();
}

void PiggyBankView::TutorialClicked(const UIEvent&) {
  if (tutorialListening && !IsClosing()) TutorialButtonClicked.Raise();
}

// Whether the view may be dismissed is read from the close button itself, which ShowState
// switches, so there is no second flag to keep in step. A view with no close button assigned
// cannot be dismissed this way.
void PiggyBankView::Dismiss(const UIEvent&) {
  // While the jar opens for free there is no way out but the opening.
  if (!closeButton || !closeButton->IsActiveSelf() || IsClosing()) return;
  Close(0);
}

void PiggyBankView::ViewWillDisappear() {
  UIView::ViewWillDisappear();
  openListening = false;
  tutorialListening = false;
  contentUpdated.Cancel();
}

// Either way the view ends up closed, which the controller waits for in Run: the extension closes
// it after its animation, and without an extension it is closed here at once.
Routine PiggyBankView::ShowPiggyBankBought(int coins) {
  if (const Ref<IPiggyBankViewExtension> extension = Extension()) {
    co_yield extension->AnimateEmptying(coins);
  } else if (!IsClosing()) {
    Close(0);
  }
}

// Hands back the other routine without being a coroutine itself, so free and paid openings end
// alike.
Routine PiggyBankView::ShowPiggyBankFreeOpened(int coins) { return ShowPiggyBankBought(coins); }

void PiggyBankViewExtension::Describe(TypeBuilder<PiggyBankViewExtension>& type) {
  using T = PiggyBankViewExtension;
  type.FullName("TobrinNomwick.PiggyBank.PiggyBankViewExtension")
      .Base<Component>()
      .Field("piggyBankView", &T::piggyBankView)
      .Field("piggyBankSkeletonAnimation", &T::piggyBankSkeletonAnimation)
      .Field("progressBar", &T::progressBar)
      .Field("freeOpenLabel", &T::freeOpenLabel)
      .Field("collectToBuyLabel", &T::collectToBuyLabel)
      .Field("nextFreeOpenLabel", &T::nextFreeOpenLabel);
}

void PiggyBankViewExtension::Initialize(PiggyBankManager& jar) {
  manager = &jar;
  if (progressBar) progressBar->SetProgress(jar.Progress());
}

// Unlike the view's ShowState, nothing is reset up front, so each case has to set all three
// labels. If the next free opening is at level 45, a locked jar reads "Free open at level 45" and
// a jar open for money "Next free open at level 45".
void PiggyBankViewExtension::ShowState(PiggyBankState state) {
  if (!manager) return;
  const std::string next = std::to_string(manager->GetNextFreeOpenLevelHumanNumber());
  switch (state) {
    case PiggyBankState::Locked:
      ShowLabel(freeOpenLabel, Format(L::Get("Free open at level {0}"), next));
      ShowLabel(collectToBuyLabel, Format(L::Get("Or collect {0} coins to buy open."),
                                          std::to_string(manager->CoinsRequiredForPaidOpening())));
      HideLabel(nextFreeOpenLabel);
      break;
    case PiggyBankState::FreeOpening:
      HideLabel(freeOpenLabel);
      HideLabel(collectToBuyLabel);
      HideLabel(nextFreeOpenLabel);
      if (piggyBankSkeletonAnimation) piggyBankSkeletonAnimation->State().SetAnimation(0, "LockedPiggyShaking", true);
      break;
    case PiggyBankState::PaidOpening:
      HideLabel(freeOpenLabel);
      HideLabel(collectToBuyLabel);
      ShowLabel(nextFreeOpenLabel, Format(L::Get("Next free open at level {0}"), next));
      if (piggyBankSkeletonAnimation) piggyBankSkeletonAnimation->State().SetAnimation(0, "LockedPiggyShaking", true);
      break;
    default: break;
  }
}

// The amount is not used. The unlocking takes over track 0 from the looping shake, and the empty
// jar is queued behind it on the same track.
Routine PiggyBankViewExtension::AnimateEmptying(int) {
  if (piggyBankSkeletonAnimation) {
    piggyBankSkeletonAnimation->State().SetAnimation(0, "UnlockPiggy", false);
    piggyBankSkeletonAnimation->State().AddAnimation(0, "EmptyPiggy", false);
  }
  // A fixed wait, not tied to the length of the animations: if they are made longer, this has to
  // grow with them or the view closes before they end. It runs even when no rig is assigned.
  co_yield boot::FiberHelper::Wait(5.1f);
  // The view may have begun to close during the wait, so it is checked again.
  if (piggyBankView && !piggyBankView->IsClosing()) piggyBankView->Close(0);
}

// ---------------------------------------------------------------------------------------------------------------------
// How it works

void PiggyBankTutorialView::Describe(TypeBuilder<PiggyBankTutorialView>& type) {
  type.FullName("QuorvelModules.PuzzleGame.PiggyBank.UI.PiggyBankTutorialView")
      .Base<views::UIView>()
      .Handler("Dismiss", &PiggyBankTutorialView::Dismiss);
}

void PiggyBankTutorialView::Initialize(PiggyBankManager& manager) {
  if (const Ref<IPiggyBankTutorialViewExtension> extension = Extension()) extension->Initialize(manager);
}

void PiggyBankTutorialViewExtensions::Describe(TypeBuilder<PiggyBankTutorialViewExtensions>& type) {
  using T = PiggyBankTutorialViewExtensions;
  type.FullName("TobrinNomwick.PiggyBank.PiggyBankTutorialViewExtensions")
      .Base<Component>()
      .Field("nextFreeOpenLabel", &T::nextFreeOpenLabel)
      .Field("collectIntervalLabel", &T::collectIntervalLabel)
      .Field("buyOpenDescriptionLabel", &T::buyOpenDescriptionLabel);
}

// The texts are written once and do not follow later changes. With an interval of 20 the second
// label says "at every 20 levels!".
void PiggyBankTutorialViewExtensions::Initialize(PiggyBankManager& manager) {
  ShowLabel(nextFreeOpenLabel,
            Format(L::Get("Next free open at level {0}"), std::to_string(manager.GetNextFreeOpenLevelHumanNumber())));
  ShowLabel(collectIntervalLabel,
            Format(L::Get("The Piggy collects coins when you play. Claim the coins for free at every {0} levels!"),
                   std::to_string(manager.FreeOpenInterval())));
  ShowLabel(buyOpenDescriptionLabel, Format(L::Get("Can't wait? Collect at least {0} coins to unlock the Piggy and "
                                                   "increase its max capacity for a small fee!"),
                                            std::to_string(manager.CoinsRequiredForPaidOpening())));
}

// ---------------------------------------------------------------------------------------------------------------------
// The offer

void PiggyBankOfferView::Describe(TypeBuilder<PiggyBankOfferView>& type) {
  using T = PiggyBankOfferView;
  type.FullName("QuorvelModules.PuzzleGame.PiggyBank.UI.PiggyBankOfferView")
      .Base<views::UIView>()
      .Field("closeButton", &T::closeButton)
      .Field("buyButton", &T::buyButton)
      .Field("buyButtonDisabled", &T::buyButtonDisabled)
      .Handler("BuyClicked", &T::BuyClicked)
      .Handler("Dismiss", &T::Dismiss);
}

// Puts back what BuyClicked and ViewWillDisappear change, so each load starts with a live button.
void PiggyBankOfferView::ViewLoad(const views::ViewParameters&) {
  SetShown(buyButton, true);
  SetShown(buyButtonDisabled, false);
  buyListening = true;
}

void PiggyBankOfferView::Initialize(PiggyBankManager& manager) {
  if (const Ref<IPiggyBankOfferViewExtension> extension = Extension()) extension->Initialize(manager);
  SetButtonLabel(buyButton, Format(L::Get("Buy {0}"), manager.GetFormattedOfferPrice()));
}

// The flag drops before the event goes out, so a second tap cannot ask for a second purchase. Only
// PurchaseCancelled or a new load raises it again.
void PiggyBankOfferView::BuyClicked(const UIEvent&) {
  if (!buyListening || IsClosing()) return;
  buyListening = false;
  SetShown(buyButton, false);
  SetShown(buyButtonDisabled, true);
  BuyOfferClicked.Raise();
}

void PiggyBankOfferView::PurchaseCancelled() {
  SetShown(buyButton, true);
  SetShown(buyButtonDisabled, false);
  buyListening = true;
}

// Without an extension this ends at once. The view is not closed in either case.
Routine PiggyBankOfferView::AnimateItemsToInventory(std::vector<economy::ItemAmount> items) {
  if (const Ref<IPiggyBankOfferViewExtension> extension = Extension()) {
    co_yield extension->AnimateItemsToInventory(std::move(items));
  }
}

void PiggyBankOfferView::ViewWillDisappear() {
  UIView::ViewWillDisappear();
  buyListening = false;
}

void PiggyBankOfferViewExtensions::Describe(TypeBuilder<PiggyBankOfferViewExtensions>& type) {
  using T = PiggyBankOfferViewExtensions;
  type.FullName("TobrinNomwick.PiggyBank.PiggyBankOfferViewExtensions")
      .Base<Component>()
      .Field("piggyBankOfferView", &T::piggyBankOfferView)
      .Field("descriptionLabelText", &T::descriptionLabelText)
      .Field("itemsLayout", &T::itemsLayout);
}

// With a capacity increase of 500 and two entries, one of 3 pieces and one of 1, the text says 500
// coins + 2 boosters, not 4.
void PiggyBankOfferViewExtensions::Initialize(PiggyBankManager& manager) {
  const std::vector<economy::ItemAmount> items = manager.GetOfferItems();
  // The boosters are counted by their entries, not their amounts.
  if (descriptionLabelText) {
    descriptionLabelText->SetText(Format(L::Get("Increase Piggy Bank coin capacity by {0} coins + {1} boosters."),
                                         std::to_string(manager.CapacityIncrease()), std::to_string(items.size())));
  }
  if (!itemsLayout) return;
  // Whatever stands in the layout goes first; otherwise a second Initialize would add its icons to
  // the old ones.
  for (const Ref<SceneObject>& child : itemsLayout->Owner().ChildRefs()) child->Destroy();
  for (const economy::ItemAmount& item : items) {
    const Ref<economy::ItemDatabaseItem> widget =
        economy::ItemDatabase::Instance().GetItemObject(item, Ref(&itemsLayout->Owner()));
    if (widget) widget->SetSpriteSize(80);
  }
  // Arranged once, after the last icon has been added and sized.
  itemsLayout->Layout();
}

// This only presents the items and does not decide whether the player has them, so ending early
// without a celebration manager skips just the show. The rewards have to be added before the
// celebration view is run.
Routine PiggyBankOfferViewExtensions::AnimateItemsToInventory(std::vector<economy::ItemAmount> items) {
  const auto& celebrations = CelebrationManager::Shared();
  if (!celebrations) co_return;
  celebrations->AddMultipleRewardsForCelebration(items);
  co_yield celebrations->ShowCelebrationViewCr(RewardType::PiggyBankOfferItems, false, {});
}

// ---------------------------------------------------------------------------------------------------------------------
// The controllers

Routine PiggyBankViewController::Run() {
  // Registered before the view is shown, so Stop also runs when there is no view or the routine is
  // cut short. The captured reference keeps the controller alive until then.
  co_yield boot::Fiber::OnExit{[self = SharedFrom(*this)] { self->Stop(); }};
  const auto state = viewManager.ShowView<PiggyBankView>();
  view = state.View();
  if (!view) co_return;
  view->OpenButtonClicked.Add(this, [this] { OpenClicked(); });
  view->TutorialButtonClicked.Add(this, [this] { TutorialClicked(); });
  view->Initialize(manager);
  co_yield state.WaitForClose();
}

// Ending the tutorial's fiber also closes a tutorial still on screen, through the exit handler in
// its controller's Run.
void PiggyBankViewController::Stop() {
  iapFiber.Terminate();
  animateContentFiber.Terminate();
  tutorialFiber.Terminate();
}

// The state is asked for at the tap, not remembered from when the view opened. For a purchase the
// coins are noted now, because the jar may already be emptied when the store's answer arrives and
// the callback brings no amount.
void PiggyBankViewController::OpenClicked() {
  if (manager.GetCurrentState() == PiggyBankState::FreeOpening) {
    iapFiber.Start(FreeOpening());
    return;
  }
  coinsToAnimate = manager.CollectedCoins();
  iapFiber.Start(Purchase());
}

// The coins are read before the claim and passed on to the animation. The claim comes before the
// animation, so a showing that ends halfway through has already claimed them.
Routine PiggyBankViewController::FreeOpening() {
  const int coins = manager.CollectedCoins();
  manager.ClaimContent(false);
  if (view) co_yield view->ShowPiggyBankFreeOpened(coins);
}

// There are three ways out of the purchase: success starts the emptying, a cancel restores the
// button, and an end without either callback only unfreezes the labels.
Routine PiggyBankViewController::Purchase() {
  const auto product = manager.GetBuyOpenInAppProduct();
  // OpenClicked in the view has already frozen the labels, so they are released even though
  // nothing was bought.
  if (!product) {
    if (view) view->ShowCurrentContent();
    co_return;
  }
  // The callbacks may be called after the showing has ended, so they hold the controller weakly
  // and check the view before touching it.
  const std::weak_ptr<PiggyBankViewController> weak = SharedFrom(*this);
  const auto purchaser = manager.CreatePurchaser();
  // Shared with the callbacks, not a plain local: one of them may write to it after this routine's
  // frame is gone.
  const auto answered = std::make_shared<bool>(false);
  co_yield purchaser->Buy(
      product,
      [weak, answered] {
        *answered = true;
        const auto self = weak.lock();
        // A callback cannot wait for a routine, and iapFiber is still busy with Buy, so the
        // animation gets a fiber of its own.
        if (self && self->view) self->animateContentFiber.Start(self->view->ShowPiggyBankBought(self->coinsToAnimate));
      },
      [weak, answered] {
        *answered = true;
        const auto self = weak.lock();
        if (self && self->view) self->view->PurchaseCancelled();
      });
  // After a success this must not run: it would unfreeze the labels and show the jar's new content
  // while the emptying still plays.
  if (!*answered && view) view->ShowCurrentContent();
}

void PiggyBankViewController::TutorialClicked() {
  // Its own fiber: a purchase that runs on iapFiber goes on.
  tutorialFiber.Start(std::make_shared<PiggyBankTutorialViewController>(manager, viewManager)->Run());
}

Routine PiggyBankTutorialViewController::Run() {
  const auto state = viewManager.ShowView<PiggyBankTutorialView>();
  const Ref<PiggyBankTutorialView> view = state.View();
  if (!view) co_return;
  // The player's own Dismiss closes the view; this covers the other endings, such as the jar's
  // Stop ending the fiber. It can be registered only once there is a view to capture.
  co_yield boot::Fiber::OnExit{[view] {
    if (view && !view->IsClosing()) view->Close(0);
  }};
  view->Initialize(manager);
  co_yield state.WaitForClose();
}

Routine PiggyBankOfferViewController::Run() {
  // Ends a purchase or an item animation that is still running when the offer closes.
  co_yield boot::Fiber::OnExit{[self = SharedFrom(*this)] { self->fiber.Terminate(); }};
  const auto state = viewManager.ShowView<PiggyBankOfferView>();
  view = state.View();
  if (!view) co_return;
  view->BuyOfferClicked.Add(this, [this] { BuyClicked(); });
  view->Initialize(manager);
  co_yield state.WaitForClose();
}

void PiggyBankOfferViewController::BuyClicked() { fiber.Start(Purchase()); }

Routine PiggyBankOfferViewController::Purchase() {
  const auto product = manager.GetOfferInAppProduct();
  if (!product) co_return;
  const std::weak_ptr<PiggyBankOfferViewController> weak = SharedFrom(*this);
  const auto purchaser = manager.CreatePurchaser();
  // Success only sets this flag. The animation starts after Buy has returned and runs on the same
  // fiber, unlike the jar's, which is started from the callback.
  const auto succeeded = std::make_shared<bool>(false);
  co_yield purchaser->Buy(
      product, [succeeded] { *succeeded = true; },
      [weak] {
        const auto self = weak.lock();
        if (self && self->view) self->view->PurchaseCancelled();
      });
  // The items are in the inventory already; the view stays, its button spent, until the player closes it.
  if (*succeeded && view) co_yield view->AnimateItemsToInventory(manager.GetOfferItems());
}

// ---------------------------------------------------------------------------------------------------------------------
// The manager's popups

Routine PiggyBankManager::RunPiggyBankViewController() {
  if (!viewManager) co_return;
  // The controller must be owned by a shared_ptr, as its Run asks for a shared reference to
  // itself. The local keeps it alive while this routine waits.
  const auto controller = std::make_shared<PiggyBankViewController>(*this, *viewManager);
  co_yield controller->Run();
}

Routine PiggyBankManager::RunPiggyBankTutorialViewController() {
  if (!viewManager) co_return;
  const auto controller = std::make_shared<PiggyBankTutorialViewController>(*this, *viewManager);
  co_yield controller->Run();
  // Reached once the view has closed, or at once if it could not be shown. If the routine is ended
  // while the tutorial is up, or there is no view manager, the manager is not told.
  TutorialShown();
}

Routine PiggyBankManager::RunPiggyBankOfferViewController() {
  if (!viewManager) co_return;
  const auto controller = std::make_shared<PiggyBankOfferViewController>(*this, *viewManager);
  co_yield controller->Run();
}

void PiggyBankTutorialPopup::Describe(TypeBuilder<PiggyBankTutorialPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.PiggyBank.Popups.PiggyBankTutorialPopup").Base<views::IMapPopup>();
}

// The level index plays no part; the manager's state alone decides.
void PiggyBankTutorialPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (manager->GetCurrentState() == PiggyBankState::Tutorial) popupFlow.AddPopup(Show(manager));
}

// The manager comes in by value, so the waiting routine holds its own reference and uses no member
// of the popup, which need not live as long.
Routine PiggyBankTutorialPopup::Show(std::shared_ptr<PiggyBankManager> jar) {
  co_yield jar->RunPiggyBankTutorialViewController();
  co_yield jar->PanCameraAndDropLevelDotIndicator();
}

void PiggyBankFreeOpenPopup::Describe(TypeBuilder<PiggyBankFreeOpenPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.PiggyBank.Popups.PiggyBankFreeOpenPopup").Base<views::IMapPopup>();
}

void PiggyBankFreeOpenPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (manager->GetCurrentState() == PiggyBankState::FreeOpening) popupFlow.AddPopup(Show(manager));
}

// Each step waits for the one before to finish but does not look at how it went: if the jar's view
// could not be shown, the pan and the offer still follow.
Routine PiggyBankFreeOpenPopup::Show(std::shared_ptr<PiggyBankManager> jar) {
  co_yield jar->RunPiggyBankViewController();
  co_yield jar->PanCameraAndDropLevelDotIndicator();
  co_yield jar->RunPiggyBankOfferViewController();
}

}  // namespace tobrin::features
