#pragma once

#include "base/function_ref.h"
#include "base/routine.h"
#include "service/server.h"
#include "support/base/fixtures.h"

namespace tobrin {

// The real local service on a free port, with the game's constants and network pointed at it.
class RunningService : private TemporaryFolder, public service::Server {
 public:
  RunningService();
  ~RunningService();

  // Like the functions of frames.h, but each frame first waits for the open requests, so that game time does not outrun
  // the server. Against a stalled one, use those of frames.h.
  void StepUntil(FunctionRef<bool()> isDone);
  void RunToEnd(Routine routine);
};

}  // namespace tobrin
