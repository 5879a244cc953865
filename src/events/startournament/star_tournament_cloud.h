#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account/account.h"
#include "base/any.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "cloud/api/tournaments.h"
#include "cloud/request/cloud_request.h"
#include "cloud/request/return_code.h"
#include "cloud/user/cloud_user.h"
#include "events/competitions/competition_cloud.h"

// The star tournament's side of its exchange with the game web service: joining a group, sending the stars won,
// fetching the standing, asking for the final result, and the sync that the map button and the end flow start.
namespace tobrin::events::startournament {

class StarTournamentManager;

// What the service says of the final result. The stored value kDefaultPresentResult means that none has come.
using PresentResult = cloud::Presentation;
inline constexpr int kDefaultPresentResult = -100;

// One competitor of the group.
struct Entry {
  static void Describe(TypeBuilder<Entry>& type);
  static Entry From(const cloud::StarTournamentEntryDTO& entry);

  // An entry with neither id belongs to nobody.
  bool IsOwnedByDeviceOrUser(std::string_view deviceId, std::string_view userId) const;
  bool operator==(const Entry&) const = default;

  std::string UserId;
  std::string DeviceId;
  int Stars = 0;
  int MaxLevel = 0;  // the farthest level, counted from 1
};

// The group as the service last sent it, kept on the device.
struct LocalPersistableState {
  static void Describe(TypeBuilder<LocalPersistableState>& type);

  // The first user of that id; null without one.
  const cloud::CloudUser* GetUser(std::string_view userId) const;

  Entry entry;  // the player's own
  std::vector<Entry> Entries;
  std::vector<cloud::CloudUser> Users;  // names and outside ids only
};

// A submission of stars that has gone out and has not been acknowledged. Its stars are among the unsubmitted ones,
// and it goes again as it is, under its id, until the service has acknowledged it.
struct PendingSubmission {
  std::string Id;
  int Stars = 0;
};

// The five values that the tournament keeps in the device's preferences.
class StarTournamentLocalPersistedState {
 public:
  static constexpr std::string_view kNetworkStateKey = "StarTournamentNetworkState";
  static constexpr std::string_view kUnsubmittedStarsKey = "StarTournamentUnsubmittedStars";
  static constexpr std::string_view kPendingSubmissionKey = "StarTournamentPendingSubmission";
  static constexpr std::string_view kResultKey = "StarTournamentResultReceivedState";
  static constexpr std::string_view kFinalStatusKey = "StarTournamentReceivedFinalStatus";

  // Read once; a missing or damaged text gives an empty state.
  LocalPersistableState& LocalState() { return network.Get(); }
  void SetLocalState(std::optional<LocalPersistableState> state) { network.Set(std::move(state)); }
  void SaveLocalState() { network.Save(); }
  template <class IsOwn>
  void UpdateLocalState(const std::optional<std::vector<Entry>>& entries,
                        const std::optional<std::vector<cloud::CloudUser>>& users, const std::optional<Entry>& entry,
                        const IsOwn& isOwn) {
    network.Update(entries, users, entry, isOwn);
  }
  // HasReceivedFinalStatus false, and an empty state, stored at once.
  void ResetLocalState();

  int PersistedUnsubmittedStars();
  void SetPersistedUnsubmittedStars(int stars);
  // None when nothing waits for an answer, or what was stored is damaged.
  std::optional<PendingSubmission> PersistedPendingSubmission() const;
  void SetPersistedPendingSubmission(const std::optional<PendingSubmission>& submission);
  int ReceivedResult() const;
  void SetReceivedResult(int result);
  bool HasReceivedFinalStatus() const;
  void SetHasReceivedFinalStatus(bool received);

