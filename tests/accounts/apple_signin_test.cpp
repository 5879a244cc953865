/*
 * Tests the Apple sign-in and the account built on it against a plugin whose answers the test
 * scripts. A login runs on a fiber and stops at the plugin; the test queues an answer, and a later
 * frame's Update delivers it to the callback the login left there. A successful login takes two
 * such answers, first the credential and then its state, so tests wait for the second request
 * before they answer it. The plugin has to be installed before the system is built, as the last
 * test shows.
 */
#include "accounts/apple/apple_signin.h"

#include "accounts/apple/apple_account.h"
#include "cloud/external/external_account_repository.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/cloud/fake_external_account.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::accounts {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Sign in with Apple as a test scripts it: each call waits until the test answers, and answers arrive in Update only.
struct ScriptedPlugin final : sdk::AppleSignInPlugin {
  bool IsPlatformSupported() const override { return true; }
  // Keeps the callbacks and returns, so the login stays open until Give or Refuse is delivered. A
  // second login replaces the callbacks of the first.
  void LoginWithAppleId(int options, std::optional<std::string>, CredentialCallback success,
                        ErrorCallback error) override {
    loginOptions = options;
    onLogin = std::move(success);
    onLoginError = std::move(error);
  }
  // Notes the id, which is how a test knows that the check was asked for, and leaves the error
  // callback unused: a check is answered with a state or not at all.
  void GetCredentialState(std::string userId, StateCallback state, ErrorCallback) override {
    checked.push_back(userId);
    onState = std::move(state);
  }
  void SetCredentialsRevokedCallback(RevokedCallback callback) override { onRevoked = std::move(callback); }
  void Update() override {
    ++updates;
    // The list is emptied before the first answer runs. An answer that leads to another one being
    // queued thus adds to a fresh list, which waits for the next Update, and the loop's own list
    // does not change under it.
    for (const auto& answer : std::exchange(due, {})) answer();
  }

  void Give(std::shared_ptr<const sdk::AppleCredential> credential) {
    // Looks onLogin up at delivery and not now, so the credential goes to whichever login is
    // waiting by then.
    due.push_back([this, credential] { onLogin(credential); });
  }
  void Refuse(std::string error) {
    due.push_back([this, error] { onLoginError({error}); });
  }
  void Answer(sdk::AppleCredentialState state) {
    due.push_back([this, state] { onState(state); });
  }
  void RevokeNow() {
    // Without a listener at this moment the revocation is dropped and not kept for later.
    if (onRevoked) due.push_back([this] { onRevoked("revoked in the settings"); });
  }

  CredentialCallback onLogin;
  ErrorCallback onLoginError;
  StateCallback onState;
  RevokedCallback onRevoked;
  std::vector<std::function<void()>> due;
  std::vector<std::string> checked;
  int loginOptions = 0;
  int updates = 0;
};

// The token is made from the id, so "ada" gives "token-of-ada" and a test can look for it in
// stored text. Without named, email and full name stay empty, as Apple leaves them at later
// sign-ins.
std::shared_ptr<sdk::AppleIdCredential> Credential(std::string id, bool named) {
  auto credential = std::make_shared<sdk::AppleIdCredential>();
  credential->userId = std::move(id);
  credential->identityToken = "token-of-" + credential->userId;
  if (named) {
    credential->email = "ada@example.invalid";
    credential->fullName = sdk::PersonName{"Ada", "Walrus"};
  }
  return credential;
}

// A password credential: the platform may hand one over, and the game cannot sign in with it.
struct PasswordCredential final : sdk::AppleCredential {};

// Gives the same key whatever name is asked for. Changing the member lets a test read stored data
// with the wrong key.
struct KeyStore final : ISecureKeyStore {
  std::string GetOrCreateKey(std::string_view) override { return key; }
  std::string key = std::string(32, 'k');
};

// Installed for as long as it lives.
struct Installed {
  // The bridge is global, so the destructor takes the plugin out again and a test that needs none
  // finds none.
  explicit Installed(std::shared_ptr<sdk::AppleSignInPlugin> plugin) {
    sdk::NativeBridge::Install<sdk::AppleSignInPlugin>(std::move(plugin));
  }
  ~Installed() { sdk::NativeBridge::Install<sdk::AppleSignInPlugin>(nullptr); }
};

