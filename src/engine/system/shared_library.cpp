#include "engine/system/shared_library.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include "base/error.h"

namespace tobrin::engine {
namespace {

std::string LastError() {
  const char* text = dlerror();
  return text ? text : "no reason given";
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& fileName)
    : fileName(fileName), handle(dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle) throw IoError(fmt::format("The system library {} cannot be opened ({}).", fileName, LastError()));
}

void* SharedLibrary::Address(const char* name) const {
  dlerror();
  void* address = dlsym(handle, name);
  if (!address) throw IoError(fmt::format("The system library {} has no {} ({}).", fileName, name, LastError()));
  return address;
}

}  // namespace tobrin::engine
