/*
 * Runs the controls laid over a map: it fills the side area, keeps the badges current and opens
 * views on taps. ViewLoad finds the host map, then ViewWillAppear obtains the coin overlay, and
 * Initialize sets up the side buttons and starts the refresh loop, which runs until OnDisable.
 * Each refresh pass reads the managers and MapBarButtons afresh, so a missing manager merely hides
 * its buttons. Taps either open a view looked up by name or go on to the sources in MapBarButtons.
 * ShowUI and HideUI switch the whole layer, sharing shouldShowAnyButton with those who ask whether
 * buttons may show.
 */
#include "map/buttons/map_view_buttons.h"

#include "accounts/account/account.h"
#include "base/type_builder.h"
#include "base/type_registry.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "engine/render/camera.h"
#include "map/buttons/map_bar_buttons.h"
#include "progression/main/main_progression.h"
#include "shop/lives/ask_friends_views.h"
#include "shop/lives/life_button.h"
#include "shop/lives/no_more_lives_view.h"
#include "shop/overlay/currency_overlay.h"
#include "social/app_requests/app_requests.h"
#include "ui/common/shown.h"
#include "ui/input/ui_camera.h"
#include "views/animation/transition_animation.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::map {
namespace {

// The views of modules that this build may lack; a button whose view is not there stays hidden.
const Type* ViewType(std::string_view name) {
  // A failed lookup comes as an Error and is turned into null here, so that callers can test for a
  // view instead of catching.
  try {
    return TypeRegistry::Global().Find(name);
  } catch (const Error&) {
    return nullptr;
  }
}

bool HasView(std::string_view name) { return ViewType(name) != nullptr; }

// The name must be known to exist: the type is dereferenced unchecked, so each caller asks HasView
// first.
UIViewState ShowNamedView(std::string_view name, views::ViewParameters parameters = {}) {
  return UIViewManager::Instance().ShowView(ViewType(name)->id, std::move(parameters));
}

// Without an inventory manager the player counts as having 0 lives, which leads ShowLivesView to
// the view for no lives.
int Lives() {
  const auto* inventory = ManagerRepository::Find<economy::InventoryManager>();
  return inventory ? inventory->Lives() : 0;
}

void ShowLivesView() {
  if (Lives() >= 1) {
    UIViewManager::Instance().ShowView<shop::GetMoreLivesView>();
  } else {
    UIViewManager::Instance().ShowView<shop::NoMoreLivesView>();
  }
}

}  // namespace

void MapViewButtons::Describe(TypeBuilder<MapViewButtons>& type) {
  using T = MapViewButtons;
  type.FullName("MapViewButtons")
      .Base<views::UIView>()
      .Field("bottomBar", &T::bottomBar)
      .Field("bottomBarGrid", &T::bottomBarGrid)
      .Field("eventsNotification", &T::eventsNotification)
      .Field("vipButton", &T::vipButton)
      .Field("vipBadge", &T::vipBadge)
      .Field("vipBadgeCount", &T::vipBadgeCount)
      .Field("inboxButton", &T::inboxButton)
      .Field("inboxNotification", &T::inboxNotification)
      .Field("notificationCount", &T::notificationCount)
      .Field("achievementBadge", &T::achievementBadge)
      .Field("achievementBadgeCount", &T::achievementBadgeCount)
      .Field("achievementsButton", &T::achievementsButton)
      .Field("eventsButton", &T::eventsButton)
      .Field("dailyQuestButton", &T::dailyQuestButton)
      .Field("dailyQuestBadge", &T::dailyQuestBadge)
      .Field("buttonsArea", &T::buttonsArea)
      .Field("presentsButton", &T::presentsButton)
      .Field("featureButtonPrefabs", &T::featureButtonPrefabs)
      .Field("levelDashMapButtonPrefab", &T::levelDashMapButtonPrefab, MayBeEmpty{})
      .Field("grid", &T::grid)
      .Field("lifeButton", &T::lifeButton)
      .Field("levelFocusButtons", &T::levelFocusButtons, MayBeEmpty{})
      .Handler("InboxClicked", &T::InboxClicked)
      .Handler("LivesClicked", &T::LivesClicked)
      .Handler("AchievementsClicked", &T::AchievementsClicked)
      .Handler("SettingsClicked", &T::SettingsClicked)
      .Handler("FocusLevelUpClicked", &T::FocusLevelUpClicked)
      .Handler("FocusLevelDownClicked", &T::FocusLevelDownClicked)
      .Handler("ShopClicked", &T::ShopClicked)
      .Handler("DailyQuestClicked", &T::DailyQuestClicked)
      .Handler("VipClicked", &T::VipClicked)
      .Handler("EventsClicked", &T::EventsClicked);
}

