#pragma once

#include <cstdint>
#include <set>

#include "cloud/request/request_priority.h"

namespace tobrin::cloud {

// Requests of one priority run one at a time, in the order they came. A default one does not start while an interactive
// one waits or runs, but an interactive one starts beside a default one that is running already.
class RequestQueue {
 public:
  // Sorts by turn.
  struct Place {
    bool operator<(const Place& other) const {
      return priority != other.priority ? priority > other.priority : arrival < other.arrival;
    }

    RequestPriority priority;
    int64_t arrival;
  };

  Place Enqueue(RequestPriority priority) { return *places.insert({priority, ++arrivals}).first; }
  bool IsNextRequest(Place place) const { return !places.empty() && places.begin()->arrival == place.arrival; }
  void RequestDone(Place place) { places.erase(place); }

 private:
  std::set<Place> places;
  int64_t arrivals = 0;
};

}  // namespace tobrin::cloud
