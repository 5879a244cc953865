#pragma once

#include <cstdint>

#include "base/namespaces.h"

namespace tobrin::engine {

// The clock of the frame loop. It moves only between frames, so a run on a stepped clock repeats exactly.
class Time {
 public:
  static constexpr float kFrame = 1 / 60.f;
  // After a stall the game goes on from where it was; it does not leap.
  static constexpr float kLongestStep = 1 / 3.f;

  // Seconds since the previous frame, and since the first, both under the time scale.
  static float DeltaTime() { return delta; }
  static float Elapsed() { return static_cast<float>(elapsed); }

  static float UnscaledDeltaTime() { return unscaledDelta; }
  // Neither scaled nor capped: stalls and time in the background count.
  static double RealtimeSinceStartup() { return realtime; }
  static int64_t FrameCount() { return frames; }

  static float TimeScale() { return scale; }
  static void SetTimeScale(float newScale);

  // For the frame loop.
  static void BeginFrame(double realSeconds);
  // Real time that passed while no frame ran.
  static void Skip(double realSeconds) { realtime += realSeconds; }

 private:
  static inline float delta = kFrame;
  static inline float unscaledDelta = kFrame;
  static inline float scale = 1;
  static inline double elapsed = 0;
  static inline double realtime = 0;
  static inline int64_t frames = 0;
};

// How long something has gone unused, on the frame loop's clock, for what is let go of after a while. It counts
// seconds, not frames, so that a window that shows few pictures, or keeps one that did not change and shows nothing
// new, lets go neither early nor never.
class UnusedFor {
 public:
  // It is in use now.
  void Reset() { since = Time::RealtimeSinceStartup(); }
  // A microsecond's grace, so that a clock moved on by exactly that long counts whatever it read before: the
  // difference of two large readings may fall a rounding short of it.
  bool AtLeast(double seconds) const { return Time::RealtimeSinceStartup() - since >= seconds - 1e-6; }

 private:
  double since = Time::RealtimeSinceStartup();
};

}  // namespace tobrin::engine