 private:
  competitions::StoredState<LocalPersistableState> network{kNetworkStateKey};
  int cachedUnsubmittedStars = -1;  // not read yet
};

using competitions::CloudError;
using StarTournamentUpdateResultDelegate = std::function<void(
    CloudError error, const std::string& featureId, const std::optional<Entry>& entry,
    const std::optional<std::vector<Entry>>& entries, const std::optional<std::vector<cloud::CloudUser>>& users)>;
using StarTournamentSubmitScoreResultDelegate = std::function<void(CloudError error, const std::string& featureId)>;
using StarTournamentPresentResultDelgate =
    std::function<void(CloudError error, PresentResult result, const std::optional<std::vector<Entry>>& entries,
                       const std::optional<std::vector<cloud::CloudUser>>& users)>;

class StarTournamentCloud {
 public:
  StarTournamentCloud(StarTournamentManager& manager, std::shared_ptr<const accounts::IAccount> account,
                      cloud::IRequestFactory& requestFactory);
  ~StarTournamentCloud();
  StarTournamentCloud(const StarTournamentCloud&) = delete;
  StarTournamentCloud& operator=(const StarTournamentCloud&) = delete;

  // At every fade to black: join, fetch the final standing, or note the joined instance.
  void UpdateFeatureState();
  // The stars that a level added; at most three go at once, and nothing for none.
  void Submit(int diffStars);
  // The standing while the tournament runs, the final result once it has ended; with a progress view, and a message
  // for whatever fails. A sync that runs is replaced.
  void SyncStatus();
  Routine WaitForSyncingEnd();
  // A merge dropped an earlier instance: a prize that the service presents for it is owed.
  void RequestPresentForOldTournament(std::string id);

  bool HasSentPresentRequest() const { return hasSentPresentRequest; }
  int ReceivedResult() const;
  void SetReceivedResult(int result);
  bool IsResultReceived() const { return ReceivedResult() != kDefaultPresentResult; }
  bool IsSyncing() const { return !syncFiber.IsTerminated(); }
  // Of the active instance; empty without one.
  std::string FeatureId() const;
  std::string LocalDeviceId() const;
  std::string LocalUserId() const;
  bool IsOwn(const Entry& entry) const { return entry.IsOwnedByDeviceOrUser(LocalDeviceId(), LocalUserId()); }

  Routine Join();
  Routine Status(std::function<void(CloudError)> callback);
  // Adds `stars` to those not yet acknowledged and sends them all. One submission at a time: a later one waits for
  // the one in flight, and a success takes off only what it sent. A new one is on the disk before it goes, and one
  // whose answer did not come goes again first, as it was and under its id, so every star reaches the service once.
  Routine SubmitScore(int stars, std::function<void(CloudError)> callback);
  Routine GetRewardStatus(std::function<void(CloudError, PresentResult)> callback);
  Routine PresentForOldTournament(std::string id);

  Routine StarTournamentJoin(std::string featureId, int farthestUnlockedLevelNumber,
                             StarTournamentUpdateResultDelegate callback);
  Routine StarTournamentStatus(std::string featureId, StarTournamentUpdateResultDelegate callback);
  Routine StarTournamentSubmitScore(std::string featureId, int farthestUnlockedLevelNumber, int score,
                                    std::string submissionId, StarTournamentSubmitScoreResultDelegate callback);
  Routine StarTournamentPresent(std::string featureId, StarTournamentPresentResultDelgate callback);

 private:
  void UpdateState(const std::optional<std::vector<Entry>>& entries,
                   const std::optional<std::vector<cloud::CloudUser>>& users, const std::optional<Entry>& entry);
  // The service answers a submission without a standing: until the next one, the own entry and its line in the
  // group show what it has counted, so that the player sees the stars as they are won.
  void CountInOwnEntry(int stars, int level);

  Routine SyncStatusCr();
  // False when the sync has to stop: the error has been shown and the progress view closed.
  Routine HandleError(std::shared_ptr<cloud::ReturnCode> error, Any loadingView, EnumeratorResult<bool> goOn);
  Routine CloseLoading(Any loadingView);
  Routine ShowResults(CloudError error, PresentResult result);
  Routine DisplayErrorMessage();

  StarTournamentManager& manager;
  std::shared_ptr<const accounts::IAccount> account;
  cloud::IRequestFactory& requestFactory;
  boot::Fiber syncFiber;
  bool hasSentJoinRequest = false;
  bool hasSentPresentRequest = false;
  bool isSubmitting = false;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace tobrin::events::startournament
