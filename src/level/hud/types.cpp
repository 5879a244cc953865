#include "level/hud/types.h"

#include "level/hud/chain_length_indicator.h"

namespace tobrin::level {

void RegisterHudTypes(TypeRegistry& types) {
  types.Add<LengthIndicatorAnimationConfig, LengthIndicatorElement, BusyBeeLengthIndicatorElement,
            ChainLengthIndicatorComponent>();
}

}  // namespace tobrin::level
