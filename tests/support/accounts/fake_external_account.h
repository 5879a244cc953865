/*
 * Stands in for an external sign-in provider, with its state in public fields that a test sets and
 * reads directly. Login and both logouts go through one shared routine, which waits a frame,
 * changes the sign-in state and reports the outcome. The getters answer from the fields as they
 * are at the moment of the call.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "accounts/external/external_account.h"

namespace tobrin {

// A sign-in provider whose logins and logouts take a frame and succeed unless the test says no.
class FakeExternalAccount : public accounts::IExternalAccount {
 public:
  explicit FakeExternalAccount(std::string type = "facebook")
      : user{.DisplayName = "Philippa Crumb", .Id = "1001", .AccessToken = "token", .AccountType = std::move(type)} {}

  std::string AccountType() const override { return user.AccountType; }
  bool IsAccountSupportedOnPlatform() const override { return isSupported; }
  bool HasValidUser() const override { return isSignedIn; }
  bool IsInitialized() const override { return isInitialized; }
  bool IsSessionValid() const override { return isSignedIn; }
  // Empty while signed out, although `user` keeps its values and AccountType() goes on reporting
  // its type.
  std::optional<accounts::ExternalUser> GetUser() const override {
    return isSignedIn ? std::optional(user) : std::nullopt;
  }
  std::vector<accounts::ExternalUser> GetFriendsUsers() const override { return friends; }

  Routine DoLogin(EnumeratorResult<bool> result) override { return Become(true, result); }
  Routine DoLogout(accounts::ExternalLogoutOptions, EnumeratorResult<bool> result) override {
    return Become(false, result);
  }
  Routine DoSilentLogout(accounts::ExternalLogoutOptions options, EnumeratorResult<bool> result) override {
    // Recorded at the call itself, before the frame passes, and also when the logout is going to
    // fail.
    silentLogouts.push_back(options);
    return Become(false, result);
  }

  accounts::ExternalUser user;
  std::vector<accounts::ExternalUser> friends;
  std::vector<accounts::ExternalLogoutOptions> silentLogouts;
  bool isSupported = true;
  bool isInitialized = true;
  bool isSignedIn = false;
  bool succeeds = true;

 private:
  Routine Become(bool signedIn, EnumeratorResult<bool> result) {
    co_yield kNextFrame;
    // Read after the frame, so a test can still change `succeeds` while the request is under way.
    // A failure keeps the earlier state: after a failed logout the user is still signed in.
    if (succeeds) isSignedIn = signedIn;
    result.Set(succeeds);
  }
};

}  // namespace tobrin
