#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/function_ref.h"
#include "base/object.h"

namespace tobrin::platform {

enum class LogLevel { Trace, Debug, Info, Warning, Error, Fatal, Off };

// An output of the log.
class ITransport {
 public:
  virtual ~ITransport() = default;
  virtual void Log(LogLevel level, std::string_view category, const std::string& message, const Object* context) = 0;
};

// Writes to the engine's log, with the category as a tag.
class EngineDebugTransport : public ITransport {
 public:
  void Log(LogLevel level, std::string_view category, const std::string& message, const Object* context) override;
};

// Filters by level and category, and builds a message only when an output will get it. Main thread only.
class Logger {
 public:
  bool ShouldLog(LogLevel level, std::string_view category) const;
  void Log(LogLevel level, std::string_view category, FunctionRef<std::string()> message,
           const Object* context = nullptr) const;

  void AddTransport(std::shared_ptr<ITransport> transport);
  void RemoveTransport(const std::shared_ptr<ITransport>& transport);
  template <class T>
  bool TransportOfTypeExists() const {
    return std::ranges::any_of(transports, [](const auto& each) { return dynamic_cast<T*>(each.get()) != nullptr; });
  }

  void EnableCategory(std::string_view category);
  void DisableCategory(std::string_view category);
  void SetDisabledCategories(const std::vector<std::string>& categories);

  LogLevel Level = LogLevel::Trace;

 private:
  std::vector<std::shared_ptr<ITransport>> transports;
  std::set<std::string, std::less<>> disabledCategories;
};

}  // namespace tobrin::platform
