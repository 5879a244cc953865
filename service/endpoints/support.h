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

}  // namespace tobrin::service
