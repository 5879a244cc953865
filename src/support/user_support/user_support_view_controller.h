#pragma once

#include <memory>

// The player-support conversation, as the game's screens open it.
namespace tobrin::support {

class IUserSupportViewController {
 public:
  virtual ~IUserSupportViewController() = default;
  virtual void ShowView() = 0;
};

// TODO(support): the support inbox's conversation screen and the factory that the boot publishes; until then the
// game offers no support button.
class IUserSupportViewControllerFactory {
 public:
  virtual ~IUserSupportViewControllerFactory() = default;
  virtual std::shared_ptr<IUserSupportViewController> CreateConversationViewController() = 0;
};

}  // namespace tobrin::support
