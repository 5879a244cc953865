/*
 * Adds the types of notifications, review and user support to the registry it is given. The types
 * are passed as template arguments, so the header declaring a type has to be included here before
 * it can be listed. The calls are grouped by area and keep no state of their own.
 */
#include "support/types.h"

#include "support/notifications/ask_for_notification.h"
#include "support/notifications/notification_manager.h"
#include "support/notifications/push_service.h"
#include "support/notifications/remote_notification_manager.h"
#include "support/review/ask_for_review_view.h"
#include "support/review/review_manager.h"
#include "support/user_support/attachments.h"
#include "support/user_support/backups.h"
#include "support/user_support/entries.h"
#include "support/user_support/map_popup.h"
#include "support/user_support/model.h"
#include "support/user_support/screens.h"
#include "support/user_support/user.h"

namespace tobrin::support {

void RegisterSupportTypes(TypeRegistry& types) {
  types.Add<LocalNotificationConfig, NotificationManager>();
  // PushRewardsOnMainMap, from the same header as RemoteNotificationManager, has no Describe and
  // is not listed.
  types.Add<PushService::Analytics::RegisteredForPushEvent, PushService::PushServiceManager,
            RemoteNotificationManager>();
  types.Add<AskForNotification::AskForNotificationConfig, AskForNotification::AskForNotificationView>();
  // ReviewManagerBase is not listed either: it has no Describe, and ReviewManager names Object as
  // its described base.
  types.Add<ReviewConfig, ReviewManager, AskForReviewView>();
  types.Add<UserSupport::UploadedFile, UserSupport::UserDetails>();
  // AttachmentData is described by its JSON fields, while ClaimAttachmentsCommand is described by
  // its console handler. The attachment lists and the listener have no Describe and so do not
  // appear.
  types.Add<UserSupport::Model::Attachment, UserSupport::Model::FileAttachment, UserSupport::Model::Backup,
            UserSupport::Model::Message, UserSupport::AttachmentData, UserSupport::BackupRestoreStatus,
            UserSupport::ClaimAttachmentsCommand, UserSupport::Cloud::PendingMessageClaim,
            UserSupport::Cloud::PendingMessageClaims>();
  types.Add<UserSupport::BackupAnalyticsEventBase, UserSupport::BackupAppliedEvent, UserSupport::BackupDismissedEvent,
            UserSupport::BackupStatusRequestSentEvent>();
  namespace V = UserSupport::View;
  types.Add<V::MessageAttachmentRenderer, V::Toggle, V::MessageRenderer, V::GreetingMessageRenderer,
            V::FileMessageRenderer, V::ImageMessageRenderer, V::BackupMessageRenderer>();
  types.Add<V::AlertView, V::UserInformationInputView, V::ClaimView, V::ConversationView, V::BackupDetailsRenderer,
            V::BackupDialogueView, V::BackupRestoreResultView, V::BackupDismissConfirmationView,
            V::ClaimEngagementRewardsView, V::AvailableMessagesPopupView, V::MessagesBadgeBehaviour,
            V::ImageUploadPreviewView, V::RejectedPermissionRequestView>();
  types.Add<UserSupport::MapPopup::UserSupportNewMessagesPopup>();
}

}  // namespace tobrin::support
