#pragma once

#include <string>

#include "base/event.h"
#include "base/json.h"

namespace tobrin::platform {

// What every answer of the web service brings along.
class ICloudResponseEvents {
 public:
  virtual ~ICloudResponseEvents() = 0;

  Event<const Hashtable& /*metaData*/, const std::string& /*endpoint*/> MetaDataReceived;
  // In Unix seconds.
  Event<int> ServerTimeUpdated;
};

inline ICloudResponseEvents::~ICloudResponseEvents() = default;

}  // namespace tobrin::platform
