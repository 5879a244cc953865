#pragma once

#include <string>

#include "base/event.h"
#include "base/type.h"

namespace tobrin::platform {

enum class TierType { None, Low, Normal, High };
void Describe(TypeBuilder<TierType>& type);

enum class DeviceToTierMappingInfo { PassmarkMapping, FallbackMapping, UserMapping, NoMapping };
void Describe(TypeBuilder<DeviceToTierMappingInfo>& type);

// How fast the device is, and how that is known. The defaults are those of a device that no table lists.
struct Tier {
  TierType CurrentTier = TierType::Low;
  DeviceToTierMappingInfo MappingInfo = DeviceToTierMappingInfo::NoMapping;
  int Passmark = -1;  // the benchmark score; 0 when the tier is not from a benchmark
  std::string DatabaseName = "None";
  int LowerThreshold = 0;
  int UpperThreshold = 0;
};

class IDeviceTier {
 public:
  virtual ~IDeviceTier() = default;
  // Evaluated at the first call.
  virtual const Tier& GetTier() = 0;
  // A developer's choice, which holds from the next start on.
  virtual void SetTierAndQuit(TierType tier) = 0;
  void UseDefaultTierAndQuit() { SetTierAndQuit(TierType::None); }

  Event<const Tier&> TierChanged;
};

}  // namespace tobrin::platform
