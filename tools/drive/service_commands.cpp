#include "base/date_time.h"
#include "drive/extensions.h"
#include "engine/assets/resources.h"
#include "platform/constants/constants.h"
#include "service/server.h"

namespace tobrin::drive {

int StartService(Driver& driver) {
  if (driver.options.offline) return 0;
  const auto server = std::make_shared<service::Server>(service::Settings{
      .dataFolder = driver.options.dataFolder / "service",
      .assetFolder = Resources::Folder(),
      .constant = Constants::Get,
      .clock = [] { return DateTime::UtcNow().ToUnixSeconds(); },
  });

  driver.stats.serviceHeapBytes = [server] { return server->service.database.HeapBytes(); };
  driver.AddCommand("service up|down", [server](const Arguments& arguments) {
    const std::string& state = arguments.Text(0);
    if (state != "up" && state != "down") throw CommandError("The service is either up or down.");
    server->ClearFaults();
    if (state == "down") server->AddFault({.kind = service::Fault::Kind::Fail});
  });
  driver.AddCommand("serve DOCUMENT \"JSON\"", [server](const Arguments& arguments) {
    server->service.ReplaceDocument(arguments.Text(0), ParseJson(arguments.Text(1)).AsMap());
  });
  AddCloudDumpKey(driver, server);
  return server->Port();
}

}  // namespace tobrin::drive