void MapViewButtons::ViewLoad(const views::ViewParameters& parameters) {
  if (parameters.Has(0)) {
    // A first parameter of another type yields nothing here and leaves mapView to the search
    // below. That search may find nothing either, so every use of mapView checks it.
    if (const auto host = parameters[0].TryAs<Ref<IMapViewButtonsHost>>()) mapView = *host;
  }
  // The map view that opened the layer, however it passed itself.
  if (!mapView && UIViewManager::HasInstance()) mapView = UIViewManager::Instance().FindView<IMapViewButtonsHost>();
  userSettings = ManagerRepository::Find<playerdata::IUserSettings>();
  views::PlaceForScreen(Owner());
}

void MapViewButtons::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

void MapViewButtons::ViewWillAppear() {
  UIView::ViewWillAppear();
  // Obtained before focus arrives, since ViewGotFocus hangs the coin button's callback on this
  // overlay and leaves early without it.
  currencyOverlay = ObtainOverlay<shop::CurrencyOverlay>();
  shouldShowAnyButton = true;
  Initialize();
  LayerWillAppear.Raise(*this);
}

void MapViewButtons::Initialize() {
  if (buttonsArea) {
    // The area keeps this callback and may call it later, so it holds a checked reference and
    // looks up every part anew. Whatever is missing, the answer is "nothing to keep clear".
    const Ref<MapViewButtons> self = this;
    buttonsArea->KeepClear([self]() -> std::optional<Vec2> {
      if (!self || !self->mapView || !self->buttonsArea || !UIViewManager::HasInstance()) return std::nullopt;
      const std::optional<Vec2> way = self->mapView->WayOnScreen();
      const SceneObject& area = self->buttonsArea->Owner();
      const Ref<UICamera> camera = UIViewManager::Instance().FindCameraFromObjectLayer(area.Layer());
      if (!way || !camera || !camera->CachedCamera()) return std::nullopt;
      // The way's two numbers are both horizontal: x is its left edge and y its right edge, not a
      // point. With a way of {200, 440}, pixel 200 and pixel 440 are each taken through the camera
      // into the area's own space, and just the x of each result is kept.
      const auto inArea = [&](float x) {
        return area.InverseTransformPoint(camera->CachedCamera()->ScreenToWorldPoint({x, 0, 0})).x;
      };
      return Vec2(inArea(way->x), inArea(way->y));
    });
  }
  // The presents button stands in the layer's template, the other feature buttons come from their prefabs.
  if (presentsButton) InitSideButton(presentsButton, GetButtonSize(presentsButton));
  for (const std::shared_ptr<const Template>& prefab : featureButtonPrefabs) {
    if (!prefab || !buttonsArea) continue;
    const Ref<SceneObject> instance = prefab->Instantiate(&Owner());
    // Remembered so that ViewDidDisappear can take out exactly these. The presents button is not
    // in the list, because it belongs to the layer's template and must outlast one appearance.
    instantiatedSideButtons.push_back(instance);
    InitSideButton(instance, ::tobrin::GetElementSize(*instance));
  }
  maxAjustedWidth = 1136;
  updateButtonsFiber.Start(UpdateButtonsLoop());
  SetShown(levelFocusButtons, false);
  LayoutGrid(grid);
}

