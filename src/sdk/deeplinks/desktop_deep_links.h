#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "sdk/deeplinks/deep_link_plugin.h"
#include "sdk/native/stand_in_state.h"

namespace tobrin::sdk {

// The links of a phone, played by the desktop: whatever the activity is opened with (`./play --open URL`) waits in
// stand-ins/deep-links.json, across runs, until the game consumes it. With "fail": true there every call throws, as a
// broken plugin does.
class DesktopDeepLinks final : public DeepLinkPlugin {
 public:
  static std::shared_ptr<DesktopDeepLinks> Install(const std::filesystem::path& dataFolder);
  explicit DesktopDeepLinks(const std::filesystem::path& dataFolder);

  bool HasDeepLink() const override;
  std::string GetDeepLinkUrl() const override;
  void Consume() override;

 private:
  void Receive(std::string_view method, std::string_view text);
  void ThrowIfFailing() const;

  StandInState state;
};

}  // namespace tobrin::sdk
