#pragma once

#include <memory>

#include "base/routine.h"
#include "base/type_builder.h"
#include "boot/composition/system_builder.h"
#include "map/popups/map_popup_manager.h"
#include "platform/support/user_support_view_controller.h"
#include "support/user_support/screens.h"

// At the start of a visit the map shows what support sent meanwhile: engagement rewards to claim, then the offer to
// read the new messages.
namespace tobrin::support::UserSupport::MapPopup {

class UserSupportNewMessagesPopup final : public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<UserSupportNewMessagesPopup>& type);
  explicit UserSupportNewMessagesPopup(std::shared_ptr<ViewControllers::UserSupportViewControllerFactory> factory)
      : controllerFactory(std::move(factory)) {}

  // Asks for a turn only with something unread, so that an empty inbox takes no place from other popups.
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  static Routine ShowPopup(std::shared_ptr<ViewControllers::UserSupportViewControllerFactory> factory);

  std::shared_ptr<ViewControllers::UserSupportViewControllerFactory> controllerFactory;
};

struct UserSupportForMapPopupsSystem {
  std::shared_ptr<UserSupportNewMessagesPopup> popup;
};

struct UserSupportForMapPopupsSystemBuilder : ISystemBuilder {
  static UserSupportForMapPopupsSystem Build(
      std::shared_ptr<platform::IUserSupportViewControllerFactory> viewControllerFactory,
      map::IMapPopupManager& mapPopupManager);
};

}  // namespace tobrin::support::UserSupport::MapPopup
