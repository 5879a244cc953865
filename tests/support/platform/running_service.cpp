/*
 * Starts the local service for a test and steps frames until a condition holds or a routine has
 * ended.
 */
#include "support/platform/running_service.h"

#include <thread>

#include "base/routine_stack.h"
#include "engine/assets/resources.h"
#include "engine/net/web_request.h"
#include "platform/constants/constants.h"
#include "platform/constants/local_service.h"
#include "support/engine/frames.h"

namespace tobrin {

using namespace std::chrono_literals;

// TemporaryFolder is the first base, so path exists before Server is built from it.
RunningService::RunningService() : Server({path, Resources::Folder(), Constants::Get}) {
  UseLocalService(Port(), path);
}

RunningService::~RunningService() { Network::Shutdown(); }

void RunningService::StepUntil(FunctionRef<bool()> isDone) {
  tobrin::StepUntil(
      [&] {
        Network::WaitUntilIdle(20s);
        std::this_thread::sleep_for(1ms);  // for the workers that parse answers
        return isDone();
      },
      120);
}

void RunningService::RunToEnd(Routine routine) {
  RoutineStack stack;
  stack.Push(std::move(routine));
  // Step returns false once the stack has nothing left to run, which ends the wait.
  StepUntil([&] { return !stack.Step(); });
}

}  // namespace tobrin
