#pragma once

#include <string>
#include <vector>

#include "base/event.h"
#include "base/json.h"
#include "base/routine.h"
#include "cloud/user/cloud_user.h"

// The web service's view of the signed-in player's friends, as the account and the save game read it. The social
// network's friends synchronisation keeps it.
namespace tobrin::cloud {

// One friend's public tables, keyed by provider name, as the friend's game wrote them.
struct UserSettingsForCloudUser {
  static void Describe(TypeBuilder<UserSettingsForCloudUser>& type);
  std::string CloudId;
  Hashtable PublicSettings;
  int Version = 0;
};

class IFriendsCache {
 public:
  virtual ~IFriendsCache() = default;
  // Both are empty after a reset.
  virtual const std::vector<CloudUser>& GetFriendsCloudUser() const = 0;
  virtual const std::vector<UserSettingsForCloudUser>& GetFriendsSettings() const = 0;
};

class IFriendsEvents {
 public:
  virtual ~IFriendsEvents() = 0;
  // A download brought at least one friend or friend's settings, and they are stored.
  Event<> FriendsAndSettingsSynchronized;
};

inline IFriendsEvents::~IFriendsEvents() = default;

class IFriendsDataDownloader {
 public:
  virtual ~IFriendsDataDownloader() = default;
  // Downloads at once and applies what came.
  virtual Routine UpdateFriendDataNow() = 0;
  // The stored friends and their settings become empty.
  virtual void ResetData() = 0;
};

}  // namespace tobrin::cloud