// An object without a SideMapButton is left out of the area, since its side, data and visibility
// check all come from that component.
void MapViewButtons::InitSideButton(const Ref<SceneObject>& object, Vec2 size) {
  const Ref<SideMapButton> button = buttonsArea ? object->GetComponent<SideMapButton>() : nullptr;
  if (!button) return;
  const SideMapButton* target = button.Get();
  buttonsArea->InitButton(object, static_cast<int>(button->Side()), size, button->Data(),
                          [target, lifetime = button->Lifetime()](const std::any& data) {
                            // The lifetime is tested first because target is a plain pointer: once
                            // the button is destroyed, the check answers false without touching
                            // it.
                            return !lifetime.expired() && target->VisibilityChecker(data);
                          });
}

// Measured once for each object and then answered from buttonSizes, so a later change of the
// object's size does not show here. An empty reference gets a default size and is not stored.
Vec2 MapViewButtons::GetButtonSize(const Ref<SceneObject>& button) {
  if (!button) return {};
  const auto cached = buttonSizes.find(button.Get());
  if (cached != buttonSizes.end()) return cached->second;
  return buttonSizes[button.Get()] = ::tobrin::GetElementSize(*button);
}

void MapViewButtons::LayoutGrid(const Ref<UIGridLayout>& layout) {
  if (!layout) return;
  const auto children = layout->GetChildElements(UILayout::QueryFlags::SortByName | UILayout::QueryFlags::NoDisabled);
  // As many columns as enabled children puts them in a single row: with six buttons of which two
  // are disabled, there are 4 columns and no gaps. With none enabled, the count is held at 1
  // rather than 0.
  layout->numColums = std::max(1, static_cast<int>(children.size()));
  layout->Layout();
}

void MapViewButtons::UpdateButtons() {
  // The inbox shows while signed in to the social network, its badge counting the requests that wait.
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  const bool inbox = account && account->IsLoggedInToPlatform("facebook") && HasView("InboxView");
  const auto* requests = ManagerRepository::Find<social::IAppRequestRepository>();
  // Requests are counted only while the inbox itself shows; otherwise the count is 0, which hides
  // the badge along with the button.
  const int waiting = inbox && requests ? static_cast<int>(requests->GetAllAppRequests().size()) : 0;
  SetShown(inboxButton, inbox);
  SetShown(inboxNotification, waiting > 0);
  if (notificationCount && waiting > 0) notificationCount->SetText(std::to_string(waiting));

  // The features' buttons as their sources stand: the achievements with the missions still to claim, the quests with
  // the badge that asks for attention, the VIP club with its pending bonuses. The events hub's button is there
  // whenever the hub is; its dot tells that something in it waits for the player.
  const auto* bar = ManagerRepository::Find<MapBarButtons>();
  // Before MapBarButtons exists, each button gets the default state: not shown, no badge, count 0.
  const auto current = [bar](MapBarButton button) { return bar ? bar->Current(button) : IMapBarButtonSource::State{}; };
  const IMapBarButtonSource::State achievements = current(MapBarButton::Achievements);
  SetShown(achievementsButton, achievements.shown);
  SetShown(achievementBadge, achievements.badge);
  if (achievementBadgeCount && achievements.count > 0)
    achievementBadgeCount->SetText(std::to_string(achievements.count));
  const IMapBarButtonSource::State dailyQuests = current(MapBarButton::DailyQuests);
  SetShown(dailyQuestButton, dailyQuests.shown);
  SetShown(dailyQuestBadge, dailyQuests.badge);
  SetShown(eventsButton, HasView("EventsView"));
  SetShown(eventsNotification, current(MapBarButton::Events).badge);
  const IMapBarButtonSource::State vip = current(MapBarButton::Vip);
  SetShown(vipButton, vip.shown);
  SetShown(vipBadge, vip.badge);
  if (vipBadgeCount && vip.count > 0) vipBadgeCount->SetText(std::to_string(vip.count));
  // The rows come last, because LayoutGrid counts enabled children and the calls above have just
  // decided which those are.
  LayoutGrid(grid);
  LayoutGrid(bottomBarGrid);
}

