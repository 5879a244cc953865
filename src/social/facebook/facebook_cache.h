#pragma once

#include <optional>
#include <string>

#include "base/type_builder.h"

// What the game keeps of the player's social network account.
namespace tobrin::social {

// The player as the social network knows them; empty when nobody is signed in.
struct FacebookUser {
  std::optional<std::string> Id;
  std::optional<std::string> FirstName;
  std::optional<std::string> LastName;
};

class IFacebookCache {
 public:
  virtual ~IFacebookCache() = default;
  virtual bool IsSessionValid() const = 0;
  // An empty record when it holds none.
  virtual FacebookUser GetFacebookUser() const = 0;
};

// TODO(social): the cache of FacebookSynchronizationSystemBuilder; until the social network signs in, it holds nobody.
class EmptyFacebookCache final : public IFacebookCache {
 public:
  static void Describe(TypeBuilder<EmptyFacebookCache>& type) { type.Base<IFacebookCache>(); }
  bool IsSessionValid() const override { return false; }
  FacebookUser GetFacebookUser() const override { return {}; }
};

}  // namespace tobrin::social
