/*
 * Forwards calls to the engine's static functions, keeping no copy of what they return.
 */
#include "core/tools/engine_wrappers.h"

#include "engine/net/web_request.h"
#include "engine/system/application.h"

namespace tobrin::core {

void EngineApplication::Quit() { Application::Quit(); }
std::string EngineApplication::GetEngineVersion() const { return Application::kEngineVersion; }
NetworkReachability EngineApplication::GetInternetReachability() const { return Network::Reachability(); }

// Every reachability other than NotReachable counts as connected, whatever the kind of network.
bool InternetConnectionStatus::IsConnected() const {
  return Network::Reachability() != NetworkReachability::NotReachable;
}

ScreenOrientation ScreenOrientationGetter::GetOrientation() const { return Screen::Orientation(); }

// Swaps between landscape and portrait rather than turning by 180 degrees. LandscapeRight gives
// Portrait, and Portrait gives LandscapeLeft, so applying it twice may not lead back.
ScreenOrientation ScreenOrientationGetter::GetOppositeOrientation() const {
  using enum ScreenOrientation;
  const ScreenOrientation current = GetOrientation();
  return current == LandscapeLeft || current == LandscapeRight ? Portrait : LandscapeLeft;
}

}  // namespace tobrin::core
