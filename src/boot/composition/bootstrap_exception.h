#pragma once

#include <span>
#include <vector>

#include "base/error.h"
#include "base/player_text.h"
#include "base/type.h"

namespace tobrin::boot {

// A builder that was left unbuilt, and the parameters that nothing could be found for.
struct SystemBuilderInfo {
  const Type* SystemBuilderType = nullptr;
  std::vector<const Type*> MissingArguments;
};

// Names the root causes only: what another unbuilt system would have offered is a consequence, and is left out. The
// player reads the same, with the names as they are.
struct BootstrapException : Error, TellsThePlayer {
  explicit BootstrapException(std::span<const SystemBuilderInfo> missingBuildResults);

 private:
  explicit BootstrapException(PlayerText text);
};

}  // namespace tobrin::boot
