/*
 * Runs the account repository over two fake providers and checks who counts as signed in and which
 * analytics events come of it. Logins and logouts go through the repository, while some tests set
 * a provider's own flags directly, as if its sign-in had changed without the repository. The order
 * of registration matters, since Facebook comes first when both providers are signed in.
 */
#include "cloud/external/external_account_repository.h"

#include "fixtures/cloud/fake_external_account.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"

namespace tobrin::cloud {
namespace {

using testing::ElementsAre;

struct ExternalAccounts : testing::Test {
  ExternalAccounts() {
    system.externalAccountRegistry->RegisterExternalAccount(facebook);
    system.externalAccountRegistry->RegisterExternalAccount(apple);
  }

  bool Login(std::string type) {
    const EnumeratorResult<bool> result;
    RunToEnd(repository.PerformLogin(std::move(type), result));
    return result;
  }

  std::vector<std::string_view> EventNames() const {
    std::vector<std::string_view> names;
    // The name is read from the mark on the event's type, so the tests compare the names that the
    // events declare.
    for (const Instance& event : analytics.events) names.push_back(event.type->FindMark<EventAttribute>()->EventName);
    return names;
  }

  FakeAnalytics analytics;
  analytics::ExternalAnalytics externalAnalytics;
  ExternalAccountsSynchronizationSystem system =
      ExternalAccountsSynchronizationSystemBuilder::Build(analytics, externalAnalytics);
  IExternalAccountRepository& repository = *system.externalAccountRepository;
  std::shared_ptr<FakeExternalAccount> facebook = std::make_shared<FakeExternalAccount>("facebook");
  std::shared_ptr<FakeExternalAccount> apple = std::make_shared<FakeExternalAccount>("apple");
};

TEST_F(ExternalAccounts, AnswersForTheSignedInProviderAndReportsEachChange) {
  EXPECT_EQ(repository.GetLoggedInAccountType(), std::nullopt);
  ASSERT_TRUE(Login("apple"));
  EXPECT_EQ(repository.GetLoggedInAccountType(), "apple");
  RunToEnd(repository.PerformLogout({}, {}));
  EXPECT_FALSE(repository.GetUser());

  ASSERT_TRUE(Login("facebook"));
  // The silent logout reports the user as deregistered externally. The plain logout after it finds
  // nobody signed in and adds no event, so five calls give four events.
  RunToEnd(repository.PerformSilentLogout({}, {}));
  RunToEnd(repository.PerformLogout({}, {}));
  EXPECT_THAT(EventNames(), ElementsAre("externalUserRegistered", "externalUserDeregistered", "externalUserRegistered",
                                        "externalUserDeregisteredExternally"));
}

TEST_F(ExternalAccounts, AnUnknownUnsupportedOrFailedLoginReportsNothing) {
  apple->isSupported = false;
  facebook->succeeds = false;
  // The first type is unknown because its capital letter differs from the registered name, the
  // second is unsupported, and the third is refused by its provider.
  for (const char* type : {"Facebook", "apple", "facebook"}) EXPECT_FALSE(Login(type)) << type;
  // A provider that is signed in but unsupported gives no valid session either.
  apple->isSignedIn = true;
  EXPECT_FALSE(repository.IsSessionValid());
  EXPECT_THAT(EventNames(), ElementsAre());
}

TEST_F(ExternalAccounts, SignsASecondProviderOutOnceAndRelaysAnyProvidersLogout) {
  facebook->isSignedIn = apple->isSignedIn = true;
  EXPECT_EQ(repository.GetLoggedInAccountType(), "facebook");
  EXPECT_TRUE(repository.HasValidUser());
  // The surplus provider is signed out over the next frames, not within the query. Two queries
  // were made, yet it must get one silent logout.
  StepFrames(2);
  EXPECT_FALSE(apple->isSignedIn);
  ASSERT_EQ(apple->silentLogouts.size(), 1);
  EXPECT_FALSE(apple->silentLogouts[0].LogoutEverywhere);

  std::string loggedOut;
  const Subscription listening =
      repository.AccountLoggedOut.Subscribe([&](const std::string& type) { loggedOut = type; });
  // Apple is no longer the signed-in provider here, and its logout is relayed all the same.
  apple->AccountLoggedOut.Raise();
  EXPECT_EQ(loggedOut, "apple");
}

}  // namespace
}  // namespace tobrin::cloud
