#pragma once

#include <optional>
#include <string>

// The player's account as other modules see it.
namespace tobrin::accounts {

class IAccount {
 public:
  virtual ~IAccount() = default;
  virtual bool HasValidCloudDevice() const = 0;
  // The country of the cloud device record; nothing without a valid device.
  virtual std::optional<std::string> CloudDeviceCountryCode() const = 0;
};

// TODO(accounts): the real account, with its cloud device; until then every player is signed out and has no device.
class SignedOutAccount final : public IAccount {
 public:
  bool HasValidCloudDevice() const override { return false; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
};

}  // namespace tobrin::accounts
