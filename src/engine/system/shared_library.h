#pragma once

#include <string>

#include "base/namespaces.h"

namespace tobrin::engine {

// A system library that the game opens where it first needs it instead of linking it. Every library that is loaded
// later, the graphics driver's among them, searches all that the program linked for its symbols, so a library with a
// long tail of its own that no first frame needs makes the start slower twice. It is never closed: threads and exit
// handlers may still call into it while the program ends.
class SharedLibrary {
 public:
  // Throws IoError when the system has no such library.
  explicit SharedLibrary(const std::string& fileName);

  // Sets `function` to the library's function of that name; throws IoError when it has none.
  template <class Function>
  void Find(Function*& function, const char* name) const {
    function = reinterpret_cast<Function*>(Address(name));
  }

 private:
  void* Address(const char* name) const;

  std::string fileName;
  void* handle;
};

}  // namespace tobrin::engine
