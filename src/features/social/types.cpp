/*
 * Adds the described types of the popups, the inbox, the friend selection and the score sharing to
 * the registry; a new type of this feature belongs in the matching group here.
 */
#include "features/social/types.h"

#include "base/type_builder.h"
#include "features/social/friend_selection.h"
#include "features/social/inbox_view.h"
#include "features/social/share_views.h"
#include "features/social/social_popups.h"

namespace tobrin::features {

void RegisterSocialTypes(TypeRegistry& types) {
  types.Add<PlayWithFriendsManager, SendLivesToFriendsManager, FacebookNotificationManager, PlayWithFriendsView>();
  types.Add<InboxItem, InboxView>();
  types.Add<FacebookFriendSelectItem, FacebookSelectFriendsAndRequestView, FacebookSelectFriendsAndRequest>();
  types.Add<LevelFriendShareItem, FacebookShareBeatAFriendView>();
}

}  // namespace tobrin::features
