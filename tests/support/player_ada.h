#pragma once

#include "support/user_support/user.h"

namespace tobrin::support::UserSupport {

// A player who has told support her name, Ada, and nothing else, and wants answers translated.
struct PlayerAda final : IUser {
  std::optional<std::string> GetName() const override { return "Ada"; }
  void SetName(const std::string&) override {}
  std::string GetEmail() const override { return ""; }
  void SetEmail(const std::string&) override {}
  std::string GetStoredMessage() const override { return ""; }
  void SetStoredMessage(const std::string&) override {}
  void Clear() override {}
  bool GetPrefersTranslation() const override { return true; }
  void SetPrefersTranslation(bool) override {}
};

}  // namespace tobrin::support::UserSupport
