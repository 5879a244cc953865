#pragma once

#include <string>

namespace tobrin::events {

// The name that the live events' reminders greet the player with: the cloud user's first name, cut to 20 characters
// on a code point, or "Tob-Friend" for a player without one.
// TODO(reminders): NotificationManager.GetUserNameForNotification, once the notification manager is there.
std::string UserNameForNotification();

}  // namespace tobrin::events
