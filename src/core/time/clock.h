#pragma once

#include "base/date_time.h"

namespace tobrin::core {

// Where modules read the time, so that they can be given another clock.
class IQuorvelDateTime {
 public:
  virtual ~IQuorvelDateTime() = default;
  virtual DateTime UtcNow() const = 0;
};

// The device's clock, which tests and tools move through `WallClock`.
class QuorvelDateTime : public IQuorvelDateTime {
 public:
  DateTime UtcNow() const override { return DateTime::UtcNow(); }
};

}  // namespace tobrin::core
