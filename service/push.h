#pragma once

#include <string>

#include "service/service.h"

namespace tobrin::service {

// The key that sends pushes to the devices of that app; empty for an app that the push service does not know.
std::string PushServiceKey(Service& service, const std::string& appId);

}  // namespace tobrin::service
