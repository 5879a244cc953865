/*
 * Holds one link in the saved state, under "pending", from its arrival until the game consumes it.
 * Receive listens to the activity's messages and stores the link, the two getters read it without
 * removing it, and Consume removes it. A newer link replaces one that is still waiting.
 */
#include "sdk/deeplinks/desktop_deep_links.h"

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/error.h"
#include "sdk/activity/activity_plugin.h"

namespace tobrin::sdk {
namespace {

constexpr size_t kMostLinkBytes = 2048;

}  // namespace

std::shared_ptr<DesktopDeepLinks> DesktopDeepLinks::Install(const std::filesystem::path& dataFolder) {
  const auto plugin = std::make_shared<DesktopDeepLinks>(dataFolder);
  NativeBridge::Install<DeepLinkPlugin>(plugin);
  return plugin;
}

DesktopDeepLinks::DesktopDeepLinks(const std::filesystem::path& dataFolder) : state(dataFolder, "deep-links") {
  NativeBridge::MessagesFor(ActivityPlugin::kReceiver).Add(this, &DesktopDeepLinks::Receive);
}

void DesktopDeepLinks::Receive(std::string_view method, std::string_view text) {
  // The receiver's other messages pass through here too and are left alone.
  if (method != "onOpenUrl" || text.empty()) return;
  // Longer than any link that the game hands out, or than browsers pass on: nobody meant the game.
  if (text.size() > kMostLinkBytes) {
    // A link that was already waiting stays; one of exactly 2048 bytes is still accepted.
    ReportWarning(fmt::format("A link of {} bytes is longer than {} and is ignored.", text.size(), kMostLinkBytes));
    return;
  }
  state.values.Set("pending", text);
  state.Save();
}

bool DesktopDeepLinks::HasDeepLink() const {
  ThrowIfFailing();
  return state.values["pending"].IsString();
}

std::string DesktopDeepLinks::GetDeepLinkUrl() const {
  ThrowIfFailing();
  return state.values["pending"].TryString().value_or("");
}

void DesktopDeepLinks::Consume() {
  ThrowIfFailing();
  // Saves only when a link was there, so a repeated call writes nothing.
  if (state.values.Remove("pending")) state.Save();
}

void DesktopDeepLinks::ThrowIfFailing() const {
  // A "fail" that is not a boolean counts as false. Receive does not ask, so links are stored even
  // while the calls throw.
  if (state.values["fail"].TryBool().value_or(false)) throw InvalidOperationError("The deep-link plugin is broken.");
}

}  // namespace tobrin::sdk
