/*
 * Drives the complete client against a running service and compares what the two sides hold
 * afterwards. Synchronize runs a round with the service, but a configuration that it brings takes
 * effect only when Deliver is called on the synchronizer, so tests call the two in that order.
 * User events are collected in heard as they fire, which lets one comparison check a whole
 * sequence. Some tests add faults to the server or move its clock, others step outside the
 * client's own request path to send what it would not send itself.
 */
#include "base/text.h"
#include "boot/fibers/fiber.h"
#include "cloud/api/devices.h"
#include "cloud/api/remote_content.h"
#include "cloud/api/tournaments.h"
#include "cloud/sync/configuration_synchronizer.h"
#include "engine/net/curl_transport.h"
#include "engine/net/web_request.h"
#include "fixtures/cloud/service_client.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "platform/configuration/configuration_system.h"
#include "platform/types.h"

namespace tobrin::cloud {
namespace {

using namespace testing;
using enum service::Fault::Kind;

// The whole client over HTTPS.
struct RealService : Test, ServiceClient {
  static void SetUpTestSuite() { RegisterPlatformTypes(TypeRegistry::Global()); }

  // Joins the configuration system to the client's synchronizer, without which a round would never
  // change Version(), and starts listening for user events before a test can sign anyone in.
  RealService() {
    CloudConfigurationSystemBuilder::Build(
        client.synchronizer, client.requests, *client.core.targetingParametersHandler,
        *configuration.configurationRepository, *configuration.configurationUpdateController);
    Note(users.userEvents->UserChanged, "changed ");
    Note(users.userEvents->UserUpdated, "updated ");
    Note(users.userEvents->UserExpired, "expired ");
  }

  // Writes one entry for each event, the prefix followed by the user's outside id, such as
  // "changed 1001", or "changed none" when the event carries no user.
  void Note(Event<const std::optional<CloudUser>&>& event, std::string what) {
    event.Add(&listener,
              [this, what](const auto& user) { heard.push_back(what + (user ? user->ExternalId : "none")); });
  }

  // Creates the request from the given client's own factory instead of going through its
  // synchronizer, so a test sees the return code of exactly this request.
  ReturnCode AskForConfiguration(Client& asker) {
    auto request = asker.requests.Create<ConfigurationGetRequest>({}, RequestPriority::Default);
    server.RunToEnd(request.Execute());
    return request.GetResponse().GetReturnCode();
  }

  int Version() const { return configuration.configurationRepository->GetVersion(); }
  // Reads the service's own table, so it can disagree with the client's user cache.
  bool IsSignedInAtTheService() { return !server.service.Inspect("SELECT 1 FROM sign_ins WHERE current").empty(); }

