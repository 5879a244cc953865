#pragma once

#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "base/type_builder.h"
#include "cloud/user/cloud_user.h"

// The friends' cloud users and settings, as the account reads them.
namespace tobrin::social {

class IFriendsCache {
 public:
  virtual ~IFriendsCache() = default;
  // Empty after a reset.
  virtual std::vector<cloud::CloudUser> GetFriendsUsers() const = 0;
};

class IFriendsEvents {
 public:
  virtual ~IFriendsEvents() = 0;
  // A download brought at least one friend or friend's setting.
  Event<> FriendsAndSettingsSynced;
};

inline IFriendsEvents::~IFriendsEvents() = default;

class IFriendsDataDownloader {
 public:
  virtual ~IFriendsDataDownloader() = default;
  virtual Routine UpdateFriendDataNow() = 0;
  // The stored friends and their settings become empty.
  virtual void ResetFriendData() = 0;
};

// TODO(social): the friends' cloud data of FriendsSynchronizationSystemBuilder, with its download; until then the
// player has no friends and nothing is asked for.
class NoFriendsData final : public IFriendsCache, public IFriendsEvents, public IFriendsDataDownloader {
 public:
  static void Describe(TypeBuilder<NoFriendsData>& type) {
    type.Base<IFriendsCache, IFriendsEvents, IFriendsDataDownloader>();
  }

  std::vector<cloud::CloudUser> GetFriendsUsers() const override { return {}; }
  Routine UpdateFriendDataNow() override { co_return; }
  void ResetFriendData() override {}
};

}  // namespace tobrin::social
