#pragma once

#include <atomic>
#include <cstdint>

#include <sys/types.h>

#include "drive/driver.h"

namespace tobrin::drive {

// The driver's service in a process of its own, as ./play runs the game's: this program again, in its serving mode,
// on the driver's clock, which the two share in memory. The service ends with the driver, however the driver ends.
class ServiceProcess {
 public:
  explicit ServiceProcess(const DriveOptions& options);
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  int Port() const { return port; }
  // Tells the service the driver's time, after each move of its clock.
  void Tick();

 private:
  void End();

  pid_t child = -1;
  int toChild = -1;  // closed, the service ends
  int port = 0;
  std::atomic<int64_t>* clock = nullptr;
};

// The serving mode: a service on the clock that the driver shares, which prints its port and serves until its
// standard input ends.
int Serve(const DriveOptions& options);

}  // namespace tobrin::drive
