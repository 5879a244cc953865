#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "base/type_builder.h"
#include "cloud/device/cloud_device.h"
#include "cloud/user/cloud_user.h"

// The player's account as other modules see it.
namespace tobrin::accounts {

class IAccount {
 public:
  virtual ~IAccount() = default;
  virtual bool HasValidCloudDevice() const = 0;
  // The country of the cloud device record; nothing without a valid device.
  virtual std::optional<std::string> CloudDeviceCountryCode() const = 0;
  // The signed-in cloud user; none while signed out.
  virtual std::optional<cloud::CloudUser> GetCloudUser() const { return std::nullopt; }
  // The cloud id of the registered device; none without a device.
  virtual std::optional<std::string> GetCloudDeviceId() const { return std::nullopt; }
  // The friends' cloud users; none while signed out.
  virtual std::optional<std::vector<cloud::CloudUser>> GetFriendsUsers() const { return std::nullopt; }
  // Whether the outside account signed in is of that kind: "facebook" or "apple".
  virtual bool IsLoggedInToPlatform(std::string_view) const { return false; }
  // Whether an outside account's session is valid and its cloud user is cached.
  virtual bool IsUserLoggedIn() const { return false; }

  // Raised after a user has signed in, and after one has signed out.
  Event<> LoggedIn;
  Event<> LoggedOut;
};

// TODO(accounts): the real account, with its users; until then every player is signed out. The device registers
// without a sign-in, so its record is the registration's, once the boot has handed that over.
class SignedOutAccount final : public IAccount {
 public:
  static void Describe(TypeBuilder<SignedOutAccount>& type) { type.Base<IAccount>(); }

  void UseDeviceCache(std::shared_ptr<const cloud::IDeviceCache> cache) { deviceCache = std::move(cache); }

  bool HasValidCloudDevice() const override { return Device().has_value(); }
  std::optional<std::string> CloudDeviceCountryCode() const override {
    const auto device = Device();
    return device ? device->CountryCode : std::nullopt;
  }
  std::optional<std::string> GetCloudDeviceId() const override {
    const auto device = Device();
    return device ? std::optional(device->CloudId) : std::nullopt;
  }

 private:
  std::optional<cloud::CloudDevice> Device() const { return deviceCache ? deviceCache->GetDevice() : std::nullopt; }

  std::shared_ptr<const cloud::IDeviceCache> deviceCache;
};

}  // namespace tobrin::accounts
