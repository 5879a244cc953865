/*
 * Checks how request parameters are written as JSON and how answers are read back into records.
 * Each exchange sets the fake cloud's answer for one request type, runs the request to its end and
 * returns the result, after which the test can compare the text of the parameters sent last.
 */
#include "cloud/api/teams.h"
#include "cloud/api/tournaments.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/engine/frames.h"

namespace tobrin::cloud {
namespace {

struct Records : testing::Test {
  template <class Request>
  auto Exchange(const Request::Parameters& parameters, std::string answer = "{}") {
    fake.Answer<Request>(std::move(answer));
    auto request = fake.requestFactory.Create<Request>(parameters, RequestPriority::Default);
    RunToEnd(request.Execute());
    return request.GetResponse().GetResult();
  }

  std::string Sent() const { return WriteJson(fake.calls.back().parameters); }

  FakeCloud fake;
};

TEST_F(Records, UnsetMembersAreLeftOutButForListsAndNumbers) {
  Exchange<GetTeamRequest>({});
  EXPECT_EQ(Sent(), R"({"fields":null})");
  // An empty name that was set is sent, unlike members that were not set. An unset list goes out
  // as null, and an unset number as 0.
  Exchange<SearchTeamRequest>({.Filters = TeamSearchFilterDTO{.Name = ""}, .Descending = false});
  EXPECT_EQ(Sent(), R"({"filters":{"name":""},"descending":false})");
  Exchange<StarTournamentJoinRequest>({{"stars"}});
  EXPECT_EQ(Sent(), R"({"level":0,"featureId":"stars"})");
  Exchange<TournamentJoinRequest>({TournamentType::Gold});
  EXPECT_EQ(Sent(), R"({"tournamentType":3})");
}

TEST_F(Records, LongIdsKeepEveryDigit) {
  // Both ids are odd and lie above 2 to the power of 53, where a double holds only even numbers.
  // Read as a double, the id ending in 993 would turn into 992.
  const auto result =
      Exchange<TournamentGetRequest>({.TournamentId = 9007199254740993}, R"({"tournamentId": 9007199254740995})");
  EXPECT_EQ(Sent(), R"({"periodId":0,"tournamentId":9007199254740993})");
  EXPECT_EQ(result->TournamentId, 9007199254740995);
}

TEST_F(Records, EnumerationsAreReadByNumberOrName) {
  const CapturedDiagnostics quiet;
  // A number and a name are both understood, and an unknown name becomes Unknown without failing
  // the whole answer.
  const std::pair<std::string, Presentation> cases[] = {{"2", Presentation::PreviouslyPresented},
                                                        {R"("Presented")", Presentation::Presented},
                                                        {R"("Newer")", Presentation::Unknown}};
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(Exchange<TournamentPresentRequest>({}, R"({"presentResult": )" + text + "}")->PresentResult, value);
  }
  EXPECT_EQ(Exchange<GetTeamRequest>({}, R"({"team": {"type": "closed"}})")->Team->Type, TeamType::closed);
}

}  // namespace
}  // namespace tobrin::cloud
