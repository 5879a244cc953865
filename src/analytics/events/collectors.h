#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/namespaces.h"

namespace tobrin::analytics {

// The collector's answers, and the two that the client gives itself.
enum class ReturnCode {
  NoError = 0,
  MissingBody = -1,
  InvalidAppId = -2,
  MissingHeaders = -3,
  InvalidSecretId = -4,
  InvalidSignature = -5,
  RetryLater = -1000,
  Overloaded = -1001,
  ClientConnectionError = -10000,  // no answer, an HTTP error, or none in time
  UnexpectedResponse = -20000,     // an answer that is no JSON object with a numeric "rc"
};

// A code of -1000 or below sends the client to another collector.
inline bool IsCollectorFailure(int code) { return code <= static_cast<int>(ReturnCode::RetryLater); }

// Picks by user: the magnitude of a 32-bit hash of the id's UTF-16 units, which the collectors agree on.
uint32_t UserIdHashMagnitude(std::string_view userId);

// The "rc" of an answer that is a JSON object with a numeric one, held to the range of an int; else nothing.
std::optional<int> CodeOfAnswer(std::string_view text);
// The code of an answer: its "rc", or -20000.
inline int ReturnCodeOfAnswer(std::string_view text) {
  return CodeOfAnswer(text).value_or(static_cast<int>(ReturnCode::UnexpectedResponse));
}

class ICollectorLoadBalancer {
 public:
  virtual ~ICollectorLoadBalancer() = default;
  virtual std::string ActiveCollector() const = 0;
  virtual void ResetActiveCollector() = 0;
  virtual void FailoverToNextCollector() = 0;
};

// Each user starts on a collector of their own and moves on after a failure.
class CollectorLoadBalancer final : public ICollectorLoadBalancer {
 public:
  CollectorLoadBalancer(std::string userId, std::vector<std::string> collectUrls);

  std::string ActiveCollector() const override { return collectUrls.at(collectUrlIdx); }
  void ResetActiveCollector() override;
  void FailoverToNextCollector() override;

 private:
  std::string userId;
  std::vector<std::string> collectUrls;
  size_t collectUrlIdx = 0;
};

class CollectorLoadBalancers {
 public:
  void Add(std::shared_ptr<CollectorLoadBalancer> loadBalancer) { collectors.push_back(std::move(loadBalancer)); }
  void Reset();

 private:
  std::vector<std::shared_ptr<CollectorLoadBalancer>> collectors;
};

struct ServicePath {
  std::string GetPath() const { return path + appId; }

  std::string path;  // "/count/v1/"
  std::string appId;
};

}  // namespace tobrin::analytics
