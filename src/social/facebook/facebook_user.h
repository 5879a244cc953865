#pragma once

#include <string>

#include "base/type_builder.h"

namespace tobrin::social {

// A person as the social network describes them. Two are the same person when their ids are equal.
struct FacebookUser {
  static void Describe(TypeBuilder<FacebookUser>& type);

  bool operator==(const FacebookUser& other) const { return Id == other.Id; }
  // "[FacebookUser: name=..., first_name=..., ..., installed=True]", for logs.
  std::string ToString() const;

  std::string Name;
  std::string FirstName;
  std::string LastName;
  std::string Username;
  std::string Gender;
  std::string Id;
  bool Installed = false;
  std::string Email;
};

}  // namespace tobrin::social

template <>
struct std::hash<tobrin::social::FacebookUser> {
  size_t operator()(const tobrin::social::FacebookUser& user) const noexcept {
    return 91 + std::hash<std::string>{}(user.Id);
  }
};
