#include "platform/logging/log.h"

namespace tobrin::platform {

Logger& Log::Shared() {
  static Logger& logger = *new Logger;  // never destroyed: destructors may log
  return logger;
}

}  // namespace tobrin::platform