// The order of the members matters: the plugin is installed before the system is built over it,
// and lifeCycle and keys exist by the time the builder takes them.
struct AppleSignin : testing::Test {
  // Logs in on its own fiber, which the test steps by frames.
  Fiber StartLogin(EnumeratorResult<LoginResult> result) { return Fiber(system.appleSignin->Login(result)); }

  // Reads the stored text directly and not through the sign-in, which shows what can be read in it
  // without the key.
  std::string StoredText() const { return PlayerPrefsSignedString("AppleSynchronization", "Persistence").Load(); }

  FreshPreferences preferences;
  std::shared_ptr<ScriptedPlugin> plugin = std::make_shared<ScriptedPlugin>();
  Installed installed{plugin};
  KeyStore keys;
  ApplicationLifeCycleEvents lifeCycle;
  AppleSigninSystem system = AppleSigninSystemBuilder::Build(lifeCycle, keys);
  IAppleSignin& signin = *system.appleSignin;
};

TEST_F(AppleSignin, ALoginStoresTheUserWithItsTokenLockedAndChecksItsCredentials) {
  const EnumeratorResult<LoginResult> result;
  const Fiber login = StartLogin(result);
  // No frame has been stepped yet: the fiber runs up to its first wait as it is made, so the
  // plugin has already been asked.
  EXPECT_EQ(plugin->loginOptions, sdk::IncludeFullName | sdk::IncludeEmail);
  plugin->Give(Credential("ada", true));
  // The credential's state is asked for only after the credential has arrived, and before that
  // there is no callback for Answer to reach.
  StepUntil([&] { return !plugin->checked.empty(); });
  plugin->Answer(sdk::AppleCredentialState::Authorized);
  StepUntil([&] { return login.IsTerminated(); });

  ASSERT_TRUE(result.Value().appleUser);
  EXPECT_FALSE(result.Value().error);
  const AppleUser user = signin.GetAppleUser().value();
  EXPECT_EQ(user.DisplayName, "Ada Walrus");
  EXPECT_EQ(user.FirstName, "Ada");
  EXPECT_EQ(user.Email, "ada@example.invalid");
  EXPECT_EQ(user.IdToken, "token-of-ada");
  EXPECT_TRUE(signin.HasValidCredentials());
  // The email is stored readably, while the token must not appear in the text.
  EXPECT_THAT(StoredText(), HasSubstr("ada@example.invalid"));
  EXPECT_THAT(StoredText(), Not(HasSubstr("token-of-ada")));

  // The next start reads it back with the same key, and counts it as nobody with another.
  EXPECT_EQ(AppleSigninSystemBuilder::Build(lifeCycle, keys).appleSignin->GetAppleUser()->IdToken, "token-of-ada");
  KeyStore otherKeys;
  otherKeys.key = std::string(32, 'x');
  const AppleSigninSystem withOtherKey = AppleSigninSystemBuilder::Build(lifeCycle, otherKeys);
  // The stored text is still there, email included, but a user whose token cannot be unlocked does
  // not count as a user at all.
  EXPECT_FALSE(withOtherKey.appleSignin->GetAppleUser());
  EXPECT_FALSE(withOtherKey.appleSignin->HasValidCredentials());
}

TEST_F(AppleSignin, ALaterLoginWithoutNamesForgetsTheEarlierNames) {
  // The same person signs in twice, first with names and then without, and there is no logout in
  // between.
  for (const bool named : {true, false}) {
    const EnumeratorResult<LoginResult> result;
    const Fiber login = StartLogin(result);
    plugin->Give(Credential("ada", named));
    StepUntil([&] { return !plugin->checked.empty(); });
    // Otherwise the second round would find the first round's entry, stop waiting at once and
    // answer before its own check was asked for.
    plugin->checked.clear();
    plugin->Answer(sdk::AppleCredentialState::Authorized);
    StepUntil([&] { return login.IsTerminated(); });
  }
  // The second login replaces the stored user as a whole; the earlier name and email are not
  // carried over.
  EXPECT_EQ(signin.GetAppleUser()->DisplayName, std::nullopt);
  EXPECT_EQ(signin.GetAppleUser()->Email, std::nullopt);
}

