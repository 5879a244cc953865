#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "progression/gates/gate_manager.h"

namespace tobrin::drive {

// What the gate that the player stands on holds; null off a gate.
void AddGateCommands(Driver& driver) {
  driver.AddDumpKey("gate", [] {
    const auto* gates = ManagerRepository::Find<progression::IGateManager>();
    if (!gates || !gates->PlayerOnGate()) return JsonValue();
    return JsonValue(Hashtable{{"index", gates->GetCurrentGateIndex()},
                               {"keys", gates->CurrentGateKeys()},
                               {"ready", gates->NextPlayReady()}});
  });
}

}  // namespace tobrin::drive
