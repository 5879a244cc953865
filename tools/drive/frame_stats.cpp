#include "drive/frame_stats.h"

#include <ctime>

#include <malloc.h>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define TOBRIN_ASAN_HEAP 1
#endif
#endif

#include "engine/system/application.h"
#include "fixtures/allocation_counter.h"
#include "ui/input/ui_camera.h"
#include "views/animation/transition_animation.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::drive {
namespace {

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

template <class T>
T Percentile(std::vector<T>& samples, int percent) {
  if (samples.empty()) return 0;
  const auto nth = samples.begin() + samples.size() * percent / 100;
  std::ranges::nth_element(samples, nth);
  return *nth;
}

double ToThreeDecimals(double value) { return std::round(value * 1000) / 1000; }

// A view is up, no change of screen covers it, and nothing holds the input back: the boot's frames and the
// transitions, behind which the loading hides, are not counted.
bool PlayerCanTouch() {
  return UIViewManager::HasInstance() && UIViewManager::Instance().GetTopLayerView() &&
         !TransitionAnimation::IsUnderway() && !UICamera::InputDisabled();
}

// What the heap holds for the program just now, big blocks too, without what the allocator keeps back for later.
double HeapMebibytes() {
#ifdef TOBRIN_ASAN_HEAP
  return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1 << 20);
#else
  // The blocks in use in every thread's arena and those mapped on their own: where a block lands depends on its size
  // and on the allocator's threshold for mapping, which it raises as it sees big blocks freed.
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20);
#endif
}

}  // namespace

void FrameStats::MeasureStep(FrameLoop& loop) {
  const bool takesInput = PlayerCanTouch();
  const double startTime = ThreadMilliseconds();
  const int64_t startCount = AllocationCount();
  loop.Step();
  const int64_t allocated = AllocationCount() - startCount;
  const double spent = ThreadMilliseconds() - startTime;
  milliseconds.push_back(spent);
  allocations.push_back(allocated);
  screensShaded.push_back(loop.Picture().ScreensShaded());
  if (takesInput) longestWithInput = std::max(longestWithInput, spent);
  mostDrawCalls = std::max(mostDrawCalls, loop.Picture().DrawCalls());
}

void FrameStats::MeasureShow(double spent, bool held) {
  showMilliseconds.push_back(spent);
  framesHeld += held;
}

double FrameStats::GameHeapMebibytes() const {
  const size_t samples =
      (milliseconds.capacity() + screensShaded.capacity() + showMilliseconds.capacity()) * sizeof(double) +
      allocations.capacity() * sizeof(int64_t);
  return HeapMebibytes() - static_cast<double>(samples + ServiceHeapBytes()) / (1 << 20);
}

int64_t FrameStats::ServiceHeapBytes() const { return serviceHeapBytes ? serviceHeapBytes() : 0; }

int64_t FrameStats::MedianAllocations() const {
  std::vector<int64_t> samples = allocations;
  return Percentile(samples, 50);
}

Hashtable FrameStats::TakeReport() {
  const auto twoDecimals = [](double value) { return std::round(value * 100) / 100; };
  Hashtable report{{"frames", milliseconds.size()},
                   {"cpu_ms_p50", ToThreeDecimals(Percentile(milliseconds, 50))},
                   {"cpu_ms_p99", ToThreeDecimals(Percentile(milliseconds, 99))},
                   {"cpu_ms_max", ToThreeDecimals(milliseconds.empty() ? 0 : std::ranges::max(milliseconds))},
                   {"input_ms_max", ToThreeDecimals(longestWithInput)},
                   {"draw_calls_max", mostDrawCalls},
                   {"allocations_p50", Percentile(allocations, 50)},
                   {"rss_mib", ToThreeDecimals(Application::ResidentMebibytes())},
                   {"heap_mib", ToThreeDecimals(GameHeapMebibytes())},
                   {"service_mib", ToThreeDecimals(static_cast<double>(ServiceHeapBytes()) / (1 << 20))},
                   {"screens_p50", twoDecimals(Percentile(screensShaded, 50))},
                   {"screens_max", twoDecimals(screensShaded.empty() ? 0 : std::ranges::max(screensShaded))}};
  if (!showMilliseconds.empty()) {
    report.Set("show_ms_p50", ToThreeDecimals(Percentile(showMilliseconds, 50)));
    report.Set("show_ms_p99", ToThreeDecimals(Percentile(showMilliseconds, 99)));
    report.Set("frames_held", framesHeld);
  }
  milliseconds = {};
  allocations = {};
  screensShaded = {};
  showMilliseconds = {};
  framesHeld = 0;
  longestWithInput = 0;
  mostDrawCalls = 0;
  return report;
}

}  // namespace tobrin::drive
