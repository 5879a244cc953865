#pragma once

#include <cstdint>
#include <string>

#include "base/math.h"
#include "platform/debugging/time_checker.h"

namespace tobrin::engine {
class Gui;
}

namespace tobrin::platform {

class ITimeTravelView {
 public:
  virtual ~ITimeTravelView() = default;
  virtual void SetDrawing(bool draw) = 0;
  virtual void SetOffset(int64_t offsetInMilliseconds) = 0;
};

// A small red label on the system overlay that shows how far the device's clock is off.
class SimpleTimeTravelView final : public Object, public ITimeTravelView {
 public:
  // Its centre, in pixels from the top-left corner.
  explicit SimpleTimeTravelView(Vec2 drawPosition);

  void SetDrawing(bool draw) override { shouldDraw = draw; }
  void SetOffset(int64_t offset) override { offsetInMilliseconds = offset; }

  // In its largest whole unit: "-1 h".
  static std::string FormatOffset(int64_t milliseconds);

 private:
  void Draw(Gui& gui);

  Vec2 drawPosition;
  bool shouldDraw = false;
  int64_t offsetInMilliseconds = 0;
};

// Shows the first offset that is detected, until there is none.
class TimeTravelViewController : public Object {
 public:
  TimeTravelViewController(ITimeTravelView& timeTravelView, TimeChecker& timeChecker)
      : timeTravelView(timeTravelView), timeChecker(timeChecker) {}

  void Register();

 private:
  void OnOffsetDetected(int64_t offset);
  void OnOffsetStopped();

  ITimeTravelView& timeTravelView;
  TimeChecker& timeChecker;
  bool isDrawing = false;
};

}  // namespace tobrin::platform