  // The client belongs to the base class and is therefore built before this member, which takes
  // its facts.
  ConfigurationSystem configuration = ConfigurationSystemBuilder::Build(client.facts);
  Object listener;
  std::vector<std::string> heard;
};

TEST_F(RealService, TheDeviceRegistersOnceAndAgainOnlyForAReason) {
  // Counts only the requests to /devices that one complete round causes, whatever else the round
  // asks for.
  const auto registrationsAfterARun = [&] {
    const int before = server.RequestCount("/devices");
    Synchronize();
    client.synchronizer.Deliver();
    return server.RequestCount("/devices") - before;
  };
  EXPECT_EQ(registrationsAfterARun(), 2);  // the first attempt only earns a nonce
  EXPECT_EQ(client.core.targetingParametersHandler->GetTargetingParameters()["countryCode"], "ZZ");
  // A new Client is the game's next start: it finds the device that the first one stored.
  EXPECT_TRUE(Client().device.deviceCache->HasValidDevice());
  EXPECT_EQ(registrationsAfterARun(), 0);

  client.facts.pushId = "known";
  // A changed push id is a reason to register again, even though the stored device is still valid.
  EXPECT_EQ(registrationsAfterARun(), 1);
  WallClock::Advance(TimeSpan::FromDays(29));
  EXPECT_EQ(registrationsAfterARun(), 0);
  // The age runs from the registration for the push id. The check at 29 days sends nothing and so
  // does not restart it, and one day more makes the 30 that call for a new registration.
  WallClock::Advance(TimeSpan::FromDays(1));
  EXPECT_EQ(registrationsAfterARun(), 1);

  client.device.deviceState->ResetDevice();
  // Without a device the request cannot be authenticated. The next round repairs that with a
  // single registration.
  EXPECT_EQ(AskForConfiguration(client), ReturnCode::AuthenticationFailed);
  EXPECT_EQ(registrationsAfterARun(), 1);
}

TEST_F(RealService, AChangedConfigurationArrivesWithTheNextScreen) {
  const int shipped = Version();
  server.service.ReplaceDocument("Service/Configuration", {{"Version", 77}});
  Synchronize();
  // The new version has been fetched but is held back until Deliver.
  EXPECT_EQ(Version(), shipped);
  client.synchronizer.Deliver();
  EXPECT_EQ(Version(), 77);

  // Subscribed only after version 77 has arrived, so an event here would mean that an unchanged
  // configuration was announced again.
  const Subscription watching =
      configuration.configurationRepository->ConfigurationUpdated.Subscribe([] { ADD_FAILURE(); });
  Synchronize();
  client.synchronizer.Deliver();
}

TEST_F(RealService, AStaleNonceCostsOneRetryAndAWrongSecretIsRefused) {
  Synchronize();
  Client leftBehind;
  // These requests move the nonce on for the first client only, so the one that leftBehind holds
  // is out of date.
  for (int request = 0; request < 10; ++request) AskForConfiguration(client);
  const int before = server.RequestCount();
  EXPECT_GE(AskForConfiguration(leftBehind), ReturnCode::NoError);
  // The first attempt is refused for its nonce and the second goes through: two requests for one
  // question.
  EXPECT_EQ(server.RequestCount() - before, 2);

  Client forger("another secret");
  EXPECT_EQ(AskForConfiguration(forger), ReturnCode::AuthenticationFailed);
}

TEST_F(RealService, AUserSignsInChangesAndIsSignedOutWithTheirOutsideAccount) {
  Synchronize();
  ASSERT_TRUE(SignIn());
  ASSERT_TRUE(SignIn());
  // The second sign-in finds nothing changed and is settled without asking the service again.
  EXPECT_EQ(server.RequestCount("/users"), 1);
  // The limit of 5 includes the ellipsis, which leaves room for four letters.
  EXPECT_EQ(users.userCache->GetUser()->GetFirstName(5), "Phil\u2026");

  // A longer friend list alone is enough to send the user again, which is heard as "updated".
  external->friends.push_back({.Id = "7"});
  ASSERT_TRUE(SignIn());
  external->user.AccessToken = "expired";
  EXPECT_FALSE(SignIn());
  external->user = {.Id = "1002", .AccessToken = StandInAppleToken("1002"), .AccountType = "apple"};
  ASSERT_TRUE(SignIn());
  EXPECT_TRUE(IsSignedInAtTheService());

  // The outside account is signed out behind the client's back, and the next round must carry that
  // through to the service.
  external->isSignedIn = false;
  Synchronize();
  EXPECT_FALSE(IsSignedInAtTheService());
  // The repeated sign-in adds no entry. The others come, in order, from the first sign-in, the new
  // friend, the refused token, the second account and the outside sign-out.
  EXPECT_THAT(heard, ElementsAre("changed 1001", "updated 1001", "expired 1001", "changed 1002", "changed none"));
}

TEST_F(RealService, AParkedRegistrationDoesNotBringBackAUserWhoHasSignedOut) {
  Synchronize();
  ASSERT_TRUE(SignIn());
  external->user.AccessToken = StandInAppleToken(external->user.Id, 2 * 86400);
  // No Deliver follows, so what this round brought for the user stays waiting until after the
  // sign-out below.
  Synchronize();

  // With the service failing, the user must still be gone from the client.
  server.AddFault({Fail});
  // One sign-out is already under way in this fiber when the next line runs another. Together they
  // may announce only one change, as the single "changed none" shows.
  const Fiber signOut(users.userState->ClearUser({}));
  server.RunToEnd(users.userState->ClearUser({}));
  server.StepUntil([&] { return signOut.IsTerminated(); });
  client.synchronizer.Deliver();
  EXPECT_FALSE(users.userCache->HasValidUser());
  EXPECT_THAT(heard, ElementsAre("changed 1001", "changed none"));
}

TEST_F(RealService, TheCompetitionsAnswerInTheRecordsThatTheGameReads) {
  Synchronize();
  ASSERT_TRUE(SignIn());
  // The type_identity argument carries the request type, so that the call can deduce it and the
  // parameter and result types follow from it.
  const auto ask = [&]<typename Request>(std::type_identity<Request>, typename Request::Parameters parameters) {
    auto request = client.requests.Create<Request>(parameters, RequestPriority::Interactive);
    server.RunToEnd(request.Execute());
    const auto response = request.GetResponse();
    EXPECT_TRUE(response.WasSuccessful()) << static_cast<int>(response.GetReturnCode());
    return response.WasSuccessful() ? *response.GetResult() : typename Request::Result{};
  };
  StarTournamentJoinParameters join;
  join.FeatureId = "star-tournament-0";
  join.Level = 12;
  const StarTournamentStatusResult joined = ask(std::type_identity<StarTournamentJoinRequest>(), join);
  ASSERT_TRUE(joined.Entry && joined.Competitors);
  EXPECT_EQ(joined.FeatureId, "star-tournament-0");
  EXPECT_EQ(joined.Competitors->Entries.size(), 10u);
  // Ten entries come with a single user record, which is the player's own.
  ASSERT_EQ(joined.Competitors->Users.size(), 1u);
  EXPECT_EQ(joined.Competitors->Users[0].Id, joined.Entry->UserId);

  StarTournamentSubmitParameters submission;
  submission.FeatureId = join.FeatureId;
  submission.Stars = 3;
  submission.LevelId = 13;
  ask(std::type_identity<StarTournamentSubmitScoreRequest>(), submission);
  StarTournamentStatusParameters round;
  round.FeatureId = join.FeatureId;
  EXPECT_EQ(ask(std::type_identity<StarTournamentStatusRequest>(), round).Entry->Stars, 3);
  EXPECT_EQ(ask(std::type_identity<StarTournamentPresentRequest>(), round).PresentResult,
            Presentation::TournamentActive);

  LevelDashJoinParameters dash;
  dash.FeatureId = "level-dash-0";
  dash.Level = 11;
  const LevelDashResult dashed = ask(std::type_identity<LevelDashJoinRequest>(), dash);
  ASSERT_TRUE(dashed.Entry && dashed.Competitors);
  EXPECT_EQ(dashed.Competitors->Entries.size(), 5u);
  EXPECT_EQ(dashed.Competitors->Users[0].AuthSecret, "");
  LevelDashSubmitParameters win;
  win.FeatureId = dash.FeatureId;
  win.LevelId = 12;
  // The dash was joined at level 11, and submitting level 12 raises the entry's highest level to
  // 12.
  EXPECT_EQ(ask(std::type_identity<LevelDashSubmitScoreRequest>(), win).Entry->MaxLevel, 12);
  LevelDashStatusParameters dashRound;
  dashRound.FeatureId = dash.FeatureId;
  EXPECT_EQ(ask(std::type_identity<LevelDashStatusRequest>(), dashRound).Competitors->Entries.size(), 5u);
  // The service's clock is moved and not the game's, because the reward status is the service's
  // answer.
  server.service.AdvanceClock(86400 + 60);
  EXPECT_EQ(ask(std::type_identity<LevelDashRewardStatusRequest>(), dashRound).RewardStatus,
            LevelDashRewardStatus::Presented);
}

TEST_F(RealService, DeletionSaysWhyItHasFailed) {
  Synchronize();
  ASSERT_TRUE(SignIn());
  // The handle is const, but each run writes its outcome through it, so Value() is that of the
  // latest deletion.
  const EnumeratorResult<DeleteUserResult> result;
  server.RunToEnd(users.UserDeletion->DeleteUser(*users.userCache->GetUser(), result));
  EXPECT_TRUE(result.Value().succeed);
  // The cache still holds the user after the first deletion, so the same user can be sent again
  // for the service to refuse.
  server.RunToEnd(users.UserDeletion->DeleteUser(*users.userCache->GetUser(), result));
  EXPECT_FALSE(result.Value().succeed);
  EXPECT_THAT(result.Value().error, Optional(HasSubstr("never signed in")));
}

TEST_F(RealService, NoFaultDamagesWhatIsStored) {
  Synchronize();
  ASSERT_TRUE(SignIn());
  // Joins the stored device, the stored user state and the configuration version in one string, so
  // that a change to any of them shows.
  const auto stored = [&] {
    return PlayerPrefsSignedString("DeviceSynchronization", "CloudDeviceStorage").Load() +
           PlayerPrefsSignedString("UserAccounts", "GeneralPersistedState").Load() + std::to_string(Version());
  };
  const std::string before = stored();
  // Gives the device and the user something new to send, and the line below gives the
  // configuration something new to fetch. Without that a round might touch nothing and prove
  // nothing.
  client.facts.pushId = external->user.AccessToken = "renewed";
  server.service.ReplaceDocument("Service/Configuration", {{"Version", 77}});

  const CapturedDiagnostics diagnostics;
  // The first two faults break the transfer. The rest are complete answers with return code 0
  // whose content is wrong: JSON cut in the middle, absent records, empty records, records of the
  // wrong type, and a wrong type deep inside a configuration.
  const service::Fault faults[] = {
      {Fail},
      {Truncate},
      {Answer, "", R"({"returnCode": 0, "device": {"_id": "cut)"},
      {Answer, "", R"({"returnCode": 0})"},
      {Answer, "", R"({"returnCode": 0, "device": {}, "user": {}, "configuration": null})"},
      {Answer, "", R"({"returnCode": 0, "device": 1, "user": "me", "configuration": []})"},
      {Answer, "", R"({"returnCode": 0, "configuration": {"GameSessionConfig": {"PlayPauseForNewSession": []}}})"},
  };
  for (const service::Fault& fault : faults) {
    server.AddFault(fault);
    Synchronize();
    client.synchronizer.Deliver();
    EXPECT_EQ(stored(), before) << fault.body;
    // Each fault is tried alone.
    server.ClearFaults();
  }
  EXPECT_THAT(diagnostics.Messages(), IsEmpty());

  // With the faults gone the same change arrives, which shows that it was waiting all along.
  Synchronize();
  client.synchronizer.Deliver();
  EXPECT_EQ(Version(), 77);
}

// Keeps a copy of everything that the game sends.
struct Recorder final : IWebTransport {
  explicit Recorder(std::shared_ptr<IWebTransport> network) : network(std::move(network)) {}

