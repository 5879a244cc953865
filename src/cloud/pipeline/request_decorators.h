#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/ordered_map.h"

// The two ways in which other modules add to the body of requests.

namespace tobrin::cloud {

// One more pair in the "context" of every request, for as long as neither text is empty.
class IContextDecorationProvider {
 public:
  virtual ~IContextDecorationProvider() = default;
  virtual std::string GetKey() const = 0;
  virtual std::string GetValue() const = 0;
};

class IContextDecorator {
 public:
  virtual ~IContextDecorator() = default;
  virtual Hashtable GetContextDecorationData() const = 0;
  virtual void Register(std::shared_ptr<IContextDecorationProvider> provider) = 0;
};

class ContextDecorator final : public IContextDecorator {
 public:
  Hashtable GetContextDecorationData() const override;
  void Register(std::shared_ptr<IContextDecorationProvider> provider) override;

 private:
  std::vector<std::shared_ptr<IContextDecorationProvider>> providers;
};

// One more top-level key in the requests to some endpoints.
class IRequestMetaDataDecorator {
 public:
  virtual ~IRequestMetaDataDecorator() = default;
  virtual std::string GetMetaDataKey() const = 0;
  virtual JsonValue GetMetaDataValue(std::string_view endPoint) const = 0;
  // Patterns that may match any stretch of a path. A "*" stands for one or more letters or digits.
  virtual std::vector<std::string> GetEndPoints() const = 0;
};

class IRequestMetaDataDecoratorRegistry {
 public:
  using Decorators = std::vector<std::shared_ptr<IRequestMetaDataDecorator>>;

  virtual ~IRequestMetaDataDecoratorRegistry() = default;
  virtual void RegisterProvider(std::shared_ptr<IRequestMetaDataDecorator> decorator) = 0;
  // Only those of the earliest pattern that matches.
  virtual Decorators GetProviders(std::string_view endPoint) const = 0;
};

class RequestMetaDataDecoratorRegistry final : public IRequestMetaDataDecoratorRegistry {
 public:
  void RegisterProvider(std::shared_ptr<IRequestMetaDataDecorator> decorator) override;
  Decorators GetProviders(std::string_view endPoint) const override;

 private:
  OrderedMap<std::string, Decorators> byPattern;
};

}  // namespace tobrin::cloud