// A success without an Apple ID credential would have thrown in the platform's pump, leaving the login waiting for
// ever and nothing of the platform answered again.
TEST_F(AppleSignin, ASuccessWithoutAnAppleIdCredentialIsAFailedLoginAndThePumpGoesOn) {
  // Two ways to succeed without an Apple ID: no credential at all, and one of another class.
  for (const std::shared_ptr<const sdk::AppleCredential>& odd :
       {std::shared_ptr<const sdk::AppleCredential>(),
        std::shared_ptr<const sdk::AppleCredential>(std::make_shared<PasswordCredential>())}) {
    const EnumeratorResult<LoginResult> result;
    const Fiber login = StartLogin(result);
    plugin->Give(odd);
    StepUntil([&] { return login.IsTerminated(); });
    // The login has to end with an error of its own, since the plugin reported none.
    EXPECT_EQ(result.Value().error, KestranyAppleSignin::kFailedLoggingIn);
    EXPECT_FALSE(signin.GetAppleUser());
  }
  const int updates = plugin->updates;
  StepFrames(3);
  // Update runs once a frame, so three frames add exactly three. An exception that stopped the
  // pump would leave the count where it was.
  EXPECT_EQ(plugin->updates, updates + 3);
}

TEST_F(AppleSignin, ARefusedLoginStoresNothing) {
  const EnumeratorResult<LoginResult> result;
  const Fiber login = StartLogin(result);
  plugin->Refuse("The user canceled.");
  StepUntil([&] { return login.IsTerminated(); });
  // The plugin's error text reaches the caller unchanged.
  EXPECT_EQ(result.Value().error, "The user canceled.");
  EXPECT_FALSE(result.Value().appleUser);
  EXPECT_FALSE(signin.GetAppleUser());
  // Without a credential there is nothing to check, so the second request is not made.
  EXPECT_TRUE(plugin->checked.empty());
}

// One lost answer held the login and its spinner for ever.
TEST_F(AppleSignin, ACredentialCheckWithoutAnAnswerEndsAfterFifteenSecondsAndChangesNothing) {
  const EnumeratorResult<LoginResult> result;
  const Fiber login = StartLogin(result);
  plugin->Give(Credential("ada", true));
  // The credential arrives, but its check is never answered. At 60 frames a second, fifteen
  // seconds are 900 frames, and the bounds of 840 and 960 leave a second on either side. The limit
  // of 20 lets the wait run past them.
  const int frames = StepUntil([&] { return login.IsTerminated(); }, 20);
  EXPECT_GE(frames, 14 * 60);
  EXPECT_LE(frames, 16 * 60);
  // The user is stored before the check, so a lost answer leaves a user whose credentials do not
  // count as valid.
  EXPECT_TRUE(signin.GetAppleUser());
  EXPECT_FALSE(signin.HasValidCredentials());
}

// Follows one account through three stages: a login, during which revocations are not listened to,
// a foreground check that ends the session, and a revocation that removes the user.
TEST_F(AppleSignin, ARevocationSignsOutOnceButNotWhileALoginRuns) {
  const auto account =
      std::make_shared<AppleAccount>(std::make_shared<AppleCommandFactory>(signin), signin, *system.appleEvents);
  int signedOut = 0;
  // Counts over the whole test, so a sign-out raised at the wrong stage would show in the total as
  // well.
  account->AccountLoggedOut.Add(account.get(), [&] { ++signedOut; });

  const EnumeratorResult<bool> loggedIn;
  const Fiber login(account->DoLogin(loggedIn));
  EXPECT_FALSE(plugin->onRevoked) << "nobody listens while the login runs";
  plugin->Give(Credential("ada", true));
  StepUntil([&] { return !plugin->checked.empty(); });
  plugin->Answer(sdk::AppleCredentialState::Authorized);
  StepUntil([&] { return login.IsTerminated(); });
  ASSERT_TRUE(loggedIn.Value());
  // The session counts as valid once the state Authorized has come in.
  EXPECT_TRUE(account->IsSessionValid());

  // The foreground check finds the credentials withdrawn: the session ends, the user stays.
  lifeCycle.ApplicationWillEnterForeground.Raise();
  plugin->Answer(sdk::AppleCredentialState::Revoked);
  StepFrames(2);
  EXPECT_FALSE(account->IsSessionValid());
  // Session and user are judged apart: the withdrawn credentials end the first, while the stored
  // user remains.
  EXPECT_TRUE(account->HasValidUser());

  // Reaches the account only because it listens again after its login; otherwise RevokeNow would
  // queue nothing.
  plugin->RevokeNow();
  StepFrames(2);
  // One sign-out in all, for the foreground check and the revocation together.
  EXPECT_EQ(signedOut, 1);
  EXPECT_FALSE(account->GetUser());
  EXPECT_FALSE(signin.HasValidCredentials());
}

