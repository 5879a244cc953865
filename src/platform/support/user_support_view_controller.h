#pragma once

#include <memory>

#include "base/event.h"

// The player-support conversation, as the game's screens open it. Support implements it; the screens below it see
// only this.
namespace tobrin::platform {

// A screen of support, shown once with ShowView; ViewClosed comes when it is done.
class IUserSupportViewController {
 public:
  virtual ~IUserSupportViewController() = default;
  Event<> ViewClosed;
  virtual void ShowView() = 0;
  virtual bool IsShowing() const { return false; }
};

class IUserSupportViewControllerFactory {
 public:
  virtual ~IUserSupportViewControllerFactory() = default;
  virtual std::shared_ptr<IUserSupportViewController> CreateConversationViewController() = 0;
};

}  // namespace tobrin::platform
