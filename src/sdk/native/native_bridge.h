#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/event.h"

namespace tobrin::sdk {

// The base of a native plugin's interface, which names its class in `static constexpr std::string_view kClassName`.
class NativePlugin : public Object {};

// The meeting point of the game and the native side. The game finds plugins here, and plugins send messages back.
// With no plugin installed, as in most tests, the game behaves as it does off Android. Main thread only.
class NativeBridge {
 public:
  // Replaces a plugin of the same class; null removes it.
  template <class Interface>
  static void Install(std::shared_ptr<std::type_identity_t<Interface>> plugin) {
    Install(Interface::kClassName, std::move(plugin));
  }

  // Null when it is not installed.
  template <class Interface>
  static std::shared_ptr<Interface> Find() {
    return std::dynamic_pointer_cast<Interface>(Find(Interface::kClassName));
  }

  // The messages for one receiver: the name of a method, and its text.
  using Messages = Event<std::string_view, std::string_view>;
  static Messages& MessagesFor(std::string_view receiver);
  // Arrives at the start of the next frame, in the order of sending.
  static void SendMessage(std::string receiver, std::string method, std::string text = {});

 private:
  static void Install(std::string_view className, std::shared_ptr<NativePlugin> plugin);
  static std::shared_ptr<NativePlugin> Find(std::string_view className);
};

// Runs `answer` at the start of the next frame, which is the soonest that an SDK answers anything.
void RunNextFrame(std::function<void()> answer);

}  // namespace tobrin::sdk
