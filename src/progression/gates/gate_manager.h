#pragma once

#include "base/type.h"

namespace tobrin::progression {

// The gates between chapters, as far as the main progression asks about them.
class IGateManager {
 public:
  virtual ~IGateManager() = default;
  // Records the keys of the gate that the player has reached.
  virtual void UpdateGate() = 0;
  virtual int CurrentGateKeys() const = 0;
  // Whether the farthest unlocked entry is a gate.
  virtual bool PlayerOnGate() const = 0;
};

// TODO(gates): quests, keys and purchases of the gates; until then no gate holds the player back.
class GateManager final : public IGateManager {
 public:
  static void Describe(TypeBuilder<GateManager>& type);
  void UpdateGate() override {}
  int CurrentGateKeys() const override { return 0; }
  bool PlayerOnGate() const override { return false; }
};

}  // namespace tobrin::progression
