#include "drive/frame_stats.h"

#include <ctime>
#include <fstream>

#include <unistd.h>

#include "fixtures/allocation_counter.h"

namespace tobrin::drive {
namespace {

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double ResidentMebibytes() {
  double totalPages = 0, residentPages = 0;
  std::ifstream("/proc/self/statm") >> totalPages >> residentPages;
  return residentPages * sysconf(_SC_PAGESIZE) / (1 << 20);
}

template <class T>
T Percentile(std::vector<T>& samples, int percent) {
  if (samples.empty()) return 0;
  const auto nth = samples.begin() + samples.size() * percent / 100;
  std::ranges::nth_element(samples, nth);
  return *nth;
}

double ToThreeDecimals(double value) { return std::round(value * 1000) / 1000; }

}  // namespace

void FrameStats::MeasureStep(FrameLoop& loop) {
  const double startTime = ThreadMilliseconds();
  const int64_t startCount = AllocationCount();
  loop.Step();
  const int64_t allocated = AllocationCount() - startCount;
  milliseconds.push_back(ThreadMilliseconds() - startTime);
  allocations.push_back(allocated);
  mostDrawCalls = std::max(mostDrawCalls, loop.Picture().DrawCalls());
}

Hashtable FrameStats::TakeReport() {
  const Hashtable report{{"frames", milliseconds.size()},
                         {"cpu_ms_p50", ToThreeDecimals(Percentile(milliseconds, 50))},
                         {"cpu_ms_p99", ToThreeDecimals(Percentile(milliseconds, 99))},
                         {"draw_calls_max", mostDrawCalls},
                         {"allocations_p50", Percentile(allocations, 50)},
                         {"rss_mib", ToThreeDecimals(ResidentMebibytes())}};
  *this = {};
  return report;
}

}  // namespace tobrin::drive
