#pragma once

#include <memory>

#include "core/time/clock.h"

namespace tobrin::platform {

class IInstallTime {
 public:
  virtual ~IInstallTime() = default;
  // Negative when the clock has been set to before that.
  virtual int GetSecondsSinceFirstInstall() const = 0;
};

// Records the first start, or an earlier time that an older version has noted, and never changes it.
class InstallTime final : public IInstallTime {
 public:
  explicit InstallTime(std::shared_ptr<const IQuorvelDateTime> clock);

  int GetSecondsSinceFirstInstall() const override;

 private:
  std::shared_ptr<const IQuorvelDateTime> clock;
  DateTime firstInstall;
};

}  // namespace tobrin::platform
