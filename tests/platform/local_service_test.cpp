/*
 * Sends real HTTPS requests to a service that runs inside the test process, and checks its plain
 * answers, its injected faults and what it keeps between starts. Faults have to be added before
 * the request that should meet them. Post drives a request to its end, while the stall test sends
 * its own so that it can look at the service while the request is still held.
 */
#include <chrono>
#include <thread>

#include "engine/net/web_request.h"
#include "fixtures/platform/running_service.h"
#include "platform/constants/constants.h"

namespace tobrin {
namespace {

using service::Fault;

// The two-second timeout also ends the wait: a stalled request counts as done once it has timed
// out, so StepUntil returns in that case too.
std::shared_ptr<WebRequest> Post(RunningService& server, std::string body = "{}") {
  const auto request = WebRequest::Send({.method = "POST",
                                         .url = Constants::CLOUD_URL + "/users/v2/delete",
                                         .headers = {{"Content-Type", "application/json"}},
                                         .body = std::move(body),
                                         .timeout = std::chrono::seconds(2)});
  server.StepUntil([&] { return request->IsDone(); });
  return request;
}

TEST(LocalService, AnswersOverHttpsAndGoesWrongOnlyAsTold) {
  RunningService server;
  EXPECT_EQ(ParseJson(Post(server)->Text())["returnCode"], -5);
  EXPECT_TRUE(Post(server, std::string(service::Server::kLargestBody + 1, ' '))->Error());

  // The faults are used up in the order in which they were added, one request each. The posts
  // below therefore meet Fail, Answer, Truncate and Stall in turn, and the fifth finds none left.
  // The path is a prefix of the requested /users/v2/delete.
  for (const auto kind : {Fault::Kind::Fail, Fault::Kind::Answer, Fault::Kind::Truncate, Fault::Kind::Stall}) {
    server.AddFault({.kind = kind, .path = "/users/", .body = "garbage", .times = 1});
  }
  EXPECT_EQ(Post(server)->StatusCode(), 503);
  EXPECT_EQ(Post(server)->Text(), "garbage");
  EXPECT_TRUE(Post(server)->IsNetworkError());
  EXPECT_TRUE(Post(server)->TimedOut());
  EXPECT_FALSE(Post(server)->Error());
}

TEST(LocalService, HoldsAStalledRequestAsItsOwnPathUntilTheFaultsAreCleared) {
  RunningService server;
  server.AddFault({.kind = Fault::Kind::Stall, .path = "/users/"});
  // Twenty seconds is longer than the ten that the loop below may take, so the request cannot time
  // out while the test still waits for it to be held.
  const auto request = WebRequest::Send({.method = "POST",
                                         .url = Constants::CLOUD_URL + "/users/v2/delete",
                                         .headers = {{"Content-Type", "application/json"}},
                                         .body = "{}",
                                         .timeout = std::chrono::seconds(20)});
  EXPECT_FALSE(server.Holds("/users/v2/delete")) << "not before it has come";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server.Holds("/users/v2/delete") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(server.Holds("/users/v2/delete"));
  // A held request is looked up by its own full path, not by the prefix that the fault was given.
  EXPECT_FALSE(server.Holds("/users/"));
  EXPECT_EQ(server.HeldCount(), 1);

  // Clearing the faults lets the held request go, and it is answered with 503 instead of running
  // into its timeout.
  server.ClearFaults();
  server.StepUntil([&] { return request->IsDone(); });
  EXPECT_EQ(request->StatusCode(), 503);
  EXPECT_FALSE(server.Holds("/users/v2/delete"));
  EXPECT_EQ(server.HeldCount(), 0);
}

TEST(LocalService, KeepsItsPortAndCertificateUnlessThePortIsTaken) {
  const TemporaryFolder folder;
  const service::Settings settings{folder.path, folder.path, Constants::Get};
  // This server is a temporary that is gone at the end of the statement, so its port is free again
  // when the next one asks for it.
  const int port = service::Server(settings).Port();
  const auto made = std::filesystem::last_write_time(folder / "certificate.pem");

  const service::Server again(settings);
  EXPECT_EQ(again.Port(), port);
  EXPECT_EQ(std::filesystem::last_write_time(again.certificate.file), made);
  // The server above still holds the port here, so this one has to move to another.
  EXPECT_NE(service::Server(settings).Port(), port);
}

}  // namespace
}  // namespace tobrin