  std::unique_ptr<IWebTransfer> Start(const OutgoingRequest& request) override {
    // Copied before it is passed on, so the last element is the latest request even if starting it
    // fails.
    sent.push_back(request);
    return network->Start(request);
  }
  NetworkReachability Reachability() const override { return network->Reachability(); }

  std::shared_ptr<IWebTransport> network;
  std::vector<OutgoingRequest> sent;
};

TEST_F(RealService, ARequestSentAgainAndAWayOutOfAFolderAreRefused) {
  // This transport replaces the one in use, so it has to be told to accept the test server's
  // certificate.
  const auto recorder = std::make_shared<Recorder>(MakeCurlTransport({.trustedCertificate = server.certificate.file}));
  Network::SetTransport(recorder);
  Synchronize();
  ASSERT_GE(AskForConfiguration(client), ReturnCode::NoError);

  // Sends a request exactly as given, past the client's request runner, which would otherwise
  // prepare it afresh.
  const auto answerTo = [&](const OutgoingRequest& request) {
    const auto sent = WebRequest::Send(request);
    server.StepUntil([&] { return sent->IsDone(); });
    return sent;
  };
  const OutgoingRequest original = recorder->sent.back();
  EXPECT_EQ(ParseJson(answerTo(original)->Text())["returnCode"], -11);
  OutgoingRequest altered = original;
  // One added space leaves the JSON's meaning alone but changes its bytes. The service refuses it
  // with another code than the plain repeat above.
  altered.body = Replace(altered.body, R"("version":)", R"("version": )");
  EXPECT_EQ(ParseJson(answerTo(altered)->Text())["returnCode"], -10);

  // The same climb out of the folder, written with plain dots, with escaped dots (%2E), with
  // escaped slashes (%2F), and hidden in a bundle's name.
  for (const std::string path : {"/pictures/../service.db", "/pictures/%2E%2E/service.db",
                                 "/pictures/..%2F..%2Fservice%2Fservice.db", "/bundles/0123456789ab-..%2Fservice.db"}) {
    const auto response = answerTo({.url = server.service.origin + path});
    EXPECT_THAT(response->StatusCode(), AnyOf(400, 404)) << path;
    // A SQLite database file begins with this word, so finding it would mean that the database was
    // served.
    EXPECT_THAT(response->Text(), Not(HasSubstr("SQLite"))) << path;
  }
}

TEST_F(RealService, ABodyAboveTheLimitIsRefusedAndTheNextRequestGoesThrough) {
  // The content alone is as long as the largest body allowed, and what the request wraps around it
  // takes it over the limit.
  Synchronize();
  auto backup = client.requests.Create<BackupSaveRequest>({std::string(service::Server::kLargestBody, 'x')},
                                                          RequestPriority::Default);
  server.RunToEnd(backup.Execute());
  EXPECT_EQ(backup.GetResponse().GetReturnCode(), ReturnCode::ClientConnectionError);
  EXPECT_EQ(backup.GetResponse().GetErrorInfo(), "HTTP 413");
  EXPECT_GE(AskForConfiguration(client), ReturnCode::NoError);
}

TEST_F(RealService, FramesGoOnWhileTheServiceIsStalledOrDown) {
  // Gives the number of frames that the registration took, at 60 to the second.
  const auto Register = [&] { return RunToEnd(client.device.deviceRegistrator->CreateOrUpdateDevice(), 60); };
  server.AddFault({Stall});
  const auto start = std::chrono::steady_clock::now();
  // 30 seconds of game time are 1800 frames, give or take 2.
  EXPECT_NEAR(Register(), 30 * 60, 2);
  // Measured on the real clock: the stepped frames pass faster than the time they stand for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_FALSE(client.device.deviceCache->HasValidDevice());
  server.ClearFaults();

  Synchronize();
  Constants::MoveLocalService(1);
  // Built after the move, because a client reads the service's address when it is constructed.
  Client offline;
  EXPECT_EQ(AskForConfiguration(offline), ReturnCode::ClientConnectionError);
}

// The sync behind a competition's map button asks at the interactive priority, and a service that never answers ends it
// after ten seconds, not thirty.
TEST_F(RealService, AStalledInteractiveRequestEndsWithinItsTenSeconds) {
  // Done before the stall, so that the device is already registered and the wait measured below is
  // that of the status request.
  Synchronize();
  server.AddFault({Stall});
  StarTournamentStatusParameters parameters;
  parameters.FeatureId = "star-tournament-0";
  auto status = client.requests.Create<StarTournamentStatusRequest>(parameters, RequestPriority::Interactive);
  const auto start = std::chrono::steady_clock::now();
  // Ten seconds at 60 frames each make 600.
  EXPECT_NEAR(RunToEnd(status.Execute(), 60), 10 * 60, 2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_EQ(status.GetResponse().GetReturnCode(), ReturnCode::ClientConnectionError);
}

}  // namespace
}  // namespace tobrin::cloud
