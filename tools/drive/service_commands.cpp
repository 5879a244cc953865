#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "base/date_time.h"
#include "drive/extensions.h"
#include "drive/service_process.h"
#include "engine/assets/resources.h"
#include "engine/net/web_request.h"
#include "platform/constants/constants.h"
#include "service/server.h"

namespace tobrin::drive {
namespace {

// Sends as the game's transport does, but a request whose URL holds `path` keeps the game in the frame that sent it
// until the service, once its endpoint has run, ends the process: a kill after the service has the request and before
// the game has stored anything else of that frame.
class HeldInItsFrame final : public IWebTransport {
 public:
  static constexpr auto kLongestHold = std::chrono::seconds(30);

  HeldInItsFrame(std::shared_ptr<IWebTransport> transport, std::string path)
      : transport(std::move(transport)), path(std::move(path)) {}

  std::unique_ptr<IWebTransfer> Start(const OutgoingRequest& request) override {
    std::unique_ptr<IWebTransfer> transfer = transport->Start(request);
    if (request.url.find(path) != std::string::npos) std::this_thread::sleep_for(kLongestHold);
    return transfer;
  }
  NetworkReachability Reachability() const override { return transport->Reachability(); }

 private:
  std::shared_ptr<IWebTransport> transport;
  std::string path;
};

constexpr std::chrono::seconds kLongestArrival(20);

}  // namespace

int StartService(Driver& driver) {
  if (driver.options.offline || driver.options.serviceProcess) {
    AddCrossPromotionDumpKey(driver, nullptr);
    AddSupportDumpKey(driver, nullptr);
    AddSurveyDumpKey(driver, nullptr);
    AddSocialCommands(driver, nullptr);
  }
  if (driver.options.offline) return 0;
  if (driver.options.serviceProcess) {
    // It lasts as long as the driver, which ends it.
    const auto process = std::make_shared<ServiceProcess>(driver.options);
    driver.clockMoved = [process] { process->Tick(); };
    const auto outOfReach = [process](const Arguments&) {
      throw CommandError("The service runs in a process of its own, out of the script's reach.");
    };
    driver.AddCommand("service ...", outOfReach);
    driver.AddCommand("serve ...", outOfReach);
    return process->Port();
  }
  const auto server = std::make_shared<service::Server>(service::Settings{
      .dataFolder = driver.options.dataFolder / "service",
      .assetFolder = Resources::Folder(),
      .constant = Constants::Get,
      .clock = [] { return DateTime::UtcNow().ToUnixSeconds(); },
      // The same script meets the same opponents, as it plays the same game.
      .standInSeed = static_cast<uint64_t>(driver.options.seed),
  });

  driver.stats.serviceHeapBytes = [server] { return server->service.database.HeapBytes(); };
  // A stalled request waits for `service up` while the frames go on, as the game's time-outs must see them.
  driver.heldRequest = [server](std::string_view url) {
    const std::string_view origin = server->service.origin;
    return url.starts_with(origin) && server->Stalls(url.substr(origin.size()));
  };
  // Up or down as a whole; or one path, and all below it, failing with 503, stalling, breaking off its answer half way
  // (after the endpoint has run), answering BODY, or killing the game once the endpoint has run, in the frame that
  // sent the request, as a device dies with its request on the way; or the service's clock moved on alone, so that the
  // game's and the service's times part.
  const auto changeService = [server, &driver](const Arguments& arguments) {
    const std::string& state = arguments.Text(0);
    if (state == "skip") {
      if (arguments.Count() < 2) throw CommandError("Skip how many seconds?");
      server->service.AdvanceClock(static_cast<int64_t>(arguments.Number(1)));
      return;
    }
    if (state == "up" || state == "down") {
      // A request that the game sent into a stall is let go only once the service holds it: one still on its way
      // would find the service up, and be answered as if there had been no stall. With every worker held, the rest
      // wait for a worker, and are let go as they would be.
      const std::string origin = server->service.origin;
      const auto arrived = [server, &origin](std::string_view url) {
        if (!url.starts_with(origin) || server->HeldCount() >= static_cast<int>(service::Server::kWorkers)) return true;
        const std::string_view path = url.substr(origin.size());
        return !server->Stalls(path) || server->Holds(path.substr(0, path.find('?')));
      };
      if (!Network::WaitUntilIdle(kLongestArrival, arrived)) throw CommandError("A stalled request never came.");
      server->ClearFaults();
      if (state == "down") server->AddFault({.kind = service::Fault::Kind::Fail});
      return;
    }
    using Kind = service::Fault::Kind;
    const std::map<std::string, Kind> kinds{{"fail", Kind::Fail},
                                            {"stall", Kind::Stall},
                                            {"answer", Kind::Answer},
                                            {"cut", Kind::Truncate},
                                            {"kill", Kind::Intercept}};
    const auto kind = kinds.find(state);
    if (kind == kinds.end() || arguments.Count() < 2 || (kind->second == Kind::Answer) != (arguments.Count() == 3)) {
      throw CommandError(
          "The service is up or down, fails, stalls, cuts its answers, answers a BODY or kills the game at a PATH, or "
          "skips SECONDS.");
    }
    server->AddFault({.kind = kind->second,
                      .path = arguments.Text(1),
                      .body = kind->second == Kind::Answer ? arguments.Text(2) : std::string(),
                      .intercept = [&driver] {
                        driver.SaveClock();
                        std::_Exit(EXIT_SUCCESS);
                      }});
    if (kind->second == Kind::Intercept) {
      Network::SetTransport(std::make_shared<HeldInItsFrame>(Network::CurrentTransport(), arguments.Text(1)));
    }
  };
  driver.AddCommand("service up|down|fail|stall|cut|answer|kill|skip [PATH|SECONDS] [\"BODY\"]", changeService);
  driver.AddCommand("serve DOCUMENT \"JSON\"", [server](const Arguments& arguments) {
    server->service.ReplaceDocument(arguments.Text(0), ParseJson(arguments.Text(1)).AsMap());
  });
  AddCloudDumpKey(driver, server);
  AddServiceUsersDumpKey(driver, server);
  AddCrossPromotionDumpKey(driver, server);
  AddSupportDumpKey(driver, server);
  AddSurveyDumpKey(driver, server);
  AddEngagementClaimsDumpKey(driver, server);
  AddSocialCommands(driver, server);
  return server->Port();
}

}  // namespace tobrin::drive
