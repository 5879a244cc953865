/*
 * Registers the dump key `boosters`, whose reader looks the manager up anew at each dump.
 */
#include <fmt/format.h>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "level/boosters/boost_manager.h"

// The player's stock of boosters, kind by kind: "RadiusDestroyer 2".
namespace tobrin::drive {

void AddBoosterCommands(Driver& driver) {
  driver.AddDumpKey("boosters", []() -> JsonValue {
    const auto* boosters = ManagerRepository::Find<level::BoostManager>();
    // Without a manager the value is null, which a script can tell from the empty list of a stock
    // without entries.
    if (!boosters) return {};
    ArrayList stock;
    for (const auto& [kind, amount] : boosters->GetBoosters()) stock.Add(fmt::format("{} {}", kind, amount));
    return JsonValue(stock);
  });
}

}  // namespace tobrin::drive
