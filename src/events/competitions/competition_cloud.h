#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "accounts/account/account.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "cloud/request/cloud_request.h"
#include "cloud/request/return_code.h"
#include "cloud/user/cloud_user.h"
#include "core/json/json_serializer.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::liveops {
class IFeatureManager;
}

// What the star tournament and the level dash share in their exchange with the game web service: sending a request
// as the registered device, reading a group out of an answer, and keeping the last group on the device.
namespace tobrin::events::competitions {

// None on success, else the service's or the transport's code.
using CloudError = std::optional<cloud::ReturnCode>;

// A callback that may come after its owner has gone does nothing.
template <class Callback>
auto Guarded(std::weak_ptr<bool> alive, Callback callback) {
  return [alive = std::move(alive), callback = std::move(callback)](auto&&... arguments) {
    if (!alive.expired()) callback(std::forward<decltype(arguments)>(arguments)...);
  };
}

// Whether an entry of these ids is the player's. An empty id matches nothing, so an entry without ids is nobody's.
inline bool IsOwnedBy(std::string_view entryUserId, std::string_view entryDeviceId, std::string_view deviceId,
                      std::string_view userId) {
  return (!entryUserId.empty() && entryUserId == userId) || (!entryDeviceId.empty() && entryDeviceId == deviceId);
}

// The player's ids as the account knows them now; empty where it has none.
inline std::string OwnDeviceId(const accounts::IAccount& account) {
  return account.HasValidCloudDevice() ? account.GetCloudDeviceId().value_or("") : "";
}
inline std::string OwnUserId(const accounts::IAccount& account) {
  const auto user = account.GetCloudUser();
  return user ? user->CloudId : "";
}

// Other players' users keep their name, their outside id and whether they take pushes. Their signing secret is never
// copied, whatever the answer holds.
template <class UserRecord>
std::vector<cloud::CloudUser> ConvertUsers(const std::vector<UserRecord>& users) {
  std::vector<cloud::CloudUser> converted;
  converted.reserve(users.size());
  for (const UserRecord& user : users) {
    cloud::CloudUser& kept = converted.emplace_back();
    kept.CloudId = user.Id;
    kept.ExternalId = user.ExternalId;
    kept.DisplayName = user.DisplayName;
    if constexpr (requires { user.PushEnabled; }) kept.PushEnabled = user.PushEnabled;
  }
  return converted;
}

template <class Entry, class EntryRecord>
std::vector<Entry> ConvertEntries(const std::vector<EntryRecord>& entries) {
  std::vector<Entry> converted;
  converted.reserve(entries.size());
  for (const EntryRecord& entry : entries) converted.push_back(Entry::From(entry));
  return converted;
}

// A group as an answer brings it: the player's entry, every member with the player, and the signed-in members' users.
// A list that the answer leaves out is empty.
template <class Entry>
struct Group {
  std::optional<Entry> entry;
  std::vector<Entry> entries;
  std::vector<cloud::CloudUser> users;

  template <class Result>
  static Group From(const Result& result) {
    Group group;
    if constexpr (requires { result.Entry; }) {
      if (result.Entry) group.entry = Entry::From(*result.Entry);
    }
    if (result.Competitors) {
      group.entries = ConvertEntries<Entry>(result.Competitors->Entries);
      group.users = ConvertUsers(result.Competitors->Users);
    }
    return group;
  }
};

// The answer to one request, or the error that took its place: `noDevice` when there was no device to sign it.
template <class Result>
struct Answer {
  CloudError error;
  std::optional<Result> result;  // with no error
};

// Runs one request signed by the registered device and hands `done` what came of it. Without a device nothing is
// sent, and the error is `noDevice`. `done` is called exactly once, unless the routine is terminated first.
template <class Request>
Routine SendAsDevice(const accounts::IAccount* account, cloud::IRequestFactory* requestFactory,
                     typename Request::Parameters parameters, cloud::RequestPriority priority,
                     cloud::ReturnCode noDevice, std::function<void(Answer<typename Request::Result>)> done) {
  if (!account || !account->HasValidCloudDevice()) {
    done({.error = noDevice});
    co_return;
  }
  auto request = requestFactory->Create<Request>(parameters, priority);
  co_yield request.Execute();
  const auto response = request.GetResponse();
  if (!response.WasSuccessful()) {
    done({.error = response.GetReturnCode()});
    co_return;
  }
  done({.result = *response.GetResult()});
}

// Hands a join's or a status's answer to a callback of (error, featureId, entry, entries, users): the error alone
// when there is one.
template <class Entry, class Result, class Callback>
void AnswerGroup(const Answer<Result>& answer, const Callback& callback) {
  if (answer.error) return callback(answer.error, "", std::nullopt, std::nullopt, std::nullopt);
  Group<Entry> group = Group<Entry>::From(*answer.result);
  callback(std::nullopt, answer.result->FeatureId, group.entry, std::optional(std::move(group.entries)),
           std::optional(std::move(group.users)));
}

// A competition's group as the service last sent it, kept on the device in a signed preference as JSON. It is read
// once; a missing or damaged text gives an empty state.
template <class State>
class StoredState {
 public:
  explicit StoredState(std::string_view key) : key(key) {}

  State& Get() {
    if (!cached) {
      const std::string text = platform::QuorvelPlayerPrefs::GetSecuredString(key);
      const auto stored = text.empty() ? nullptr : core::JsonSerializer::Decode<State>(text);
      cached = stored ? *stored : State();
    }
    return *cached;
  }

  // None stores the empty text and keeps what is cached.
  void Set(std::optional<State> state) {
    if (!state) {
      platform::QuorvelPlayerPrefs::SetSecuredString(key, "");
      return;
    }
    cached = std::move(state);
    platform::QuorvelPlayerPrefs::SetSecuredString(key, core::JsonSerializer::Encode(*cached));
  }

  void Save() { Set(Get()); }

  // Takes in a group: new members replace the old, and the player's own entry, when the answer did not name it, is
  // the last of them that `isOwn` knows. Stored at once.
  template <class Entry, class IsOwn>
  void Update(const std::optional<std::vector<Entry>>& entries,
              const std::optional<std::vector<cloud::CloudUser>>& users, const std::optional<Entry>& entry,
              const IsOwn& isOwn) {
    State& state = Get();
    if (entries) {
      state.Entries = *entries;
      if (!entry) {
        for (const Entry& candidate : *entries) {
          if (isOwn(candidate)) state.entry = candidate;
        }
      }
    }
    if (users) state.Users = *users;
    if (entry) state.entry = *entry;
    Save();
  }

 private:
  std::string_view key;
  std::optional<State> cached;
};

// After the service said that the schedule is out of date (NotLatestVersion), the feature lists are fetched again: the
// error becomes none when that worked and ClientConnectionError when it failed. It stays as it was while another
// update was running, which never calls back; any other error stays as it is too.
Routine RefreshOutdatedSchedule(liveops::IFeatureManager* features, std::shared_ptr<cloud::ReturnCode> error);

// The first user of that id among `users`; null without one.
inline const cloud::CloudUser* FindUser(const std::vector<cloud::CloudUser>& users, std::string_view userId) {
  for (const cloud::CloudUser& user : users) {
    if (user.CloudId == userId) return &user;
  }
  return nullptr;
}

}  // namespace tobrin::events::competitions