// Never returns by itself; OnDisable terminates its fiber. The pass comes before the wait, so the
// buttons do not stand stale for the first second.
Routine MapViewButtons::UpdateButtonsLoop() {
  while (true) {
    UpdateButtons();
    co_yield boot::FiberHelper::Wait(1.f);
  }
}

Routine MapViewButtons::ShowUI() {
  const Ref<MapViewButtons> self = this;
  // The bar rests where the layer's layout put it, at the foot of the screen.
  const Vec3 rest = bottomBar ? bottomBar->LocalPosition() : Vec3(0);
  // Registered before the bar is first moved, so that a routine terminated in the middle of the
  // slide still puts the bar back. The position was read beforehand for the same reason, and the
  // layer is checked because it may be gone by then.
  co_yield boot::Fiber::OnExit{[self, rest] {
    if (!self) return;
    self->shouldShowAnyButton = true;
    if (self->bottomBar) {
      self->bottomBar->SetActive(true);
      self->bottomBar->SetLocalPosition(rest);
    }
  }};
  // The slide starts 200 units below the resting place: a bar resting at y 90 begins at -110 and
  // climbs back to 90.
  if (bottomBar) bottomBar->SetLocalPosition(rest + Vec3{0, -200, 0});
  // These come before the early return below, so a layer without a bottom bar still shows its
  // other parts.
  shouldShowAnyButton = true;
  SetShown(lifeButton, true);
  SetShown(currencyOverlay, true);
  SetShown(buttonsArea, true);
  if (!bottomBar) co_return;
  bottomBar->SetActive(true);
  // Laid out while hidden, the bar's row had no buttons to place side by side.
  LayoutGrid(bottomBarGrid);
  // The bar's position is still the lowered one here, so the move runs from there up to the
  // resting place.
  co_yield boot::FiberAnimation::MoveLocalTransform(bottomBar, bottomBar->LocalPosition(), rest, {}, 0.4f);
}

// Hides the containers and leaves the refresh loop running. UpdateButtons switches the single
// buttons and badges but none of these four, so a pass in the meantime does not bring the layer
// back.
void MapViewButtons::HideUI() {
  SetShown(buttonsArea, false);
  SetShown(lifeButton, false);
  SetShown(currencyOverlay, false);
  SetShown(bottomBar, false);
  shouldShowAnyButton = false;
}

void MapViewButtons::ViewGotFocus() {
  UIView::ViewGotFocus();
  if (!currencyOverlay) return;
  const Ref<MapViewButtons> self = this;
  // Set on gaining focus and cleared in ViewLostFocus, so the coin button opens the shop through
  // this layer only while it has focus. The reference is checked at the tap, as the overlay may
  // hold the callback longer than the layer lives.
  currencyOverlay->OnCoinButtonClicked = [self] {
    if (self) FiberCtrl::Pool().Run(self->ShowShop());
  };
}

void MapViewButtons::ViewLostFocus() {
  UIView::ViewLostFocus();
  if (currencyOverlay) currencyOverlay->OnCoinButtonClicked = nullptr;
}

void MapViewButtons::ViewDidDisappear() {
  UIView::ViewDidDisappear();
  if (buttonsArea) {
    // The list is emptied afterwards, since Initialize makes new instances at the next appearance
    // and old entries would be destroyed twice.
    for (const Ref<SceneObject>& button : instantiatedSideButtons) buttonsArea->Destroy(button, false);
  }
  instantiatedSideButtons.clear();
}

