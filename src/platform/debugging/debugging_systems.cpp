/*
 * Builds the clock, the view of its offset, and the limit beyond which an offset counts.
 */
#include "platform/debugging/debugging_systems.h"

#include "engine/render/screen.h"

namespace tobrin::platform {

DebuggingToolsClientSystem DebuggingToolsClientSystemBuilder::Build() {
  // One minute. TimeChecker compares with >, so an offset of exactly 60'000 still passes.
  const TimeCheckingInitializationData timeChecking{.OffsetInMillisecondsToShowWarning = 60'000};
  // The label's centre: on a screen 1080 wide, x is 720.
  return {std::make_shared<QuorvelDateTime>(), std::make_shared<SimpleTimeTravelView>(Vec2(Screen::Width() / 1.5f, 25)),
          std::make_shared<TimeCheckingInitializationData>(timeChecking)};
}

}  // namespace tobrin::platform
