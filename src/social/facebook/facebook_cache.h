#pragma once

#include <string>
#include <vector>

#include "base/event.h"
#include "social/facebook/facebook_user.h"

// What the game keeps of the player's social network account, as screens read it.
namespace tobrin::social {

class IFacebookCache {
 public:
  virtual ~IFacebookCache() = default;
  // A cached permission is "user_friends", in any case.
  virtual bool HasFriendListPermissions() const = 0;
  virtual bool IsSessionValid() const = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool HasValidFacebookUser() const = 0;
  // An empty record when it holds none.
  virtual FacebookUser GetFacebookUser() const = 0;
  virtual const std::vector<FacebookUser>& GetFriendsFacebookUsers() const = 0;
  virtual const std::vector<std::string>& GetPermissions() const = 0;
};

class IFacebookSynchronizerEvents {
 public:
  virtual ~IFacebookSynchronizerEvents() = 0;
  // After a login whose cache update succeeded.
  Event<> LoggedIn;
  // Once a logout has signed the SDK out.
  Event<> LoggedOut;
};

inline IFacebookSynchronizerEvents::~IFacebookSynchronizerEvents() = default;

}  // namespace tobrin::social
