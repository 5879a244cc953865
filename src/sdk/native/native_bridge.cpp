/*
 * Keeps the installed plugins and the message events of receivers in function-local statics, made
 * on first use, and puts off answers and messages to the next frame through one shared queue.
 */
#include "sdk/native/native_bridge.h"

#include <map>
#include <utility>
#include <vector>

#include "base/diagnostics.h"
#include "engine/scene/scene.h"

namespace tobrin::sdk {
namespace {

auto& Plugins() {
  static std::map<std::string, std::shared_ptr<NativePlugin>, std::less<>> plugins;
  return plugins;
}

}  // namespace

void NativeBridge::Install(std::string_view className, std::shared_ptr<NativePlugin> plugin) {
  Plugins()[std::string(className)] = std::move(plugin);
}

std::shared_ptr<NativePlugin> NativeBridge::Find(std::string_view className) {
  const auto found = Plugins().find(className);
  return found == Plugins().end() ? nullptr : found->second;
}

// The event is made on first request, so listener and sender may come in either order.
NativeBridge::Messages& NativeBridge::MessagesFor(std::string_view receiver) {
  static std::map<std::string, Messages> receivers;
  return receivers[std::string(receiver)];
}

void NativeBridge::SendMessage(std::string receiver, std::string method, std::string text) {
  RunNextFrame([=] { MessagesFor(receiver).RaiseGuarded(method, text); });
}

void RunNextFrame(std::function<void()> answer) {
  static std::vector<std::function<void()>> waiting;
  static const Subscription delivery = Scene::Current().On(FramePhase::SystemEvents).Subscribe([] {
    // The queue is emptied before it runs, so an answer queued by another waits one more frame.
    for (const auto& due : std::exchange(waiting, {})) Guarded(due);
  });
  waiting.push_back(std::move(answer));
}

}  // namespace tobrin::sdk
