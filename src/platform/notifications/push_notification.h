#pragma once

#include <string>

#include "base/type_builder.h"

namespace tobrin::platform {

// TODO(push-notifications): the rest of this interface, and the PushServiceManager behind it in place of
// NoPushNotification.
class IPushNotification {
 public:
  virtual ~IPushNotification() = default;
  // The push service's id of this installation; empty until it is known.
  virtual std::string GetPlayerId() const = 0;
};

class NoPushNotification final : public IPushNotification {
 public:
  static void Describe(TypeBuilder<NoPushNotification>& type) { type.Base<IPushNotification>(); }

  std::string GetPlayerId() const override { return ""; }
};

}  // namespace tobrin::platform
