#pragma once

#include <memory>
#include <vector>

#include "base/json.h"

namespace tobrin::cloud {

// Facts about the player by which the service chooses a configuration, a schedule and bundles.
class ITargetingParametersProvider {
 public:
  virtual ~ITargetingParametersProvider() = default;
  virtual Hashtable GetAdditionalTargetingParameters() const = 0;
};

class ITargetingParametersHandler {
 public:
  virtual ~ITargetingParametersHandler() = default;
  virtual void RegisterTargetingParametersProvider(std::shared_ptr<ITargetingParametersProvider> provider) = 0;
  // Asks every provider afresh. A key that two of them give is an ArgumentError.
  virtual Hashtable GetTargetingParameters() const = 0;
};

class TargetingParametersHandler final : public ITargetingParametersHandler {
 public:
  void RegisterTargetingParametersProvider(std::shared_ptr<ITargetingParametersProvider> provider) override;
  Hashtable GetTargetingParameters() const override;

 private:
  std::vector<std::shared_ptr<ITargetingParametersProvider>> providers;
};

}  // namespace tobrin::cloud
