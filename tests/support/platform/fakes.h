#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/analytics/analytics.h"
#include "platform/configuration/configuration_repository.h"
#include "platform/logging/logger.h"

namespace tobrin {

// A configuration that holds the records which the test gives it.
class FakeConfiguration : public ConfigurationRepository {
 public:
  // Raises ConfigurationUpdated.
  template <class T>
  void SetConfig(T record) {
    ConfigurationData updated = data;
    updated.typesToObjects[typeid(T)] = std::make_shared<T>(std::move(record));
    Set(std::move(updated));
  }
};

// Keeps the events, decorated, in place of sending them.
class FakeAnalytics : public IAnalytics {
 public:
  void RegisterDecorator(std::shared_ptr<IEventDecorator> decorator) override;

  template <class T>
  std::vector<T> Logged() const {
    std::vector<T> matching;
    for (const Instance& event : events) {
      if (const std::shared_ptr<T> typed = event.As<T>()) matching.push_back(*typed);
    }
    return matching;
  }

  std::vector<Instance> events;

 private:
  void LogInstance(const Instance& eventObject, std::optional<double>, std::optional<std::string>) override;

  std::vector<std::shared_ptr<IEventDecorator>> decorators;
};

// An output of the log that keeps its lines, as "Category: message".
class CapturedLog : public ITransport {
 public:
  static std::shared_ptr<CapturedLog> Install();

  void Log(LogLevel level, std::string_view category, const std::string& message, const Object* context) override;

  std::vector<std::string> lines;
};

}  // namespace tobrin
