#include "support/types.h"

#include "support/notifications/ask_for_notification.h"
#include "support/notifications/notification_manager.h"
#include "support/notifications/push_service.h"
#include "support/notifications/remote_notification_manager.h"
#include "support/review/ask_for_review_view.h"
#include "support/review/review_manager.h"
#include "support/user_support/user.h"

namespace tobrin::support {

void RegisterSupportTypes(TypeRegistry& types) {
  types.Add<LocalNotificationConfig, NotificationManager>();
  types.Add<PushService::Analytics::RegisteredForPushEvent, PushService::PushServiceManager,
            RemoteNotificationManager>();
  types.Add<AskForNotification::AskForNotificationConfig, AskForNotification::AskForNotificationView>();
  types.Add<ReviewConfig, ReviewManager, AskForReviewView>();
  types.Add<UserSupport::UploadedFile, UserSupport::UserDetails>();
}

}  // namespace tobrin::support
