/*
 * Queues the support popup on the map when its controller has something to show, and keeps the
 * popup's turn until the view closes. The builder creates the popup and registers it with the
 * map's manager.
 */
#include "support/user_support/map_popup.h"

namespace tobrin::support::UserSupport::MapPopup {

void UserSupportNewMessagesPopup::Describe(TypeBuilder<UserSupportNewMessagesPopup>& type) {
  type.FullName("UserSupportNewMessagesPopup");
}

void UserSupportNewMessagesPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (!controllerFactory || !controllerFactory->CreatePopupViewController()->CanShowPopup()) return;
  popupFlow.AddPopup(ShowPopup(controllerFactory));
}

// Taking the factory by value keeps it alive for as long as the routine runs.
Routine UserSupportNewMessagesPopup::ShowPopup(
    std::shared_ptr<ViewControllers::UserSupportViewControllerFactory> factory) {
  const auto controller = factory->CreatePopupViewController();
  controller->ShowView();
  while (controller->IsShowing()) co_yield kNextFrame;
}

UserSupportForMapPopupsSystem UserSupportForMapPopupsSystemBuilder::Build(
    std::shared_ptr<platform::IUserSupportViewControllerFactory> viewControllerFactory,
    map::IMapPopupManager& mapPopupManager) {
  // A factory of another type casts to null; the popup is registered all the same, and
  // TryShowPopup then returns early.
  auto factory = std::dynamic_pointer_cast<ViewControllers::UserSupportViewControllerFactory>(viewControllerFactory);
  auto popup = std::make_shared<UserSupportNewMessagesPopup>(std::move(factory));
  mapPopupManager.RegisterPopupObject(popup);
  return {.popup = popup};
}

}  // namespace tobrin::support::UserSupport::MapPopup
