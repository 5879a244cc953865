#pragma once

#include <optional>
#include <string>

#include "base/json.h"
#include "service/service.h"

namespace tobrin::service {

// Announces the support replies that have come due for the devices of that push player, as a poll of theirs does.
void AnnounceDueSupportReplies(Service& service, const std::string& pushPlayer);

// A reply of the scripted agent to the device with that id, due at once, with attachments ({"name", "amount",
// "claimed"}) and, when asked for, the backup of the save game that the device's first message carried. Answers the
// message's id; none when the device is unknown, or a backup was asked for and there is none.
std::optional<std::string> AddScriptedSupportReply(Service& service, const std::string& deviceId,
                                                   const std::string& body, const ArrayList& gift, bool withBackup);

// An old conversation of that many messages, the player's and support's by turns and all read, of which `pictures` of
// support's carry a picture; for measuring how a long conversation shows. Answers how many it added, 0 for an unknown
// device.
int AddSupportHistory(Service& service, const std::string& deviceId, int messages, int pictures);

}  // namespace tobrin::service
