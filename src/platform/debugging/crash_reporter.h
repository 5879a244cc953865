/*
 * Defines the question whether the last session crashed, and an implementation that answers no
 * every time.
 */
#pragma once

#include "base/namespaces.h"

namespace tobrin::platform {

class ICrashReporter {
 public:
  virtual ~ICrashReporter() = default;
  virtual bool DidCrashInLastSession() const = 0;
};

class CrashReporterNullImplementation final : public ICrashReporter {
 public:
  bool DidCrashInLastSession() const override { return false; }
};

}  // namespace tobrin::platform
