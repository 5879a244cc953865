#pragma once

#include <string>

#include "base/object.h"

namespace tobrin::engine {

// Something that is loaded once and shared: a texture, a sound, a template, a table of data. Held by shared_ptr.
class Asset : public Object {
 public:
  std::string name;
};

}  // namespace tobrin::engine
