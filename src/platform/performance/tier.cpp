/*
 * Pairs each value of the two tier enums with a text name spelled like the enumerator. A value
 * added to either enum needs a pair here as well.
 */
#include "platform/performance/tier.h"

#include "base/type_builder.h"

namespace tobrin::platform {

void Describe(TypeBuilder<TierType>& type) {
  using enum TierType;
  type.Values({{"None", None}, {"Low", Low}, {"Normal", Normal}, {"High", High}});
}

void Describe(TypeBuilder<DeviceToTierMappingInfo>& type) {
  using enum DeviceToTierMappingInfo;
  type.Values({{"PassmarkMapping", PassmarkMapping},
               {"FallbackMapping", FallbackMapping},
               {"UserMapping", UserMapping},
               {"NoMapping", NoMapping}});
}

}  // namespace tobrin::platform
