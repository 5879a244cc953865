/*
 * Opens a system library by name and looks up its functions, and turns a failure of either into an
 * IoError with the loader's own reason.
 */
#include "engine/system/shared_library.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include "base/error.h"
#include "base/player_text.h"

namespace tobrin::engine {
namespace {

std::string LastError() {
  const char* text = dlerror();
  return text ? text : "no reason given";
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& fileName)
    : fileName(fileName), handle(dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle) {
    throw WithPlayerText<IoError>(
        {{PlayerTextSource("The system library {0} cannot be opened ({1})."), {fileName, LastError()}}});
  }
}

void* SharedLibrary::Address(const char* name) const {
  // Drops any older error, so that the reason reported below belongs to this lookup.
  dlerror();
  void* address = dlsym(handle, name);
  if (!address) {
    throw WithPlayerText<IoError>(
        {{PlayerTextSource("The system library {0} has no {1} ({2})."), {fileName, name, LastError()}}});
  }
  return address;
}

}  // namespace tobrin::engine
