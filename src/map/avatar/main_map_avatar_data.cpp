/*
 * Answers the avatar code's questions about the player and the friends, largely by looking up
 * managers in ManagerRepository anew on each call; a missing manager gives a neutral answer such
 * as nullopt, false or 0. A friend's dot is found by going from the account's friend list to that
 * friend's public settings. MainMapAvatarDataRetriever joins the friends with the event avatars
 * that SetEventAvatars keeps in a static registry. Its constructor copies that registry, so events
 * have to be registered before it is built.
 */
#include "map/avatar/main_map_avatar_data.h"

#include <algorithm>
#include <utility>

#include "accounts/account/account.h"
#include "boot/managers/manager_repository.h"
#include "platform/database/database.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings.h"
#include "progression/main/main_progression.h"
#include "social/facebook/facebook_cache.h"

namespace tobrin::map {
namespace {

const accounts::IAccount* Account() { return ManagerRepository::Find<accounts::IAccount>(); }

// By event, in the order of registration.
std::vector<std::pair<std::string, std::shared_ptr<IMainMapEventAvatars>>>& RegisteredEventAvatars() {
  // Built at the first call, so registering does not depend on the order in which static objects
  // elsewhere are constructed.
  static std::vector<std::pair<std::string, std::shared_ptr<IMainMapEventAvatars>>> registered;
  return registered;
}

}  // namespace

std::optional<cloud::CloudUser> BaseMapAvatarDataRetriever::GetCachedMe() const {
  const accounts::IAccount* account = Account();
  return account ? account->GetCloudUser() : std::nullopt;
}

std::optional<std::string> BaseMapAvatarDataRetriever::GetCloudDeviceId() const {
  const accounts::IAccount* account = Account();
  return account ? account->GetCloudDeviceId() : std::nullopt;
}

bool BaseMapAvatarDataRetriever::IsSocialSessionValid() const {
  const auto* cache = ManagerRepository::Find<social::IFacebookCache>();
  return cache && cache->IsSessionValid();
}

std::optional<std::string> BaseMapAvatarDataRetriever::GetCachedSocialUserId() const {
  const auto* cache = ManagerRepository::Find<social::IFacebookCache>();
  if (!cache || !cache->HasValidFacebookUser()) return std::nullopt;
  return cache->GetFacebookUser().Id;
}

bool BaseMapAvatarDataRetriever::IsPlayerVIP() const {
  const auto* userSettings = ManagerRepository::Find<playerdata::IUserSettings>();
  if (!userSettings) return false;
  const auto settings = userSettings->GetSettings<playerdata::PublicUserSettings>();
  return settings && settings->UserIsVip;
}

bool BaseMapAvatarDataRetriever::GetVIPStatusForCloudUser(const std::optional<cloud::CloudUser>& cloudUser) const {
  return FriendIsVip(cloudUser);
}

namespace {

// The friend's "commonPublic", or none while their public table is missing or does not read.
std::shared_ptr<playerdata::PublicUserSettings> FriendsPublicSettings(const std::optional<cloud::CloudUser>& user) {
  const auto* userSettings = ManagerRepository::Find<playerdata::IUserSettings>();
  if (!user || !userSettings) return nullptr;
  return userSettings->GetFriendSettings<playerdata::PublicUserSettings>(*user);
}

}  // namespace

// A friend without a readable table has no dot.
int FriendLatestUnlockedLevel(const std::optional<cloud::CloudUser>& user) {
  const auto settings = FriendsPublicSettings(user);
  return settings ? settings->LatestUnlockedLevel : -1;
}

bool FriendIsVip(const std::optional<cloud::CloudUser>& user) {
  const auto settings = FriendsPublicSettings(user);
  return settings && settings->UserIsVip;
}

std::vector<cloud::CloudUser> MainMapFBFriendsAvatarsInfoProvider::Friends() const {
  const accounts::IAccount* account = Account();
  if (!account) return {};
  // An account that has no friend list to give counts as one with no friends.
  return account->GetFriendsUsers().value_or(std::vector<cloud::CloudUser>{});
}

int MainMapFBFriendsAvatarsInfoProvider::GetAvatarsCount() const { return static_cast<int>(Friends().size()); }

// The friend list is fetched again on each call and may have shrunk since GetAvatarsCount. An
// index outside it gives nullopt, which GetDotIndexForAvatar turns into -1.
std::optional<cloud::CloudUser> MainMapFBFriendsAvatarsInfoProvider::GetCloudUser(int index) const {
  const std::vector<cloud::CloudUser> friends = Friends();
  if (index < 0 || index >= static_cast<int>(friends.size())) return std::nullopt;
  return friends[static_cast<size_t>(index)];
}

int MainMapFBFriendsAvatarsInfoProvider::GetDotIndexForAvatar(int index) const {
  return FriendLatestUnlockedLevel(GetCloudUser(index));
}

// Friends come first and events follow in registration order. MapAvatarController works through
// this list in turn, so friends take the first places at a shared dot, and an entry's position in
// the list also sets its depth.
MainMapAvatarDataRetriever::MainMapAvatarDataRetriever(Ref<UIScrollablePanel> panel,
                                                       std::function<Vec3(int)> dotPositions)
    : scrollPanel(std::move(panel)), dotPosition(std::move(dotPositions)) {
  avatarsList.push_back(std::make_shared<MainMapFBFriendsAvatarsInfoProvider>());
  for (const auto& [event, avatars] : RegisteredEventAvatars()) {
    // The same object goes into both lists: avatarsList supplies the avatars, while eventAvatars
    // keeps the type that has IsShowing for CanShowOtherAvatars.
    eventAvatars.push_back(avatars);
    avatarsList.push_back(avatars);
  }
}

// An entry of the same name is erased first, so each event has one entry and a repeated
// registration moves to the end of the order. A null pointer only removes the entry. The erase has
// to precede the emplace, which moves the name away. Retrievers built earlier keep the pointers
// they copied.
void MainMapAvatarDataRetriever::SetEventAvatars(std::string event, std::shared_ptr<IMainMapEventAvatars> avatars) {
  auto& registered = RegisteredEventAvatars();
  std::erase_if(registered, [&event](const auto& entry) { return entry.first == event; });
  if (avatars) registered.emplace_back(std::move(event), std::move(avatars));
}

// Null without a panel; MapAvatarController then takes the layer of its own object for the
// avatars.
Ref<SceneObject> MainMapAvatarDataRetriever::GetAvatarRoot() const {
  return scrollPanel ? Ref<SceneObject>(scrollPanel->ScrollRoot()) : nullptr;
}

int MainMapAvatarDataRetriever::GetFarthestUnlockedLevel() const {
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  // Without a progression manager the player's avatar goes to dot 0.
  return progression ? progression->GetFarthestUnlockedLevelIndex() : 0;
}

bool MainMapAvatarDataRetriever::CanShowOtherAvatars() const {
  // This opens or closes the whole avatar list, not single providers: one showing event is enough
  // without a social session.
  return IsSocialSessionValid() ||
         std::ranges::any_of(eventAvatars, [](const auto& event) { return event->IsShowing(); });
}

AnimationCurve MainMapAvatarDataRetriever::GetMovementCurve() const {
  return Database::Curves().MapAvatarMovementCurve;
}

Vec3 MainMapAvatarDataRetriever::GetDotPosition(int dotIndex) const {
  return dotPosition ? dotPosition(dotIndex) : Vec3{};
}

}  // namespace tobrin::map
