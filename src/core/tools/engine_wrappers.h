/*
 * Pairs three interfaces, for the application, the connection and the screen, with implementations
 * that ask the engine at the time of the call. The implementations have no fields, so one object
 * answers like another and nothing needs setting up first.
 */
#pragma once

#include <string>

#include "engine/net/web_transport.h"
#include "engine/render/screen.h"

// The engine's process-wide state behind interfaces, so that a module can be given a substitute.
namespace tobrin::core {

class IEngineApplication {
 public:
  // Lets an owner delete an implementation through the interface.
  virtual ~IEngineApplication() = default;
  virtual void Quit() = 0;
  virtual std::string GetEngineVersion() const = 0;
  virtual NetworkReachability GetInternetReachability() const = 0;
};

class EngineApplication : public IEngineApplication {
 public:
  void Quit() override;
  std::string GetEngineVersion() const override;
  NetworkReachability GetInternetReachability() const override;
};

// For callers that need a plain yes or no instead of the kind of reachability.
class IInternetConnectionStatus {
 public:
  virtual ~IInternetConnectionStatus() = default;
  virtual bool IsConnected() const = 0;
};

class InternetConnectionStatus : public IInternetConnectionStatus {
 public:
  bool IsConnected() const override;
};

class IScreenOrientationGetter {
 public:
  virtual ~IScreenOrientationGetter() = default;
  virtual ScreenOrientation GetOrientation() const = 0;
  // A substitute should answer with the other of portrait and landscape, as the real getter does.
  virtual ScreenOrientation GetOppositeOrientation() const = 0;
};

class ScreenOrientationGetter : public IScreenOrientationGetter {
 public:
  ScreenOrientation GetOrientation() const override;
  ScreenOrientation GetOppositeOrientation() const override;
};

}  // namespace tobrin::core
