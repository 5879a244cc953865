/*
 * Registers the outside account with the service, stores the cloud user that comes back, and
 * handles sign-out and deletion. CreateOrUpdateUser waits for Synchronize, which sends a request
 * only when a hash of the account's facts differs from the stored one or no user is stored, and
 * then applies the outcome through OnNewData. A new state is stored before its event is raised, so
 * listeners find it in place. When the user becomes another or none, the synchronizer's user data
 * is discarded as well.
 */
#include "cloud/user/user_registrator.h"

#include "base/hash.h"
#include "base/text.h"
#include "boot/fibers/fiber.h"
#include "platform/logging/log.h"

namespace tobrin::cloud {
namespace {

using State = UserRegistration::State;

constexpr std::string_view kLogCategory = "UserSynchronization";

// The service takes a display name of at most 20 characters, which it counts as code points, as it does a profile's
// name: a longer one from the outside account goes cut, so that a long name never keeps its player from signing in.
constexpr size_t kMostDisplayNameCodePoints = 20;

std::string SentDisplayName(std::string_view name) {
  std::string sent = CutText(name, kMostDisplayNameCodePoints);
  // A letter with its marks is one character but several code points.
  for (size_t characters = kMostDisplayNameCodePoints; CountCodePoints(sent) > kMostDisplayNameCodePoints;) {
    // Takes one character fewer each round until the code points fit. Twenty letters of two code
    // points each make 40, so the loop goes down to 10 letters, which make 20.
    sent = CutText(name, --characters);
  }
  return sent;
}

std::optional<UserInformationDTO> BuildUserInfo(IExternalAccountRepository& externalAccounts) {
  // Without a valid session and user there is nothing to register, and Synchronize leaves its
  // result at Failed.
  if (!externalAccounts.IsSessionValid() || !externalAccounts.HasValidUser()) return std::nullopt;
  const ExternalUser user = externalAccounts.GetUser().value();
  std::vector<std::string> friendIds;
  for (const ExternalUser& other : externalAccounts.GetFriendsUsers()) friendIds.push_back(other.Id);
  return UserInformationDTO{.AccessToken = user.AccessToken,
                            .ExternalId = user.Id,
                            .FriendIds = std::move(friendIds),
                            .DisplayName = SentDisplayName(user.DisplayName),
                            .AccountType = user.AccountType};
}

// A change in any of these facts leads to a new request, and so does another order of the friends.
// The name counts as it is sent, so a change beyond the cut goes unnoticed. The four fields must
// be set, since value() throws on an empty optional; BuildUserInfo sets them.
std::string BuildHash(const UserInformationDTO& facts) {
  return ToHex(Sha1(facts.ExternalId.value() + facts.AccessToken.value() + Join(facts.FriendIds.value(), "") +
                    facts.DisplayName.value()));
}

}  // namespace

void UserRegistrator::PersistedState::Describe(TypeBuilder<PersistedState>& type) {
  type.Json("cloudUser", &PersistedState::CloudUser).Json("cloudUserHash", &PersistedState::CloudUserHash);
}

// The state is read from the storage, so the storage must be declared before it in the class:
// members are initialised in the order of their declaration.
UserRegistrator::UserRegistrator(IRequestFactory& requestFactory, ICloudSynchronizer& synchronizer,
                                 IExternalAccountRepository& externalAccounts)
    : requestFactory(requestFactory),
      synchronizer(synchronizer),
      externalAccounts(externalAccounts),
      storage(PlayerPrefsSignedString("UserAccounts", "GeneralPersistedState")),
      state(storage.Load()) {}

Routine UserRegistrator::CreateOrUpdateUser(EnumeratorResult<bool> result) {
  const EnumeratorResult<std::optional<UserRegistration>> outcome;
  co_yield Synchronize(outcome);
  // Synchronize sets a Failed registration before anything else, so there is a value here even
  // when it ends early.
  const UserRegistration& registration = outcome.Value().value();
  // AlreadyUpToDate counts as a success too, though OnNewData then has nothing to store or
  // announce.
  result.Set(registration.ResultState != State::Failed);
  OnNewData(registration);
}

Routine UserRegistrator::Synchronize(EnumeratorResult<std::optional<UserRegistration>> result) {
  result.Set(UserRegistration{State::Failed});
  const std::optional<UserInformationDTO> facts = BuildUserInfo(externalAccounts);
  if (!facts) co_return;
  const std::string hash = BuildHash(*facts);
  // Both parts matter: a sign-out clears the user and the hash, so the same account registers
  // again afterwards although its facts have not changed.
  if (state.CloudUser && state.CloudUserHash == hash) {
    result.Set(UserRegistration{State::AlreadyUpToDate});
    co_return;
  }

  auto request = requestFactory.Create<CreateOrUpdateUserRequest>({facts}, RequestPriority::Default);
  co_yield request.Execute();
  // The hash travels with the outcome and is stored only after a success. A failure leaves the old
  // one, so the next call tries again.
  result.Set(ReadRegistration(request.GetResponse(), hash));
}

UserRegistration UserRegistrator::ReadRegistration(const CloudResponse<CreateOrUpdateUserResult>& response,
                                                   std::string hash) const {
  if (!response.WasSuccessful()) {
    // Listeners learn of the refused token, but the stored user stays as it is.
    if (response.GetReturnCode() == ReturnCode::InvalidFacebookAccessToken) UserExpired.Raise(GetUser());
    Log::Error(kLogCategory, "{}", response.GetErrorInfo());
    return {State::Failed};
  }
  const std::optional<CloudUserDTO>& user = response.GetResult()->User;
  // A success without a user or an id is treated as a failure, because OnNewData tells users apart
  // by their id.
  if (!user || user->Id.empty()) return {State::Failed};
  return {State::Success, CloudUser::From(*user), std::move(hash)};
}

void UserRegistrator::OnNewData(const UserRegistration& registration) {
  if (registration.ResultState != State::Success) return;
  // Compared before Store replaces the old user. With none stored the answer is false, so a first
  // sign-in raises UserChanged and not UserUpdated.
  const bool isSameUser = state.CloudUser && state.CloudUser->CloudId == registration.user.CloudId;
  Store({registration.user, registration.UserHash});
  if (isSameUser) {
    UserUpdated.Raise(GetUser());
  } else {
    AnnounceUserChange();
  }
}

Routine UserRegistrator::ClearUser(LogoutOptions) {
  if (std::exchange(isSigningOut, true)) co_return;
  co_yield Fiber::OnExit{[this] { isSigningOut = false; }};

  if (state.CloudUser) {
    // Sent while the user is still stored. The answer is not read, so a failed request does not
    // stop the sign-out.
    co_yield requestFactory.Create<LogoutFromDeviceUserRequest>({}, RequestPriority::Interactive).Execute();
  } else {
    Log::Error(kLogCategory, "Can not run logout command because there is no cached CloudUser!");
  }
  // Also done when no user was stored, so UserChanged is raised in that case too.
  Store({});
  AnnounceUserChange();
}

Routine UserRegistrator::DeleteUser(CloudUser user, EnumeratorResult<DeleteUserResult> result) {
  auto request = requestFactory.Create<UserDelete2Request>({user.CloudId}, RequestPriority::Interactive);
  co_yield request.Execute();
  const auto response = request.GetResponse();
  if (!response.WasSuccessful()) {
    result.Set({.error = response.GetErrorInfo()});
    co_return;
  }
  // Reached only after a success. It drops fetched user data but leaves the stored user alone, and
  // no event is raised here.
  synchronizer.DiscardUserData();
  result.Set({.succeed = true});
}

// Changes of the state go through here, so that memory and storage stay in step.
void UserRegistrator::Store(PersistedState newState) {
  state = std::move(newState);
  storage.Save(state);
}

void UserRegistrator::AnnounceUserChange() {
  // Done before the event, so that a listener which has parked data delivered cannot pass on the
  // previous user's.
  synchronizer.DiscardUserData();
  UserChanged.Raise(GetUser());
}

}  // namespace tobrin::cloud
