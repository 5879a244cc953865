#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/json.h"
#include "engine/app/frame_loop.h"

namespace tobrin::drive {

// What frames cost the main thread, building the draw list included.
class FrameStats {
 public:
  void MeasureStep(FrameLoop& loop);
  // Rasterising and presenting the frame just stepped, where there is a window; `held` when the game's own window
  // would have kept the last picture instead, for a worker that still unpacked a texture of it.
  void MeasureShow(double milliseconds, bool held);
  // On the frames since the last report.
  Hashtable TakeReport();
  // The allocations of the median frame since the last report, which it leaves as it is.
  int64_t MedianAllocations() const;
  // The heap in use, less what these samples take of it (they grow with every frame between two reports) and less
  // what `serviceHeapBytes` reports.
  double GameHeapMebibytes() const;

  // The heap that the stand-in service holds in this process, which in the real game is a process of its own.
  std::function<int64_t()> serviceHeapBytes;

 private:
  int64_t ServiceHeapBytes() const;

  std::vector<double> milliseconds;
  std::vector<int64_t> allocations;
  std::vector<double> screensShaded;  // the pixels of each frame's draw list, in screens' worth
  std::vector<double> showMilliseconds;
  int framesHeld = 0;
  double longestWithInput = 0;  // of the frames that began with the player free to touch
  int mostDrawCalls = 0;
};

}  // namespace tobrin::drive
