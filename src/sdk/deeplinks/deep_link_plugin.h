#pragma once

#include <string>
#include <string_view>

#include "sdk/native/native_bridge.h"

namespace tobrin::sdk {

// Holds the link that opened or reopened the app until the game has used it.
//
// As it stands here it is the plugin of a platform that has none.
class DeepLinkPlugin : public NativePlugin {
 public:
  static constexpr std::string_view kClassName = "com.quorvel.deeplinking.DeepLinkingPlugin";

  virtual bool HasDeepLink() const { return false; }
  virtual std::string GetDeepLinkUrl() const { return {}; }
  // From now on there is no link until a new one arrives.
  virtual void Consume() {}
};

}  // namespace tobrin::sdk
