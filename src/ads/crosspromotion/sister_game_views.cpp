/*
 * Fills two advertising popups with text when they load and turns their buttons into a closing
 * result. ViewLoad picks the texts from the first parameter and, in one popup, from the player's
 * lives; that popup also runs its mascot's animation on a fiber. The buttons only close the view
 * with a number, so nothing here opens a store.
 */
#include "ads/crosspromotion/sister_game_views.h"

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::ads::CrossPromotion {
namespace {

// The first parameter, a flag; false without one. The driver's `show` gives it as the text "true".
bool FlagOf(const views::ViewParameters& parameters) {
  if (!parameters.Has(0)) return false;
  // A real bool is taken as it is. Text counts as true only when it is exactly "true", so "True"
  // or "1" gives false.
  if (const auto flag = parameters[0].TryAs<bool>()) return *flag;
  return parameters[0].TryAs<std::string>() == "true";
}

}  // namespace

void CrumbkinAdView::Describe(TypeBuilder<CrumbkinAdView>& type) {
  using T = CrumbkinAdView;
  type.Base<views::UIView>()
      .Field("description", &T::description)
      .Field("buttonText", &T::buttonText)
      .Field("mascotAnimation", &T::mascotAnimation)
      .Handler("Dismiss", &T::Dismiss)
      .Handler("VisitStore", &T::VisitStore);
}

void CrumbkinAdView::ViewLoad(const views::ViewParameters& parameters) {
  const auto* inventory = ManagerRepository::Find<economy::InventoryManager>();
  // Without an inventory manager the player counts as having lives. With 0 lives the line is
  // shown; with 1 the label is emptied.
  const bool outOfLives = inventory && inventory->Lives() < 1;
  description->SetText(outOfLives ? L::Get("Out of lives? Grab a Crumbo instead!") : std::string());
  buttonText->SetText(FlagOf(parameters) ? L::Get("Play!") : L::Get("Play for Free!"));
  animFiber.Start(Animate());
}

// A full bowl, a second's look at it, then the meal, boredom, and the empty bowl for good.
Routine CrumbkinAdView::Animate() {
  if (!mascotAnimation) co_return;
  views::RigExtensions::PlayAnimation(*mascotAnimation, 0, "Idle_bowl_full", false);
  co_yield Fiber::Wait{1};
  // The rig is tested again because the reference may have been cleared during the wait.
  if (!mascotAnimation) co_return;
  views::RigExtensions::PlayAnimation(*mascotAnimation, 0, "Eating", false);
  views::RigExtensions::AddAnimationInQueue(*mascotAnimation, 0, "Bored2", false);
  views::RigExtensions::AddAnimationInQueue(*mascotAnimation, 0, "Idle_bowl_empty", true);
}

void CrumbkinAdView::Dismiss() {
  // The first button pressed decides the result; a press while the view is closing changes
  // nothing.
  if (!IsClosing()) Close(0);
}

void CrumbkinAdView::VisitStore() {
  if (!IsClosing()) Close(1);
}

void FlapwellAdView::Describe(TypeBuilder<FlapwellAdView>& type) {
  using T = FlapwellAdView;
  type.Base<views::UIView>()
      .Field("description", &T::description)
      .Field("buttonText", &T::buttonText)
      .Handler("Dismiss", &T::Dismiss)
      .Handler("VisitStore", &T::VisitStore);
}

void FlapwellAdView::ViewLoad(const views::ViewParameters& parameters) {
  const bool outOfLives = FlagOf(parameters);
  // Here the flag drives both texts, and the inventory isn't asked.
  description->SetText(outOfLives ? L::Get("Out of lives? Go Flappo instead!") : L::Get("Let's go Flappo!"));
  buttonText->SetText(outOfLives ? L::Get("Play!") : L::Get("Play for Free!"));
}

void FlapwellAdView::Dismiss() {
  if (!IsClosing()) Close(0);
}

void FlapwellAdView::VisitStore() {
  if (!IsClosing()) Close(1);
}

}  // namespace tobrin::ads::CrossPromotion