// The login goes through the sign-in and not through the account, which shows that the account
// keeps no user of its own and reads the stored one.
TEST_F(AppleSignin, TheAccountIsTheStoredUserWithoutFriends) {
  const AppleAccount account(std::make_shared<AppleCommandFactory>(signin), signin, *system.appleEvents);
  EXPECT_FALSE(account.GetUser());
  const EnumeratorResult<LoginResult> result;
  const Fiber login = StartLogin(result);
  plugin->Give(Credential("ada", true));
  StepUntil([&] { return !plugin->checked.empty(); });
  plugin->Answer(sdk::AppleCredentialState::Authorized);
  StepUntil([&] { return login.IsTerminated(); });

  const cloud::ExternalUser user = account.GetUser().value();
  EXPECT_EQ(user.Id, "ada");
  EXPECT_EQ(user.AccessToken, "token-of-ada");
  EXPECT_EQ(user.AccountType, "apple");
  // The credential carried a last name, but the account hands out none of its own.
  EXPECT_EQ(user.LastName, "");
  EXPECT_TRUE(account.GetFriendsUsers().empty());

  // The first round removes the user, so the second also shows that a silent logout succeeds when
  // nobody is signed in.
  for (const bool everywhere : {true, false}) {
    const EnumeratorResult<bool> done;
    RunToEnd(const_cast<AppleAccount&>(account).DoSilentLogout({.LogoutEverywhere = everywhere}, done));
    EXPECT_TRUE(done.Value());
    EXPECT_FALSE(account.HasValidUser());
  }
}

TEST(AppleSigninSupportTest, ReadsTheMajorVersion) {
  // The number before the first dot decides, and 13 is the lowest that passes: "16" needs no dot,
  // and "12.9" fails whatever follows it. Text that is not a plain number up to there, such as
  // "iOS 14", "" or "13a.1", counts as unsupported.
  const std::pair<const char*, bool> versions[] = {{"13.0", true},    {"16", true}, {"12.9", false}, {"12.5", false},
                                                   {"iOS 14", false}, {"", false},  {".13", false},  {"13a.1", false}};
  for (const auto& [version, supported] : versions) {
    EXPECT_EQ(AppleSigninSupport::IsVersionSupported(version), supported) << version;
  }
}

TEST(AppleSynchronizationTest, RegistersTheAccountOnlyWherePlatformSupportsIt) {
  FakeAnalytics events;
  analytics::ExternalAnalytics externalAnalytics;
  const cloud::ExternalAccountsSynchronizationSystem accounts =
      cloud::ExternalAccountsSynchronizationSystemBuilder::Build(events, externalAnalytics);
  ApplicationLifeCycleEvents lifeCycle;
  struct : ISecureKeyStore {
    std::string GetOrCreateKey(std::string_view) override { return std::string(32, 'k'); }
  } keys;
  // Built while no plugin is installed, so the platform counts as unsupported and the registry
  // must stay empty.
  const AppleSigninSystem unsupported = AppleSigninSystemBuilder::Build(lifeCycle, keys);
  AppleSynchronizationSystemBuilder::Build(*accounts.externalAccountRegistry, unsupported.appleSignin,
                                           unsupported.appleEvents);
  EXPECT_TRUE(accounts.externalAccountRepository->GetRegisteredAccountTypes().empty());

  const Installed installed(std::make_shared<ScriptedPlugin>());
  // Built anew once the plugin is there, since the first system was made without one.
  const AppleSigninSystem supported = AppleSigninSystemBuilder::Build(lifeCycle, keys);
  AppleSynchronizationSystemBuilder::Build(*accounts.externalAccountRegistry, supported.appleSignin,
                                           supported.appleEvents);
  // Exactly one, as the unsupported build before it must have added nothing to the same registry.
  ASSERT_EQ(accounts.externalAccountRepository->GetRegisteredAccountTypes().size(), 1u);
  EXPECT_EQ(accounts.externalAccountRepository->GetRegisteredAccountTypes()[0]->AccountType(), "apple");
}

}  // namespace
}  // namespace tobrin::accounts
