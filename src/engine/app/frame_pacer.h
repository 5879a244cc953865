#pragma once

#include "base/namespaces.h"

namespace tobrin::engine {

// Decides how many steps of the 60 Hz logic are due, whatever the display's refresh rate.
class FramePacer {
 public:
  static constexpr double kStep = 1 / 60.0;
  // A machine that is further behind takes longer steps in place of more.
  static constexpr int kMostStepsAtOnce = 4;

  struct Due {
    int steps = 0;
    double secondsEach = kStep;
  };

  // Takes the real time since the last call.
  Due Advance(double seconds);
  // A step now, ahead of the clock, which the steps after it make up for; none once it is kMostStepsAtOnce ahead.
  Due StepEarly();
  // Steps of a Due that were not taken, which the next call owes again.
  void GiveBack(int steps);
  double SecondsUntilDue() const;

 private:
  double owed = 0;  // negative after a step that was taken early
  bool started = false;
};

}  // namespace tobrin::engine