void MapViewButtons::OnEnable() {
  UIView::OnEnable();
  // The settings are looked up in ViewLoad; without them there is no subscription, and the Cancel
  // in OnDisable has nothing to end.
  if (userSettings) settingsSynced = userSettings->SettingsSynced.Subscribe([] {});
  if (buttonsArea) buttonsArea->Init();
}

void MapViewButtons::OnDisable() {
  settingsSynced.Cancel();
  // Raised before the side area is stopped, so that listeners taking their own buttons out still
  // find it running.
  LayerDisabled.Raise(*this);
  updateButtonsFiber.Terminate();
  // Ends a VIP tap still in progress. The shop and the daily quests run in the shared pool
  // instead, so this does not end them.
  showViewFiber.Terminate();
  if (buttonsArea) buttonsArea->Stop();
  UIView::OnDisable();
}

// The coin shop, opened with 0: it stays until the player closes it.
Routine MapViewButtons::ShowShop() {
  if (!HasView("ShopView")) co_return;
  co_yield ShowNamedView("ShopView", views::ViewParameters(0)).WaitForClose();
}

void MapViewButtons::InboxClicked(const UIEvent&) {
  if (HasView("InboxView")) ShowNamedView("InboxView");
}

void MapViewButtons::LivesClicked(const UIEvent&) { ShowLivesView(); }

void MapViewButtons::AchievementsClicked(const UIEvent&) {
  if (HasView("AchievementsView")) ShowNamedView("AchievementsView");
}

void MapViewButtons::SettingsClicked(const UIEvent&) {
  if (HasView("SettingsView")) ShowNamedView("SettingsView");
}

// The two focus buttons differ only in sign: 1 here, -1 for down. Without a host map a tap does
// nothing.
void MapViewButtons::FocusLevelUpClicked(const UIEvent&) {
  if (mapView) mapView->RefocusCameraOnLevel(1);
}

void MapViewButtons::FocusLevelDownClicked(const UIEvent&) {
  if (mapView) mapView->RefocusCameraOnLevel(-1);
}

void MapViewButtons::ShopClicked(const UIEvent&) { FiberCtrl::Pool().Run(ShowShop()); }

void MapViewButtons::DailyQuestClicked(const UIEvent&) {
  // At once, as the tap comes.
  if (const auto* bar = ManagerRepository::Find<MapBarButtons>()) {
    FiberCtrl::Pool().Run(bar->Clicked(MapBarButton::DailyQuests), true);
  }
}

void MapViewButtons::VipClicked(const UIEvent&) {
  // Run on the layer's own fiber, unlike the daily quests, so the sources' routines stop when the
  // layer is disabled.
  if (const auto* bar = ManagerRepository::Find<MapBarButtons>()) showViewFiber.Start(bar->Clicked(MapBarButton::Vip));
}

void MapViewButtons::EventsClicked(const UIEvent&) {
  if (HasView("EventsView")) ShowNamedView("EventsView");
}

void MapButtonView::Describe(TypeBuilder<MapButtonView>& type) {
  using T = MapButtonView;
  type.FullName("MapButtonView")
      .Base<views::UIView>()
      .Field("timeLeftLabel", &T::timeLeftLabel)
      .Field("lifeButton", &T::lifeButton)
      .Handler("ExitButtonClicked", &T::ExitButtonClicked)
      .Handler("LifeBarClicked", &T::LifeBarClicked);
}

void MapButtonView::ExitButtonClicked(const UIEvent&) {
  // Leaves by a transition rather than by opening a view on top; where no MapView is registered,
  // the tap is ignored.
  if (const Type* mapView = ViewType("MapView")) views::TransitionAnimation::TransitionToView(mapView->id, {});
}

// Makes the same choice as the main layer: with 1 life or more the view for getting more, with 0
// the one for having none.
void MapButtonView::LifeBarClicked(const UIEvent&) { ShowLivesView(); }

}  // namespace tobrin::map
