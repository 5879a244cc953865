/*
 * Declares the two results of building player support and the stateless builders that make them.
 * The fields of the first result are the shared pointers that the second builder asks for, so the
 * first has to be built before the second. Both results expose interfaces rather than concrete
 * classes, which lets the code that uses them ignore how the parts are linked.
 */
#pragma once

#include <memory>

#include "accounts/account/account.h"
#include "base/object.h"
#include "boot/composition/system_builder.h"
#include "cloud/request/cloud_request.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "economy/inventory/inventory_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/device/system_info.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/notifications/push_notification.h"
#include "platform/support/user_support_view_controller.h"
#include "playerdata/settings/user_settings.h"
#include "progression/main/main_progression.h"
#include "support/user_support/attachments.h"
#include "support/user_support/backups.h"
#include "support/user_support/cloud_requests.h"
#include "support/user_support/conversation_requests.h"
#include "support/user_support/conversations.h"
#include "support/user_support/screens.h"
#include "support/user_support/user.h"
#include "views/wiring/ui_systems.h"

namespace tobrin::support::UserSupport {

// The game's own parts of player support: the summaries of a backup, the hand-out of claimed items, the saved game in
// a message's metadata, the items that support may send, and the restore of a backup.
struct UserSupportInitializationSystem {
  std::shared_ptr<IUserSupportBackupDetailsProvider> UserSupportBackupDetailsProvider;
  // The field has the same name as the class that Build creates for it. Inside this struct the
  // plain name means the field.
  std::shared_ptr<IAttachmentsListener> AttachmentsListener;
  std::shared_ptr<IClientMessageMetaDataProvider> ClientMessageMetaDataProvider;
  std::shared_ptr<ISupportedAttachments> SupportedAttachments;
  std::shared_ptr<IUserSupportBackupRestorer> UserSupportBackupRestorer;
};

struct UserSupportInitializationSystemBuilder : ISystemBuilder {
  static UserSupportInitializationSystem Build(playerdata::IUserSettings& userSettings,
                                               economy::IInventoryManager& inventory,
                                               progression::IMainProgression& mainProgression);
};

// What the rest of the game reaches of player support.
struct UserSupportSystem {
  // Typed as the platform's interface, so whoever opens a support screen needs none of the types
  // in this namespace.
  std::shared_ptr<platform::IUserSupportViewControllerFactory> controllerFactory;
  // The same object that the controllers and the conversation requests work on, so a change made
  // through one is seen by the others.
  std::shared_ptr<IConversations> conversations;
  // Support's own factory, built on top of the general `cloud::IRequestFactory` that Build
  // receives.
  std::shared_ptr<Cloud::ICloudRequestFactory> requestFactory;
  std::shared_ptr<IUser> user;
  // Shared with the synchronizer, the conversation requests and the controllers.
  std::shared_ptr<Model::IUnreadMessages> unreadMessages;
  // The parts that only the system keeps alive.
  Owned parts;
};

struct UserSupportSystemBuilder : ISystemBuilder {
  // Handed to the user object when it is created.
  static constexpr int MAX_USER_NAME_LENGTH = 50;
  // The first five arguments correspond to the fields of UserSupportInitializationSystem, though
  // in another order. Their types differ, so a mix-up does not compile. The listener and the
  // metadata provider are dereferenced and must not be null.
  static UserSupportSystem Build(std::shared_ptr<IAttachmentsListener> attachmentsListener,
                                 std::shared_ptr<IClientMessageMetaDataProvider> clientMetaData,
                                 std::shared_ptr<ISupportedAttachments> supportedAttachments,
                                 std::shared_ptr<IUserSupportBackupRestorer> backupRestorer,
                                 std::shared_ptr<IUserSupportBackupDetailsProvider> backupDetails,
                                 IAnalytics& analytics, cloud::IRequestFactory& requestFactory,
                                 accounts::IAccount& account, IApplicationLifeCycleEvents& lifeCycleEvents,
                                 cloud::ICloudSynchronizer& synchronizer, platform::IPushNotification& pushNotification,
                                 platform::ISystemInfo& systemInfo,
                                 std::shared_ptr<views::ISpinnerViewController> spinnerViewController);
};

}  // namespace tobrin::support::UserSupport
